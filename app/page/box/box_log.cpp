/*
 * Defines the logging category that the box code writes to.
 */
#include "box_log.h"

Q_LOGGING_CATEGORY(lcBox, "tarvo.box")
