/*
 * Builds settings groups and their items from JSON, filters them by platform and offers them to
 * QML as lists. SettingTreeReader::read parses the text, readTree checks the top level, and each
 * group's fromJson calls the item's fromJson for its entries. The first error ends the whole read:
 * its message goes out through the `error` pointer handed down all the way, a null or empty result
 * goes up, and what was built so far is deleted. Items are QObject children of their group, so
 * they go with it.
 */
#include "setting_item.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>

#include "better_icons.h"
#include "utils/platform_name.h"
#include "utils/color_helper.h"

using nlohmann::ordered_json;

namespace {
// Returns false so that a reader can report and leave in one statement; `error` may be null when
// the caller wants no message.
bool fail(QString *error, const QString &message) {
    if (error)
        *error = message;
    return false;
}

// Any JSON value as the QVariant QML sees.
QVariant toVariant(const ordered_json &json) {
    // QJsonDocument parses an object or array at the top level, so the value travels inside an
    // array of one: 5 is written as [5] and taken out at index 0.
    return QJsonDocument::fromJson(QByteArray::fromStdString(ordered_json::array({json}).dump()))
        .array()
        .at(0)
        .toVariant();
}

// An absent key or a JSON null succeeds and leaves `out` as it was, so the field keeps its
// default; any other type that isn't text is an error.
bool readText(const ordered_json &object, const char *key, QString *out, QString *error) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return true;
    if (!it->is_string())
        return fail(error, QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
    *out = QString::fromStdString(it->get<std::string>());
    return true;
}

// An absent key keeps the default, but a null is refused here, unlike in readText.
bool readColor(const ordered_json &object, const char *key, QColor *out, QString *error) {
    auto it = object.find(key);
    if (it == object.end())
        return true;
    if (!it->is_string())
        return fail(error, QStringLiteral("\"%1\" must be a colour text").arg(QLatin1String(key)));
    const auto color = ColorHelper::parseColorText(QString::fromStdString(it->get<std::string>()));
    if (!color)
        return fail(error, QStringLiteral("\"%1\" is not a colour").arg(QLatin1String(key)));
    *out = *color;
    return true;
}
} // namespace

SettingItem::SettingItem(QObject *parent) : QObject(parent) {}

// Without a platform value the item exists everywhere. Otherwise the name must match an entry
// exactly, case included; a single text counts as a list of one, and an empty list matches no
// platform.
bool SettingItem::existsOnPlatform(const QString &platformName) const {
    if (!_platform.isValid() || _platform.isNull())
        return true;
    return _platform.toStringList().contains(platformName);
}

// Asked of the live connections at each call; nothing is stored, so the answer follows handlers
// that come and go.
bool SettingItem::hasTapHandler() const { return isSignalConnected(QMetaMethod::fromSignal(&SettingItem::tap)); }
bool SettingItem::hasAnotherTapHandler() const {
    return isSignalConnected(QMetaMethod::fromSignal(&SettingItem::anotherTap));
}
bool SettingItem::hasChangedHandler() const {
    return isSignalConnected(QMetaMethod::fromSignal(&SettingItem::changed));
}

// QML works on _groups directly through this list, so a change made there emits no signal of this
// class.
QQmlListProperty<SettingItemGroup> SettingItem::groupsProperty() { return {this, &_groups}; }

SettingItem *SettingItem::fromJson(const ordered_json &json, QObject *parent, QString *error) {
    if (!json.is_object()) {
        fail(error, QStringLiteral("an item must be an object"));
        return nullptr;
    }
    // Owned here until release(), so each early return below deletes the half-read item, which
    // also takes it off its parent.
    auto item = std::make_unique<SettingItem>(parent);
    // The chain stops at the first reader that fails, so `error` holds that one's message.
    if (!readText(json, "title", &item->_title, error) || !readText(json, "subtitle", &item->_subtitle, error) ||
        !readColor(json, "titleColor", &item->_titleColor, error) ||
        !readColor(json, "iconColor", &item->_iconColor, error) ||
        !readText(json, "preferenceName", &item->_preferenceName, error) ||
        !readText(json, "contentType", &item->_contentType, error))
        return nullptr;
    if (auto it = json.find("icon"); it != json.end()) {
        if (!it->is_string()) {
            fail(error, QStringLiteral("\"icon\" must be a text"));
            return nullptr;
        }
        // An empty result means the text could not be read as a code point, so it is reported
        // instead of leaving the item without its icon.
        item->_icon = BetterIcons::fromCodeText(QString::fromStdString(it->get<std::string>()));
        if (item->_icon.isEmpty()) {
            fail(error, QStringLiteral("\"icon\" is not a code point"));
            return nullptr;
        }
    }
    if (auto it = json.find("data"); it != json.end())
        item->_data = toVariant(*it);
    // Items don't nest: a null is accepted, but even an empty array is an error.
    if (auto it = json.find("groups"); it != json.end() && !it->is_null()) {
        fail(error, QStringLiteral("\"groups\" of an item must be absent or null"));
        return nullptr;
    }
    return item.release();
}

SettingItemGroup::SettingItemGroup(QObject *parent) : QObject(parent) {}

// Replaces the list without deleting the items that leave it, and signals even when the list is
// the same.
void SettingItemGroup::setItems(const QList<SettingItem *> &items) {
    _items = items;
    Q_EMIT itemsChanged();
}

void SettingItemGroup::appendItem(SettingItem *item) {
    _items.append(item);
    Q_EMIT itemsChanged();
}

