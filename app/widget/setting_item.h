#pragma once

#include <QColor>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlListProperty>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>

class SettingItemGroup;

// One row of a grouped settings form. Every field is optional. The row's
// callbacks are signals: `tap` (onTap), `anotherTap` (onAnotherTap: long
// press or secondary click) and `changed(value)` (onChanged of a switch,
// colour or image row); a callback counts as given when something is
// connected to it (a QML handler counts).
class SettingItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title MEMBER _title NOTIFY updated)
    Q_PROPERTY(QQmlComponent *titleWidget MEMBER _titleWidget NOTIFY updated)
    Q_PROPERTY(QString subtitle MEMBER _subtitle NOTIFY updated)
    Q_PROPERTY(QQmlComponent *subtitleWidget MEMBER _subtitleWidget NOTIFY updated)
    Q_PROPERTY(QColor titleColor MEMBER _titleColor NOTIFY updated)
    Q_PROPERTY(QString icon MEMBER _icon NOTIFY updated)
    Q_PROPERTY(QColor iconColor MEMBER _iconColor NOTIFY updated)
    Q_PROPERTY(QQmlListProperty<SettingItemGroup> groups READ groupsProperty NOTIFY updated)
    Q_PROPERTY(QQmlComponent *leftWidget MEMBER _leftWidget NOTIFY updated)
    Q_PROPERTY(QQmlComponent *rightWidget MEMBER _rightWidget NOTIFY updated)
    Q_PROPERTY(QQmlComponent *bottomWidget MEMBER _bottomWidget NOTIFY updated)
    Q_PROPERTY(QVariant isFoldBottomWidget MEMBER _isFoldBottomWidget NOTIFY updated)
    Q_PROPERTY(QString preferenceName MEMBER _preferenceName NOTIFY updated)
    Q_PROPERTY(QString contentType MEMBER _contentType NOTIFY updated)
    Q_PROPERTY(QVariant platform MEMBER _platform NOTIFY updated)
    Q_PROPERTY(QVariant enable MEMBER _enable NOTIFY updated)
    Q_PROPERTY(QQmlComponent *widget MEMBER _widget NOTIFY updated)
    Q_PROPERTY(QVariant data MEMBER _data NOTIFY updated)
    // An image row whose picker is cancelled reports "nothing" (clears), as
    // its "清除" button does; false: a cancelled pick reports nothing.
    Q_PROPERTY(bool clearsOnCancelledPick MEMBER _clearsOnCancelledPick NOTIFY updated)
    Q_PROPERTY(bool hasGroups READ hasGroups NOTIFY updated)
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY updated)
    Q_PROPERTY(bool hasBottomWidget READ hasBottomWidget NOTIFY updated)
    Q_PROPERTY(bool hasSubtitle READ hasSubtitle NOTIFY updated)
public:
    explicit SettingItem(QObject *parent = nullptr);

    // Reads an item object of the settings-tree JSON ("type" ignored).
    // nullptr and a message in `error` when a value has the wrong form.
    static SettingItem *fromJson(const nlohmann::ordered_json &json, QObject *parent, QString *error = nullptr);

    QString title() const { return _title; }
    void setTitle(const QString &title) { _title = title; Q_EMIT updated(); }
    QString subtitle() const { return _subtitle; }
    void setSubtitle(const QString &subtitle) { _subtitle = subtitle; Q_EMIT updated(); }
    QColor titleColor() const { return _titleColor; }
    QString icon() const { return _icon; }
    QColor iconColor() const { return _iconColor; }
    QString preferenceName() const { return _preferenceName; }
    void setPreferenceName(const QString &name) { _preferenceName = name; Q_EMIT updated(); }
    QString contentType() const { return _contentType; }
    void setContentType(const QString &type) { _contentType = type; Q_EMIT updated(); }
    QVariant platform() const { return _platform; }
    void setPlatform(const QStringList &platforms) { _platform = platforms; Q_EMIT updated(); }
    QVariant enable() const { return _enable; }
    void setEnable(bool enable) { _enable = enable; Q_EMIT updated(); }
    QVariant isFoldBottomWidget() const { return _isFoldBottomWidget; }
    void setIsFoldBottomWidget(bool fold) { _isFoldBottomWidget = fold; Q_EMIT updated(); }
    QVariant data() const { return _data; }
    void setData(const QVariant &data) { _data = data; Q_EMIT updated(); }
    QQmlComponent *bottomWidget() const { return _bottomWidget; }
    void setBottomWidget(QQmlComponent *c) { _bottomWidget = c; Q_EMIT updated(); }
    QQmlComponent *widget() const { return _widget; }
    bool clearsOnCancelledPick() const { return _clearsOnCancelledPick; }
    void setClearsOnCancelledPick(bool clears) { _clearsOnCancelledPick = clears; Q_EMIT updated(); }
    QList<SettingItemGroup *> groups() const { return _groups; }
    void setGroups(const QList<SettingItemGroup *> &groups) { _groups = groups; Q_EMIT updated(); }

    bool hasGroups() const { return !_groups.isEmpty(); }
    // false only when `enable` is false.
    bool isEnabled() const { return !(_enable.isValid() && _enable.typeId() == QMetaType::Bool && !_enable.toBool()); }
    bool hasBottomWidget() const { return _bottomWidget != nullptr; }
    bool hasSubtitle() const { return !_subtitle.isEmpty() || _subtitleWidget; }
    // `isFoldBottomWidget` given and true / given and false.
    bool foldsBottom() const { return _isFoldBottomWidget.isValid() && !_isFoldBottomWidget.isNull() && _isFoldBottomWidget.toBool(); }
    bool unfoldsBottom() const { return _isFoldBottomWidget.isValid() && !_isFoldBottomWidget.isNull() && !_isFoldBottomWidget.toBool(); }
    // Whether the row exists on this platform (no list: everywhere).
    bool existsOnPlatform(const QString &platformName) const;

    bool hasTapHandler() const;
    bool hasAnotherTapHandler() const;
    bool hasChangedHandler() const;

