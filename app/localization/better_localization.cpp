#include "better_localization.h"

// Placeholder until the translation tables load: the source text itself.
QString i18n(const QString &chineseText) { return chineseText; }
