/*
 * Defines the logging category behind the workshop page's messages.
 */
#include "scene_dev_log.h"

Q_LOGGING_CATEGORY(lcSceneDev, "tarvo.scenedev")
