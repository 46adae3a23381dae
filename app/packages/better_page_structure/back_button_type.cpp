/*
 * Turns a back-button kind into its dotted text; a number outside the four kinds gives a null
 * string.
 */
#include "back_button_type.h"

QString BackButtonType::toString(Value value) {
    switch (value) {
    case None: return QStringLiteral("BackButtonType.none");
    case Back: return QStringLiteral("BackButtonType.back");
    case Cancel: return QStringLiteral("BackButtonType.cancel");
    case Done: return QStringLiteral("BackButtonType.done");
    }
    return QString();
}