Q_SIGNALS:
    void tap();
    void anotherTap();
    void changed(const QVariant &value);
    void updated();

private:
    QQmlListProperty<SettingItemGroup> groupsProperty();

    QString _title;
    QPointer<QQmlComponent> _titleWidget;
    QString _subtitle;
    QPointer<QQmlComponent> _subtitleWidget;
    QColor _titleColor = QColor(Qt::transparent); // none: the theme's text colour
    QString _icon;
    QColor _iconColor = QColor(Qt::transparent);  // none: the theme's icon colour
    QList<SettingItemGroup *> _groups;
    QPointer<QQmlComponent> _leftWidget;
    QPointer<QQmlComponent> _rightWidget;
    QPointer<QQmlComponent> _bottomWidget;
    QVariant _isFoldBottomWidget;
    QString _preferenceName;
    QString _contentType;
    QVariant _platform;
    QVariant _enable;
    QPointer<QQmlComponent> _widget;
    QVariant _data;
    bool _clearsOnCancelledPick = true;
};

// A card of rows with an optional description below it.
class SettingItemGroup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlListProperty<SettingItem> items READ itemsProperty NOTIFY itemsChanged)
    Q_PROPERTY(QString description MEMBER _description NOTIFY updated)
    Q_PROPERTY(bool tapDescriptionToCopy MEMBER _tapDescriptionToCopy NOTIFY updated)
    // A hidden group keeps its rows but shows neither them nor its
    // description, so a form can switch between groups without building
    // their rows again.
    Q_PROPERTY(bool hidden MEMBER _hidden NOTIFY updated)
    Q_CLASSINFO("DefaultProperty", "items")
public:
    explicit SettingItemGroup(QObject *parent = nullptr);

    // Reads a group object ("items" required; "description" and
    // "tapDescriptionToCopy" optional; "type" ignored).
    static SettingItemGroup *fromJson(const nlohmann::ordered_json &json, QObject *parent, QString *error = nullptr);

    QList<SettingItem *> items() const { return _items; }
    void setItems(const QList<SettingItem *> &items);
    void appendItem(SettingItem *item);
    QString description() const { return _description; }
    void setDescription(const QString &d) { _description = d; Q_EMIT updated(); }
    bool tapDescriptionToCopy() const { return _tapDescriptionToCopy; }
    void setTapDescriptionToCopy(bool copy) { _tapDescriptionToCopy = copy; Q_EMIT updated(); }

    // Removes, from each group, the items that do not exist on
    // `platformName` (the caller's lists change).
    static void applyPlatformFilter(const QList<SettingItemGroup *> &groups, const QString &platformName);

Q_SIGNALS:
    void itemsChanged();
    void updated();

private:
    QQmlListProperty<SettingItem> itemsProperty();
    static void appendItemFn(QQmlListProperty<SettingItem> *list, SettingItem *item);
    static qsizetype countItemsFn(QQmlListProperty<SettingItem> *list);
    static SettingItem *itemAtFn(QQmlListProperty<SettingItem> *list, qsizetype index);
    static void clearItemsFn(QQmlListProperty<SettingItem> *list);

    QList<SettingItem *> _items;
    QString _description;
    bool _tapDescriptionToCopy = false;
    bool _hidden = false;
};

// The settings-tree JSON reader: an array of group objects, each carrying
// "type": "SettingItemGroup". QML: SettingTreeReader.read(jsonText).
class SettingTreeReader : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
public:
    using QObject::QObject;

    // The groups of the tree (owned by `parent`); empty and a message in
    // `error` when the tree is malformed.
    static QList<SettingItemGroup *> readTree(const nlohmann::ordered_json &json, QObject *parent,
                                              QString *error = nullptr);
    Q_INVOKABLE QList<QObject *> read(const QString &jsonText);
    // The form's platform filter, for QML (groups: SettingItemGroup objects).
    Q_INVOKABLE void applyPlatformFilter(const QJSValue &groups);
    QString lastError() const { return _lastError; }

Q_SIGNALS:
    void lastErrorChanged();

private:
    QString _lastError;
};
