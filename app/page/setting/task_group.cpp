/*
 * Converts a task group between JSON and the TaskGroup struct, with each entry of "tasks" handed
 * to Task, so one unreadable task makes the whole group fail to load.
 */
#include "task_group.h"

#include "page/me/json_fields.h"

TaskGroup TaskGroup::fromJson(const Json &map) {
    using namespace JsonFields;
    TaskGroup group;
    group.groupId = int(requireInt(map, "group_id"));
    group.name = requireText(map, "name");
    group.checkType = requireText(map, "check_type");
    group.refreshType = requireText(map, "refresh_type");
    group.showProgress = optionalBool(map, "show_progress");
    group.endTime = requireInt(map, "end_time");
    for (const Json &task : requireList(map, "tasks"))
        group.tasks << Task::fromJson(task);
    return group;
}

TaskGroup::Json TaskGroup::toJson() const {
    using JsonFields::text;
    Json list = Json::array();
    for (const Task &task : tasks)
        list.push_back(task.toJson());
    // Reading this back gives showProgress false, so the result equals the source group only if
    // that was false already.
    return Json{{"group_id", groupId},     {"name", text(name)},  {"check_type", text(checkType)},
                {"refresh_type", text(refreshType)}, {"end_time", endTime}, {"tasks", list}};
}
