/*
 * Turns a snapshot of focus records into the figures of the statistics cards: minutes per clock
 * hour, time per group, day series, heat cells, totals and lists of record indexes. The range
 * functions first ask StatisticTime for the days that a kind and an offset stand for, then either
 * walk the records or read the snapshot's per-day tables. Sums stay in milliseconds until the end,
 * so rounding to minutes does not pile up. No state is kept between calls, but several loops
 * depend on the records being sorted by start time, newest first.
 */
#include "statistic_cards.h"

#include <QSet>
#include <cmath>

using StatisticTime::DateRange;
using StatisticTime::RangeKind;

namespace StatisticCards {

namespace {
constexpr qint64 kHourMs = 3600 * 1000;
constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kRecentChangeMs = 3LL * 24 * kHourMs;

qint64 midnightMs(const QDate &day) { return day.startOfDay().toMSecsSinceEpoch(); }

QString monthDay(const QDate &day) { return QStringLiteral("%1/%2").arg(day.month()).arg(day.day()); }

// Tells whether `entry` belongs in `group` under the grouping mode. In "id" mode an entry without
// an actionUuid falls back to comparing names and raises `note`, which is never lowered here. An
// unknown mode matches nothing, so each entry then becomes a group of its own.
bool groupMatches(const DistributionGroup &group, const DistributionGroup &entry, const QString &mode, bool &note) {
    if (mode == QLatin1String("name and color"))
        return group.name == entry.name && group.color == entry.color;
    if (mode == QLatin1String("name"))
        return group.name == entry.name;
    if (mode == QLatin1String("color"))
        return group.color == entry.color;
    if (mode == QLatin1String("id")) {
        if (!entry.actionUuid.isEmpty())
            return group.actionUuid == entry.actionUuid;
        note = true;
        return group.name == entry.name;
    }
    return false;
}
} // namespace

int roundMinutes(double minutes) { return int(std::lround(minutes)); }

DayData dayData(const StatisticSnapshot &snapshot, qint64 atMs, qint64 nowMs, int splitHour) {
    DayData day;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(atMs);
    const qint64 s = StatisticTime::focusDayStart(at, splitHour).toMSecsSinceEpoch();
    const qint64 e = StatisticTime::focusDayEnd(at, splitHour).toMSecsSinceEpoch();
    qint64 total = 0;
    for (const StatisticRecord &record : snapshot.records) {
        // `entryTimes.first()` and `last()` below need a non-empty list, so this test has to come
        // first.
        if (nowMs - record.changeTime > kRecentChangeMs || !record.readable || record.entryTimes.isEmpty())
            continue;
        const QList<qint64> &times = record.entryTimes;
        // Merely touching the day's edge is no overlap: a focus that ends exactly at `s` is not
        // counted.
        if (times.last() <= s || times.first() >= e)
            continue;
        ++day.count;
        // The times are read as start and end pairs; a last time without a partner is ignored.
        for (qsizetype i = 0; i < times.size() - 1; i += 2) {
            qint64 a = times.at(i);
            qint64 b = times.at(i + 1);
            if (b < s || a >= e)
                continue;
            a = std::max(a, s);
            b = std::min(b, e);
            // The walk begins at the full hour at or before `a`, so each step covers one clock
            // hour. Work from 9:40 to 10:15 gives 20 minutes to hour 9 and 15 minutes to hour 10.
            QDateTime slot = QDateTime::fromMSecsSinceEpoch(a);
            slot.setTime(QTime(slot.time().hour(), 0));
            for (qint64 o = slot.toMSecsSinceEpoch(); o < b; o += kHourMs) {
                const qint64 share = std::min(b, o + kHourMs) - std::max(o, a);
                total += share;
                if (share > 0)
                    day.hourlyTime[QDateTime::fromMSecsSinceEpoch(o).time().hour()] += share;
            }
        }
    }
    day.totalMinutes = roundMinutes(double(total) / kMinuteMs);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs);
    const bool isToday = at.date() == now.date();
    double running = 0;
    for (int i = 0; i < 24; ++i) {
        day.rods[i] = double(day.hourlyTime.at(i)) / kMinuteMs;
        running += day.rods[i];
        // On the current date the running sum stops at the present hour: at 14:20 the entries 15
        // to 23 are 0 while entry 14 holds the sum so far. For another date the sum runs through
        // hour 23.
        day.totalRods[i] = isToday && now.time().hour() < i ? 0.0 : running;
    }
    return day;
}

