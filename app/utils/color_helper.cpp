/*
 * Converts colours between text, sRGB and CIE Lab, blends them, and holds the Material palette.
 * Tones are made by taking a seed colour to Lab, putting a new lightness on its hue and converting
 * back, with the chroma lowered until the result fits sRGB. The palette is one static table, built
 * on first use; the swatch look-up, the list for QML and the random choice read it. The object
 * itself holds no state.
 */
#include "color_helper.h"

#include <QRandomGenerator>

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

// l runs from 0 (black) to 100 (white). a and b are the two colour axes: their angle is the hue
// and their distance from 0 the chroma, which is how tone() reads them.
struct Lab {
    double l, a, b;
};

// The sRGB transfer curve and its inverse, for channels in 0..1. Near black the curve is a
// straight line, elsewhere a power; a channel of 0.04045 becomes about 0.00313, which is where
// fromLinear() switches back.
double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double fromLinear(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }

// D65 white point.
constexpr double kXn = 0.95047, kYn = 1.0, kZn = 1.08883;

// A cube root, replaced by a straight line near zero where the root gets too steep. The two meet
// at 216/24389: the root gives 6/29, and the line gives (8 + 16) / 116, the same number.
double labF(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }
double labFInv(double t) {
    const double t3 = t * t * t;
    return t3 > 216.0 / 24389.0 ? t3 : (116.0 * t - 16.0) / (24389.0 / 27.0);
}

Lab toLab(const QColor &color) {
    const double r = toLinear(color.redF()), g = toLinear(color.greenF()), b = toLinear(color.blueF());
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = labF(x / kXn), fy = labF(y / kYn), fz = labF(z / kZn);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Converts to sRGB; false when the colour lies outside the sRGB gamut.
bool fromLab(const Lab &lab, double rgb[3]) {
    const double fy = (lab.l + 16.0) / 116.0;
    const double fx = fy + lab.a / 500.0, fz = fy - lab.b / 200.0;
    const double x = labFInv(fx) * kXn, y = labFInv(fy) * kYn, z = labFInv(fz) * kZn;
    const double lin[3] = {3.2404542 * x - 1.5371385 * y - 0.4985314 * z,
                           -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
                           0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        // The small tolerance absorbs rounding in the matrices; without it pure white or a fully
        // saturated sRGB colour could count as outside.
        if (lin[i] < -1e-4 || lin[i] > 1.0001)
            inside = false;
        rgb[i] = std::clamp(fromLinear(std::clamp(lin[i], 0.0, 1.0)), 0.0, 1.0);
    }
    return inside;
}

// The table writes its colours as RRGGBB; the opaque alpha added here is what lets swatchIndexOf()
// compare them with QColor::rgba().
QList<QRgb> shades(std::initializer_list<QRgb> values) {
    QList<QRgb> list;
    for (QRgb v : values)
        list << (0xFF000000u | v);
    return list;
}

} // namespace

ColorHelper::ColorHelper(QObject *parent) : QObject(parent) {}

// Short or odd lengths are read as they are: "#ABC" becomes 0x00000ABC, so alpha and red are 0,
// green is 0x0A and blue 0xBC. Only exactly six digits get the opaque alpha, and a lone "#" gives
// nullopt.
std::optional<QColor> ColorHelper::parseColorText(const QString &text) {
    QString digits = text.toUpper();
    digits.remove(QLatin1Char('#'));
    if (digits.size() == 6)
        digits.prepend(QStringLiteral("FF"));
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : digits) {
        int d;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d = c.unicode() - '0';
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            d = c.unicode() - 'A' + 10;
        else
            return std::nullopt;
        // Only the low 32 bits matter; higher ones are dropped as they come.
        value = ((value << 4) | quint64(d)) & 0xFFFFFFFFull;
    }
    return QColor::fromRgba(QRgb(value));
}

