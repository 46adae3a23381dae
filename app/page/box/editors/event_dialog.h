#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

#include "page/schedule/store/box_data.h"

// The countdown editor ("新建倒数日" / "编辑倒数日"). Static operations only.
class EventDialog {
public:
    // Opens the sheet for `boxDataOrNull`, or for a new countdown starting
    // from `dateTime` (now when none). Returns the sheet's state.
    static class CountdownEditorState *showAddOrEditEventDialog(std::optional<BoxData> boxDataOrNull = std::nullopt,
                                                                std::optional<QDateTime> dateTime = std::nullopt);
};

// The countdown sheet's values: icon, name, moment, pinned and colour.
// Dismissing the sheet writes nothing; save() writes once.
class CountdownEditorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by EventDialog")
    Q_PROPERTY(bool creating READ creating CONSTANT)
    Q_PROPERTY(QString kindName READ kindName CONSTANT)
    Q_PROPERTY(QString kindIcon READ kindIcon CONSTANT)
    Q_PROPERTY(QColor kindColor READ kindColor CONSTANT)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed)
    Q_PROPERTY(bool pinned READ pinned WRITE setPinned NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
public:
    CountdownEditorState(std::optional<BoxData> item, std::optional<QDateTime> dateTime, QObject *parent = nullptr);

    bool creating() const { return !_item.has_value(); }
    QString kindName() const;
    // The sheet's title: "新建" or "编辑" followed by the kind's name, both
    // translated; English puts a space between the two words.
    static QString sheetTitle(bool creating);
    QString kindIcon() const;
    QColor kindColor() const;
    QString icon() const { return _icon; }
    QString name() const { return _name; }
    QDateTime moment() const { return _moment; }
    // "Y / m / d".
    QString dateText() const;
    // "无" at exactly 00:00:00, else "G:i".
    QString timeText() const;
    bool pinned() const { return _pinned; }
    void setPinned(bool pinned);
    QColor color() const { return _color; }
    void setColor(const QColor &color);

    void setIcon(const QString &icon);
    void setName(const QString &name);
    // A picked day: the moment becomes that day at 00:00.
    void setDay(const QDate &day);
    // A picked time: that day at the hour and minute.
    void setTime(const QTime &time);

    // The kind row's countdown choice: every value back to its start.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void pickIcon();
    Q_INVOKABLE void editName();
    Q_INVOKABLE void pickDate();
    Q_INVOKABLE void pickTime();
    Q_INVOKABLE void pickColor();

    // The confirming button: refuses a blank name with a toast (false);
    // otherwise stores the countdown and returns true.
    bool save();
    // The stored item after save().
    const std::optional<BoxData> &saved() const { return _saved; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> runIconPicker();
    QCoro::Task<> runDatePicker();
    QCoro::Task<> runTimePicker();

    std::optional<BoxData> _item;
    std::optional<QDateTime> _startMoment;
    QString _icon;
    QString _name;
    QDateTime _moment;
    bool _pinned = false;
    QColor _color;
    std::optional<BoxData> _saved;
};
