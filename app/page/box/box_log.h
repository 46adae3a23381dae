#pragma once

#include <QLoggingCategory>

// Messages of the box items' operations and dialogs;
// QT_LOGGING_RULES="tarvo.box.debug=true" shows its debug output.
Q_DECLARE_LOGGING_CATEGORY(lcBox)
