/*
 * Turns the view modes into text and back. name() gives the bare value, and toString() puts the
 * enumeration's name before it. The stored calendar mode has its own pair,
 * calendarViewModeSettingValue() for writing and calendarViewModeFromSetting() for reading, whose
 * texts must agree with each other.
 */
#include "schedule_enums.h"

namespace ScheduleModes {

QString name(CalendarViewMode mode) {
    switch (mode) {
    case CalendarViewMode::day: return QStringLiteral("day");
    case CalendarViewMode::week: return QStringLiteral("week");
    case CalendarViewMode::month: return QStringLiteral("month");
    case CalendarViewMode::year: return QStringLiteral("year");
    case CalendarViewMode::countdown: return QStringLiteral("countdown");
    case CalendarViewMode::fourQuadrant: return QStringLiteral("fourQuadrant");
    case CalendarViewMode::lite: return QStringLiteral("lite");
    }
    // Reached only by a number cast to the enumeration that matches no enumerator; toString() then
    // gives just "CalendarViewMode.".
    return QString();
}

QString name(MonthViewMode mode) {
    return mode == MonthViewMode::event ? QStringLiteral("event") : QStringLiteral("calendar");
}

QString name(WeekViewMode mode) {
    return mode == WeekViewMode::event ? QStringLiteral("event") : QStringLiteral("calendar");
}

QString toString(CalendarViewMode mode) { return QStringLiteral("CalendarViewMode.") + name(mode); }
QString toString(MonthViewMode mode) { return QStringLiteral("MonthViewMode.") + name(mode); }
QString toString(WeekViewMode mode) { return QStringLiteral("WeekViewMode.") + name(mode); }

// The match is exact and case-sensitive: "event" is found, but "Event" and the toString() form
// "MonthViewMode.event" give nullopt.
std::optional<MonthViewMode> monthViewModeFromName(const QString &text) {
    if (text == QLatin1String("calendar"))
        return MonthViewMode::calendar;
    if (text == QLatin1String("event"))
        return MonthViewMode::event;
    return std::nullopt;
}

std::optional<WeekViewMode> weekViewModeFromName(const QString &text) {
    if (text == QLatin1String("calendar"))
        return WeekViewMode::calendar;
    if (text == QLatin1String("event"))
        return WeekViewMode::event;
    return std::nullopt;
}

StoredCalendarViewMode calendarViewModeFromSetting(const QString &stored) {
    StoredCalendarViewMode out;
    // The result starts as month with no height, so "none" and "month" set the height alone. A
    // height of 0 is a set value, unlike the empty optional that "day" or an unknown text leaves.
    if (stored == QLatin1String("none")) {
        out.calendarHeight = 0;
    } else if (stored == QLatin1String("day")) {
        out.mode = CalendarViewMode::day;
    } else if (stored == QLatin1String("week")) {
        out.mode = CalendarViewMode::week;
        out.calendarHeight = 68;
    } else if (stored == QLatin1String("month")) {
        out.calendarHeight = 306;
    } else if (stored == QLatin1String("year")) {
        out.mode = CalendarViewMode::year;
    } else if (stored == QLatin1String("countdown")) {
        out.mode = CalendarViewMode::countdown;
    } else if (stored == QLatin1String("four_quadrant")) {
        out.mode = CalendarViewMode::fourQuadrant;
    } else if (stored == QLatin1String("lite")) {
        out.mode = CalendarViewMode::lite;
        out.refreshAgainAfterStart = true;
    }
    return out;
}

QString calendarViewModeSettingValue(CalendarViewMode mode) {
    // The one mode whose stored text differs from its name. Stored as "fourQuadrant" it would
    // match no branch of calendarViewModeFromSetting() and come back as month.
    if (mode == CalendarViewMode::fourQuadrant)
        return QStringLiteral("four_quadrant");
    return name(mode);
}

} // namespace ScheduleModes
