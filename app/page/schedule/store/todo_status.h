#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

#include "page/schedule/store/box_data.h"

// Ticking a todo: the one place that writes a todo's "status" ("done" or
// "undone"). `done` empty flips what is stored.
namespace TodoStatus {

// Sets "status" in a todo's data object; true when the todo is now done.
bool apply(nlohmann::ordered_json &data, std::optional<bool> done);
// The same on an item's data text. Throws BoxDataError when the data is not
// a JSON object.
bool apply(BoxData &todo, std::optional<bool> done);
// Reads the stored todo `uuid` again, sets its status and stores it (the
// change reaches the sync bridge like any edit). False when no todo has
// this uuid; store failures are thrown.
QCoro::Task<bool> store(QString uuid, std::optional<bool> done);

} // namespace TodoStatus
