/*
 * Defines the logging category under which the settings code's messages are filtered.
 */
#include "setting_log.h"

Q_LOGGING_CATEGORY(lcSetting, "tarvo.setting")
