/*
 * Maps local moments to focus days and steps back through calendar periods. focusDayStart holds
 * the split-hour rule and focusDayEnd derives from it, so both bounds of one moment agree. rangeOf
 * steps from today's date and returns ranges whose last day is included. No state is kept here:
 * the split hour is passed in, and splitHourSetting supplies the stored one.
 */
#include "statistic_time.h"

#include "global.h"
#include "utils/format_helper.h"
#include "utils/settings.h"

namespace StatisticTime {

QDateTime focusDayStart(const QDateTime &t, int splitHour) {
    const QDateTime local = t.toLocalTime();
    // With splitHour 4, 03:59 on 10 May still belongs to 9 May, while 04:00 opens 10 May.
    const QDate date = local.time().hour() < splitHour ? local.date().addDays(-1) : local.date();
    return QDateTime(date, QTime(splitHour, 0));
}

QDateTime focusDayEnd(const QDateTime &t, int splitHour) {
    return QDateTime(focusDayStart(t, splitHour).date().addDays(1), QTime(splitHour, 0));
}

QDate mondayOf(const QDate &day) { return day.addDays(1 - day.dayOfWeek()); }

// Integer division drops the remainder: August gives (8 - 1) / 3 * 3 + 1 = 7, so July.
QDate quarterStartOf(const QDate &day) { return QDate(day.year(), (day.month() - 1) / 3 * 3 + 1, 1); }

DateRange rangeOf(RangeKind kind, int offset, const QDate &today) {
    // A negative offset counts as 0, so no range starts after the current period.
    const int k = std::max(0, offset);
    switch (kind) {
    case RangeKind::Day: {
        const QDate day = today.addDays(-k);
        return {day, day};
    }
    case RangeKind::Week: {
        const QDate monday = mondayOf(today.addDays(-7 * qint64(k)));
        return {monday, monday.addDays(6)};
    }
    case RangeKind::Month: {
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-k);
        return {first, first.addMonths(1).addDays(-1)};
    }
    case RangeKind::Quarter: {
        const QDate first = quarterStartOf(today).addMonths(-3 * k);
        return {first, first.addMonths(3).addDays(-1)};
    }
    case RangeKind::Year: {
        const int year = today.year() - k;
        return {QDate(year, 1, 1), QDate(year, 12, 31)};
    }
    }
    return {today, today};
}

QString rangeText(const QDate &start, const QDate &end) {
    const QString first = FormatHelper::getFriendlyDateTime(start.startOfDay(), false);
    if (start == end)
        return first;
    return first + QStringLiteral(" - ") + FormatHelper::getFriendlyDateTime(end.startOfDay(), false);
}

int splitHourSetting() {
    bool ok = false;
    const int hour = Global::instance()->settings()->get(QStringLiteral("focusDaySplitHour")).toInt(&ok);
    // Hour 24 is refused because QTime(24, 0) is invalid.
    return ok && hour >= 0 && hour < 24 ? hour : 0;
}

} // namespace StatisticTime
