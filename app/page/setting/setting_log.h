#pragma once

#include <QLoggingCategory>

// Messages of reward tasks and the weekly backup check;
// QT_LOGGING_RULES="tarvo.setting.debug=true" shows its debug output.
Q_DECLARE_LOGGING_CATEGORY(lcSetting)
