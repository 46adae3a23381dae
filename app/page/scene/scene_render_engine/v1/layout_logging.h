#pragma once

#include <QLoggingCategory>

// The layout theme engine's messages ("tarvo.theme.layout").
Q_DECLARE_LOGGING_CATEGORY(lcLayoutTheme)
