#pragma once

#include <QDate>
#include <QString>

// What one day of the month and week calendars shows under its number: in
// the Chinese interface the day's first festival, else its solar term, else
// (with the lunar setting on) the lunar day name, and the "班"/"休" mark of
// an adjusted working day or a statutory day off; in any other language
// neither. `dots` is the number of undone-item dots (at most three).
struct CalendarDayCell {
    QString text;
    QString mark;
    bool markWork = false;
    int dots = 0;

    static CalendarDayCell describe(const QDate &date, bool chinese, bool showLunar, int undoneCount);
};
