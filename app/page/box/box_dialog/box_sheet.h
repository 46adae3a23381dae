#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

#include "utils/dialog_helper.h"

// Bottom sheets opened from C++ whose body talks to a C++ state object.
namespace BoxSheet {

// Opens the sheet with `state` as the body's `sheetState` and the request id
// as its `requestId`; `onEvent` gets the header buttons ("right1",
// "right2"), `onClosed` runs once when the sheet has gone however it closed.
// Returns the request id, or 0 when a sheet with the same tag is open and
// opening again is not allowed (then `onClosed` runs at once).
int open(BottomDialogOptions options, QObject *state, std::function<void(const QString &event)> onEvent,
         std::function<void()> onClosed = {});
// Opens the sheet and waits until it has closed. "right2" (the header's
// confirming button) calls `onConfirm`, which returns whether the sheet
// closes. Completes with whether it closed through a confirmation (false
// for any dismissal). `state` is deleted a moment after the sheet closed,
// once the body has let go of it.
QCoro::Task<bool> run(BottomDialogOptions options, QObject *state, std::function<bool()> onConfirm);
// Deletes a sheet's state once its closing animation has run.
void releaseState(QObject *state);
// Closes the sheet of that request.
void close(int requestId);
// A toast of the translated text.
void toast(const QString &chineseText, int durationMs = 2000);

} // namespace BoxSheet
