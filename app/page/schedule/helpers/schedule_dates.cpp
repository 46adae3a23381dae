/*
 * Converts between epoch milliseconds and local calendar days. The free functions ask Qt for the
 * conversion on each call, while LocalDays answers from the day spans it has kept and calls them
 * only on a miss. Kept spans hold for one time zone, so shared() drops them once the zone id or TZ
 * differs.
 */
#include "schedule_dates.h"

#include <QTimeZone>
#include <algorithm>

#include "page/schedule/store/box_data.h"
#include "utils/clock.h"

namespace ScheduleDates {

QDateTime dayStart(const QDate &date) { return date.startOfDay(); }

qint64 dayStartMs(const QDate &date) { return date.startOfDay().toMSecsSinceEpoch(); }

QDate dateOf(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).date(); }

QDate today() { return Clock::instance()->now().date(); }

QDateTime dayLastSecond(const QDate &date) { return QDateTime(date, QTime(23, 59, 59)); }

bool isDayStart(qint64 ms) { return dayStartMs(dateOf(ms)) == ms; }

QDate dayKey(const BoxData &item) {
    if (item.endTime)
        return dateOf(*item.endTime);
    if (item.startTime)
        return dateOf(*item.startTime);
    return dateOf(item.changeTime);
}

QDate LocalDays::dateOf(qint64 ms) {
    // Start is inside the span and end is not: an instant equal to end belongs to the next day.
    // The size test covers the empty vector.
    if (_last < _spans.size() && _spans[_last].start <= ms && ms < _spans[_last].end)
        return _spans[_last].date;
    // Finds the first span starting after ms, so only the one before it can hold ms. With the 1st
    // and 3rd kept, an instant on the 2nd fails the 1st's end test and is a miss.
    auto it = std::upper_bound(_spans.begin(), _spans.end(), ms,
                               [](qint64 value, const Span &span) { return value < span.start; });
    if (it != _spans.begin() && ms < std::prev(it)->end) {
        _last = size_t(std::prev(it) - _spans.begin());
        return std::prev(it)->date;
    }
    const QDate date = ScheduleDates::dateOf(ms);
    const qint64 start = dayStartMs(date);
    const qint64 end = dayStartMs(date.addDays(1));
    // An instant outside the span Qt gives its own day (never expected) is
    // answered without caching.
    if (ms < start || ms >= end)
        return date;
    // Inserting at the search position keeps the spans sorted. The returned iterator replaces the
    // old one, which the insertion invalidates.
    it = _spans.insert(it, Span{start, end, date});
    _last = size_t(it - _spans.begin());
    return date;
}

LocalDays &LocalDays::shared() {
    thread_local LocalDays days;
    thread_local QByteArray zone;
    const QByteArray current = QTimeZone::systemTimeZoneId() + '|' + qgetenv("TZ");
    if (current != zone) {
        days = LocalDays();
        zone = current;
    }
    return days;
}

QDate LocalDays::dayKey(const BoxData &item) {
    if (item.endTime)
        return dateOf(*item.endTime);
    if (item.startTime)
        return dateOf(*item.startTime);
    return dateOf(item.changeTime);
}

} // namespace ScheduleDates
