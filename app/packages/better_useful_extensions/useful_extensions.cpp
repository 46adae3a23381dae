/*
 * Converts between colours and text, shortens and splits texts for display, mixes colours and does
 * small calendar sums. The functions keep no state and depend only on their arguments, apart from
 * the system's local zone in onlyDay. Colour text has two readers: a lenient one that throws and a
 * strict one that returns none. BetterExtensions wraps the lenient one for QML and turns the
 * exception into an invalid colour.
 */
#include "useful_extensions.h"

#include <QTextBoundaryFinder>
#include <cmath>
#include <stdexcept>

QColor BetterStringExtension::toColor(const QString &text) {
    QString hex = text.toUpper();
    hex.remove(QLatin1Char('#'));
    // Six digits carry no alpha, so an opaque one goes in front: 1A2B3C is read as FF1A2B3C. Other
    // lengths stay as they are, so a lone FF becomes blue with alpha 0.
    if (hex.size() == 6)
        hex.prepend(QStringLiteral("FF"));
    // Without this check the loop would not run and empty text would pass as transparent black.
    if (hex.isEmpty())
        throw std::invalid_argument("not a colour: empty text");
    quint32 value = 0;
    for (const QChar c : hex) {
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - '0';
        else if (c >= u'A' && c <= u'F')
            digit = c.unicode() - 'A' + 10;
        else
            throw std::invalid_argument("not a colour: " + text.toStdString());
        value = (value << 4) | quint32(digit); // bits above 32 drop off
    }
    return QColor::fromRgba(value);
}

std::optional<QColor> BetterStringExtension::parseColor(const QString &text) {
    QStringView hex(text);
    if (hex.startsWith(u'#'))
        hex = hex.mid(1);
    // At most eight digits of 4 bits each get past this, so the value below fits its 32 bits
    // exactly.
    if (hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : hex) {
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - '0';
        else if (c >= u'A' && c <= u'F')
            digit = c.unicode() - 'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c.unicode() - 'a' + 10;
        else
            return std::nullopt;
        value = (value << 4) | quint32(digit);
    }
    // Six digits leave the top byte at zero, which would mean fully transparent.
    if (hex.size() == 6)
        value |= 0xFF000000u;
    return QColor::fromRgba(value);
}

QString BetterStringExtension::ellipsisText(const QString &text) {
    if (text.size() <= 12)
        return text;
    // The cut result is 16 units long, so a text of 13 to 15 units comes out longer than it went
    // in.
    return text.left(12) + QStringLiteral(" ...");
}

QString FixAutoLines::fixAutoLines(const QString &text) {
    if (text.isEmpty())
        return text;
    QString out;
    // Grapheme boundaries keep a base letter with its combining marks, and an emoji sequence, in
    // one piece.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        // Puts the separator between pieces only: abc becomes five units, with none before a or
        // after c.
        if (start > 0)
            out += QChar(0x200B);
        out += QStringView(text).mid(start, end - start);
        start = end;
    }
    return out;
}

QString BetterColorExtension::toHex(const QColor &color) {
    const QRgb rgba = color.rgba();
    // Tests the 8-bit alpha, the same precision that is written out. The mask then removes the
    // alpha byte so that six digits are enough.
    if (qAlpha(rgba) == 255)
        return QStringLiteral("%1").arg(rgba & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("%1").arg(rgba, 8, 16, QLatin1Char('0')).toUpper();
}

QString BetterColorExtension::toWebHex(const QColor &color) {
    const QRgb rgba = color.rgba();
    return QStringLiteral("#%1%2")
        .arg(rgba & 0xFFFFFF, 6, 16, QLatin1Char('0'))
        .arg(qAlpha(rgba), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QColor BetterColorExtension::blendWithBackground(const QColor &color, const QColor &background, double ratio) {
    ratio = std::clamp(ratio, 0.0, 1.0);
    // Half of 255 over 0 is 127.5 and gives 127, since the fraction is cut off and not rounded.
    auto mix = [ratio](int a, int b) { return int(std::trunc(a * ratio + b * (1.0 - ratio))); };
    return QColor(mix(color.red(), background.red()), mix(color.green(), background.green()),
                  mix(color.blue(), background.blue()), 255);
}

QDateTime BetterDateTimeExtension::onlyDay(const QDateTime &dateTime) {
    // Converts first, so the day is the one on the local calendar, which can differ from the date
    // in the value's own zone.
    const QDateTime local = dateTime.toLocalTime();
    return QDateTime(local.date(), QTime(0, 0));
}

int BetterDateTimeExtension::weekOfYear(const QDateTime &dateTime) {
    // The date in the date-time's own zone, counted in calendar days, so a
    // 23- or 25-hour day around a daylight-saving change counts as one day.
    const QDate date = dateTime.date();
    // 1 January is 0 days and gives week 1, 8 January is 7 days and gives week 2, and 31 December
    // reaches week 53. Weeks therefore start on the weekday of 1 January and are not ISO weeks.
    const qint64 days = QDate(date.year(), 1, 1).daysTo(date);
    return int(days / 7) + 1;
}

QColor BetterExtensions::toColor(const QString &text) {
    try {
        // The throwing reader is caught here so that no C++ exception passes into the QML engine.
        return BetterStringExtension::toColor(text);
    } catch (const std::invalid_argument &) {
        return QColor();
    }
}
