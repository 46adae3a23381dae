/*
 * Defines the logging category that the engine's messages go to.
 */
#include "layout_logging.h"

Q_LOGGING_CATEGORY(lcLayoutTheme, "tarvo.theme.layout")
