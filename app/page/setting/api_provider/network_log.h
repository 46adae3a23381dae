#pragma once

#include <QLoggingCategory>

// Messages of the HTTP client of the server API;
// QT_LOGGING_RULES="tarvo.network.debug=true" shows its debug output.
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)
