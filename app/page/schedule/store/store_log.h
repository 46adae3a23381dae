#pragma once

#include <QLoggingCategory>

// Messages of the item store;
// QT_LOGGING_RULES="tarvo.store.debug=true" shows its debug output.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
