#include "focus_log.h"

Q_LOGGING_CATEGORY(lcFocus, "tarvo.focus")
