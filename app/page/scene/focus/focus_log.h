#pragma once

#include <QLoggingCategory>

// Messages of the focus engine: controller, record, audio, rewards;
// QT_LOGGING_RULES="tarvo.focus.debug=true" shows its debug output.
Q_DECLARE_LOGGING_CATEGORY(lcFocus)
