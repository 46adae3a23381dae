#pragma once

#include <QLoggingCategory>

// Messages of the account, backpack and item catalogue;
// QT_LOGGING_RULES="tarvo.me.debug=true" shows its debug output.
Q_DECLARE_LOGGING_CATEGORY(lcMe)
