/*
 * Defines the logging category that the store's messages are filtered by.
 */
#include "store_log.h"

Q_LOGGING_CATEGORY(lcStore, "tarvo.store")
