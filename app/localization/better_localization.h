#pragma once

#include <QString>

// The text lookup: every user-visible text is written in Chinese in the code
// and looked up by that text in the current language's translation table.
QString i18n(const QString &chineseText);
