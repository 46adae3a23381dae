/*
 * Defines the category object that the header only declares.
 */
#include "route_log.h"

Q_LOGGING_CATEGORY(lcRoute, "tarvo.route")
