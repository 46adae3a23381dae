#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

#include "object/item.h"

// One reward task of a task group ("task_list" of the online configuration).
struct Task {
    using Json = nlohmann::ordered_json;

    int taskId = 0;
    QString name;
    QString description;
    bool hide = false;
    QList<Item> rewards;

    // Reads "task_id" (integer), "name", "description" (texts), "hide" (bool,
    // false when absent or null) and "rewards" (each by Item::fromJson).
    // Throws std::runtime_error on a missing or ill-typed required field.
    static Task fromJson(const Json &map);
    // "task_id", "name", "description", "rewards"; "hide" is left out.
    Json toJson() const;

    bool operator==(const Task &other) const = default;
};