QQmlListProperty<SettingItem> SettingItemGroup::itemsProperty() {
    // Own functions rather than the direct list access, so that an append or clear from QML goes
    // through appendItem() or setItems() and emits itemsChanged.
    return {this, &_items, &appendItemFn, &countItemsFn, &itemAtFn, &clearItemsFn};
}

void SettingItemGroup::appendItemFn(QQmlListProperty<SettingItem> *list, SettingItem *item) {
    static_cast<SettingItemGroup *>(list->object)->appendItem(item);
}
qsizetype SettingItemGroup::countItemsFn(QQmlListProperty<SettingItem> *list) {
    return static_cast<SettingItemGroup *>(list->object)->_items.size();
}
SettingItem *SettingItemGroup::itemAtFn(QQmlListProperty<SettingItem> *list, qsizetype index) {
    // value() gives null for an index out of range, where at() would assert.
    return static_cast<SettingItemGroup *>(list->object)->_items.value(index);
}
void SettingItemGroup::clearItemsFn(QQmlListProperty<SettingItem> *list) {
    static_cast<SettingItemGroup *>(list->object)->setItems({});
}

// Narrows the lists in place: dropped items are not deleted but are no longer listed, so a second
// call for another platform can't bring them back. A group left with no items stays.
void SettingItemGroup::applyPlatformFilter(const QList<SettingItemGroup *> &groups, const QString &platformName) {
    for (SettingItemGroup *group : groups) {
        if (!group)
            continue;
        QList<SettingItem *> kept;
        for (SettingItem *item : group->_items)
            if (item && item->existsOnPlatform(platformName))
                kept << item;
        // `kept` is a part of the old list in the same order, so an equal size means nothing was
        // dropped and no signal is due.
        if (kept.size() != group->_items.size())
            group->setItems(kept);
    }
}

SettingItemGroup *SettingItemGroup::fromJson(const ordered_json &json, QObject *parent, QString *error) {
    if (!json.is_object()) {
        fail(error, QStringLiteral("a group must be an object"));
        return nullptr;
    }
    auto items = json.find("items");
    // The array must be there but may be empty, which gives a group without items.
    if (items == json.end() || !items->is_array()) {
        fail(error, QStringLiteral("\"items\" must be an array"));
        return nullptr;
    }
    auto group = std::make_unique<SettingItemGroup>(parent);
    if (!readText(json, "description", &group->_description, error))
        return nullptr;
    if (auto it = json.find("tapDescriptionToCopy"); it != json.end() && !it->is_null()) {
        if (!it->is_boolean()) {
            fail(error, QStringLiteral("\"tapDescriptionToCopy\" must be true or false"));
            return nullptr;
        }
        group->_tapDescriptionToCopy = it->get<bool>();
    }
    for (const ordered_json &itemJson : *items) {
        // The group is the parent, so when a later item fails, deleting the group takes the
        // earlier items along.
        SettingItem *item = SettingItem::fromJson(itemJson, group.get(), error);
        if (!item)
            return nullptr;
        // Added without itemsChanged, as nobody can be connected to a group that hasn't been
        // handed out yet.
        group->_items << item;
    }
    return group.release();
}

// All or nothing: one bad entry drops the groups already read. An empty array also gives an empty
// list, so a caller tells failure by `error`, not by the result.
QList<SettingItemGroup *> SettingTreeReader::readTree(const ordered_json &json, QObject *parent, QString *error) {
    if (!json.is_array()) {
        fail(error, QStringLiteral("a settings tree must be an array"));
        return {};
    }
    QList<SettingItemGroup *> groups;
    // Needed because the groups may have no parent that would delete them.
    auto dropAll = [&groups] {
        qDeleteAll(groups);
        groups.clear();
    };
    for (const ordered_json &entry : json) {
        // For an entry that isn't an object `type` is just a placeholder; the test below checks
        // is_object() first and so never reads it.
        const auto type = entry.is_object() ? entry.find("type") : entry.end();
        if (!entry.is_object() || type == entry.end() || !type->is_string() ||
            type->get<std::string>() != "SettingItemGroup") {
            fail(error, QStringLiteral("the top level of a settings tree holds groups only"));
            dropAll();
            return {};
        }
        SettingItemGroup *group = SettingItemGroup::fromJson(entry, parent, error);
        if (!group) {
            dropAll();
            return {};
        }
        groups << group;
    }
    return groups;
}

QList<QObject *> SettingTreeReader::read(const QString &jsonText) {
    QString error;
    QList<QObject *> out;
    // The false turns exceptions off: bad text comes back as a discarded value, tested next.
    const ordered_json json = ordered_json::parse(jsonText.toStdString(), nullptr, false);
    if (json.is_discarded()) {
        error = QStringLiteral("not JSON");
    } else {
        // Parentless: the QML engine owns (and collects) what it gets.
        for (SettingItemGroup *g : readTree(json, nullptr, &error))
            out << g;
    }
    // A read that succeeds leaves `error` without text and so clears the message of an earlier
    // failure; the signal is sent on a change only.
    if (_lastError != error) {
        _lastError = error;
        Q_EMIT lastErrorChanged();
    }
    return out;
}

void SettingTreeReader::applyPlatformFilter(const QJSValue &groups) {
    QList<SettingItemGroup *> typed;
    // A value without a length counts as 0, so nothing is filtered; entries that aren't groups are
    // passed over.
    const int count = groups.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < count; ++i)
        if (auto *g = qobject_cast<SettingItemGroup *>(groups.property(quint32(i)).toQObject()))
            typed << g;
    SettingItemGroup::applyPlatformFilter(typed, tarvoPlatformName());
}
