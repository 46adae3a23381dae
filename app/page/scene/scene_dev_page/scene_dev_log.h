#pragma once

#include <QLoggingCategory>

// Messages of the creators' workshop page;
// QT_LOGGING_RULES="tarvo.scenedev.debug=true" shows its debug output.
Q_DECLARE_LOGGING_CATEGORY(lcSceneDev)
