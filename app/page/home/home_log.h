#pragma once

#include <QLoggingCategory>

// Messages of the home shell: page switching, app links, the home pages;
// QT_LOGGING_RULES="tarvo.shell.debug=true" shows its debug output.
Q_DECLARE_LOGGING_CATEGORY(lcHome)
