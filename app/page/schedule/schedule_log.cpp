/*
 * Defines the schedule's logging category under the name that logging rules match.
 */
#include "schedule_log.h"

Q_LOGGING_CATEGORY(lcSchedule, "tarvo.schedule")
