#include <QSignalSpy>
#include <QTest>

#include "global.h"
#include "shell_fixture.h"
#include "utils/desktop/dynamic_color.h"

namespace {
const QColor kIndigo(0xFF3F51B5), kAmber(0xFFFFC107), kOrange(0xFFFF9800), kLightBlue(0xFF03A9F4),
    kBlue(0xFF2196F3), kPurple(0xFF9C27B0), kDeepPurple(0xFF673AB7);
}

class TestDynamicColor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void slotOfEachHour_data() {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("greeting");
        const QList<std::tuple<int, int, QColor, QString>> rows = {
            {0, 0, kIndigo, "深夜..."},          {3, 0, kIndigo, "深夜..."},
            {4, 1, kAmber, "新的一天将要来到.."}, {5, 1, kAmber, "新的一天将要来到.."},
            {6, 2, kOrange, "早上好～"},         {8, 2, kOrange, "早上好～"},
            {9, 3, kLightBlue, "上午好～"},      {11, 3, kLightBlue, "上午好～"},
            {12, 4, kBlue, "中午好～"},          {13, 4, kBlue, "中午好～"},
            {14, 5, kBlue, "下午好～"},          {16, 5, kBlue, "下午好～"},
            {17, 6, kOrange, "傍晚时分..."},     {18, 6, kOrange, "傍晚时分..."},
            {19, 7, kPurple, "晚上好～"},        {21, 7, kPurple, "晚上好～"},
            {22, 8, kDeepPurple, "晚上好～"},    {23, 8, kDeepPurple, "晚上好～"},
        };
        for (const auto &[hour, slot, color, greeting] : rows)
            QTest::addRow("%02d:00", hour) << hour << slot << color << greeting;
    }
    void slotOfEachHour() {
        QFETCH(int, hour);
        QFETCH(int, slot);
        QFETCH(QColor, color);
        QFETCH(QString, greeting);
        ShellFixture f(localMs(2025, 3, 14, hour, 59, 59), false);
        QCOMPARE(DynamicColor::slotOfHour(hour), slot);
        Global::updateDynamicColor(false);
        QCOMPARE(Global::instance()->dynamicColor(), color);
        QCOMPARE(Global::instance()->largeTitle(), greeting);
        QCOMPARE(Global::instance()->currentTimeType, slot);
    }

    void timeToTheNextFullHour() {
        QCOMPARE(DynamicColor::msToNextFullHour(localMs(2025, 3, 14, 10, 30, 15, 250)),
                 qint64(29 * 60'000 + 44'750));
        QCOMPARE(DynamicColor::msToNextFullHour(localMs(2025, 3, 14, 10, 0)), qint64(3'600'000));
        QCOMPARE(DynamicColor::msToNextFullHour(localMs(2025, 3, 14, 23, 59, 59, 999)), qint64(1));
    }

    // The updater: colour only at start (greeting and slot untouched), a full
    // update at each full hour; the first full update records the slot
    // without a toast; later ones toast only when the slot changes, in the
    // slot's colour, even while the colour stays the same.
    void hourlyUpdatesAndToasts() {
        ShellFixture f(localMs(2025, 3, 14, 5, 59, 30), false);
        QSignalSpy toasts(DynamicColor::instance(), &DynamicColor::slotToastRequested);
        Global::instance()->setLargeTitle(QString());
        initDynamicColorUpdater();
        QCOMPARE(Global::instance()->dynamicColor(), kAmber);
        QCOMPARE(Global::instance()->largeTitle(), QString());
        QCOMPARE(Global::instance()->currentTimeType, -1);

        // The shell's first full update: slot recorded, no toast.
        Global::updateDynamicColor(false);
        QCOMPARE(Global::instance()->currentTimeType, 1);
        QCOMPARE(toasts.count(), 0);

        f.clock.advance(29'999);
        QCOMPARE(Global::instance()->dynamicColor(), kAmber);
        f.clock.advance(1); // 06:00
        QCOMPARE(Global::instance()->dynamicColor(), kOrange);
        QCOMPARE(Global::instance()->largeTitle(), QStringLiteral("早上好～"));
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), QStringLiteral("早上好哦～"));
        QCOMPARE(toasts.at(0).at(1).value<QColor>(), kOrange);

        f.clock.advance(3'600'000 * 2); // 07:00, 08:00: same slot
        QCOMPARE(toasts.count(), 1);

        // 13:00 keeps slot 4; 14:00 moves to slot 5 in the same blue; 15:00
        // keeps it.
        f.clock.advance(3'600'000 * 4); // 09:00 .. 12:00
        QCOMPARE(toasts.count(), 3);
        QCOMPARE(toasts.at(2).at(0).toString(), QStringLiteral("记得按时吃午饭哦～"));
        f.clock.advance(3'600'000); // 13:00
        QCOMPARE(toasts.count(), 3);
        QCOMPARE(Global::instance()->dynamicColor(), kBlue);
        f.clock.advance(3'600'000); // 14:00
        QCOMPARE(toasts.count(), 4);
        QCOMPARE(toasts.at(3).at(0).toString(), QStringLiteral("下午继续加油哦～"));
        QCOMPARE(toasts.at(3).at(1).value<QColor>(), kBlue);
        QCOMPARE(Global::instance()->dynamicColor(), kBlue);
        QCOMPARE(Global::instance()->largeTitle(), QStringLiteral("下午好～"));
        f.clock.advance(3'600'000); // 15:00
        QCOMPARE(toasts.count(), 4);

        // The hours after midnight: the two-line message of slot 1.
        f.clock.advance(3'600'000 * 13); // 04:00 next day
        QCOMPARE(Global::instance()->dynamicColor(), kAmber);
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("早...啊...\n(又睡过去了zzz...)"));

        // A fixed colour holds all day; the greeting and the toasts still
        // follow the hour, and the toast keeps the slot's colour.
        const int before = toasts.count();
        f.set("fixedThemeColor", "FF0000");
        Global::updateDynamicColor(false); // as the settings page does
        QCOMPARE(Global::instance()->dynamicColor(), QColor(0xFFFF0000));
        QCOMPARE(toasts.count(), before); // same slot: no toast
        f.clock.advance(3'600'000 * 2); // 06:00
        QCOMPARE(Global::instance()->dynamicColor(), QColor(0xFFFF0000));
        QCOMPARE(Global::instance()->largeTitle(), QStringLiteral("早上好～"));
        QCOMPARE(toasts.count(), before + 1);
        QCOMPARE(toasts.last().at(1).value<QColor>(), kOrange);

        // Clearing it recolours at once without a toast.
        f.set("fixedThemeColor", "");
        Global::updateDynamicColor(false);
        QCOMPARE(Global::instance()->dynamicColor(), kOrange);
        QCOMPARE(toasts.count(), before + 1);
    }

    void fixedColourTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("six digits") << "FF0000" << QColor(0xFFFF0000);
        QTest::newRow("hash") << "#00ff00" << QColor(0xFF00FF00);
        QTest::newRow("alpha first") << "802196F3" << QColor::fromRgba(0x802196F3);
        QTest::newRow("empty") << "" << QColor();
        QTest::newRow("not a colour") << "blue" << QColor();
        QTest::newRow("five digits, read as the extension does") << "12345" << QColor::fromRgba(0x00012345);
    }
    void fixedColourTexts() {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QCOMPARE(DynamicColor::fixedColor(text), color);
    }

    // A fixed colour that is no colour leaves the accent to the hour.
    void brokenFixedColourFallsBackToTheHour() {
        ShellFixture f(localMs(2025, 3, 14, 20, 0), false);
        f.set("fixedThemeColor", "not-a-colour");
        Global::updateDynamicColor(true);
        QCOMPARE(Global::instance()->dynamicColor(), kPurple);
        f.set("fixedThemeColor", "");
    }
};

QTEST_MAIN(TestDynamicColor)
#include "tst_dynamic_color.moc"
