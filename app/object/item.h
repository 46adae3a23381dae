#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

// One owned or received reward item: its kind, how many, its expiry (-1 for
// none), extra attributes and whether it came from an event.
struct Item {
    using Json = nlohmann::ordered_json;

    long long id = 0;
    long long amount = 0;
    long long expire = -1;
    Json data = Json::object();
    bool event = false;

    // Reads the own key set ("id", "amount", "expire", "data" object,
    // "event") or the server's ("item_type", "count", "expires" as decimal
    // text, "data" as JSON text). Throws std::runtime_error on a value of the
    // wrong type, data that is not a JSON object, or no expiry key.
    static Item fromJson(const Json &map);
    // An entry of the user's backpack as the server lists it: fromJson,
    // except that an entry without any expiry key is an item that never
    // expires (-1). Sign-in and the backpack page both read it so.
    static Item fromBackpackEntry(const Json &entry);
    // The own key set.
    Json toJson() const;
    // Items with the same id, expiry and data (same entries in the same
    // order) become one with the amounts added, in the order their key first
    // appeared; merged items never carry the event flag. The input is not
    // changed.
    static QList<Item> mergeItems(const QList<Item> &items);

    bool operator==(const Item &other) const = default;
};
