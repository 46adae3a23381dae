#pragma once

#include <QDate>

// Today's focus time from the stored focus records, for the daily
// focus-time rewards.
namespace DailyFocusTime {

// Work minutes (whole, remainder dropped) that the focusRecord items whose
// start lies from yesterday 00:00 to tomorrow 00:00 give to `today`'s focus
// day; records entered by hand (data "recordByUser" true) and records that
// cannot be read are left out.
int getDailyFocusTimeInMinutes(const QDate &today);
int getDailyFocusTimeInMinutes();

} // namespace DailyFocusTime