QString ColorHelper::toHex(const QColor &color) {
    const QRgb argb = color.rgba();
    if (qAlpha(argb) == 255)
        return QStringLiteral("%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

QString ColorHelper::toRgbHex(const QColor &color) {
    return QStringLiteral("%1").arg(color.rgb() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

QColor ColorHelper::blendWithBackground(const QColor &color, const QColor &background, double ratio) {
    const double r = std::clamp(ratio, 0.0, 1.0);
    // Truncation, not rounding: 255 over 0 at ratio 0.5 is 127.5 and gives 127. The alpha of
    // either colour plays no part; only the ratio decides the weight.
    auto mix = [r](int c, int bg) { return int(std::trunc(c * r + bg * (1.0 - r))); };
    return QColor(mix(color.red(), background.red()), mix(color.green(), background.green()),
                  mix(color.blue(), background.blue()), 255);
}

// The position in this list is the index swatchIndexOf() returns, so reordering changes what a
// given index means. primary() takes entry 5, so each row must keep its ten shades from light to
// dark.
const QList<ColorHelper::Swatch> &ColorHelper::materialSwatches() {
    static const QList<Swatch> list = {
        {QStringLiteral("red"), shades({0xFFEBEE, 0xFFCDD2, 0xEF9A9A, 0xE57373, 0xEF5350, 0xF44336, 0xE53935, 0xD32F2F,
                                        0xC62828, 0xB71C1C})},
        {QStringLiteral("pink"), shades({0xFCE4EC, 0xF8BBD0, 0xF48FB1, 0xF06292, 0xEC407A, 0xE91E63, 0xD81B60, 0xC2185B,
                                         0xAD1457, 0x880E4F})},
        {QStringLiteral("purple"), shades({0xF3E5F5, 0xE1BEE7, 0xCE93D8, 0xBA68C8, 0xAB47BC, 0x9C27B0, 0x8E24AA,
                                           0x7B1FA2, 0x6A1B9A, 0x4A148C})},
        {QStringLiteral("deepPurple"), shades({0xEDE7F6, 0xD1C4E9, 0xB39DDB, 0x9575CD, 0x7E57C2, 0x673AB7, 0x5E35B1,
                                               0x512DA8, 0x4527A0, 0x311B92})},
        {QStringLiteral("indigo"), shades({0xE8EAF6, 0xC5CAE9, 0x9FA8DA, 0x7986CB, 0x5C6BC0, 0x3F51B5, 0x3949AB,
                                           0x303F9F, 0x283593, 0x1A237E})},
        {QStringLiteral("blue"), shades({0xE3F2FD, 0xBBDEFB, 0x90CAF9, 0x64B5F6, 0x42A5F5, 0x2196F3, 0x1E88E5, 0x1976D2,
                                         0x1565C0, 0x0D47A1})},
        {QStringLiteral("lightBlue"), shades({0xE1F5FE, 0xB3E5FC, 0x81D4FA, 0x4FC3F7, 0x29B6F6, 0x03A9F4, 0x039BE5,
                                              0x0288D1, 0x0277BD, 0x01579B})},
        {QStringLiteral("cyan"), shades({0xE0F7FA, 0xB2EBF2, 0x80DEEA, 0x4DD0E1, 0x26C6DA, 0x00BCD4, 0x00ACC1, 0x0097A7,
                                         0x00838F, 0x006064})},
        {QStringLiteral("teal"), shades({0xE0F2F1, 0xB2DFDB, 0x80CBC4, 0x4DB6AC, 0x26A69A, 0x009688, 0x00897B, 0x00796B,
                                         0x00695C, 0x004D40})},
        {QStringLiteral("green"), shades({0xE8F5E9, 0xC8E6C9, 0xA5D6A7, 0x81C784, 0x66BB6A, 0x4CAF50, 0x43A047,
                                          0x388E3C, 0x2E7D32, 0x1B5E20})},
        {QStringLiteral("lightGreen"), shades({0xF1F8E9, 0xDCEDC8, 0xC5E1A5, 0xAED581, 0x9CCC65, 0x8BC34A, 0x7CB342,
                                               0x689F38, 0x558B2F, 0x33691E})},
        {QStringLiteral("lime"), shades({0xF9FBE7, 0xF0F4C3, 0xE6EE9C, 0xDCE775, 0xD4E157, 0xCDDC39, 0xC0CA33, 0xAFB42B,
                                         0x9E9D24, 0x827717})},
        {QStringLiteral("yellow"), shades({0xFFFDE7, 0xFFF9C4, 0xFFF59D, 0xFFF176, 0xFFEE58, 0xFFEB3B, 0xFDD835,
                                           0xFBC02D, 0xF9A825, 0xF57F17})},
        {QStringLiteral("amber"), shades({0xFFF8E1, 0xFFECB3, 0xFFE082, 0xFFD54F, 0xFFCA28, 0xFFC107, 0xFFB300,
                                          0xFFA000, 0xFF8F00, 0xFF6F00})},
        {QStringLiteral("orange"), shades({0xFFF3E0, 0xFFE0B2, 0xFFCC80, 0xFFB74D, 0xFFA726, 0xFF9800, 0xFB8C00,
                                           0xF57C00, 0xEF6C00, 0xE65100})},
        {QStringLiteral("deepOrange"), shades({0xFBE9E7, 0xFFCCBC, 0xFFAB91, 0xFF8A65, 0xFF7043, 0xFF5722, 0xF4511E,
                                               0xE64A19, 0xD84315, 0xBF360C})},
        {QStringLiteral("brown"), shades({0xEFEBE9, 0xD7CCC8, 0xBCAAA4, 0xA1887F, 0x8D6E63, 0x795548, 0x6D4C41,
                                          0x5D4037, 0x4E342E, 0x3E2723})},
        {QStringLiteral("blueGrey"), shades({0xECEFF1, 0xCFD8DC, 0xB0BEC5, 0x90A4AE, 0x78909C, 0x607D8B, 0x546E7A,
                                             0x455A64, 0x37474F, 0x263238})},
        {QStringLiteral("grey"), shades({0xFAFAFA, 0xF5F5F5, 0xEEEEEE, 0xE0E0E0, 0xBDBDBD, 0x9E9E9E, 0x757575, 0x616161,
                                         0x424242, 0x212121})},
    };
    return list;
}

int ColorHelper::swatchIndexOf(const QColor &color) {
    // Alpha is part of the comparison, and the stored shades are opaque, so a translucent colour
    // gives -1 even when its red, green and blue match.
    const QRgb rgba = color.rgba();
    const QList<Swatch> &list = materialSwatches();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].shades.contains(rgba))
            return i;
    return -1;
}

double ColorHelper::lightness(const QColor &color) { return toLab(color).l; }

QColor ColorHelper::tone(const QColor &seed, double tone, double chroma, double hueShift) {
    const Lab lab = toLab(seed);
    // Hue is an angle in radians, while hueShift comes in degrees. A grey seed has a and b near 0,
    // so its angle carries no meaning, but with its own chroma of about 0 that does not show.
    const double hue = std::atan2(lab.b, lab.a) + qDegreesToRadians(hueShift);
    double wanted = chroma < 0 ? std::hypot(lab.a, lab.b) : chroma;
    double rgb[3];
    auto at = [&](double c) {
        return fromLab({std::clamp(tone, 0.0, 100.0), c * std::cos(hue), c * std::sin(hue)}, rgb);
    };
    if (!at(wanted)) {
        // Largest chroma that still fits sRGB at this tone.
        double lo = 0, hi = wanted;
        // Halving keeps lo at a chroma that fits and hi at one that does not. Twenty-four rounds
        // shrink the interval to wanted / 2^24, so a chroma of 100 is settled to about 0.000006.
        for (int i = 0; i < 24; ++i) {
            const double mid = (lo + hi) / 2;
            (at(mid) ? lo : hi) = mid;
        }
        // The last probe may have been outside the gamut, so rgb is computed once more from the
        // chroma that fits.
        at(lo);
    }
    return QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2]));
}

