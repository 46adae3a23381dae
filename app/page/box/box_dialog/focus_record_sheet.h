#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

#include "page/schedule/store/box_data.h"

// The manual focus-record sheet ("补记专注"): name, colour, day, a start and
// an end on the 24-hour ring and the length in minutes; save() stores one
// record shaped like the timer's, marked as entered by the user.
class FocusRecordSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by BoxDialog")
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString nameText READ nameText NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText NOTIFY changed)
    Q_PROPERTY(int startMinute READ startMinute NOTIFY changed)
    Q_PROPERTY(int endMinute READ endMinute NOTIFY changed)
    Q_PROPERTY(int length READ length NOTIFY changed)
public:
    explicit FocusRecordSheetState(std::optional<QDateTime> dateTime, QObject *parent = nullptr);

    QString name() const { return _name; }
    // The name, or "未设置" while it is blank.
    QString nameText() const;
    QColor color() const { return _color; }
    QString dateText() const;
    QString startText() const { return _start.toString(QStringLiteral("HH:mm")); }
    QString endText() const { return _end.toString(QStringLiteral("HH:mm")); }
    // Minutes after midnight, for the ring's handles.
    int startMinute() const { return _start.time().hour() * 60 + _start.time().minute(); }
    int endMinute() const { return _end.time().hour() * 60 + _end.time().minute(); }
    int length() const { return _length; }
    QDateTime date() const { return _date; }
    QDateTime start() const { return _start; }
    QDateTime end() const { return _end; }
    int actionId() const { return _actionId; }
    QString focusModeUuid() const { return _focusModeUuid; }

    // "从已有的专注模式选择": the focus-mode picker; the chosen mode's name,
    // colour, id and uuid are taken.
    Q_INVOKABLE void chooseFocusMode();
    void takeFocusMode(const BoxData &mode);
    Q_INVOKABLE void editName();
    void setName(const QString &name);
    Q_INVOKABLE void pickColor();
    Q_INVOKABLE void setColor(const QColor &color);
    Q_INVOKABLE void pickDate();
    void setDate(QDate day);
    Q_INVOKABLE void pickStart();
    Q_INVOKABLE void pickEnd();
    void setStartTime(QTime time);
    void setEndTime(QTime time);
    // The ring moved: both on one base day, then the length.
    Q_INVOKABLE void setRing(int startMinute, int endMinute);
    Q_INVOKABLE void editLength();
    // A typed length: false (and the toast "请输入正确数字") for a text that
    // is not a whole number of minutes from 0 up to what dates can hold.
    bool applyLengthText(const QString &text);

    // "完成": false (and the toast "未设置专注记录名称") for a blank name;
    // otherwise stores the record and returns true.
    bool save();
    // The record save() would store (new uuid each call).
    BoxData buildRecord() const;

Q_SIGNALS:
    void changed();

private:
    void recomputeLength();
    QCoro::Task<> chooseFocusModeTask();
    QCoro::Task<> pickDateTask();
    QCoro::Task<> pickTimeTask(bool start);

    QString _name;
    QDateTime _date;
    QDateTime _start;
    QDateTime _end;
    int _length = 120;
    QColor _color = QColor(0xFF2196F3);
    int _actionId = -1;
    QString _focusModeUuid;
};
