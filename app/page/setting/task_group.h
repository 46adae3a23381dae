#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

#include "task.h"

// A group of reward tasks ("task_list" of the online configuration). Group 1
// holds the daily focus-time tasks, group 2 the check-in tasks.
struct TaskGroup {
    using Json = nlohmann::ordered_json;

    int groupId = 0;
    QString name;
    QString checkType;   // carried, not interpreted
    QString refreshType; // carried, not interpreted
    bool showProgress = false;
    long long endTime = 0; // carried, not interpreted
    QList<Task> tasks;

    // Reads "group_id", "name", "check_type", "refresh_type", "show_progress"
    // (false when absent or null), "end_time" and "tasks" (each by
    // Task::fromJson). Throws std::runtime_error on a missing or ill-typed
    // required field.
    static TaskGroup fromJson(const Json &map);
    // Leaves "show_progress" out.
    Json toJson() const;

    bool operator==(const TaskGroup &other) const = default;
};
