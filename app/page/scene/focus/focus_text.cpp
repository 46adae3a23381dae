/*
 * Formats a count of whole minutes as a short text, choosing English units when the text lookup
 * turns the minute sign into "m".
 */
#include "page/scene/focus/focus_text.h"

#include "localization/better_localization.h"

namespace FocusText {

QString minuteToHourMinute(qint64 minutes) {
    // The English forms follow the language of the text lookup.
    const bool english = i18n(QStringLiteral("分")) == QLatin1String("m");
    // 59 gives "59分", 60 gives "1时" with the zero minutes left out, and 90 gives "1时30分".
    if (minutes <= 59)
        return QString::number(minutes) + (english ? QStringLiteral("m") : QStringLiteral("分"));
    const qint64 h = minutes / 60;
    const qint64 m = minutes % 60;
    QString text = QString::number(h) + (english ? QStringLiteral("h ") : QStringLiteral("时"));
    if (m != 0)
        text += QString::number(m) + (english ? QStringLiteral("m") : QStringLiteral("分"));
    return text;
}

} // namespace FocusText
