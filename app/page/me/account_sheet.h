#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <nlohmann/json.hpp>

#include "utils/dialog_helper.h"

// Small helpers the sign-in page and the account dialogs share.
namespace AccountSheet {

using EventHandler = std::function<void(const QString &event, int index, const QVariant &value)>;

// Opens a bottom dialog and returns its request id at once. The body gets
// the id as its `requestId` property and reports its user actions with
// UiBridge.reportEvent(requestId, ...), which reach `onEvent` (the action
// bar's text button arrives as "right2"). `onClosed` runs once the dialog
// has gone, however it was closed.
int open(BottomDialogOptions options, EventHandler onEvent = {}, std::function<void()> onClosed = {});

// Closes the dialog of a request (nothing when it is gone already).
void close(int requestId);

// Shows the translation of a Chinese text as a toast of 2 s.
void toast(const QString &chineseText);

// A reply value as text: a string as it is, a number in decimal, "" for
// null or anything else.
QString text(const nlohmann::ordered_json &value);

} // namespace AccountSheet
