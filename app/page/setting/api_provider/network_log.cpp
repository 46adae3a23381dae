/*
 * Holds the one definition of the logging category for network messages.
 */
#include "network_log.h"

Q_LOGGING_CATEGORY(lcNetwork, "tarvo.network")
