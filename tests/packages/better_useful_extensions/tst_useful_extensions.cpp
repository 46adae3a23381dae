/*
 * Covers the small helpers for colours, strings, dates and UUIDs, mostly with data tables in which
 * each row is one edge case. The helpers are static calls that take a value and return one, but
 * date formatting also depends on the locale in the app settings. The localization therefore has
 * to be loaded before the tests start, and each formatting row sets its own locale.
 */
#include <QTest>
#include <QTimeZone>

#include "app_globals.h"
#include "localization/better_localization.h"
#include "packages/better_useful_extensions/date_format.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "utils/settings.h"
#include "utils/uuid_helper.h"
#include "wait_for.h"

class TestUsefulExtensions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the others and skips them all if it fails, so a failed load
    // does not show up as wrong date names.
    void initTestCase() { QVERIFY(Tests::waitFor(BetterLocalizationExtension::load())); }

    void toColorReadsStoredColours_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("argb");
        QTest::newRow("six digits with #") << "#1a2b3c" << 0xFF1A2B3Cu;
        QTest::newRow("eight digits") << "801A2B3C" << 0x801A2B3Cu;
        QTest::newRow("two hashes") << "##1A2B3C" << 0xFF1A2B3Cu;
        // Hash signs are dropped wherever they stand, not just at the front.
        QTest::newRow("hash in the middle") << "1A2#B3C" << 0xFF1A2B3Cu;
        // Short web notation is not expanded: FFF is read as the plain number 0x00000FFF, whose
        // alpha is 0.
        QTest::newRow("three digits taken as they stand") << "FFF" << 0x00000FFFu;
        QTest::newRow("ten digits keep the low 32 bits") << "AB801A2B3C" << 0x801A2B3Cu;
    }
    void toColorReadsStoredColours() {
        QFETCH(QString, text);
        QFETCH(uint, argb);
        QCOMPARE(BetterStringExtension::toColor(text).rgba(), argb);
    }

    void toColorRejectsNonHex() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, BetterStringExtension::toColor("12345G"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, BetterStringExtension::toColor("#"));
        // This variant reports bad text with an invalid colour instead of an exception.
        QVERIFY(!BetterExtensions::toColor("12345G").isValid());
    }

    void hexFormsRoundTrip_data() {
        QTest::addColumn<uint>("argb");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("webHex");
        QTest::newRow("opaque") << 0xFF1A2B3Cu << "1A2B3C" << "#1A2B3CFF";
        // The plain form puts alpha first and omits it when opaque; the web form always puts it
        // last.
        QTest::newRow("half alpha") << 0x801A2B3Cu << "801A2B3C" << "#1A2B3C80";
        // Alpha 00 must stay in the plain form. Six digits would be read back as opaque.
        QTest::newRow("transparent blue") << 0x000000FFu << "000000FF" << "#0000FF00";
        QTest::newRow("opaque black") << 0xFF000000u << "000000" << "#000000FF";
        QTest::newRow("opaque white") << 0xFFFFFFFFu << "FFFFFF" << "#FFFFFFFF";
    }
    void hexFormsRoundTrip() {
        QFETCH(uint, argb);
        QFETCH(QString, hex);
        QFETCH(QString, webHex);
        const QColor color = QColor::fromRgba(argb);
        QCOMPARE(BetterColorExtension::toHex(color), hex);
        QCOMPARE(BetterColorExtension::toWebHex(color), webHex);
        QCOMPARE(BetterStringExtension::toColor(hex).rgba(), argb);
    }

    void blendCutsAndClamps_data() {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<uint>("expected");
        // Half of 255 is 127.5, which is cut to 127 (0x7F), not rounded up to 128.
        QTest::newRow("half") << 0.5 << 0xFF7F7F7Fu;
        QTest::newRow("above one") << 1.5 << 0xFFFFFFFFu;
        QTest::newRow("below zero") << -1.0 << 0xFF000000u;
    }
    void blendCutsAndClamps() {
        QFETCH(double, ratio);
        QFETCH(uint, expected);
        const QColor white = QColor::fromRgba(0x80FFFFFF); // alphas are ignored
        const QColor black = QColor::fromRgba(0x00000000);
        // The ratio is the share of the first colour, and the result is opaque although neither
        // input is.
        QCOMPARE(BetterColorExtension::blendWithBackground(white, black, ratio).rgba(), expected);
    }

    void ellipsisAndLineBreaks() {
        QCOMPARE(BetterStringExtension::ellipsisText("123456789012"), QStringLiteral("123456789012"));
        // Twelve characters still fit; the thirteenth is replaced by a space and three dots.
        QCOMPARE(BetterStringExtension::ellipsisText("1234567890123"), QStringLiteral("123456789012 ..."));
        // A zero-width space between characters allows a line break there. None follows the last
        // character.
        QCOMPARE(FixAutoLines::fixAutoLines("ab"), QStringLiteral("a\u200Bb"));
        QCOMPARE(FixAutoLines::fixAutoLines("a"), QStringLiteral("a"));
        QCOMPARE(FixAutoLines::fixAutoLines(""), QString());
        // This emoji is several code points held together by joiners. It must count as one
        // character, because a break inside would split it into separate figures.
        const QString family = QStringLiteral("👨‍👩‍👧");
        QCOMPARE(FixAutoLines::fixAutoLines(family + "x"), family + QChar(0x200B) + "x");
    }

    void weekOfYearAndOnlyDay_data() {
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<int>("week");
        // Weeks are blocks of seven days counted from 1 January, whatever the weekday, and not ISO
        // weeks.
        QTest::newRow("1 January") << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << 1;
        QTest::newRow("7 January late") << QDateTime(QDate(2024, 1, 7), QTime(23, 59)) << 1;
        QTest::newRow("8 January") << QDateTime(QDate(2024, 1, 8), QTime(0, 0)) << 2;
        // 364 days after 1 January: 364 / 7 = 52, plus 1 gives week 53.
        QTest::newRow("31 December") << QDateTime(QDate(2023, 12, 31), QTime(12, 0)) << 53;
    }
    void weekOfYearAndOnlyDay() {
        QFETCH(QDateTime, dateTime);
        QFETCH(int, week);
        QCOMPARE(BetterDateTimeExtension::weekOfYear(dateTime), week);
        const QDateTime day = BetterDateTimeExtension::onlyDay(dateTime);
        QCOMPARE(day.date(), dateTime.date());
        QCOMPARE(day.time(), QTime(0, 0));
    }

    void weekOfYearCountsCalendarDaysAcrossDst() {
        // In a zone with daylight saving the spring change makes one day 23
        // hours long; counting 24-hour steps would put 8 April in week 14.
        const QTimeZone berlin("Europe/Berlin");
        // Fails early where the system has no data for this time zone.
        QVERIFY(berlin.isValid());
        // Half past midnight matters: with the lost hour, only 97 full 24-hour steps have passed,
        // and 97 / 7 + 1 would give 14.
        const QDateTime day(QDate(2024, 4, 8), QTime(0, 30), berlin);
        // 98 calendar days after 1 January: week 15.
        QCOMPARE(BetterDateTimeExtension::weekOfYear(day), 15);
    }

    void dateFormatLetterCodes_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // 2024-05-07 (Tuesday) 08:05:09.042
        QTest::newRow("Y-m-d H:i") << "zh-CN" << "Y-m-d H:i" << "2024-05-07 08:05";
        QTest::newRow("n月j日") << "zh-CN" << "n月j日" << "5月7日";
        QTest::newRow("G:i") << "zh-CN" << "G:i" << "8:05";
        QTest::newRow("YmdHis") << "zh-CN" << "YmdHis" << "20240507080509";
        QTest::newRow("Y / m / d") << "zh-CN" << "Y / m / d" << "2024 / 05 / 07";
        // A backslash keeps the next letter as plain text; it is doubled here only for the C++
        // string.
        QTest::newRow("escaped letters") << "zh-CN" << "\\Y\\e\\a\\r Y" << "Year 2024";
        QTest::newRow("weekday and month names zh") << "zh-CN" << "D l M F" << "周二 星期二 5月 五月";
        QTest::newRow("weekday and month names en") << "en-US" << "D, M j, Y g:i A" << "Tue, May 7, 2024 8:05 AM";
        // The day of the year counts from 0: 7 May is the 128th day of a leap year, so z gives
        // 127.
        QTest::newRow("numbers") << "en-US" << "N w z t L y v" << "2 2 127 31 1 24 042";
        // The tested time is in the local zone, so this row needs a local offset of eight hours
        // ahead of UTC.
        QTest::newRow("zone") << "en-US" << "P O" << "+08:00 +0800";
    }
    void dateFormatLetterCodes() {
        QFETCH(QString, locale);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        // The formatter takes no locale argument, so the row's locale goes in through the
        // settings. Setting it for every row keeps the rows independent of their order.
        Tests::appSettings()->map()->set("locale", locale);
        const QDateTime at(QDate(2024, 5, 7), QTime(8, 5, 9, 42));
        QCOMPARE(DateFormat::format(at, pattern), expected);
    }

    void uuidVersion5InTheAppNamespace() {
        // Version 5 derives the UUID from a namespace and a name, so the same text always gives
        // the same value. A different namespace would change both expected strings.
        QCOMPARE(UuidHelper::v5("hello"), QStringLiteral("3aa77368-d98a-50f4-b290-c7fe2fee0281"));
        QCOMPARE(UuidHelper::v5("专注"), QStringLiteral("cf3f855f-0122-5e5a-84bb-30e7358ea58e"));
        // A version 4 UUID is random, so only its version can be checked.
        QCOMPARE(QUuid(UuidHelper::v4()).version(), QUuid::Random);
    }
};

QTEST_MAIN(TestUsefulExtensions)
#include "tst_useful_extensions.moc"
