#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <utility>

#include "page/scene/focus/focus_timeline.h"

// Work time of a focus timeline: per focus and per focus day. Pure functions
// of the timeline, the split hour and "now"; FocusController wraps them with
// the process values (settings, clock, whether a focus runs).
namespace FocusTimeTotals {

// Work time of the whole timeline in ms. While `isFocusing` and not
// `finished`, a last "work" entry also counts up to `nowMs`.
qint64 currentTotalTime(const FocusTimeline &timeline, bool finished, bool isFocusing, qint64 nowMs);

// The focus days of a stretch of time, worked out once, for callers that
// split many timelines over the same days (the statistics read every stored
// record). Turning a moment into local time costs a time-zone lookup that
// the C library serialises across threads; a lookup in this table costs
// none. Moments outside the stretch are not in the table.
class FocusDayTable {
public:
    FocusDayTable() = default;
    // The focus days that hold every moment from `fromMs` to `toMs`.
    FocusDayTable(qint64 fromMs, qint64 toMs, int splitHour);
    int splitHour() const { return _splitHour; }
    // The focus day that holds `ms` and the moment the next one begins;
    // false when `ms` lies outside the table.
    bool find(qint64 ms, QDate &day, qint64 &nextStart) const;

private:
    int _splitHour = 0;
    QDate _first;          // the focus day of _starts[0]
    QList<qint64> _starts; // the start of each focus day from _first on, ascending, one past the last
};

// Work time per focus day, keyed by the focus day's calendar date, in date
// order; days without work are absent. A focus day runs from `splitHour`
// o'clock of its date to `splitHour` o'clock of the next calendar date (local
// time), so days that are 23 or 25 hours long across a clock change are
// split correctly. An interval still open counts up to `nowMs` while
// `isFocusing`.
// `days` (made for the same split hour) answers for the moments it holds.
QMap<QDate, qint64> dailyFocusTime(const FocusTimeline &timeline, int splitHour, bool isFocusing, qint64 nowMs,
                                   const FocusDayTable *days = nullptr);

// Adds ms to the entry of `day`, starting from 0.
void addTimeToDay(QMap<QDate, qint64> &days, const QDate &day, qint64 ms);

// The focus day that the local moment `ms` belongs to.
QDate focusDayOf(qint64 ms, int splitHour);

} // namespace FocusTimeTotals
