/*
 * Defines the logging category that focus-record messages are filtered by.
 */
#include "focus_record_log.h"

Q_LOGGING_CATEGORY(lcFocusRecord, "tarvo.focusrecord")
