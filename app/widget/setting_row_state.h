#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "setting_item.h"

// The state of one row of a settings form while the form is shown: the
// row's own switch value, the fold state of its bottom area and the hover
// layer. Made afresh with every build of the form. Holds the tap rules.
class SettingRowState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SettingItem *item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(QString switchValue READ switchValue NOTIFY switchChanged)
    Q_PROPERTY(bool switchOn READ switchOn NOTIFY switchChanged)
    Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)
    Q_PROPERTY(qreal hoverOpacity READ hoverOpacity NOTIFY hoverOpacityChanged)
    // Rotation of the trailing arrow: 90 (down), -90 (up) or 0 (right).
    Q_PROPERTY(int arrowRotation READ arrowRotation NOTIFY expandedChanged)
    // Whether a tap does something the user can see (the row then takes the
    // keyboard focus and Enter or Space taps it).
    Q_PROPERTY(bool actionable READ actionable NOTIFY itemChanged)
public:
    // The tap rules, in the order they are tried.
    enum TapRule {
        Disabled,        // enable is false: nothing
        CallOnTap,       // onTap given
        OpenGroups,      // groups given: push "/me/setting"
        ToggleFold,      // isFoldBottomWidget true
        ToggleUntyped,   // no content type
        PickImage,       // "image"
        PickColor,       // "color"
        ToggleSwitch,    // "switch"
        NoAction         // "seekbar" and anything else
    };
    Q_ENUM(TapRule)

    explicit SettingRowState(QObject *parent = nullptr);

    static TapRule tapRuleFor(const SettingItem *item);

    SettingItem *item() const { return _item; }
    void setItem(SettingItem *item);
    QString switchValue() const { return _switchValue; }
    // What the switch shows: the stored value when the item has a
    // preferenceName the store holds ("true" is on; anything else off),
    // else the row's own value.
    bool switchOn() const;
    bool expanded() const { return _expanded; }
    qreal hoverOpacity() const { return _hoverOpacity; }
    int arrowRotation() const;
    bool actionable() const;

    // A tap on the row: applies the first rule that fits; returns it.
    Q_INVOKABLE int tap();
    // Long press or secondary click.
    Q_INVOKABLE void anotherTap();
    // Flips the switch (fromSwitch: the switch itself was toggled, which
    // also calls onTap).
    Q_INVOKABLE void toggleSwitch(bool fromSwitch);
    // The image picker closed: the picked file's URL, or an empty value when
    // cancelled. Also the "清除" capsule (with an empty value).
    Q_INVOKABLE void imagePicked(const QVariant &file);
    // The image picker was closed without a file: the same as "清除" unless
    // the item keeps its picture on a cancelled pick.
    Q_INVOKABLE void imagePickCancelled();
    // An image row's tap: the image picker, then imagePicked or
    // imagePickCancelled with what it answered.
    void pickImage();
    // Hover layer: 0.05 hovered, 0.1 pressed, 0 otherwise (enabled rows).
    Q_INVOKABLE void setHoverColorOpacity(qreal opacity);

Q_SIGNALS:
    void itemChanged();
    void switchChanged();
    void expandedChanged();
    void hoverOpacityChanged();
    // The image picker is opening (FilePicker, full quality).
    void pickImageRequested();
    // A picked or cleared image: pictures read from changed files reload.
    void imageCacheCleared();

private:
    void initFromItem();
    bool storeHolds() const;

    QPointer<SettingItem> _item;
    QString _switchValue = QStringLiteral("false");
    bool _expanded = false;
    qreal _hoverOpacity = 0;
    QMetaObject::Connection _settingsConnection;
};
