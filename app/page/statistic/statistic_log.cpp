/*
 * Defines the logging category that the statistics code writes its warnings to.
 */
#include "statistic_log.h"

Q_LOGGING_CATEGORY(statisticLog, "tarvo.statistic")
