#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The corrections of a stored focus timeline: a list of entries
// {"type", "time", "data"} where segment i runs from entry i to entry i + 1.
// Every function works on the JSON list as stored, so keys it does not know
// are carried along unchanged.
namespace FocusProcessEdit {
using Json = nlohmann::ordered_json;

inline constexpr qint64 kMinuteMs = 60000;
inline constexpr int kMinLength = 1;
inline constexpr int kMaxLength = 239;

// The process of a record's inner data: the list itself, or the list decoded
// from its JSON text; anything else gives an empty list.
Json processOf(const Json &inner);
// An entry's `time` in epoch milliseconds (0 when absent or not a number).
qint64 timeOf(const Json &entry);
// Segment i in milliseconds; none for the last entry (or a bad index).
std::optional<qint64> segmentMs(const Json &process, int index);
// Segment i in whole minutes, a half away from zero; none for the last entry.
std::optional<int> segmentMinutes(const Json &process, int index);
// An entry's `data` as a map (decoded when it is a JSON text).
Json entryData(const Json &entry);
// The note of an entry ("thought" in its data), "" when none.
QString noteOf(const Json &entry);

// Segment `index` lasts exactly `minutes` from now on; every later entry
// moves by the difference. False (nothing changed) for the last entry or a
// length outside 1..239.
bool setSegmentLength(Json &process, int index, int minutes);

enum class DeleteResult { Deleted, OnlyOneEntry, LastEntry };
// Cuts segment `index` out: the entry goes and every later entry moves
// earlier by the segment's length, so the start stays.
DeleteResult deleteSegment(Json &process, int index);

// Sets the entry's note (its data becomes a map if it was text); an empty
// text removes the note.
void setNote(Json &process, int index, const QString &note);

// Work time of the process in milliseconds, as the timer counts it for a
// finished record.
qint64 workMs(const Json &process);
// Work time in whole minutes, a half going up.
int workMinutes(const Json &process);

// Puts the edited process into the record's inner data as JSON text and,
// since other screens read it, the stored total work time ("totalTime",
// milliseconds as text) computed from it.
void storeProcess(Json &inner, const Json &process);
} // namespace FocusProcessEdit
