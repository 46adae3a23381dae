#pragma once

#include <QLoggingCategory>

// Messages of the theme market;
// QT_LOGGING_RULES="tarvo.vorrin.debug=true" shows its debug output.
Q_DECLARE_LOGGING_CATEGORY(lcVorrin)
