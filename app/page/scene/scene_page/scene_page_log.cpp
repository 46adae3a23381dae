/*
 * Defines the logging category once, so every file including the header shares it.
 */
#include "scene_page_log.h"

Q_LOGGING_CATEGORY(lcScenePage, "tarvo.scene")
