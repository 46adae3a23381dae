/*
 * Checks how a Chinese date phrase is picked out of free text and resolved to a day, and how
 * Chinese numerals become integers. Qt Test runs each test slot once per row added by the slot of
 * the same name ending in _data. QFETCH looks columns up by name, so names and types must agree
 * between the two slots. Both tests build a fresh extractor with a fixed reference time, so
 * results do not depend on the day the tests run.
 */
#include <QTest>

#include "page/box/todo_dialog/date_time_extractor.h"

// All cases read against Wednesday 2025-03-12 (afternoon: only the day counts).
class TestDateTimeExtractor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void extractDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("matched");
        QTest::addColumn<QDate>("date"); // null: the phrase names no representable day

        // Twenty digits are more than qint64 can hold; its maximum has nineteen.
        const QString twentyNines = QString(20, u'9');
        // Each 十 multiplies by ten, so this reads as 10^20.
        const QString twentyTens = QString(20, u'十');
        // For rows with found set to false, the last two columns are fillers that the test never
        // compares.
        QTest::newRow("empty text") << "" << false << "" << QDate();
        QTest::newRow("month without day") << "3月" << false << "" << QDate();
        QTest::newRow("no phrase") << "买牛奶" << false << "" << QDate();
        QTest::newRow("今天 inside a word") << "今天天气" << true << "今天" << QDate(2025, 3, 12);
        QTest::newRow("明天") << "明天开会" << true << "明天" << QDate(2025, 3, 13);
        QTest::newRow("后天") << "后天" << true << "后天" << QDate(2025, 3, 14);
        QTest::newRow("昨天") << "昨天的事" << true << "昨天" << QDate(2025, 3, 11);
        QTest::newRow("前天") << "前天" << true << "前天" << QDate(2025, 3, 10);
        // 明天 comes first in the text, yet 今天 wins: the kind of phrase decides, not its position.
        QTest::newRow("rule order beats position") << "明天还是今天" << true << "今天" << QDate(2025, 3, 12);
        QTest::newRow("relative day beats a month and day") << "3月1日或明天" << true << "明天" << QDate(2025, 3, 13);
        QTest::newRow("号 and the reference year") << "12月25号聚餐" << true << "12月25号" << QDate(2025, 12, 25);
        // February 2024 has 29 days, so day 30 runs one day over into 1 March.
        QTest::newRow("day carried into March") << "2024年2月30日" << true << "2024年2月30日" << QDate(2024, 3, 1);
        QTest::newRow("Chinese month and day") << "十二月三十一日" << true << "十二月三十一日" << QDate(2025, 12, 31);
        QTest::newRow("without 日 or 号") << "5月6交报告" << true << "5月6" << QDate(2025, 5, 6);
        QTest::newRow("month and day beat a weekday") << "周五3月1日" << true << "3月1日" << QDate(2025, 3, 1);
        QTest::newRow("day 0 is the month before's last") << "3月0日" << true << "3月0日" << QDate(2025, 2, 28);
        QTest::newRow("month 13 is next January") << "2024年13月1日" << true << "2024年13月1日" << QDate(2025, 1, 1);
        QTest::newRow("day 32 of January") << "1月32日" << true << "1月32日" << QDate(2025, 2, 1);
        QTest::newRow("month 0 is last December") << "0月5日" << true << "0月5日" << QDate(2024, 12, 5);
        // The match starts after 〇, leaving 二四, which adds up to 2 + 4 = 6, hence year 6.
        QTest::newRow("Chinese digits without units add up") << "二〇二四年三月一日" << true << "二四年三月一日" << QDate(6, 3, 1);
        // QDate has no year 0, so 1 BC is written as year -1.
        QTest::newRow("year 0 is 1 BC") << "0年1月1日" << true << "0年1月1日" << QDate(-1, 1, 1);
        // An unrepresentable date still counts as found: the matched text is returned along with a
        // null date.
        QTest::newRow("year too long for 64 bits") << twentyNines + "年1月1日" << true << twentyNines + "年1月1日" << QDate();
        QTest::newRow("Chinese year too large for 64 bits") << twentyTens + "年1月1日" << true << twentyTens + "年1月1日" << QDate();
        QTest::newRow("day too long for 64 bits") << "1月" + twentyNines + "日" << true << "1月" + twentyNines + "日" << QDate();
        // Fitting in 64 bits is not enough. The next two rows parse as numbers but still give a
        // null date.
        QTest::newRow("far year still in range") << "275000年1月1日" << true << "275000年1月1日" << QDate(275000, 1, 1);
        QTest::newRow("year beyond the range") << "276000年1月1日" << true << "276000年1月1日" << QDate();
        QTest::newRow("day beyond the range") << "1月99999999999日" << true << "1月99999999999日" << QDate();
        QTest::newRow("this Wednesday is the reference day") << "周三" << true << "周三" << QDate(2025, 3, 12);
        // A bare weekday means its first occurrence on or after the reference day. Monday 10 March
        // has passed, so 17 March is taken.
        QTest::newRow("周一 is the next Monday") << "周一" << true << "周一" << QDate(2025, 3, 17);
        QTest::newRow("周日") << "周日" << true << "周日" << QDate(2025, 3, 16);
        QTest::newRow("周天 is Sunday too") << "周天" << true << "周天" << QDate(2025, 3, 16);
        // Each 下 adds seven days to the bare weekday's date and each 上 takes seven away: 17 + 7 =
        // 24 March here, and 14 - 7 = 7 March for 上周五.
        QTest::newRow("下周一") << "下周一" << true << "下周一" << QDate(2025, 3, 24);
        QTest::newRow("下下周一") << "下下周一" << true << "下下周一" << QDate(2025, 3, 31);
        QTest::newRow("上周五") << "上周五" << true << "上周五" << QDate(2025, 3, 7);
        QTest::newRow("上上周二") << "上上周二" << true << "上上周二" << QDate(2025, 3, 4);
        // Five 下 add 35 days to 17 March, giving 21 April; the first 下 stays outside the matched
        // text.
        QTest::newRow("six 下: the last five count") << "下下下下下下周一" << true << "下下下下下周一" << QDate(2025, 4, 21);
    }
    void extractDate() {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(QString, matched);
        QFETCH(QDate, date);
        const DateTimeExtractor extractor(QDateTime(QDate(2025, 3, 12), QTime(15, 40)));
        const auto result = extractor.extractDate(text);
        // QCOMPARE returns from the slot on a mismatch, so the result is not dereferenced below
        // when it is unexpectedly empty.
        QCOMPARE(result.has_value(), found);
        if (!found)
            return;
        QCOMPARE(result->text, matched);
        QCOMPARE(result->date.isNull(), date.isNull());
        // The date must be local midnight, although the reference time is 15:40.
        if (!date.isNull()) {
            QCOMPARE(result->date.date(), date);
            QCOMPARE(result->date.time(), QTime(0, 0));
            QCOMPARE(result->date.timeSpec(), Qt::LocalTime);
        }
    }

    void chineseToNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value"); // -1: does not fit in 64 bits
        QTest::newRow("十") << "十" << qint64(10);
        QTest::newRow("十二") << "十二" << qint64(12);
        QTest::newRow("二十") << "二十" << qint64(20);
        QTest::newRow("二十五") << "二十五" << qint64(25);
        QTest::newRow("一百零五") << "一百零五" << qint64(105);
        QTest::newRow("一万二千") << "一万二千" << qint64(12000);
        // 万 applies to the pending 二十 alone: 300 + 20 × 10000 = 200300, not the usual reading of
        // 3200000.
        QTest::newRow("unit multiplies the pending term") << "三百二十万" << qint64(200300);
        QTest::newRow("digits add up") << "二四" << qint64(6);
        QTest::newRow("other characters are skipped") << "第十二个" << qint64(12);
        // Empty text gives the value 0, not an empty optional.
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("10^18 fits") << QString(18, u'十') << qint64(1'000'000'000'000'000'000);
        QTest::newRow("10^19 overflows") << QString(19, u'十') << qint64(-1);
    }
    void chineseToNumber() {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        const DateTimeExtractor extractor(QDateTime(QDate(2025, 3, 12), QTime(15, 40)));
        const std::optional<qint64> number = extractor.chineseToNumber(text);
        // Expected values are never negative, which leaves -1 free to mean an empty optional.
        QCOMPARE(number.has_value(), value >= 0);
        if (number)
            QCOMPARE(*number, value);
    }
};

// The tests need no GUI, so this main creates a QCoreApplication. The moc include must follow
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDateTimeExtractor)
#include "tst_date_time_extractor.moc"
