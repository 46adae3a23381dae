#pragma once

#include <QLoggingCategory>

// Messages of focus themes: folder, installer, engines, script bridge;
// QT_LOGGING_RULES="tarvo.themes.debug=true" shows its debug output.
Q_DECLARE_LOGGING_CATEGORY(lcThemes)
