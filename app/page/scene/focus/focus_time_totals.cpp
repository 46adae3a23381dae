/*
 * Derives work time from the entries of a focus timeline, either as one sum or split over focus
 * days. The daily split pairs each opening work entry with the next entry of another kind and cuts
 * that interval at the split hour. A prepared table of day starts can answer where the cuts lie;
 * moments it does not hold are converted to local time one by one. Nothing here keeps state
 * between calls apart from the table, which is filled in its constructor and only read afterwards.
 */
#include "page/scene/focus/focus_time_totals.h"

#include <QDateTime>
#include <algorithm>

namespace FocusTimeTotals {

// With times in minutes, work at 0, pause at 10, work at 15, rest at 30, work at 35 and finish at
// 60 give 10 + 15 + 25 = 50.
qint64 currentTotalTime(const FocusTimeline &timeline, bool finished, bool isFocusing, qint64 nowMs) {
    qint64 running = 0;
    // The last entry has no successor to close its segment, so the loop below cannot count it.
    if (isFocusing && !timeline.isEmpty() && !finished && timeline.last().kind == FocusProcessEntry::Work)
        running = nowMs - timeline.last().time;

    qint64 total = 0;
    bool counting = true;
    // Step i measures the segment that ends at entry i, so fewer than two entries add nothing.
    for (qsizetype i = 1; i < timeline.size(); ++i) {
        const FocusProcessEntry &previous = timeline.at(i - 1);
        const FocusProcessEntry &current = timeline.at(i);
        // Set once work ends in a rest. The work entry that ends the rest only switches counting
        // back on; the segment before it is the rest itself and is skipped.
        if (!counting) {
            if (current.kind == FocusProcessEntry::Work)
                counting = true;
            continue;
        }
        if (previous.kind == FocusProcessEntry::Pause)
            continue;
        if (current.kind == FocusProcessEntry::Work || previous.kind == FocusProcessEntry::Work) {
            total += current.time - previous.time;
            if (current.kind == FocusProcessEntry::Rest)
                counting = false;
        }
    }
    return total + running;
}

void addTimeToDay(QMap<QDate, qint64> &days, const QDate &day, qint64 ms) { days[day] += ms; }

// With a split hour of 4, 03:59 still belongs to the previous date and 04:00 to its own.
QDate focusDayOf(qint64 ms, int splitHour) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
    return local.time().hour() >= splitHour ? local.date() : local.date().addDays(-1);
}

namespace {
qint64 splitMomentOf(const QDate &date, int splitHour) {
    // A split hour that a clock change skips moves to the first moment after.
    return QDateTime(date, QTime(splitHour, 0)).toMSecsSinceEpoch();
}

// Cuts the interval at each split moment it crosses. With a split hour of 4, 03:00 to 05:00 adds
// one hour to the previous date and one to the current. An interval that ends at or before its
// start adds nothing.
void addInterval(QMap<QDate, qint64> &days, qint64 from, qint64 to, int splitHour, const FocusDayTable *table) {
    qint64 cur = from;
    while (cur < to) {
        QDate known;
        qint64 knownNext = 0;
        // Looked up again for each piece, so an interval may start outside the table and continue
        // inside it.
        if (table && table->find(cur, known, knownNext)) {
            const qint64 end = std::min(to, knownNext);
            addTimeToDay(days, known, end - cur);
            cur = end;
            continue;
        }
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(cur);
        const QDate date = local.date();
        const bool afterSplit = local.time().hour() >= splitHour;
        const QDate day = afterSplit ? date : date.addDays(-1);
        qint64 boundary = splitMomentOf(afterSplit ? date.addDays(1) : date, splitHour);
        if (boundary <= cur) // never stall on an odd zone rule
            boundary = cur + 3600 * 1000;
        const qint64 end = std::min(to, boundary);
        if (end - cur > 0)
            addTimeToDay(days, day, end - cur);
        cur = end;
    }
}
} // namespace

// A reversed range leaves the table empty, and find() then answers false for every moment.
FocusDayTable::FocusDayTable(qint64 fromMs, qint64 toMs, int splitHour) : _splitHour(qBound(0, splitHour, 23)) {
    if (toMs < fromMs)
        return;
    _first = focusDayOf(fromMs, _splitHour);
    const QDate last = focusDayOf(toMs, _splitHour);
    _starts.reserve(_first.daysTo(last) + 2);
    // Runs one day past the last, because that extra start is the end of the last day: three focus
    // days need four starts.
    for (QDate day = _first; day <= last.addDays(1); day = day.addDays(1)) {
        const qint64 start = splitMomentOf(day, _splitHour);
        // A zone rule that does not move forward day by day: the moments
        // are converted one by one instead.
        if (!_starts.isEmpty() && start <= _starts.last()) {
            _starts.clear();
            return;
        }
        _starts.append(start);
    }
}

bool FocusDayTable::find(qint64 ms, QDate &day, qint64 &nextStart) const {
    if (_starts.size() < 2 || ms < _starts.first() || ms >= _starts.last())
        return false;
    // The first start later than ms, so a moment exactly on a start belongs to the day it opens:
    // for starts 100, 200, 300 and ms 200 this points at 300 and the index is 1. The range check
    // above ensures that there is a start on both sides.
    const auto after = std::upper_bound(_starts.cbegin(), _starts.cend(), ms);
    const qsizetype index = (after - _starts.cbegin()) - 1;
    day = _first.addDays(index);
    nextStart = *after;
    return true;
}

QMap<QDate, qint64> dailyFocusTime(const FocusTimeline &timeline, int splitHour, bool isFocusing, qint64 nowMs,
                                   const FocusDayTable *table) {
    QMap<QDate, qint64> days;
    splitHour = qBound(0, splitHour, 23);
    // A table cut at another hour would put time on the wrong days, so it is ignored and the
    // moments are converted directly.
    if (table && table->splitHour() != splitHour)
        table = nullptr;
    bool open = false;
    qint64 openedAt = 0;
    for (const FocusProcessEntry &entry : timeline) {
        if (entry.kind == FocusProcessEntry::Work) {
            // Consecutive work entries form one interval: work at 0, work at 10 and pause at 20
            // count once, as 20.
            if (!open) {
                open = true;
                openedAt = entry.time;
            }
        } else if (open) {
            addInterval(days, openedAt, entry.time, splitHour, table);
            open = false;
        }
    }
    if (isFocusing && open)
        addInterval(days, openedAt, nowMs, splitHour, table);
    return days;
}

} // namespace FocusTimeTotals
