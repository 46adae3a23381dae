#pragma once

#include <QLoggingCategory>

// Messages of the shared widgets;
// QT_LOGGING_RULES="tarvo.widget.debug=true" shows its debug output.
Q_DECLARE_LOGGING_CATEGORY(lcWidget)
