#pragma once

#include <QLoggingCategory>

// Messages of the core: Global and start-up, settings database, secrets, online configuration, UI bridge, translations;
// QT_LOGGING_RULES="tarvo.core.debug=true" shows its debug output.
Q_DECLARE_LOGGING_CATEGORY(lcCore)
