#pragma once

#include <QString>

// Short texts of focus times.
namespace FocusText {
// Whole minutes with short units ("25分", "1时30分"; English "25m", "1h 30m").
QString minuteToHourMinute(qint64 minutes);
} // namespace FocusText
