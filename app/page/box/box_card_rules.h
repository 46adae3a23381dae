#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

#include "page/schedule/store/box_data.h"
#include <nlohmann/json.hpp>

// The values the box item card and the manual focus-record sheet compute,
// kept out of their QML so tests check them. Texts are translated at the
// call. "Now" is the process clock unless a caller passes a moment.

// ---- Countdown card ----------------------------------------------------------

struct CountdownCardText {
    // Calendar days from today to the end date (negative once it passed).
    qint64 dayDifference = 0;
    bool dueToday = false;
    // "还有" (days to go), "" (today) or "已过" (passed).
    QString label;
    // The absolute days counted ("%n 天"), and, unless the end is at 0:00 or
    // has passed, " " and the whole hours from now to the end modulo 24
    // counted ("%n 小时").
    QString count;
    // The hours part alone, none when it is not shown.
    std::optional<qint64> hours;
};
CountdownCardText countdownCardText(const QDateTime &end, const QDateTime &now);

// ---- Todo card ------------------------------------------------------------------

enum class TodoDueState { future, today, progress, expired, done };
// "future", "today", "progress", "expired", "done".
QString todoDueStateName(TodoDueState state);

// "done" when done or without endTime; a date-only end (at its day's first
// moment): "expired" before today, "today" on today, else "future"; an end
// with a time: "expired" when past, "progress" while it runs (a start before
// now), else "future".
TodoDueState todoDueState(const BoxData &todo, const QDateTime &now);
// The same for a todo whose status the caller has read already.
TodoDueState todoDueState(const BoxData &todo, bool done, const QDateTime &now);

// The text of the todo's date tag, "" when no tag is shown: "{date} 开始"
// (start only), "{date} 截止" (end only), "start - end" (both), each date
// as FormatHelper::getFriendlyDateTime with its time. The mini layout joins
// the date and "开始"/"截止" with a blank. The full layout leaves the tag
// out under `ignoreOnlyDate` for a date-only end without start that is not
// overdue.
QString todoDateTagText(const BoxData &todo, bool mini, bool ignoreOnlyDate, TodoDueState state);
// The full layout's repeat mark: the todo was made by a repeat rule (its
// metadata holds `event_repeat_original_uuid`).
bool todoShowsRepeatMark(const BoxData &todo);

// ---- Focus-mode card --------------------------------------------------------------

// How a focus-mode tile is painted for the focus-card tint (the setting
// `focusCardTint` or the card's override).
struct FocusModeTint {
    QColor fill;
    QColor text;
    QColor icon;
    // Tint 1: a bar in the mode colour with a glow at the tile's foot.
    bool glowBar = false;
};
// 0: card colour, onSurface text, mode-coloured icon; 1: the same with the
// glowing bar; 2: filled with the mode colour, black text on light colours
// (luminance above 0.8) else white; any other value: white, blue text.
FocusModeTint focusModeTint(int tint, const QColor &modeColor, const QColor &cardColor, const QColor &onSurface);
// The tint in force: `override` when given, else the setting `focusCardTint`
// (2 when it does not parse).
int focusCardTint(std::optional<int> override = std::nullopt);
// Relative luminance of a colour (sRGB, 0..1).
double colorLuminance(const QColor &color);
// A frame border is drawn when the card asks for one, and always around an
// opaque white or opaque black mode.
bool focusModeNeedsBorder(bool showBorderOption, const QColor &modeColor);
// The font family of the focus-card font index: 0 the default (""),
// 1 "song", 2 "JiangXiZhuoKai", 3 "QIJIC", others the default.
QString focusCardFontFamily(int index);
// The tile's summary: the mode's `info` and a line break when its trimmed
// text is not empty, then "共 " and the total of a pomodoro
// (round((work + rest) × repeat ÷ 60000) minutes), "正计时" for a count-up,
// or the theme's name for a theme mode. `modeData` is the focus mode's
// decoded data.
QString focusModeSummary(const nlohmann::ordered_json &modeData, const QString &themeName);

// ---- Manual focus record -----------------------------------------------------------

namespace ManualFocusRecord {
// Minutes from start to end on a 24-hour clock; an end before the start
// runs past midnight (09:00 after 10:00 is 1380 minutes).
int lengthMinutes(const QTime &start, const QTime &end);
// A typed length: a whole number of minutes (0 allowed); none for anything
// else, for negative lengths, and for lengths whose end after `start`
// would lie beyond the year 9999.
std::optional<int> parseLength(const QString &text, const QDateTime &start);
// The end clock time of start + length minutes.
QTime endAfter(const QTime &start, int lengthMinutes);
// The position of a clock time on the 24-hour ring, in degrees clockwise
// from the top (00:00 at 0, 06:00 at 90, 12:00 at 180).
double ringAngle(const QTime &time);

// The record "完成" stores; none when the name is blank after trimming.
// Starts on `date` at `start` (seconds zero), lasts `lengthMinutes`;
// data {name, actionName "正计时", actionId, data {focusProcess (JSON text of
// a work and a finish entry), totalTime, color "#"+hex, focusModeUuid},
// recordByUser true}; a new version-4 uuid and changeTime now.
std::optional<BoxData> build(const QString &name, const QDate &date, const QTime &start, int lengthMinutes,
                             const QColor &color, qint64 actionId, const QString &focusModeUuid);
} // namespace ManualFocusRecord
