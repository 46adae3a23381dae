#pragma once

#include <QDate>
#include <QDateTime>
#include <vector>

class BoxData;

// Calendar-day arithmetic of the schedule. Days are local calendar dates
// (QDate), never multiples of 24 hours, so a 23- or 25-hour day around a
// daylight-saving change still counts as one day, and "the day's midnight"
// is the same instant whoever computes it.
namespace ScheduleDates {

// The first moment of the local day: its midnight, or on a day whose
// midnight a clock change skips, the first moment that exists.
QDateTime dayStart(const QDate &date);
qint64 dayStartMs(const QDate &date);
// The local calendar date of an instant (epoch milliseconds).
QDate dateOf(qint64 ms);
// Today's local date on the process clock.
QDate today();
// 23:59:59 of the local day (the end of a timeline event that runs on).
QDateTime dayLastSecond(const QDate &date);
// True when the instant is exactly the first moment of its local day (a
// stored time that stands for a whole day without a time).
bool isDayStart(qint64 ms);

// The day an item belongs to: the local date of its endTime, else of its
// startTime, else of its changeTime.
QDate dayKey(const BoxData &item);

// dateOf for many instants: remembers each local day's span (from its first
// moment to the next day's), so instants of a day already seen cost a
// lookup instead of a time-zone conversion. For one call's work; the zone
// must not change while it lives (shared() watches the zone itself).
class LocalDays {
public:
    QDate dateOf(qint64 ms);
    QDate dayKey(const BoxData &item);
    // One instance per thread for work that runs again and again (the
    // schedule's reloads file the same thousands of days each time): it is
    // started afresh whenever the system time zone or TZ differs from the
    // last call's.
    static LocalDays &shared();

private:
    struct Span {
        qint64 start;
        qint64 end; // first moment of the next day
        QDate date;
    };
    std::vector<Span> _spans; // sorted by start, not overlapping
    size_t _last = 0;
};

} // namespace ScheduleDates
