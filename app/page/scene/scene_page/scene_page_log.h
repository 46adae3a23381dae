#pragma once

#include <QLoggingCategory>

// Messages of the focus home, the focus-mode editor, the focus-theme
// chooser and the personalisation sheet;
// QT_LOGGING_RULES="tarvo.scenepage.debug=true" shows their debug output.
Q_DECLARE_LOGGING_CATEGORY(lcScenePage)
