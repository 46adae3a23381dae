#pragma once

#include <QDate>
#include <QMap>

#include "page/scene/focus/focus_timeline.h"

// Work time of a focus timeline: per focus and per focus day. Pure functions
// of the timeline, the split hour and "now"; FocusController wraps them with
// the process values (settings, clock, whether a focus runs).
namespace FocusTimeTotals {

// Work time of the whole timeline in ms. While `isFocusing` and not
// `finished`, a last "work" entry also counts up to `nowMs`.
qint64 currentTotalTime(const FocusTimeline &timeline, bool finished, bool isFocusing, qint64 nowMs);

// Work time per focus day, keyed by the focus day's calendar date, in date
// order; days without work are absent. A focus day runs from `splitHour`
// o'clock of its date to `splitHour` o'clock of the next calendar date (local
// time), so days that are 23 or 25 hours long across a clock change are
// split correctly. An interval still open counts up to `nowMs` while
// `isFocusing`.
QMap<QDate, qint64> dailyFocusTime(const FocusTimeline &timeline, int splitHour, bool isFocusing, qint64 nowMs);

// Adds ms to the entry of `day`, starting from 0.
void addTimeToDay(QMap<QDate, qint64> &days, const QDate &day, qint64 ms);

// The focus day that the local moment `ms` belongs to.
QDate focusDayOf(qint64 ms, int splitHour);

} // namespace FocusTimeTotals
