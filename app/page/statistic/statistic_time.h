#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The calendar rules of the statistics: focus days and the ranges the cards
// step through. Every walk is done on calendar dates (QDate), never by adding
// 24-hour spans to local times, so a day of 23 or 25 hours across a clock
// change is one day like any other.
namespace StatisticTime {

// The beginning of the focus day that holds the local moment `t`: the split
// hour of t's date, or of the date before when t's hour is earlier.
QDateTime focusDayStart(const QDateTime &t, int splitHour);
// The end of that focus day: the split hour of the next calendar date.
QDateTime focusDayEnd(const QDateTime &t, int splitHour);

// The Monday of the week that holds `day`.
QDate mondayOf(const QDate &day);
// The first day of the quarter (January, April, July, October) of `day`.
QDate quarterStartOf(const QDate &day);

enum class RangeKind { Day, Week, Month, Quarter, Year };

// A range of whole days, both ends included.
struct DateRange {
    QDate start;
    QDate end;
    int days() const { return int(start.daysTo(end)) + 1; }
    bool contains(const QDate &day) const { return day >= start && day <= end; }
    bool operator==(const DateRange &) const = default;
};

// The range `offset` periods before the one that holds `today`.
DateRange rangeOf(RangeKind kind, int offset, const QDate &today);

// The shared range text: both ends as friendly dates, or one when they are
// the same day.
QString rangeText(const QDate &start, const QDate &end);

// The split hour held in the setting focusDaySplitHour (0 when unreadable).
int splitHourSetting();

} // namespace StatisticTime
