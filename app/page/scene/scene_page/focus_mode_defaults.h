#pragma once

#include <QList>
#include <QString>

#include "page/schedule/store/box_data.h"

// The default scenes ("学习", "工作", "成长") and focus modes ("学习",
// "慢跑", "读书") with their fixed uuids, named and annotated in the user's
// language when they are written.
namespace FocusModeDefaults {

inline const QString kStudySceneUuid = QStringLiteral("d8bd46ca-d303-4a93-be3a-eb1fab22df42");
inline const QString kWorkSceneUuid = QStringLiteral("b9982969-2a84-4ad0-8fb7-95812ed76000");
inline const QString kGrowthSceneUuid = QStringLiteral("fe400fa7-5a98-42b4-805c-6cb4aaba7e2d");
inline const QString kStudyModeUuid = QStringLiteral("15d1f458-a3c5-410d-8320-25b86209067d");
inline const QString kJogModeUuid = QStringLiteral("cad31e11-1e26-4269-978d-9224719334d4");
inline const QString kReadModeUuid = QStringLiteral("b72e7394-0e0d-46a0-9096-539eab82c57b");

// The six items as they are written: three scenes, then three modes.
QList<BoxData> items();

// Writes every default that is missing from the store or was deleted; a
// default the user has kept (edited or not) is left as it stands. Returns
// the items written. The writes go through BoxDataTool::set.
QList<BoxData> load();

} // namespace FocusModeDefaults
