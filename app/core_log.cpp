/*
 * Defines the logging category that the header declares for other sources.
 */
#include "core_log.h"

Q_LOGGING_CATEGORY(lcCore, "tarvo.core")
