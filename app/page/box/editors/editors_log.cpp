/*
 * Defines the category under which the editors log their failures.
 */
#include "editors_log.h"

Q_LOGGING_CATEGORY(lcBoxEditors, "tarvo.boxeditors")