Distribution distribution(const StatisticSnapshot &snapshot, RangeKind kind, int offset, const QDate &today,
                          const QString &mode) {
    Distribution result;
    result.range = StatisticTime::rangeOf(kind, offset, today);
    // The start time only prefilters, with three days of slack on both sides, because a record's
    // daily times may fall on other days than its start. The exact test is the one on the daily
    // keys below.
    const qint64 skipAfter = midnightMs(result.range.end.addDays(3));
    const qint64 stopBefore = midnightMs(result.range.start.addDays(-3));

    QHash<QDate, QList<DistributionGroup>> byDay;
    for (const StatisticRecord &record : snapshot.records) {
        if (record.startTime) {
            if (*record.startTime > skipAfter)
                continue;
            // Stopping here is right only while the records come newest first; in another order,
            // records of the range would be lost. Records without a start time skip both tests.
            if (*record.startTime < stopBefore)
                break;
        }
        if (!record.readable)
            continue; // a record that can't be read is left out, the others still count
        for (auto it = record.daily.cbegin(); it != record.daily.cend(); ++it) {
            if (!result.range.contains(it.key()))
                continue;
            byDay[it.key()].append({record.uuid, record.name, record.color, record.actionUuid, it.value()});
        }
    }
    // Going through the days in order, oldest first, makes the earliest matching entry supply the
    // group's uuid, name and color.
    for (QDate d = result.range.start; d <= result.range.end; d = d.addDays(1)) {
        const auto entries = byDay.constFind(d);
        if (entries == byDay.cend())
            continue;
        for (const DistributionGroup &entry : *entries) {
            bool matched = false;
            for (DistributionGroup &group : result.groups) {
                if (!groupMatches(group, entry, mode, result.missingModeNote))
                    continue;
                group.time += entry.time;
                // A color group collects the distinct names of its entries. Comparing whole split
                // parts keeps "Art" from being taken as present in "Art class".
                if (mode == QLatin1String("color")
                    && !group.name.split(QStringLiteral(" , ")).contains(entry.name))
                    group.name += QStringLiteral(" , ") + entry.name;
                matched = true;
                break;
            }
            if (!matched)
                result.groups.append(entry);
            result.totalTime += entry.time;
        }
    }
    // The stable sort leaves groups of equal time in the order they were first met.
    std::stable_sort(result.groups.begin(), result.groups.end(),
                     [](const DistributionGroup &a, const DistributionGroup &b) { return a.time > b.time; });
    return result;
}

bool showsDayLabel(int index, int days) {
    if (days <= 7)
        return true;
    // Splits the range into seven equal steps and labels the index whose remainder lies in [1, 2).
    // With 30 days the step is about 4.29, which labels indexes 1, 6, 10, 14, 19, 23 and 27.
    return int(std::floor(std::fmod(double(index), double(days) / 7.0))) == 1;
}

RangeSeries rangeSeries(const StatisticSnapshot &snapshot, RangeKind kind, int offset, const QDate &today) {
    RangeSeries series;
    series.range = StatisticTime::rangeOf(kind, offset, today);
    qint64 total = 0;
    for (QDate d = series.range.start; d <= series.range.end; d = d.addDays(1)) {
        // A day without work still adds a 0, so the list has one value per day and the average
        // divides by all days of the range.
        const qint64 ms = snapshot.dayTotals.value(d, 0);
        series.minutes.append(double(ms) / kMinuteMs);
        series.dayLabels.append(monthDay(d));
        total += ms;
    }
    const int n = int(series.minutes.size());
    series.barWidth = n > 0 ? 150.0 / n : 0;
    // Scaling by 10 around the rounding keeps one decimal: 100 minutes over 7 days is 14.2857 and
    // becomes 14.3.
    series.average = n > 0 ? std::round(double(total) / kMinuteMs / n * 10.0) / 10.0 : 0;
    return series;
}

int heatScale(RangeKind kind) {
    switch (kind) {
    case RangeKind::Quarter:
        return 1680;
    case RangeKind::Year:
        return 7200;
    default:
        return 240;
    }
}

int heatAlpha(int minutes, int scale) {
    const double r = scale > 0 ? double(minutes) / scale : 0;
    // The added 0.05 keeps an empty cell faintly visible, and the cap keeps the sum at 1 or below.
    // On a scale of 240, 0 minutes give 13, 120 give 140, and 228 or more give 255.
    return int(std::lround((std::min(r, 0.95) + 0.05) * 255));
}

QString heatCellLabel(const HeatCell &cell) {
    return monthDay(cell.begin) + (cell.end ? QStringLiteral(" ~") : QString());
}

QString heatCellTitle(const HeatCell &cell) {
    return monthDay(cell.begin) + (cell.end ? QStringLiteral(" ~ ") + monthDay(*cell.end) : QString());
}

