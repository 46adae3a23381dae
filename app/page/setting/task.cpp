/*
 * Converts one reward task between its JSON form and the Task struct, leaving each reward to
 * Item's own conversion.
 */
#include "task.h"

#include "page/me/json_fields.h"

Task Task::fromJson(const Json &map) {
    using namespace JsonFields;
    Task task;
    task.taskId = int(requireInt(map, "task_id"));
    task.name = requireText(map, "name");
    task.description = requireText(map, "description");
    task.hide = optionalBool(map, "hide");
    for (const Json &reward : requireList(map, "rewards"))
        task.rewards << Item::fromJson(reward);
    return task;
}

Task::Json Task::toJson() const {
    Json list = Json::array();
    for (const Item &reward : rewards)
        list.push_back(reward.toJson());
    // With `hide` not written, a task whose hide is true reads back through fromJson with false.
    return Json{{"task_id", taskId},
                {"name", JsonFields::text(name)},
                {"description", JsonFields::text(description)},
                {"rewards", list}};
}
