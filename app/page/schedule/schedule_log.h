#pragma once

#include <QLoggingCategory>

// Messages of the schedule's data and views;
// QT_LOGGING_RULES="tarvo.schedule.debug=true" shows its debug output.
Q_DECLARE_LOGGING_CATEGORY(lcSchedule)
