/*
 * Checks the colour helpers: reading and writing hexadecimal text, blending, the Material
 * swatches, random picks and generated tones. Numbers are in ARGB order throughout, with alpha in
 * the top byte. Reading and writing are tied together, as what toHex() writes must read back to
 * the same colour, alpha included. The helpers are called statically and no case depends on
 * another.
 */
#include <QtTest>

#include "utils/color_helper.h"

class TestColorHelper : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseColorText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("argb");
        // Six digits leave the alpha out, and it is filled in as FF.
        QTest::newRow("six digits with hash") << "#1a2b3c" << true << 0xFF1A2B3Cu;
        QTest::newRow("eight digits, alpha first") << "801A2B3C" << true << 0x801A2B3Cu;
        QTest::newRow("hashes anywhere") << "##1A2B3C" << true << 0xFF1A2B3Cu;
        QTest::newRow("hash in the middle") << "1A2#B3C" << true << 0xFF1A2B3Cu;
        // No shorthand expansion: FFF is the number 0x00000FFF, so alpha is 0 and the colour is
        // fully transparent. Only six digits get the FF alpha.
        QTest::newRow("three digits taken as they stand") << "FFF" << true << 0x00000FFFu;
        // Ten digits make 40 bits; the low 32 are kept, so the leading 12 is lost and FF becomes
        // the alpha.
        QTest::newRow("higher bits dropped") << "12FF1A2B3C" << true << 0xFF1A2B3Cu;
        QTest::newRow("not hexadecimal") << "12345G" << false << 0u;
        QTest::newRow("empty") << "" << false << 0u;
        QTest::newRow("only hashes") << "##" << false << 0u;
    }
    void parseColorText() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(uint, argb);
        const auto color = ColorHelper::parseColorText(text);
        QCOMPARE(color.has_value(), ok);
        // A refused text gives an empty optional, which must not be dereferenced.
        if (ok)
            QCOMPARE(color->rgba(), QRgb(argb));
    }

    void hexForms_data() {
        QTest::addColumn<uint>("argb");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("rgbHex");
        // An alpha of FF is left out of toHex(), which gives six digits; any other alpha makes it
        // eight. toRgbHex() gives six in both cases.
        QTest::newRow("opaque") << 0xFF1A2B3Cu << "1A2B3C" << "1A2B3C";
        QTest::newRow("half alpha") << 0x801A2B3Cu << "801A2B3C" << "1A2B3C";
        // Alpha 0 has to be written out: as plain 0000FF the text would read back as opaque blue.
        QTest::newRow("transparent blue") << 0x000000FFu << "000000FF" << "0000FF";
        QTest::newRow("opaque black") << 0xFF000000u << "000000" << "000000";
    }
    void hexForms() {
        QFETCH(uint, argb);
        QFETCH(QString, hex);
        QFETCH(QString, rgbHex);
        const QColor c = QColor::fromRgba(argb);
        QCOMPARE(ColorHelper::toHex(c), hex);
        QCOMPARE(ColorHelper::toRgbHex(c), rgbHex);
        // The text form reads back to the same colour.
        QCOMPARE(ColorHelper::parseColorText(hex)->rgba(), QRgb(argb));
    }

    void blendWithBackground_data() {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("channel");
        // The ratio is the foreground's share: 255 * 0.5 + 0 * 0.5 = 127.5, and the fraction is
        // cut, not rounded.
        QTest::newRow("half: 127.5 cut to 127") << 0.5 << 127;
        QTest::newRow("above 1 acts as 1") << 1.5 << 255;
        QTest::newRow("below 0 acts as 0") << -1.0 << 0;
    }
    void blendWithBackground() {
        QFETCH(double, ratio);
        QFETCH(int, channel);
        // The alphas of 10 and 0 are there to be ignored: only the ratio weighs the two colours,
        // and the result is opaque.
        const QColor out = ColorHelper::blendWithBackground(QColor(255, 255, 255, 10), QColor(0, 0, 0, 0), ratio);
        QCOMPARE(out.red(), channel);
        QCOMPARE(out.green(), channel);
        QCOMPARE(out.blue(), channel);
        QCOMPARE(out.alpha(), 255);
    }

    void materialPalette() {
        const auto &swatches = ColorHelper::materialSwatches();
        QCOMPARE(swatches.size(), 19);
        QCOMPARE(swatches.first().name, QStringLiteral("red"));
        QCOMPARE(swatches.last().name, QStringLiteral("grey"));
        for (const auto &s : swatches)
            QCOMPARE(s.shades.size(), 10);
        // The index counts swatches from 0, and a colour matches through whichever of its shades
        // it equals, so two different blues give the same 5. A colour in no swatch gives -1.
        QCOMPARE(ColorHelper::swatchIndexOf(QColor(0xFF2196F3)), 5); // blue 500
        QCOMPARE(ColorHelper::swatchIndexOf(QColor(0xFF0D47A1)), 5); // blue 900
        QCOMPARE(ColorHelper::swatchIndexOf(QColor(0xFF123456)), -1);
    }

    // Sixteen primaries in their order; every draw is one of them and, over
    // many draws, each of them comes up.
    void randomColor() {
        const QList<QColor> &choices = ColorHelper::randomColorChoices();
        const QList<QRgb> expected = {0xFFF44336, 0xFFE91E63, 0xFF9C27B0, 0xFF673AB7, 0xFF3F51B5, 0xFF2196F3,
                                      0xFF03A9F4, 0xFF00BCD4, 0xFF009688, 0xFF4CAF50, 0xFF8BC34A, 0xFFCDDC39,
                                      0xFFFFC107, 0xFFFF9800, 0xFFFF5722, 0xFF795548};
        QCOMPARE(choices.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(choices[i].rgba(), expected[i]);
        // With even draws among 16 colours, the chance that 2000 of them miss one is far too small
        // to matter, so the size check does not fail by luck.
        QSet<QRgb> seen;
        for (int i = 0; i < 2000; ++i) {
            const QColor c = ColorHelper::getRandomColor();
            QVERIFY(expected.contains(c.rgba()));
            seen.insert(c.rgba());
        }
        QCOMPARE(seen.size(), expected.size());
    }

    // The generated tones keep the asked lightness and the seed's hue.
    void tones() {
        const QColor seed(0xFF2196F3);
        for (double t : {10.0, 40.0, 80.0, 90.0}) {
            const QColor c = ColorHelper::tone(seed, t);
            // Lightness is measured back from the finished colour and may be off by less than 1;
            // the message names the tone that failed.
            QVERIFY2(qAbs(ColorHelper::lightness(c) - t) < 1.0, qPrintable(QString::number(t)));
        }
        const QColor dark = ColorHelper::tone(seed, 40);
        QVERIFY(dark.blue() > dark.red());
        // A third argument of 0 takes the colour out of the seed: red and blue may differ by one
        // step at most.
        const QColor grey = ColorHelper::tone(seed, 50, 0);
        QVERIFY(qAbs(grey.red() - grey.blue()) <= 1);
    }
};

QTEST_MAIN(TestColorHelper)
#include "tst_color_helper.moc"
