#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// Colours stored as text: six hexadecimal digits (opaque) or eight (alpha
// first), any case, with or without "#" anywhere.
class BetterStringExtension {
public:
    // Upper-cases, drops every "#", puts "FF" before six digits and reads the
    // rest as one hexadecimal ARGB number (higher bits ignored). Throws
    // std::invalid_argument for text that is not hexadecimal.
    static QColor toColor(const QString &text);
    // The strict form for colours read from items: an optional leading "#"
    // and exactly six (opaque) or eight (alpha first) hexadecimal digits, any
    // case. Anything else, including texts with more digits or a "#" inside,
    // gives none, so the caller falls back to its default colour.
    static std::optional<QColor> parseColor(const QString &text);
    // Up to 12 UTF-16 units unchanged; longer: the first 12 and " ...".
    static QString ellipsisText(const QString &text);
};

class FixAutoLines {
public:
    // A zero-width space between every two user-perceived characters, so a
    // line may break anywhere.
    static QString fixAutoLines(const QString &text);
};

class BetterColorExtension {
public:
    // RRGGBB when opaque, else AARRGGBB; upper case, no "#".
    static QString toHex(const QColor &color);
    // "#RRGGBBAA", alpha last.
    static QString toWebHex(const QColor &color);
    // colour × ratio + background × (1 − ratio) per channel (ratio clamped to
    // 0..1, fraction cut off); always opaque.
    static QColor blendWithBackground(const QColor &color, const QColor &background, double ratio);
};

class BetterDateTimeExtension {
public:
    // The same calendar day at local midnight.
    static QDateTime onlyDay(const QDateTime &dateTime);
    // Whole calendar days since 1 January of its year, divided by 7, plus 1.
    static int weekOfYear(const QDateTime &dateTime);
};

// The extensions for QML: `BetterExtensions.toColor("#1A2B3C")`.
class BetterExtensions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // An invalid colour for text that is not a colour.
    Q_INVOKABLE static QColor toColor(const QString &text);
    Q_INVOKABLE static QString ellipsisText(const QString &text) { return BetterStringExtension::ellipsisText(text); }
    Q_INVOKABLE static QString fixAutoLines(const QString &text) { return FixAutoLines::fixAutoLines(text); }
    Q_INVOKABLE static QString toHex(const QColor &color) { return BetterColorExtension::toHex(color); }
    Q_INVOKABLE static QString toWebHex(const QColor &color) { return BetterColorExtension::toWebHex(color); }
    Q_INVOKABLE static QColor blendWithBackground(const QColor &color, const QColor &background, double ratio) {
        return BetterColorExtension::blendWithBackground(color, background, ratio);
    }
    Q_INVOKABLE static int weekOfYear(const QDateTime &dateTime) { return BetterDateTimeExtension::weekOfYear(dateTime); }
};
