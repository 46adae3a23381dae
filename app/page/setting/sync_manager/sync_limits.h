#pragma once

#include <QtGlobal>

// Caps on what the sync document hands over. Every value in it is gzip text
// that another device or the sync service wrote, so a few kilobytes may
// unpack to gigabytes; each value is unpacked only up to its cap and a value
// past it is left out (logged, nothing stored for it).
namespace SyncLimits {

// One item's JSON. A todo a person writes stays far below this (a card
// shows only the first 20,000 characters of its texts anyway).
constexpr qint64 kMaxItemJsonBytes = 16 * 1024 * 1024;

// One value of the status table. The running focus there is gzip text of at
// most 256 KB of item JSON (see SyncedFocusStatus), well under a mebibyte
// even when its JSON does not pack at all.
constexpr qint64 kMaxStatusValueBytes = 1024 * 1024;
// All values of the status table together (it is held while the app runs).
constexpr qint64 kMaxStatusTableBytes = 4 * 1024 * 1024;
// The status table as the sync page hands it over (its packed values and
// their keys): a longer one is not read and the last one read stays.
constexpr qint64 kMaxStatusTableTextChars = 8 * 1024 * 1024;

// All items of one read of changed keys (at most 500 of them) together: a
// value that would pass it is left out as one past its own cap is.
constexpr qint64 kMaxItemReadBytes = 256 * 1024 * 1024;

} // namespace SyncLimits
