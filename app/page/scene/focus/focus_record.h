#pragma once

#include <qcoro/qcorotask.h>

#include "page/scene/focus/focus_json.h"
#include "page/scene/focus/focus_mode.h"
#include "page/scene/focus/focus_timeline.h"

// The record of a finished focus: one ActionRecord row and one focusRecord
// box item whose uuid is name-based (version 5) on the focus's start and
// mode, so a finish repeated after a restart updates the item it wrote
// before instead of adding a second one.
namespace FocusRecord {


struct Input {
    FocusMode action;
    QString kind;            // "番茄计时" or "正计时"
    FocusTimeline timeline;  // with its finish entry
    qint64 total = 0;        // focus time, ms
    QString color;           // the style's colour text
    FocusJson::Json boxData; // the focus mode's item, or null
    qint64 nowMs = 0;        // the moment of saving
    // The running focus as saved (FocusController::exportVar) or null. When
    // given, the row is written in one transaction with this snapshot marked
    // by the row's id (FocusSnapshot::kRecordRowIdKey).
    FocusJson::Json snapshot;
    // The row an earlier, interrupted finish of this focus already wrote
    // (0: none); no second row is written then.
    qint64 savedRowId = 0;
};

struct Saved {
    qint64 rowId = 0;
    QString uuid;
    FocusJson::Json boxData; // the item's JSON envelope as stored
};

// {focusProcess (timeline JSON text), totalTime (decimal text), color}.
FocusJson::Json recordData(const Input &input);
// {name, actionName, actionId, focusModeUuid, data}; focusModeUuid is the
// item's uuid, or a new random one for a focus without an item.
FocusJson::Json itemData(const Input &input, const FocusJson::Json &recordData);
// Name-based on the focus's first timeline entry and its mode (id, kind and
// the mode item's uuid), not on the moment of saving.
QString recordUuid(const Input &input);
FocusJson::Json actionRecordRow(const Input &input, const FocusJson::Json &recordData);
FocusJson::Json boxDataEnvelope(const QString &uuid, const FocusJson::Json &itemData, qint64 startTime, qint64 nowMs,
                                qint64 rowId);

// Inserts the row (unless input.savedRowId names one), then hands the item to
// the item gateway and completes when it is done. Throws when the row cannot
// be inserted (nothing is handed on then).
QCoro::Task<Saved> save(Input input);

} // namespace FocusRecord
