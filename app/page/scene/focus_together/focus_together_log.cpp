/*
 * Defines the logging category that focus-together messages are filtered by.
 */
#include "focus_together_log.h"

Q_LOGGING_CATEGORY(lcFocusTogether, "tarvo.focustogether")
