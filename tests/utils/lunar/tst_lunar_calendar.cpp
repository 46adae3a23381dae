#include <QFile>
#include <QTest>

#include "app_host.h"
#include "utils/lunar/lunar_calendar.h"

// Expected values are those published for these days: the State Council's
// holiday notice for 2025 (26 January and 8 February worked, 4 April off),
// almanac pages (2022-10-01 is 壬寅年己酉月丁亥日, 农历九月初六; the 2025
// leap sixth month begins on 25 July), and the widely printed new years,
// festivals, solar terms and leap months of the other rows.
class TestLunarCalendar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(LunarCalendar::shared().isValid(), "the generated tables did not load"); }

    void publishedDates_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("yearGanZhi");
        QTest::addColumn<QString>("monthGanZhi");
        QTest::addColumn<QString>("dayGanZhi");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("festivals");

        QTest::newRow("first day of the tables")
            << QDate(1900, 1, 1) << "一八九九年腊月初一" << "己亥" << "丙子" << "甲戌" << "" << QStringList{"元旦节"};
        QTest::newRow("new year 1900")
            << QDate(1900, 1, 31) << "一九〇〇年正月初一" << "庚子" << "丁丑" << "甲辰" << "" << QStringList{"春节"};
        QTest::newRow("1949-10-01 is a 甲子 day")
            << QDate(1949, 10, 1) << "一九四九年八月初十" << "己丑" << "癸酉" << "甲子" << "" << QStringList{"国庆节"};
        QTest::newRow("2000-01-01")
            << QDate(2000, 1, 1) << "一九九九年冬月廿五" << "己卯" << "丙子" << "戊午" << "" << QStringList{"元旦节"};
        QTest::newRow("day before the 2023 leap month")
            << QDate(2023, 3, 21) << "二〇二三年二月三十" << "癸卯" << "乙卯" << "戊寅" << "春分" << QStringList{};
        QTest::newRow("2023 leap second month")
            << QDate(2023, 3, 22) << "二〇二三年闰二月初一" << "癸卯" << "乙卯" << "己卯" << "" << QStringList{};
        QTest::newRow("month after the 2023 leap month")
            << QDate(2023, 4, 20) << "二〇二三年三月初一" << "癸卯" << "丙辰" << "戊申" << "谷雨" << QStringList{};
        QTest::newRow("national day 2022 in an almanac")
            << QDate(2022, 10, 1) << "二〇二二年九月初六" << "壬寅" << "己酉" << "丁亥" << "" << QStringList{"国庆节"};
        QTest::newRow("winter solstice 2024")
            << QDate(2024, 12, 21) << "二〇二四年冬月廿一" << "甲辰" << "丙子" << "己未" << "冬至" << QStringList{};
        QTest::newRow("eve of 2025 (a short twelfth month)")
            << QDate(2025, 1, 28) << "二〇二四年腊月廿九" << "甲辰" << "丁丑" << "丁酉" << "" << QStringList{"除夕"};
        QTest::newRow("new year 2025")
            << QDate(2025, 1, 29) << "二〇二五年正月初一" << "乙巳" << "丁丑" << "戊戌" << "" << QStringList{"春节"};
        QTest::newRow("day before 立春: month stem-branch unchanged")
            << QDate(2025, 2, 2) << "二〇二五年正月初五" << "乙巳" << "丁丑" << "壬寅" << "" << QStringList{};
        QTest::newRow("立春 starts the 寅 month")
            << QDate(2025, 2, 3) << "二〇二五年正月初六" << "乙巳" << "戊寅" << "癸卯" << "立春" << QStringList{};
        QTest::newRow("清明 2025")
            << QDate(2025, 4, 4) << "二〇二五年三月初七" << "乙巳" << "庚辰" << "癸卯" << "清明" << QStringList{};
        QTest::newRow("dragon boat 2025")
            << QDate(2025, 5, 31) << "二〇二五年五月初五" << "乙巳" << "辛巳" << "庚子" << "" << QStringList{"端午节"};
        QTest::newRow("2025 leap sixth month")
            << QDate(2025, 7, 25) << "二〇二五年闰六月初一" << "乙巳" << "癸未" << "乙未" << "" << QStringList{};
        QTest::newRow("mid-autumn on national day 2020")
            << QDate(2020, 10, 1) << "二〇二〇年八月十五" << "庚子" << "乙酉" << "丁丑" << "" << QStringList{"中秋节", "国庆节"};
        QTest::newRow("2033 leap eleventh month")
            << QDate(2033, 12, 22) << "二〇三三年闰冬月初一" << "癸丑" << "甲子" << "丁未" << "" << QStringList{};
        QTest::newRow("last day of the tables")
            << QDate(2100, 12, 31) << "二一〇〇年腊月初一" << "庚申" << "戊子" << "丁未" << "" << QStringList{};
    }
    void publishedDates() {
        QFETCH(QDate, date);
        QFETCH(QString, full);
        QFETCH(QString, yearGanZhi);
        QFETCH(QString, monthGanZhi);
        QFETCH(QString, dayGanZhi);
        QFETCH(QString, term);
        QFETCH(QStringList, festivals);
        const LunarCalendar &calendar = LunarCalendar::shared();
        const LunarDate lunar = calendar.lunarDate(date);
        QVERIFY(lunar.valid);
        QCOMPARE(lunar.fullText(), full);
        QCOMPARE(lunar.yearGanZhi, yearGanZhi);
        QCOMPARE(lunar.monthGanZhi, monthGanZhi);
        QCOMPARE(lunar.dayGanZhi, dayGanZhi);
        QCOMPARE(calendar.solarTerm(date), term);
        QCOMPARE(calendar.festivals(date), festivals);
    }

    void lunarFields() {
        const LunarDate leap = LunarCalendar::shared().lunarDate(QDate(2025, 7, 25));
        QCOMPARE(leap.year, 2025);
        QCOMPARE(leap.month, 6);
        QVERIFY(leap.leapMonth);
        QCOMPARE(leap.day, 1);
        QCOMPARE(leap.monthName(), QStringLiteral("闰六月"));
        const LunarDate last = LunarCalendar::shared().lunarDate(QDate(2023, 3, 21));
        QCOMPARE(last.day, 30);
        QCOMPARE(last.dayName(), QStringLiteral("三十"));
        QVERIFY(!last.leapMonth);
    }

    void outsideTheTables() {
        const LunarCalendar &calendar = LunarCalendar::shared();
        QCOMPARE(calendar.firstDate(), QDate(1900, 1, 1));
        QCOMPARE(calendar.lastDate(), QDate(2100, 12, 31));
        for (const QDate &date : {QDate(1899, 12, 31), QDate(2101, 1, 1), QDate()}) {
            QVERIFY(!calendar.lunarDate(date).valid);
            QCOMPARE(calendar.lunarDate(date).fullText(), QString());
            QCOMPARE(calendar.solarTerm(date), QString());
            QCOMPARE(calendar.festivals(date), QStringList());
            QCOMPARE(calendar.cellText(date, true), QString());
            QCOMPARE(calendar.daySheetText(date), QString());
        }
    }

    void holidays_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("englishName");
        QTest::newRow("2025 spring festival day off") << QDate(2025, 1, 29) << "休" << "春节" << "Spring Festival";
        QTest::newRow("weekend inside the holiday") << QDate(2025, 2, 2) << "休" << "春节" << "Spring Festival";
        QTest::newRow("Sunday worked before it") << QDate(2025, 1, 26) << "班" << "春节" << "Spring Festival";
        QTest::newRow("Saturday worked after it") << QDate(2025, 2, 8) << "班" << "春节" << "Spring Festival";
        QTest::newRow("清明 2025") << QDate(2025, 4, 4) << "休" << "清明" << "Tomb-sweeping Day";
        QTest::newRow("one-off 2015 day off") << QDate(2015, 9, 3) << "休"
                                              << "中国人民抗日战争暨世界反法西斯战争胜利70周年纪念日" << "Anti-Fascist 70th Day";
        QTest::newRow("ordinary weekday") << QDate(2025, 3, 12) << "" << "" << "";
        QTest::newRow("ordinary weekend") << QDate(2025, 3, 15) << "" << "" << "";
        QTest::newRow("before the holiday table") << QDate(2003, 10, 1) << "" << "" << "";
        QTest::newRow("after the holiday table") << QDate(2027, 10, 1) << "" << "" << "";
    }
    void holidays() {
        QFETCH(QDate, date);
        QFETCH(QString, mark);
        QFETCH(QString, name);
        QFETCH(QString, englishName);
        const HolidayEntry entry = LunarCalendar::shared().holiday(date);
        QCOMPARE(entry.valid, !mark.isEmpty());
        QCOMPARE(entry.mark(), mark);
        QCOMPARE(entry.workingDay, mark == u"班");
        QCOMPARE(entry.name, name);
        QCOMPARE(entry.englishName, englishName);
    }

    void cellText_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("showLunar");
        QTest::addColumn<QString>("text");
        QTest::newRow("festival") << QDate(2025, 1, 29) << true << "春节";
        QTest::newRow("first of two festivals") << QDate(2020, 10, 1) << true << "中秋节";
        QTest::newRow("solar term") << QDate(2025, 4, 4) << true << "清明";
        QTest::newRow("lunar day") << QDate(2025, 3, 13) << true << "十四";
        QTest::newRow("month's first day shows 初一") << QDate(2025, 2, 28) << true << "初一";
        QTest::newRow("leap month's first day") << QDate(2025, 7, 25) << true << "初一";
        QTest::newRow("festival without lunar days") << QDate(2025, 1, 29) << false << "春节";
        QTest::newRow("solar term without lunar days") << QDate(2025, 4, 4) << false << "清明";
        QTest::newRow("ordinary day without lunar days") << QDate(2025, 3, 13) << false << "";
    }
    void cellText() {
        QFETCH(QDate, date);
        QFETCH(bool, showLunar);
        QFETCH(QString, text);
        QCOMPARE(LunarCalendar::shared().cellText(date, showLunar), text);
    }

    void daySheetText() {
        QCOMPARE(LunarCalendar::shared().daySheetText(QDate(2025, 1, 29)),
                 QStringLiteral("二〇二五年正月初一  丁丑月  戊戌日  周三"));
        QCOMPARE(LunarCalendar::shared().daySheetText(QDate(2023, 3, 22)),
                 QStringLiteral("二〇二三年闰二月初一  乙卯月  己卯日  周三"));
    }

    // Every day of the tables against the kit's own answers, so that the
    // packing and the lookups (leap months, month stem-branch changes on the
    // day of a 节, festivals, terms) lose nothing.
    void everyDayMatchesTheKit() {
        QFile file(QStringLiteral(TARVO_LUNAR_REFERENCE));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const LunarCalendar &calendar = LunarCalendar::shared();
        int days = 0;
        while (!file.atEnd()) {
            const QStringList f = QString::fromUtf8(file.readLine()).chopped(1).split(u'\t');
            QCOMPARE(f.size(), 8);
            const QDate date = QDate::fromJulianDay(f[0].toLongLong());
            const LunarDate lunar = calendar.lunarDate(date);
            const QString at = date.toString(Qt::ISODate);
            QVERIFY2(lunar.valid, qPrintable(at));
            QCOMPARE(lunar.fullText() + at, f[1] + at);
            QCOMPARE(lunar.day, f[2].toInt());
            QCOMPARE(lunar.yearGanZhi + at, f[3] + at);
            QCOMPARE(lunar.monthGanZhi + at, f[4] + at);
            QCOMPARE(lunar.dayGanZhi + at, f[5] + at);
            QCOMPARE(calendar.solarTerm(date) + at, f[6] + at);
            QCOMPARE(calendar.festivals(date).join(u'/') + at, f[7] + at);
            ++days;
        }
        QCOMPARE(days, int(calendar.firstDate().daysTo(calendar.lastDate())) + 1);
    }

    void damagedFilesGiveAnEmptyCalendar() {
        QFile file(QDir(AppHost::assetsDir()).filePath(QStringLiteral("calendar/lunar_calendar.bin")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray good = file.readAll();
        QVERIFY(LunarCalendar::fromData(good).isValid());
        for (qsizetype cut : {qsizetype(0), qsizetype(3), qsizetype(40), good.size() / 2, good.size() - 1}) {
            const LunarCalendar calendar = LunarCalendar::fromData(good.left(cut));
            QVERIFY2(!calendar.isValid(), qPrintable(QString::number(cut)));
            QVERIFY(!calendar.lunarDate(QDate(2025, 1, 29)).valid);
            QCOMPARE(calendar.cellText(QDate(2025, 1, 29), true), QString());
            QVERIFY(!calendar.holiday(QDate(2025, 1, 29)).valid);
        }
        QVERIFY(!LunarCalendar::fromData(good + '\0').isValid());
        QByteArray wrongMagic = good;
        wrongMagic[0] = 'X';
        QVERIFY(!LunarCalendar::fromData(wrongMagic).isValid());
        QVERIFY(!LunarCalendar::fromFile(QStringLiteral("/nonexistent/lunar_calendar.bin")).isValid());
    }
};

QTEST_GUILESS_MAIN(TestLunarCalendar)
#include "tst_lunar_calendar.moc"
