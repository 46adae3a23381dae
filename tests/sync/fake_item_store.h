/*
 * Keeps items in a map from uuid to parsed JSON and records what is stored, so that tests can
 * check both. decode and find hand out the whole JSON inside Item::value, which encode turns back
 * into text; storeReceived writes that JSON to the map and logs its uuids as one batch.
 */
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "page/setting/sync_manager/sync_item_store.h"

// An in-memory item store for the bridge tests: items are their JSON
// envelopes; decode needs "uuid", "type" (text) and "changeTime" (integer).
class FakeItemStore : public SyncItemStore {
public:
    using Json = nlohmann::ordered_json;

    Item decode(const QString &jsonText) override {
        const Json json = Json::parse(jsonText.toStdString()); // throws on bad JSON
        // Each contains() must come before its lookup, because operator[] on a const Json requires
        // the key to exist. A changeTime of 5.0 is refused, as it is not an integer.
        if (!json.is_object() || !json.contains("uuid") || !json["uuid"].is_string() || !json.contains("type") ||
            !json["type"].is_string() || !json.contains("changeTime") || !json["changeTime"].is_number_integer())
            throw std::runtime_error("not an item");
        return Item{QString::fromStdString(json["uuid"].get<std::string>()), json["changeTime"].get<qint64>(), json};
    }
    std::optional<Item> find(const QString &uuid) override {
        auto it = items.constFind(uuid);
        if (it == items.constEnd())
            return std::nullopt;
        return Item{uuid, (*it)["changeTime"].get<qint64>(), *it};
    }
    // The value must hold exactly a Json, or any_cast throws. ordered_json keeps the key order, so
    // text made by itemJson comes back unchanged and can be compared as a string.
    QString encode(const Item &item) override {
        return QString::fromStdString(std::any_cast<Json>(item.value).dump());
    }
    // Each call adds one batch, even for an empty list. A uuid given twice is logged twice, while
    // the map keeps the last value.
    QCoro::Task<> storeReceived(QList<Item> received) override {
        QStringList batch;
        for (const Item &item : received) {
            items.insert(item.uuid, std::any_cast<Json>(item.value));
            batch << item.uuid;
        }
        batches << batch;
        co_return;
    }
    QCoro::Task<ItemMap> everything() override {
        ++everythingCalls;
        ItemMap all;
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            all.append({it.key(), QString::fromStdString(it->dump())});
        co_return all;
    }

    // How often a uuid was stored from received data.
    int storedCount(const QString &uuid) const {
        // Counts from the batches, so items a test put straight into the map are not included.
        int count = 0;
        for (const QStringList &batch : batches)
            count += int(batch.count(uuid));
        return count;
    }

    // data goes in as a JSON string, not as a nested object: the default gives "data":"{}".
    static QString itemJson(const QString &uuid, qint64 changeTime, const QString &data = QStringLiteral("{}")) {
        Json json{{"id", 0},
                  {"uuid", uuid.toStdString()},
                  {"timelapseId", Json::array()},
                  {"data", data.toStdString()},
                  {"type", "todo"},
                  {"metadata", "{}"},
                  {"startTime", nullptr},
                  {"endTime", nullptr},
                  {"changeTime", changeTime},
                  {"timelineTime", nullptr},
                  {"location", nullptr},
                  {"vid", Json::array()}};
        return QString::fromStdString(json.dump());
    }

    QMap<QString, Json> items;
    QList<QStringList> batches;
    int everythingCalls = 0;
};
