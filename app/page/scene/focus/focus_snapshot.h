#pragma once

#include <optional>

#include "page/scene/focus/focus_json.h"

// The running focus saved in the setting "current_action_record": the JSON
// text of FocusController::exportVar(), or "" while no focus runs.
namespace FocusSnapshot {

inline const QString kSettingKey = QStringLiteral("current_action_record");
// Added to the snapshot of an ended focus in the same transaction that writes
// its ActionRecord row: the row's id. A finish resumed from such a snapshot
// writes no second row.
inline constexpr const char *kRecordRowIdKey = "recordRowId";

void write(const FocusJson::Json &snapshot);
void clear();

// Checks a decoded snapshot: every one of the 18 keys with its JSON type and
// a timeline that begins with "work".
bool isValid(const FocusJson::Json &snapshot);

// The saved focus, or nothing when none is saved. A saved text that cannot
// be read as a snapshot is cleared with a toast, so that start-up and the
// focus page go on as if none were saved.
std::optional<FocusJson::Json> read();

} // namespace FocusSnapshot
