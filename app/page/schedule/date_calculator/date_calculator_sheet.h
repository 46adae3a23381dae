#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The date calculator's sheets, reached from the schedule menu: the chooser,
// "加减天数" (the date a number of days from a start date, shown in the day
// sheet) and "日期间隔" (the days between two dates, toasted). Each sheet's
// body talks to one of these as its `sheetState`; the inputs live as long
// as the sheet.
class DateCalculatorSheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened through ScheduleSheets")
    Q_PROPERTY(QString mode READ mode CONSTANT)
    Q_PROPERTY(QString startText READ startText NOTIFY inputsChanged)
    Q_PROPERTY(QString endText READ endText NOTIFY inputsChanged)
    Q_PROPERTY(QString daysText READ daysText NOTIFY inputsChanged)
public:
    // "chooser", "add" or "interval".
    explicit DateCalculatorSheet(const QString &mode, QObject *parent = nullptr);

    static int openChooser();
    static int openAdd();
    static int openInterval();

    QString mode() const { return _mode; }
    QDate startDate() const { return _start; }
    QDate endDate() const { return _end; }
    qint64 days() const { return _days; }
    void setStartDate(const QDate &date);
    void setEndDate(const QDate &date);
    void setRequestId(int id) { _requestId = id; }
    QString startText() const;
    QString endText() const;
    // The days counted ("%n 天": the number, a blank and 天).
    QString daysText() const;

    // The typed number of days: taken when it is a whole number in range
    // (true); otherwise toasts "请输入正确的天数" and keeps the old one.
    bool applyDaysText(const QString &text);
    // "计算" on the add sheet: the computed date (the day sheet opens for
    // it); on the interval sheet: the toast text. Invalid when out of range.
    QDate resultDate() const;
    QString intervalToast() const;

    // The chooser's two rows: close the chooser, open that sheet.
    Q_INVOKABLE void chooseAdd();
    Q_INVOKABLE void chooseInterval();
    // The rows of the calculator sheets.
    Q_INVOKABLE void pickStart();
    Q_INVOKABLE void pickEnd();
    Q_INVOKABLE void editDays();
    // The "计算" button.
    Q_INVOKABLE void calculate();

Q_SIGNALS:
    void inputsChanged();

private:
    void pick(bool start);

    QString _mode;
    QDate _start;
    QDate _end;
    qint64 _days = 1;
    int _requestId = 0;
};

// The schedule's sheets for QML (the schedule menu).
class ScheduleSheets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static void showDateCalculator() { DateCalculatorSheet::openChooser(); }
};
