#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

#include "page/schedule/store/box_data.h"

// The `data` and `metadata` layouts of the todo, countdown and scene kinds,
// their repeat rules and the marks of repeat copies.
//
// Both texts hold one JSON object in compact form whose keys keep the order
// in which they were first set. Every writer here decodes the object,
// changes only its own keys and encodes it again, so keys of other writers
// (the soft-delete mark "<~deleted~>" and keys of later versions included)
// survive. A writer that finds a text that is not a JSON object throws
// BoxDataError and leaves the item as it was. Metadata writers also refresh
// the item's decoded `metadataMap`.
//
// Flags in metadata are the texts "true"/"false" (a missing key is false);
// `hide_virtual_boxdata` and `archive` are the two JSON booleans.
namespace BoxRecords {
using Json = nlohmann::ordered_json;

// Metadata and data keys of these layouts.
inline constexpr const char *kStatus = "status";
inline constexpr const char *kContent = "content";
inline constexpr const char *kStep = "step";
inline constexpr const char *kColor = "color";
inline constexpr const char *kStar = "star";
inline constexpr const char *kStickyOnTop = "sticky_on_top";
inline constexpr const char *kNote = "note";
inline constexpr const char *kFourQuadrant = "fourQuadrant";
inline constexpr const char *kEventRepeat = "event_repeat";
inline constexpr const char *kReminder = "reminder";
inline constexpr const char *kVirtualBoxData = "virtual_boxdata";
inline constexpr const char *kRepeatOriginalUuid = "event_repeat_original_uuid";
inline constexpr const char *kHideVirtualBoxData = "hide_virtual_boxdata";
inline constexpr const char *kParentTodoUuid = "parent_todo_uuid";
inline constexpr const char *kPosition = "position";
inline constexpr const char *kArchive = "archive";

// ---- Reading -------------------------------------------------------------

// The JSON object of a data or metadata text; "" gives an empty object.
// Throws BoxDataError for any other text that is not a JSON object.
Json decodeObject(const QString &text);
// The same, but none instead of throwing.
std::optional<Json> tryDecodeObject(const QString &text);
// tryDecodeObject for showing an item: every string of the text longer
// than `maxChars` characters as written (escapes counted as written) is cut
// to its start, never inside an escape or a character. A text of a megabyte
// decodes in the time of its first `maxChars` characters plus a scan for
// its quotes. Never for a value that is written back.
std::optional<Json> tryDecodeObjectCut(const QString &text, qsizetype maxChars);
// Compact JSON text of an object (no blanks, keys in their order).
QString encode(const Json &object);

// A value of an object as text: strings as they are, null or missing as "",
// other values in their JSON form.
QString textOf(const Json &object, const char *key);
// The item's metadata flag is the text "true".
bool isFlagSet(const BoxData &item, const char *key);
// The item's metadata `color` read strictly (six or eight hex digits, with
// or without "#"); none when missing or malformed.
std::optional<QColor> itemColor(const BoxData &item);

// ---- Metadata writers ----------------------------------------------------

void setMetadataValue(BoxData &item, const char *key, const Json &value);
void removeMetadataKey(BoxData &item, const char *key);
// Sets the flag to the text "true", or removes the key when `on` is false.
void setFlag(BoxData &item, const char *key, bool on);
// Removes the flag when it is "true", else sets it to "true".
void toggleFlag(BoxData &item, const char *key);
// Writes `color` as "#" and upper-case hex digits (six when opaque).
void setColor(BoxData &item, const QColor &color);

// ---- Data writers --------------------------------------------------------

// Throws BoxDataError when `data` is not a JSON object ("" counts as {}).
void setDataValue(BoxData &item, const char *key, const Json &value);

// ---- Todos ---------------------------------------------------------------

// The data status is "done"; anything else (or no status) is not done.
bool isDone(const Json &data);
// The same from an item's data text; a text that is not a JSON object is
// not done.
bool isTodoDone(const BoxData &item);
// A new todo: random version-4 uuid, changeTime now (process clock), data
// {"status":"undone","content":""}, metadata "{}" or {"fourQuadrant": q}.
BoxData newTodo(std::optional<QDateTime> endTime = std::nullopt, std::optional<QDateTime> startTime = std::nullopt,
                std::optional<int> fourQuadrant = std::nullopt);
// A sub-todo: its metadata carries a non-null `parent_todo_uuid`.
bool isSubTodo(const BoxData &item);
// The item has a non-empty `reminder` list.
bool hasReminders(const BoxData &item);

// Steps at a save: every step whose content is exactly "" goes (a step of
// blanks stays); `step` is removed when no step is left; a null `step`
// stays null.
void cleanSteps(Json &data);
// Flips step `index` between "done" and "undone"; when no step is left
// undone the todo's status becomes "done" (an undone step never reopens
// it). Returns false for an index that is not a step.
bool toggleStep(Json &data, int index);
// The todo's due time becomes today's midnight (start time unchanged).
void postponeToToday(BoxData &todo);

// ---- Repeat rules (`event_repeat`, todos) ---------------------------------

enum class RepeatMode { daily, weekly, monthly, yearly, forgettingCurve, forgettingCurveInfinite };
// "daily", "weekly", "monthly", "yearly", "forgetting_curve", "forgetting_curve_infinite".
QString repeatModeName(RepeatMode mode);
std::optional<RepeatMode> repeatModeFromName(const QString &name);
// The stored text of a rule, exactly {"mode":"daily"} and so on.
QString repeatRuleText(RepeatMode mode);
// The mode name of each entry of an `event_repeat` value, in order. Text
// entries are decoded; entries in the older object form read alike. An
// entry without a readable `mode` gives "". Not a list: no entries.
QStringList repeatRuleModes(const Json &eventRepeat);
// The item's metadata holds a non-null, non-empty `event_repeat` list.
bool hasRepeatRules(const BoxData &item);
// Whether the item's rules hold `mode`.
bool hasRepeatMode(const BoxData &item, RepeatMode mode);
// Switches a mode on (appended at the end, once) or off (removed; the
// others keep their order). When the last mode goes, the key is removed
// (`removeKeyWhenEmpty`, the property editor) or left as an empty list
// (the todo editor); both mean no repeat.
void setRepeatMode(BoxData &item, RepeatMode mode, bool on, bool removeKeyWhenEmpty);
// An `event_repeat` list whose first entry is an object (the older form):
// every object entry becomes its compact JSON text. Returns whether
// anything changed.
bool convertOlderRepeatRules(BoxData &item);

// ---- Repeat copies --------------------------------------------------------

// `virtual_boxdata` is the text "true".
bool isRepeatCopy(const BoxData &item);
// The uuid in `event_repeat_original_uuid`, or "".
QString repeatOriginalUuid(const BoxData &item);
// `hide_virtual_boxdata` is the JSON boolean true (the text "true" is not).
bool isHiddenCopy(const BoxData &item);
// Marks a copy hidden (JSON true); the caller stores it.
void hideRepeatCopy(BoxData &copy);
// "Change every todo of the series": the copy's `content` goes into the
// source's data, nothing else changes. The caller stores the source.
void copyContentToSource(const BoxData &copy, BoxData &source);

// ---- Saving ---------------------------------------------------------------

// What the todo editor does to a todo before storing it: older repeat
// rules become texts, empty steps go, and a todo not yet in the store
// without a `color` gets a random colour (six upper-case hex digits
// without "#") when the setting `useRandomTodoColor` is "true".
void prepareTodoForSave(BoxData &todo, bool isNew);
// prepareTodoForSave, then BoxDataTool::set.
QCoro::Task<> saveTodo(BoxData &todo, bool isNew);

// A countdown as the countdown editor stores it: data `icon` and `name` in
// that order (as given: "🗓" is the editor's default, three blanks a
// cleared icon), metadata `sticky_on_top` "true" or
// "false" and `color` "#"+hex. A new countdown (id 0 and no endTime) gets
// both times set to `day`; an existing one only its endTime.
void writeCountdown(BoxData &countdown, const QString &icon, const QString &name, bool stickyOnTop,
                    const QColor &color, const QDateTime &day);
// A new countdown item (uuid, changeTime now, empty timelapse list),
// written by writeCountdown.
BoxData newCountdown(const QString &icon, const QString &name, bool stickyOnTop, const QColor &color,
                     const QDateTime &day);
// A scene as the scene editor stores it: data `name`, `type` "local" and
// `themeId` (kept, "" when missing) in that order; metadata `color`.
void writeScene(BoxData &scene, const QString &name, const QColor &color);
// A new scene item (no times, empty timelapse list), written by writeScene.
BoxData newScene(const QString &name, const QColor &color);

} // namespace BoxRecords
