#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// Colour operations the toolkit needs: the colour-text rules, blending, the
// Material palette of the colour picker and the colour scheme generated from
// the accent colour. QML reaches them as the singleton `ColorHelper`.
class ColorHelper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit ColorHelper(QObject *parent = nullptr);

    // Colour text: upper-cased, every "#" removed; six digits get alpha FF in
    // front; the rest is read as one hexadecimal number whose bits 24..31 are
    // alpha, 16..23 red, 8..15 green and 0..7 blue (higher bits ignored).
    // Anything that is not a hexadecimal number gives nullopt.
    static std::optional<QColor> parseColorText(const QString &text);
    // RRGGBB upper-case when opaque, else AARRGGBB; no "#".
    static QString toHex(const QColor &color);
    // Six digits RRGGBB, alpha left out (the colour picker's copy format).
    static QString toRgbHex(const QColor &color);
    // Channel-wise colour*ratio + background*(1-ratio), ratio clamped to 0..1,
    // fraction cut off; always opaque.
    static QColor blendWithBackground(const QColor &color, const QColor &background, double ratio);

    // The 19 primary colours of the Material palette in picker order, each
    // with its ten shades (50, 100, ..., 900).
    struct Swatch {
        QString name;
        QList<QRgb> shades; // 50..900
        QRgb primary() const { return shades.value(5); }
    };
    static const QList<Swatch> &materialSwatches();
    // Index of the swatch that holds the colour (primary or a shade), or -1.
    static int swatchIndexOf(const QColor &color);

    // The colours a new todo may get by chance: the primary (500) shades of
    // red, pink, purple, deep purple, indigo, blue, light blue, cyan, teal,
    // green, light green, lime, amber, orange, deep orange and brown.
    static const QList<QColor> &randomColorChoices();
    // One of randomColorChoices(), drawn from an unseeded generator.
    static QColor getRandomColor();

    // A colour at CIE L* tone (0..100) with the hue and chroma of `seed`
    // (chroma reduced until it fits sRGB; `chroma` < 0 keeps the seed's).
    static QColor tone(const QColor &seed, double tone, double chroma = -1, double hueShift = 0);
    static double lightness(const QColor &color); // CIE L*

    // QML helpers.
    Q_INVOKABLE QColor blend(const QColor &color, const QColor &background, double ratio) const {
        return blendWithBackground(color, background, ratio);
    }
    Q_INVOKABLE QColor withAlpha(const QColor &color, double alpha) const;
    Q_INVOKABLE QString hex(const QColor &color) const { return toHex(color); }
    Q_INVOKABLE QString rgbHex(const QColor &color) const { return toRgbHex(color); }
    // The colour the text stands for, or an invalid colour.
    Q_INVOKABLE QColor parse(const QString &text) const;
    // [{name, primary, shades: [colours]}] in picker order.
    Q_INVOKABLE QVariantList swatches() const;
    Q_INVOKABLE int swatchIndex(const QColor &color) const { return swatchIndexOf(color); }
    Q_INVOKABLE double toneOf(const QColor &color) const { return lightness(color); }
};
