#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// One entry of a change history. Declared by the store's model and kept
// when found; nothing in this program creates one.
struct Changelog {
    using Json = nlohmann::ordered_json;

    qint64 id = 0;
    QString mode;
    QString dataUuid;
    // Epoch milliseconds.
    qint64 changeTime = 0;
    // Held in memory only; never stored.
    Json dataJson;

    // {"id", "mode", "dataUuid", "changeTime", "dataJson"} in that order.
    Json toJson() const;
};
