/*
 * Defines the category object behind the sync bridge's qCWarning calls.
 */
#include "sync_log.h"

Q_LOGGING_CATEGORY(lcSync, "tarvo.sync")