// Collects time and record uuids day by day and hands them to a cell when its last day is reached:
// each day for a month, Sunday for a quarter, the month's last day for a year.
HeatMap heatMap(const StatisticSnapshot &snapshot, RangeKind kind, int offset, const QDate &today) {
    HeatMap map;
    map.range = StatisticTime::rangeOf(kind, offset, today);
    map.scale = heatScale(kind);
    qint64 running = 0;
    QStringList uuids;
    QSet<int> seen;
    for (QDate d = map.range.start; d <= map.range.end; d = d.addDays(1)) {
        const auto entries = snapshot.dayEntries.constFind(d);
        if (entries != snapshot.dayEntries.cend()) {
            for (const auto &[index, ms] : *entries) {
                map.totalMilliseconds += ms;
                running += ms;
                // A record with work on several days of a cell is listed once, though all its time
                // counts. `seen` is cleared with each cell, so the record can appear again in the
                // next one.
                if (!seen.contains(index)) {
                    seen.insert(index);
                    uuids.append(snapshot.records.at(index).uuid);
                }
            }
        }
        const QDate next = d.addDays(1);
        std::optional<HeatCell> closed;
        if (kind == RangeKind::Month)
            closed = HeatCell{d, std::nullopt, 0, {}};
        else if (kind == RangeKind::Quarter && next.dayOfWeek() == Qt::Monday)
            closed = HeatCell{next.addDays(-7), d, 0, {}};
        else if (kind == RangeKind::Year && next.month() != d.month())
            closed = HeatCell{QDate(d.year(), d.month(), 1), d, 0, {}};
        if (closed) {
            closed->minutes = roundMinutes(double(running) / kMinuteMs);
            closed->recordUuids = uuids;
            map.cells.append(*closed);
            running = 0;
            uuids.clear();
            seen.clear();
        }
    }
    return map;
}

// Unreadable records add no work time but still count as records and, if they have a start,
// towards the focus days.
Totals totals(const StatisticSnapshot &snapshot) {
    Totals result;
    result.count = int(snapshot.records.size());
    qint64 total = 0;
    std::optional<QDate> previousDay;
    // The records come by start time, so most share the previous record's
    // day: its bounds are kept, and only a start outside them is turned
    // into a local date (a time-zone lookup each).
    qint64 dayFrom = 0;
    qint64 dayTo = 0;
    for (const StatisticRecord &record : snapshot.records) {
        if (record.readable)
            total += record.totalWork;
        if (!record.startTime)
            continue; // no start: no day to count
        const qint64 start = *record.startTime;
        QDate day;
        if (previousDay && start >= dayFrom && start < dayTo) {
            day = *previousDay;
        } else {
            day = QDateTime::fromMSecsSinceEpoch(start).date();
            dayFrom = midnightMs(day);
            // The next midnight is looked up instead of adding 24 hours, since a day with a clock
            // change is shorter or longer.
            dayTo = midnightMs(day.addDays(1));
        }
        // Counts changes of day, not distinct days, which agree only because records of one day
        // are adjacent: starts on the 5th, 5th and 4th give 2.
        if (!previousDay || *previousDay != day)
            ++result.focusDays;
        previousDay = day;
    }
    result.totalMinutes = roundMinutes(double(total) / kMinuteMs);
    result.averageMinutes = result.focusDays > 0 ? roundMinutes(double(result.totalMinutes) / result.focusDays) : 0;
    return result;
}

RecordWindow recordWindow(RangeKind kind, int offset, const QDate &today) {
    RecordWindow window;
    const DateRange range = StatisticTime::rangeOf(kind, offset, today);
    window.start = range.start;
    window.shownEnd = kind == RangeKind::Week ? range.start.addDays(7) : range.end;
    window.fromMs = midnightMs(range.start);
    window.toMs = midnightMs(range.end.addDays(1));
    return window;
}

QList<int> recordsInWindow(const StatisticSnapshot &snapshot, const RecordWindow &window) {
    QList<int> shown;
    // A missing time is never inside, so a record with only one of its times is judged by that
    // one.
    const auto inside = [&](const std::optional<qint64> &t) { return t && *t > window.fromMs && *t < window.toMs; };
    for (int i = 0; i < snapshot.records.size(); ++i) {
        const StatisticRecord &record = snapshot.records.at(i);
        if (inside(record.startTime) || inside(record.endTime))
            shown.append(i);
    }
    return shown;
}

QList<int> searchRecords(const StatisticSnapshot &snapshot, const QString &text) {
    QList<int> shown;
    // Compares UTF-8 bytes, so the search is case-sensitive; an empty text matches every record.
    const QByteArray needle = text.toUtf8();
    for (int i = 0; i < snapshot.records.size(); ++i) {
        const StatisticRecord &record = snapshot.records.at(i);
        if (record.data.contains(needle) || record.metadata.contains(needle))
            shown.append(i);
    }
    return shown;
}

} // namespace StatisticCards
