#pragma once

#include <QLoggingCategory>

// Messages of the sync bridge;
// QT_LOGGING_RULES="tarvo.sync.debug=true" shows its debug output.
Q_DECLARE_LOGGING_CATEGORY(lcSync)
