/*
 * Converts colours, durations and the language setting between the app's forms and the texts that
 * theme pages use. Apart from the language tag, which reads the settings and the system locale,
 * results depend on the argument alone.
 */
#include "theme_value_format.h"

#include <QLocale>

#include "global.h"
#include "utils/settings.h"

namespace ThemeValueFormat {

std::optional<QColor> toColor(const QString &text) {
    QString hex = text.toUpper();
    hex.remove(QLatin1Char('#'));
    // Six digits get an opaque alpha in front: "#1a2b3c" becomes FF1A2B3C.
    if (hex.size() == 6)
        hex.prepend(QStringLiteral("FF"));
    if (hex.size() != 8)
        return std::nullopt;
    bool ok = false;
    const uint argb = hex.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QColor::fromRgba(argb);
}

QString toWebHex(const QColor &color) {
    // Alpha moves from first to last: stored "80FF0000" goes out as "#FF000080".
    const QRgb rgba = color.rgba();
    return QStringLiteral("#%1%2%3%4")
        .arg(qRed(rgba), 2, 16, QLatin1Char('0'))
        .arg(qGreen(rgba), 2, 16, QLatin1Char('0'))
        .arg(qBlue(rgba), 2, 16, QLatin1Char('0'))
        .arg(qAlpha(rgba), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString clockMillisecondToHourMinuteSecond(qint64 milliseconds) {
    // Part seconds are dropped: 3725999 ms is 3725 s, shown as "01 : 02 : 05".
    const qint64 totalSeconds = milliseconds / 1000;
    const qint64 hours = totalSeconds / 3600;
    const qint64 minutes = (totalSeconds % 3600) / 60;
    const qint64 seconds = totalSeconds % 60;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    const QString minuteSecond = two(minutes) + QStringLiteral(" : ") + two(seconds);
    return hours != 0 ? two(hours) + QStringLiteral(" : ") + minuteSecond : minuteSecond;
}

QString currentLocaleTag() {
    const QString stored = Global::settingsStore()->get(QStringLiteral("locale"));
    const QString tag = stored.isEmpty() ? QLocale::system().name() : stored;
    // Any Chinese variant, such as zh_TW, counts as zh-CN.
    if (tag.startsWith(QLatin1String("zh")))
        return QStringLiteral("zh-CN");
    return QStringLiteral("en-US");
}

} // namespace ThemeValueFormat
