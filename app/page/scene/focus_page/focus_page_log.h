#pragma once

#include <QLoggingCategory>

// Messages of the focus page and its cards;
// QT_LOGGING_RULES="tarvo.focuspage.debug=true" shows its debug output.
Q_DECLARE_LOGGING_CATEGORY(lcFocusPage)
