
/*
 * Defines the one logging category object that the header only declares.
 */
#include "vorrin_log.h"
Q_LOGGING_CATEGORY(lcVorrin, "tarvo.vorrin")
