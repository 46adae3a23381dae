/*
 * Turns JSON reward items into Item values, writes them back, and joins equal ones. fromJson()
 * does the checking and throws on the first bad field, so no half-read item gets out;
 * fromBackpackEntry() only fills in an absent expiry before handing over to it. mergeItems() works
 * on items already read.
 */
#include "item.h"

#include <QHash>
#include <stdexcept>

#include "utils/json_text.h"

namespace {

using Json = Item::Json;

// A null value counts as missing, so the other key still gets its turn. The result points into
// `map` and must not outlive it.
const Json *firstPresent(const Json &map, const char *key, const char *otherKey) {
    auto it = map.find(key);
    if (it != map.end() && !it->is_null())
        return &*it;
    it = map.find(otherKey);
    if (it != map.end() && !it->is_null())
        return &*it;
    return nullptr;
}

long long integerField(const Json *value, const char *name) {
    if (!value || !(value->is_number_integer() || value->is_number_unsigned()))
        throw std::runtime_error(std::string("item: \"") + name + "\" must be an integer");
    return value->get<long long>();
}

} // namespace

Item Item::fromJson(const Json &map) {
    if (!map.is_object())
        throw std::runtime_error("item: not a map");
    Item item;
    item.id = integerField(firstPresent(map, "id", "item_type"), "id");
    item.amount = integerField(firstPresent(map, "amount", "count"), "amount");

    const Json *expire = firstPresent(map, "expire", "expires");
    if (!expire)
        throw std::runtime_error("item: no expiry");
    const std::string text = jsonToText(*expire).toStdString();
    // stoll throws on text without a number or out of range, and stops early at other characters:
    // "12a" gives used 2 against size 3. The catch turns all of these into the runtime_error that
    // the other checks throw.
    try {
        size_t used = 0;
        item.expire = std::stoll(text, &used);
        if (used != text.size())
            throw std::invalid_argument("trailing characters");
    } catch (const std::exception &) {
        throw std::runtime_error("item: \"expire\" is not an integer");
    }

    if (auto it = map.find("data"); it != map.end()) {
        Json data = *it;
        if (data.is_string())
            data = Json::parse(data.get<std::string>(), nullptr, false);
        // Also catches text that failed to parse, as the parser then returns a discarded value
        // instead of throwing.
        if (!data.is_object())
            throw std::runtime_error("item: \"data\" is not a map");
        item.data = std::move(data);
    } else {
        throw std::runtime_error("item: \"data\" is missing");
    }

    if (auto it = map.find("event"); it != map.end() && !it->is_null()) {
        if (!it->is_boolean())
            throw std::runtime_error("item: \"event\" must be a bool");
        item.event = it->get<bool>();
    }
    return item;
}

Item Item::fromBackpackEntry(const Json &entry) {
    if (entry.is_object() && !firstPresent(entry, "expire", "expires")) {
        Json map = entry;
        map["expires"] = "-1";
        return fromJson(map);
    }
    return fromJson(entry);
}

Item::Json Item::toJson() const {
    return Json{{"id", id}, {"amount", amount}, {"expire", expire}, {"data", data}, {"event", event}};
}

QList<Item> Item::mergeItems(const QList<Item> &items) {
    QList<Item> merged;
    // Maps a key to a position in `merged`, which stays right while the list grows. Two items with
    // id 5, expiry -1 and empty data share the key "5--1-{}"; their amounts 2 and 3 become one
    // item of 5.
    QHash<QString, qsizetype> index;
    for (const Item &item : items) {
        const QString key = QString::number(item.id) + QLatin1Char('-') + QString::number(item.expire) +
                            QLatin1Char('-') + QString::fromStdString(item.data.dump());
        if (const auto it = index.constFind(key); it != index.constEnd()) {
            merged[*it].amount += item.amount;
            continue;
        }
        Item copy = item;
        copy.event = false;
        index.insert(key, merged.size());
        merged.append(copy);
    }
    return merged;
}
