#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTime>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

// One row of the date-time picker, made by the caller.
struct SelectDateTimeDialogRequest {
    QString title; // already translated
    std::optional<QDateTime> dateTime;
    // A null start value stays unset (else it becomes the current moment).
    bool allowNull = false;
};

// Shared pickers in bottom sheets. Every picker completes with none when the
// sheet is closed without its confirming button, so a waiting caller always
// goes on and changes nothing.
class CommonDialog {
public:
    // "设置图标": the chosen emoji text; three blanks stand for no icon.
    static QCoro::Task<std::optional<QString>> showSelectEmojiDialog(std::optional<QString> current);
    // "选择时间": one value (or unset) per request, in their order.
    static QCoro::Task<std::optional<QList<std::optional<QDateTime>>>>
    showSelectDateTimeDialog(QList<SelectDateTimeDialogRequest> requests, bool allowTime = false);
    // The calendar date picker, showing the month of `current`.
    static QCoro::Task<std::optional<QDate>> showDatePicker(QDate current);
    // The time-of-day picker (hour and minute).
    static QCoro::Task<std::optional<QTime>> showTimePicker(QTime current);
};

// The emoji picker's value.
class EmojiPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CommonDialog")
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
public:
    static inline const QString kNoIcon = QStringLiteral("   ");
    explicit EmojiPickerState(std::optional<QString> current, QObject *parent = nullptr)
        : QObject(parent), _value(current.value_or(kNoIcon)) {}
    QString value() const { return _value; }
    void setValue(const QString &value);
    // The delete card: no icon.
    Q_INVOKABLE void clear() { setValue(kNoIcon); }
Q_SIGNALS:
    void valueChanged();

private:
    QString _value;
};

// The date-time picker's values and its precise-time flag.
class SelectDateTimeState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CommonDialog")
    Q_PROPERTY(bool allowTime READ allowTime CONSTANT)
    Q_PROPERTY(bool precise READ precise WRITE setPrecise NOTIFY changed)
    // One map per request: {title, text} with text "未设置" or the value.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    SelectDateTimeState(const QList<SelectDateTimeDialogRequest> &requests, bool allowTime, QObject *parent = nullptr);

    bool allowTime() const { return _allowTime; }
    bool precise() const { return _precise; }
    // Off cuts every value to its day at 00:00; on changes no value.
    void setPrecise(bool precise);
    QVariantList rows() const;
    const QList<std::optional<QDateTime>> &values() const { return _values; }

    // The clear button: every value unset.
    Q_INVOKABLE void clear();
    // A tap on a row: the date picker, then (precise) the time picker.
    Q_INVOKABLE void pickRow(int row);
    // The result of the pickers for a row (none: dismissed).
    void applyPicked(int row, std::optional<QDate> day, std::optional<QTime> time);
    // "Y / m / d H:i" (precise) or "Y / m / d"; "未设置" for none.
    static QString valueText(const std::optional<QDateTime> &value, bool precise);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> pick(int row);
    QList<SelectDateTimeDialogRequest> _requests;
    QList<std::optional<QDateTime>> _values;
    bool _allowTime = false;
    bool _precise = false;
};

// The calendar date picker: a month grid of six weeks starting on Monday.
class DatePickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CommonDialog")
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    // 42 maps {day, date (ISO text), inMonth, today, selected}.
    Q_PROPERTY(QVariantList days READ days NOTIFY changed)
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
public:
    explicit DatePickerState(QDate current, QObject *parent = nullptr);
    QString monthTitle() const;
    QVariantList days() const;
    QStringList weekdays() const;
    QDate selected() const { return _selected; }
    Q_INVOKABLE void showMonth(int delta);
    Q_INVOKABLE void select(const QString &isoDate);
Q_SIGNALS:
    void changed();

private:
    QDate _month; // first day of the month shown
    QDate _selected;
};

// The time-of-day picker.
class TimePickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CommonDialog")
    Q_PROPERTY(int hour READ hour WRITE setHour NOTIFY changed)
    Q_PROPERTY(int minute READ minute WRITE setMinute NOTIFY changed)
public:
    explicit TimePickerState(QTime current, QObject *parent = nullptr)
        : QObject(parent), _hour(current.hour()), _minute(current.minute()) {}
    int hour() const { return _hour; }
    int minute() const { return _minute; }
    void setHour(int h) { if (h >= 0 && h < 24 && h != _hour) { _hour = h; Q_EMIT changed(); } }
    void setMinute(int m) { if (m >= 0 && m < 60 && m != _minute) { _minute = m; Q_EMIT changed(); } }
    QTime time() const { return QTime(_hour, _minute); }
    // A turn of the mouse wheel over the hour (`minutes` false) or minute
    // wheel: each notch (120 units, gathered from smaller steps) moves one
    // value, downwards to the next, wrapping round. The value it now shows.
    Q_INVOKABLE int turn(bool minutes, int angleDelta);
Q_SIGNALS:
    void changed();

private:
    int _hour = 0;
    int _minute = 0;
    int _pendingHour = 0;
    int _pendingMinute = 0;
};
