/*
 * Works out what a single calendar day cell shows from its date, the interface language, the lunar
 * setting and the count of undone items.
 */
#include "calendar_day_cell.h"

#include <algorithm>

#include "utils/lunar/lunar_calendar.h"

CalendarDayCell CalendarDayCell::describe(const QDate &date, bool chinese, bool showLunar, int undoneCount) {
    CalendarDayCell cell;
    // Set before the language test, since every language shows dots; 7 undone items give 3.
    cell.dots = std::clamp(undoneCount, 0, 3);
    if (!chinese)
        return cell;
    const LunarCalendar &lunar = LunarCalendar::shared();
    cell.text = lunar.cellText(date, showLunar);
    const HolidayEntry holiday = lunar.holiday(date);
    if (holiday.valid) {
        cell.markWork = holiday.workingDay;
        cell.mark = holiday.workingDay ? QStringLiteral("班") : QStringLiteral("休");
    }
    return cell;
}
