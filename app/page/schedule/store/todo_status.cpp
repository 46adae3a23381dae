#include "todo_status.h"

#include "page/schedule/store/box_data_tool.h"

namespace TodoStatus {

bool apply(nlohmann::ordered_json &data, std::optional<bool> done) {
    if (!done) {
        const auto it = data.find("status");
        // A missing status, or one that is not the string "done", counts as undone, so flipping it
        // gives "done".
        done = !(it != data.end() && it->is_string() && it->get_ref<const std::string &>() == "done");
    }
    data["status"] = *done ? "done" : "undone";
    return *done;
}

bool apply(BoxData &todo, std::optional<bool> done) {
    // Empty text starts as an empty object; malformed text parses to a discarded value without
    // throwing, which the object check then rejects.
    nlohmann::ordered_json data = todo.data.isEmpty() ? nlohmann::ordered_json::object()
                                                      : nlohmann::ordered_json::parse(todo.data.toStdString(), nullptr, false);
    if (!data.is_object())
        throw BoxDataError("the todo's data is not a JSON object");
    const bool now = apply(data, done);
    todo.data = QString::fromStdString(data.dump());
    return now;
}

QCoro::Task<bool> store(QString uuid, std::optional<bool> done) {
    std::optional<BoxData> todo = BoxDataTool::get(uuid);
    if (!todo || todo->type != QLatin1String("todo"))
        co_return false;
    apply(*todo, done);
    co_await BoxDataTool::set(*todo);
    co_return true;
}

} // namespace TodoStatus
