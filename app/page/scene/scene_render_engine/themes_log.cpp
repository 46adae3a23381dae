/*
 * Defines the logging category that the theme code writes to.
 */
#include "themes_log.h"

Q_LOGGING_CATEGORY(lcThemes, "tarvo.themes")
