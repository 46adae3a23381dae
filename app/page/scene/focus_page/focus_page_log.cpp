/*
 * Defines the logging category used by the focus page's code.
 */
#include "focus_page_log.h"

Q_LOGGING_CATEGORY(lcFocusPage, "tarvo.focuspage")
