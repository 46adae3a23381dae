#pragma once

#include <QColor>
#include <QString>
#include <optional>

// Colour and time texts as theme pages receive them.
namespace ThemeValueFormat {

// A stored colour text: "#" optional, either case; six digits RGB (opaque)
// or eight digits AARRGGBB. None for any other text.
std::optional<QColor> toColor(const QString &text);
// "#RRGGBBAA", upper-case, alpha last.
QString toWebHex(const QColor &color);
// "MM : SS", or "HH : MM : SS" when the hours are not 0.
QString clockMillisecondToHourMinuteSecond(qint64 milliseconds);
// The app's current language tag: "zh-CN" or "en-US".
QString currentLocaleTag();

} // namespace ThemeValueFormat
