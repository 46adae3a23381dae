/*
 * Checks the exact strings FormatHelper returns for minutes, weekdays, dates, clock readings and
 * durations, mostly in both Chinese and English. The language comes from the locale setting, so a
 * test that depends on it sets it just before the calls it compares. Qt Test pairs a slot ending
 * in _data with the slot of the same name: the first builds the rows, the second runs once per row
 * and fetches the columns by name. The friendly date tests also need a FakeClock, since words like
 * "yesterday" depend on the current time.
 */
#include <QTest>

#include "app_globals.h"
#include "fake_clock.h"
#include "localization/better_localization.h"
#include "utils/format_helper.h"
#include "utils/settings.h"
#include "wait_for.h"

namespace {
// Nothing restores the earlier tag, so the language stays set for the tests that run later; a test
// must not count on the one it finds.
void useLanguage(const QString &tag) { Tests::appSettings()->map()->set("locale", tag); }
// 2024-05-07 10:00 local (Asia/Shanghai).
QDateTime now() { return QDateTime(QDate(2024, 5, 7), QTime(10, 0)); }
} // namespace

class TestFormatHelper : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other tests. Loading is asynchronous, so it is waited for here; if it
    // fails, Qt Test runs none of the tests, which would otherwise compare untranslated text.
    void initTestCase() { QVERIFY(Tests::waitFor(BetterLocalizationExtension::load())); }

    void minuteToHourMinute_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("english");
        QTest::newRow("0") << 0 << "0分" << "0m";
        QTest::newRow("25") << 25 << "25分" << "25m";
        QTest::newRow("59") << 59 << "59分" << "59m";
        // A zero minutes part is left out, but the English hour unit keeps its trailing space, the
        // same one that separates "1h" from "30m" in the next row. Chinese has no such space.
        QTest::newRow("60") << 60 << "1时" << "1h ";
        QTest::newRow("90") << 90 << "1时30分" << "1h 30m";
        // Negative input is neither clamped to zero nor refused: the sign is kept in front of the
        // minutes.
        QTest::newRow("negative") << -5 << "-5分" << "-5m";
    }
    void minuteToHourMinute() {
        QFETCH(int, minutes);
        QFETCH(QString, chinese);
        QFETCH(QString, english);
        useLanguage("zh-CN");
        QCOMPARE(FormatHelper::minuteToHourMinute(minutes), chinese);
        useLanguage("en-US");
        QCOMPARE(FormatHelper::minuteToHourMinute(minutes), english);
    }

    void weekdays() {
        useLanguage("en-US");
        // Days are numbered as in QDate::dayOfWeek(): 1 is Monday and 7 is Sunday.
        QCOMPARE(FormatHelper::getSingleWeekday(7), QStringLiteral("S"));
        QCOMPARE(FormatHelper::getSingleWeekday(1), QStringLiteral("M"));
        // With false as the second argument the Chinese character comes back even though the
        // language is English.
        QCOMPARE(FormatHelper::getSingleWeekday(7, false), QStringLiteral("日"));
        // Despite its name this follows the language too: "Wed" here, and the Chinese form once
        // zh-CN is set.
        QCOMPARE(FormatHelper::getChineseWeekday(3), QStringLiteral("Wed"));
        QCOMPARE(FormatHelper::getYear(now()), QStringLiteral("2024"));
        useLanguage("zh-CN");
        QCOMPARE(FormatHelper::getSingleWeekday(7), QStringLiteral("日"));
        QCOMPARE(FormatHelper::getChineseWeekday(7), QStringLiteral("周日"));
        QCOMPARE(FormatHelper::getYear(now()), QStringLiteral("2024年"));
    }

    // The switches' unit segments: the English date suffixes " day" and
    // " month" read as words of their own; Chinese stays as it is.
    void segmentLabels() {
        useLanguage("en-US");
        QCOMPARE(FormatHelper::segmentLabel(i18n(QStringLiteral("日"))), QStringLiteral("Day"));
        QCOMPARE(FormatHelper::segmentLabel(i18n(QStringLiteral("月"))), QStringLiteral("Month"));
        QCOMPARE(FormatHelper::segmentLabel(i18n(QStringLiteral("周"))), QStringLiteral("Week"));
        // An empty label has no first letter to capitalise and must come back empty.
        QCOMPARE(FormatHelper::segmentLabel(QString()), QString());
        useLanguage("zh-CN");
        QCOMPARE(FormatHelper::segmentLabel(i18n(QStringLiteral("日"))), QStringLiteral("日"));
        QCOMPARE(FormatHelper::segmentLabel(i18n(QStringLiteral("月"))), QStringLiteral("月"));
    }

    void friendlyDateTime_data() {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<bool>("withTime");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("english");
        // Rows count from the same fixed day that the test slot gives its FakeClock, so both must
        // keep using now().
        const QDate today = now().date();
        QTest::newRow("today with time") << QDateTime(today, QTime(14, 30)) << true << "今天 14:30" << "Today 14:30";
        // Exactly 00:00 counts as a date without a time, so the time is left out although withTime
        // is true.
        QTest::newRow("today midnight drops time") << QDateTime(today, QTime(0, 0)) << true << "今天" << "Today";
        // Calendar days decide, not elapsed hours: 23:59 is only 10 hours and 1 minute before the
        // fixed 10:00, yet it is "yesterday".
        QTest::newRow("yesterday") << QDateTime(today.addDays(-1), QTime(23, 59)) << false << "昨天" << "Yesterday";
        QTest::newRow("day before") << QDateTime(today.addDays(-2), QTime(9, 5)) << true << "前天 9:05" << "2 days ago 9:05";
        QTest::newRow("tomorrow 08:00") << QDateTime(today.addDays(1), QTime(8, 0)) << true << "明天 8:00" << "Tomorrow 8:00";
        // Three days back, 7 May becomes 4 May: past the named days, the month and day are shown,
        // without the year while it is the current one.
        QTest::newRow("three days ago") << QDateTime(today.addDays(-3), QTime(8, 0)) << false << "5月4日" << "May 4";
        QTest::newRow("last year") << QDateTime(QDate(2023, 5, 7), QTime(8, 0)) << false << "2023年5月7日" << "2023 May 7";
        QTest::newRow("minutes in two digits") << QDateTime(today, QTime(9, 3)) << true << "今天 9:03" << "Today 9:03";
    }
    void friendlyDateTime() {
        QFETCH(QDateTime, at);
        QFETCH(bool, withTime);
        QFETCH(QString, chinese);
        QFETCH(QString, english);
        // Must be set before the calls below; with the real time, the rows around 7 May 2024 would
        // get other words.
        FakeClock clock(now().toMSecsSinceEpoch());
        useLanguage("zh-CN");
        QCOMPARE(FormatHelper::getFriendlyDateTime(at, withTime), chinese);
        useLanguage("en-US");
        QCOMPARE(FormatHelper::getFriendlyDateTime(at, withTime), english);
    }

    void friendlyDateTimeAcrossTheYear() {
        // On 1 January, 31 December reads as last year's "yesterday".
        FakeClock clock(QDateTime(QDate(2025, 1, 1), QTime(9, 0)).toMSecsSinceEpoch());
        useLanguage("zh-CN");
        // The year is put before the word because it differs from the clock's year; the time is
        // missing because it is midnight.
        QCOMPARE(FormatHelper::getFriendlyDateTime(QDateTime(QDate(2024, 12, 31), QTime(0, 0)), true),
                 QStringLiteral("2024年昨天"));
        // Close to midnight: 23:30 yesterday is still yesterday, 00:30 today is today.
        clock.setNow(QDateTime(QDate(2025, 1, 2), QTime(0, 10)).toMSecsSinceEpoch());
        // The clock reads 00:10 on 2 January, so 23:30 is just 40 minutes ago but lies on the
        // previous day. Both dates are in 2025, so no year is added.
        QCOMPARE(FormatHelper::getFriendlyDateTime(QDateTime(QDate(2025, 1, 1), QTime(23, 30)), false),
                 QStringLiteral("昨天"));
    }

    void clockText_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "00 : 00";
        QTest::newRow("65 s") << qint64(65000) << "01 : 05";
        // Part seconds are cut off: 3599999 ms is 59 min 59.999 s, and rounding up would already
        // show an hour.
        QTest::newRow("just under an hour") << qint64(3599999) << "59 : 59";
        QTest::newRow("one hour") << qint64(3600000) << "01 : 00 : 00";
        QTest::newRow("1:02:05") << qint64(3725000) << "01 : 02 : 05";
        // Hours do not wrap at 24 and may outgrow two digits: 360000000 / 3600000 = 100.
        QTest::newRow("100 hours") << qint64(360000000) << "100 : 00 : 00";
    }
    void clockText() {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(FormatHelper::clockMillisecondToHourMinuteSecond(ms), text);
    }

    void longDuration_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("english");
        QTest::newRow("zero") << qint64(0) << "0 分钟" << "0 minutes";
        // A duration above zero but under a minute gives an empty string, unlike exactly zero,
        // which is spelled out.
        QTest::newRow("one second") << qint64(1000) << "" << "";
        QTest::newRow("40 seconds") << qint64(40000) << "" << "";
        // Without hours the minutes part keeps its leading space, the one that separates it from
        // the hours in the 65 minutes row (60 + 5).
        QTest::newRow("25 minutes") << qint64(25 * 60000) << " 25 分钟" << " 25 m";
        QTest::newRow("one hour") << qint64(60 * 60000) << "1 小时" << "1 h";
        QTest::newRow("65 minutes") << qint64(65 * 60000) << "1 小时 5 分钟" << "1 h 5 m";
        QTest::newRow("120 minutes") << qint64(120 * 60000) << "2 小时" << "2 h";
    }
    void longDuration() {
        QFETCH(qint64, ms);
        QFETCH(QString, chinese);
        QFETCH(QString, english);
        useLanguage("zh-CN");
        QCOMPARE(FormatHelper::getFormatedTime(ms), chinese);
        useLanguage("en-US");
        QCOMPARE(FormatHelper::getFormatedTime(ms), english);
    }
};

QTEST_MAIN(TestFormatHelper)
#include "tst_format_helper.moc"
