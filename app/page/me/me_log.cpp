/*
 * Defines the logging category lcMe that the header declares.
 */
#include "me_log.h"

Q_LOGGING_CATEGORY(lcMe, "tarvo.me")