QColor ColorHelper::withAlpha(const QColor &color, double alpha) const {
    QColor c = color;
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QColor ColorHelper::parse(const QString &text) const { return parseColorText(text).value_or(QColor()); }

QVariantList ColorHelper::swatches() const {
    QVariantList out;
    for (const Swatch &s : materialSwatches()) {
        QVariantList shadeList;
        for (QRgb c : s.shades)
            shadeList << QColor::fromRgba(c);
        out << QVariantMap{{QStringLiteral("name"), s.name},
                           {QStringLiteral("primary"), QColor::fromRgba(s.primary())},
                           {QStringLiteral("shades"), shadeList}};
    }
    return out;
}

const QList<QColor> &ColorHelper::randomColorChoices() {
    static const QList<QColor> choices = [] {
        QList<QColor> out;
        // Yellow, blueGrey and grey are left out. The names are matched against the table, so a
        // swatch renamed there silently drops out of this list.
        for (const char *name : {"red", "pink", "purple", "deepPurple", "indigo", "blue", "lightBlue", "cyan", "teal",
                                 "green", "lightGreen", "lime", "amber", "orange", "deepOrange", "brown"})
            for (const Swatch &s : materialSwatches())
                if (s.name == QLatin1String(name))
                    out << QColor::fromRgb(s.primary());
        return out;
    }();
    return choices;
}

QColor ColorHelper::getRandomColor() {
    const QList<QColor> &choices = randomColorChoices();
    return choices.at(int(QRandomGenerator::global()->bounded(quint32(choices.size()))));
}
