/*
 * Holds the single definition of the category that the header declares.
 */
#include "widget_log.h"

Q_LOGGING_CATEGORY(lcWidget, "tarvo.widget")
