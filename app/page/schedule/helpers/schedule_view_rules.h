#pragma once

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "page/schedule/helpers/schedule_enums.h"
#include "page/schedule/store/box_data.h"
#include "page/schedule/store/query_condition.h"

// The rules the schedule's views compute, kept out of their QML so that
// tests check them: the today-todo card's list, the calendar strip's
// resting heights, the date calculator, the focus bar of the event cells,
// calendar paging and the bulk actions of a todo card list.

// The today-todo card of the focus screen.
namespace TodayTodo {

// The card's watch: todos whose endTime lies within `day` (its first moment
// through the next day's first moment minus 1 ms).
QueryCondition condition(const QDate &day);

// The card's list from the todos the watch delivered: soft-deleted and
// sub-todos left out; ordered by startTime (latest first, none last), ties by
// changeTime; with `showCalendarLoop` the day's repeat copies appended; then
// undone todos, items of other kinds, done todos, each group with its
// pinned (`sticky_on_top`) todos lifted to the front in reverse order.
QList<BoxData> order(QList<BoxData> todos, const QDate &day, bool showCalendarLoop);
// order() with the repeat copies made from `repeatSources` (none without
// them) as of `nowMs`: reads nothing, so it runs on any thread.
QList<BoxData> order(QList<BoxData> todos, const QDate &day, const std::optional<QList<BoxData>> &repeatSources,
                     qint64 nowMs);

// The card's list read now: the watch's query, then order() with the
// setting `showCalendarLoop`.
QList<BoxData> build(const QDate &day);
// build() off the caller's thread: the watch's query and the repeat sources
// are read on the item store's worker thread, the list is ordered on the
// thread pool (the setting and the time are taken at the call).
QCoro::Task<QList<BoxData>> load(QDate day);

} // namespace TodayTodo

// The month/week calendar strip and its resting heights (anchors, in
// logical pixels; the page uses 0 folded, 68 one week, 306 whole month).
namespace CalendarStrip {

inline const QList<double> &defaultAnchors() {
    static const QList<double> anchors = {0, 68, 306};
    return anchors;
}

// The nearest anchor; of two equally near the earlier wins (34 -> 0,
// 187 -> 68). With no anchors, the height itself.
double getClosestAnchor(const QList<double> &anchors, double height);
// The mean distance between neighbouring anchors (0 with fewer than two).
double getAnchorSpacing(const QList<double> &anchors);
// The first anchor above the height, else `fallback`.
double getNextAnchor(const QList<double> &anchors, double height, double fallback);
// The last anchor below the height (scanning from the end), else `fallback`.
double getPreviousAnchor(const QList<double> &anchors, double height, double fallback);

// Where the strip rests after a vertical drag ends at `height` with the
// release velocity `velocity` (logical pixels per second, positive down):
// a fling (|v| > 300) goes to the next anchor in its direction; a slow
// release more than a fifth of the anchor spacing away from the nearest
// anchor goes on in its direction; otherwise the nearest anchor.
double releaseTarget(const QList<double> &anchors, double height, double velocity);

// What resting at `target` means for the page: the stored `calendarViewMode`
// and the mode (0: "none" and month, 68: "week" and week, 306: "month" and
// month); none for any other height.
struct AnchorMode {
    QString settingValue;
    CalendarViewMode mode;
};
std::optional<AnchorMode> modeForTarget(const QList<double> &anchors, double target);

// Opacities of the two calendars inside the strip at `height`; none while
// the calendar is not laid out (week: 34..187 with the standard anchors;
// month: above 187).
std::optional<double> weekCalendarOpacity(const QList<double> &anchors, double height);
std::optional<double> monthCalendarOpacity(const QList<double> &anchors, double height);

// The selected day after the calendar turned a page to one focused on
// `pageDay`: the week calendar at rest (height exactly the second anchor)
// takes that day; the month calendar keeps the selected day's number in the
// new month, clamped to the month's last day (31 January -> 28/29 February).
// The time of day of `focusedDay` is kept.
QDateTime pageChangedFocusedDay(const QList<double> &anchors, double height, const QDateTime &focusedDay,
                                const QDate &pageDay);

} // namespace CalendarStrip

// The year view's arrows: the same month, day and time `years` later; 29
// February goes to 28 February in a year without it.
QDateTime shiftYears(const QDateTime &focusedDay, int years);

// The date calculator.
namespace DateCalculator {
// `days` calendar days after `start` (before when negative).
QDate addDays(const QDate &start, qint64 days);
// The calendar days between two dates, without sign.
qint64 intervalDays(const QDate &a, const QDate &b);
// A whole number of days as typed (an optional sign, digits, blanks around
// allowed); none for anything else ("1.5", "abc", "", overflow) and for
// more days than lie between year 1 and year 9999.
std::optional<qint64> parseDays(const QString &text);
// The interval toast: "间隔", a blank and the days counted ("%n 天"), translated.
QString intervalText(qint64 days);
} // namespace DateCalculator

// The focus bar at the foot of a month-event cell.
namespace FocusBar {
// Focus minutes of `day` from the day's focus records (the focus-day split of
// the setting `focusDaySplitHour` applies), rounded to the nearest minute.
int dailyFocusMinutes(const QList<BoxData> &focusRecords, const QDate &day);
// The bar's accent opacity: min(minutes / 240, 0.95) + 0.05.
double barOpacity(int minutes);
// The text is drawn in the card colour (true) rather than the accent colour
// once minutes / 240 exceeds 0.4.
bool textOnAccent(int minutes);
} // namespace FocusBar

// The two bulk actions of a todo card list's menu.
namespace TodoListActions {
// "标为已完成": from the top, every todo and repeat copy before the first
// done item gets status "done" and is stored, one at a time. Countdowns
// have no status and are left untouched. Returns how many were stored.
// Throws BoxDataError at an item whose data is not a JSON object.
int markDoneUntilFirstDone(QList<BoxData> &list);

// "删除已完成任务": the done items that neither repeat nor are repeat copies
// (the caller soft-deletes them with one BoxDataTool::delMany and toasts
// deleteDoneToast), and how many done items were kept because they repeat.
struct DoneDeletion {
    QList<BoxData> deleted;
    int keptRepeating = 0;
};
DoneDeletion deleteDone(const QList<BoxData> &list);
// The toast: the count deleted ("已删除 %n 项任务"), plus the note that repeating
// tasks stay when any were kept.
QString deleteDoneToast(const DoneDeletion &deletion);
} // namespace TodoListActions
