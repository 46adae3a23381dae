#include "home_log.h"

Q_LOGGING_CATEGORY(lcHome, "tarvo.shell")
