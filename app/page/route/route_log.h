#pragma once

#include <QLoggingCategory>

// Messages of the routes and the app root;
// QT_LOGGING_RULES="tarvo.route.debug=true" shows its debug output.
Q_DECLARE_LOGGING_CATEGORY(lcRoute)
