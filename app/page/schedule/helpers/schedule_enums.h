#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The schedule's view choices. Each value's text form is the enumeration's
// name, a point and the value ("CalendarViewMode.day"); the settings store
// them by the names below.
namespace ScheduleEnums {
Q_NAMESPACE
QML_ELEMENT

enum class CalendarViewMode { day, week, month, year, countdown, fourQuadrant, lite };
Q_ENUM_NS(CalendarViewMode)

// How the month view shows its days: a calendar with lists, or a grid of events.
enum class MonthViewMode { calendar, event };
Q_ENUM_NS(MonthViewMode)

// How the week view shows its days: a calendar strip with lists, or a timeline.
enum class WeekViewMode { calendar, event };
Q_ENUM_NS(WeekViewMode)
} // namespace ScheduleEnums

using ScheduleEnums::CalendarViewMode;
using ScheduleEnums::MonthViewMode;
using ScheduleEnums::WeekViewMode;

namespace ScheduleModes {
// "CalendarViewMode.day", "MonthViewMode.event", ...
QString toString(CalendarViewMode mode);
QString toString(MonthViewMode mode);
QString toString(WeekViewMode mode);

// The value name alone: "day", "fourQuadrant", "calendar", ...
QString name(CalendarViewMode mode);
QString name(MonthViewMode mode);
QString name(WeekViewMode mode);

// The value of that name; none for any other text.
std::optional<MonthViewMode> monthViewModeFromName(const QString &name);
std::optional<WeekViewMode> weekViewModeFromName(const QString &name);

// What the setting `calendarViewMode` stands for when the schedule page
// starts: the mode and, where the stored value fixes it, the height of the
// calendar strip ("none": month, folded to 0; "week": 68; "month": 306).
// Unknown values give the month mode and leave the height alone.
struct StoredCalendarViewMode {
    CalendarViewMode mode = CalendarViewMode::month;
    std::optional<double> calendarHeight;
    // The stored value was "lite": the page runs one extra refresh 1 s after start.
    bool refreshAgainAfterStart = false;
};
StoredCalendarViewMode calendarViewModeFromSetting(const QString &stored);

// The text the schedule writes under `calendarViewMode` for a mode: "day",
// "week", "month", "year", "countdown", "four_quadrant", "lite". (The folded
// month list is written as "none" by the strip, see CalendarStrip.)
QString calendarViewModeSettingValue(CalendarViewMode mode);
} // namespace ScheduleModes
