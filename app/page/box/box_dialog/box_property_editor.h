#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include "page/schedule/store/box_data.h"

// The property editor ("编辑属性") of one item: star and pin cards, a
// todo's time range and repeat rules, colour and note. Every property but
// the times is edited on a working copy of the metadata and written into
// the item only by confirm(); the times change the item at once.
class BoxPropertyEditorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by BoxDialog")
    Q_PROPERTY(bool showStar READ showStar CONSTANT)
    Q_PROPERTY(bool showSticky READ showSticky CONSTANT)
    Q_PROPERTY(bool showTime READ showTime CONSTANT)
    Q_PROPERTY(bool showRepeat READ showRepeat CONSTANT)
    Q_PROPERTY(bool showColor READ showColor CONSTANT)
    Q_PROPERTY(bool showNote READ showNote CONSTANT)
    Q_PROPERTY(bool star READ star NOTIFY changed)
    Q_PROPERTY(bool sticky READ sticky NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed)
    Q_PROPERTY(QString repeatText READ repeatText NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(QString uuid READ uuid CONSTANT)
public:
    explicit BoxPropertyEditorState(BoxData item, QObject *parent = nullptr);

    const BoxData &item() const { return _item; }
    const BoxData::Json &metadata() const { return _metadata; }
    QStringList propertyKeys() const { return _keys; }

    bool showStar() const { return _keys.contains(QStringLiteral("star")); }
    bool showSticky() const { return _keys.contains(QStringLiteral("sticky_on_top")); }
    bool showTime() const;
    bool showRepeat() const;
    bool showColor() const { return _keys.contains(QStringLiteral("color")); }
    bool showNote() const { return _keys.contains(QStringLiteral("note")); }
    bool star() const { return flag("star"); }
    bool sticky() const { return flag("sticky_on_top"); }
    // "Y / m / d ~ Y / m / d", "未设置" for a missing time.
    QString timeText() const;
    // "已设置" while the working metadata holds `event_repeat`, else "未设置".
    QString repeatText() const;
    // The working colour; transparent while `color` is missing.
    QColor color() const;
    QString uuid() const { return _item.uuid; }

    Q_INVOKABLE void toggleStar() { toggle("star"); }
    Q_INVOKABLE void toggleSticky() { toggle("sticky_on_top"); }
    // The date-time picker for the todo's start and end.
    Q_INVOKABLE void editTime();
    // Applies a picked pair: refused with a toast when the end is before the
    // start; an unset value clears that time.
    bool applyTimes(const std::optional<QDateTime> &start, const std::optional<QDateTime> &end);
    // The repeat picker ("设置循环").
    Q_INVOKABLE void editRepeat();
    // Sets the working `event_repeat` (empty: removed).
    void setRepeatRules(const QStringList &rules);
    QStringList repeatRules() const;
    Q_INVOKABLE void pickColor();
    Q_INVOKABLE void setColor(const QColor &color);
    Q_INVOKABLE void clearColor();
    // The note's edit sheet; setNote is its confirmation.
    Q_INVOKABLE void editNote();
    void setNote(const QString &text);

    // "完成": writes the working metadata into the item, stores it unless
    // `onlyReturn`, shows the reminder notices, and returns the item.
    BoxData confirm(bool onlyReturn);

Q_SIGNALS:
    void changed();

private:
    bool flag(const char *key) const;
    void toggle(const char *key);
    QCoro::Task<> pickTimes();
    QCoro::Task<> pickRepeat();

    BoxData _item;
    BoxData::Json _metadata;
    QStringList _keys;
};

// The repeat picker's six options with their switches.
class RepeatPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by BoxDialog")
    // {name, on} per option, in order.
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
public:
    RepeatPickerState(QStringList rules, QObject *parent = nullptr);
    // The option names, from the current date.
    static QStringList optionNames();
    QVariantList options() const;
    // Removes the option's rule text when present, else appends it.
    Q_INVOKABLE void toggle(int index);
    QStringList rules() const { return _rules; }
Q_SIGNALS:
    void changed();

private:
    QStringList _rules;
};
