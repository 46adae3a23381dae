// The statistics computations on fixed dates: focus days, card ranges, the
// today card's pair sums, grouping, the range series, heat-map cells and
// scales, totals and the all-records window and search.
#include <QTest>

#include "page/scene/focus/focus_time_totals.h"
#include "page/statistic/statistic_cards.h"
#include "page/statistic/statistic_time.h"
#include "statistic_test_support.h"

using namespace StatTest;
using StatisticTime::RangeKind;

// Registers the enum with Qt's metatype system so that addColumn and QFETCH can carry it through a
// test table. The macro specialises a global template, so it has to stand outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(RangeKind)

namespace {
// Takes the moment before the split hour, the reverse of fromItems, so that tests on plain
// midnight days can leave the split out. A test that passes a split here has to pass the same one
// to calls such as dayData, or the two would cut days at different hours.
std::shared_ptr<const StatisticSnapshot> snapshotOf(const QList<BoxData> &items, qint64 nowMs, int split = 0) {
    return StatisticSnapshot::fromItems(items, split, nowMs);
}
// Asks showsDayLabel about each index from 0 to days - 1 and keeps the accepted ones in ascending
// order, so a whole axis can be compared as one list.
QList<int> labelledIndexes(int days) {
    QList<int> shown;
    for (int i = 0; i < days; ++i)
        if (StatisticCards::showsDayLabel(i, days))
            shown.append(i);
    return shown;
}
} // namespace

// Qt Test runs a slot once per row of its _data partner, or once if it has none. The slots build
// their own records and snapshots and share no members, so they can run alone or in any order.
// Dates and the present moment are passed in as arguments, which keeps the expected numbers
// independent of the day the tests run.
class TestStatisticEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The split is the hour at which a focus day begins. The rows sit on both sides of that hour:
    // with split 4, 03:00 on the 14th still belongs to the day begun at 04:00 on the 13th, while
    // 04:00 itself already opens the new day.
    void focusDayStart_data() {
        QTest::addColumn<qint64>("moment");
        QTest::addColumn<int>("split");
        QTest::addColumn<QDateTime>("start");
        QTest::newRow("split 0 at midnight") << at(2025, 3, 14, 0, 0) << 0 << QDateTime(QDate(2025, 3, 14), QTime(0, 0));
        QTest::newRow("split 4, 03:00 is the day before") << at(2025, 3, 14, 3, 0) << 4 << QDateTime(QDate(2025, 3, 13), QTime(4, 0));
        QTest::newRow("split 4, 04:00 starts the day") << at(2025, 3, 14, 4, 0) << 4 << QDateTime(QDate(2025, 3, 14), QTime(4, 0));
        // One minute before the split on 1 March falls back to 28 February, since 2025 is no leap
        // year. Merely lowering the day number would give day 0.
        QTest::newRow("split 4 rolls into the month before") << at(2025, 3, 1, 3, 59) << 4 << QDateTime(QDate(2025, 2, 28), QTime(4, 0));
        QTest::newRow("split 4 rolls into the year before") << at(2025, 1, 1, 0, 10) << 4 << QDateTime(QDate(2024, 12, 31), QTime(4, 0));
    }
    void focusDayStart() {
        QFETCH(qint64, moment);
        QFETCH(int, split);
        QFETCH(QDateTime, start);
        // The moment is turned into local time, the same kind of time the expected QDateTime
        // values hold, so the split is compared as a wall-clock hour.
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(moment);
        QCOMPARE(StatisticTime::focusDayStart(t, split), start);
        // The end of a focus day is the start of the next one. addDays keeps the wall-clock hour,
        // which adding 24 hours would not do on a day when the clocks change.
        QCOMPARE(StatisticTime::focusDayEnd(t, split), start.addDays(1));
    }

    // The offset counts whole periods back from the one that holds today, and both ends of the
    // expected range are inclusive dates. Weeks run from Monday to Sunday. Many rows put today at
    // an edge, where stepping back has to change the month or the year as well.
    void ranges_data() {
        QTest::addColumn<RangeKind>("kind");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::newRow("day 1 on new year") << RangeKind::Day << 1 << QDate(2025, 1, 1) << QDate(2024, 12, 31) << QDate(2024, 12, 31);
        QTest::newRow("week on a Monday") << RangeKind::Week << 0 << QDate(2025, 3, 10) << QDate(2025, 3, 10) << QDate(2025, 3, 16);
        QTest::newRow("week on a Sunday") << RangeKind::Week << 0 << QDate(2025, 3, 16) << QDate(2025, 3, 10) << QDate(2025, 3, 16);
        // 1 January 2025 is a Wednesday in the week that began on 30 December, so one week back
        // begins on 23 December and lies wholly in 2024.
        QTest::newRow("week 1 across the year") << RangeKind::Week << 1 << QDate(2025, 1, 1) << QDate(2024, 12, 23) << QDate(2024, 12, 29);
        QTest::newRow("week 0 spanning the year") << RangeKind::Week << 0 << QDate(2025, 1, 1) << QDate(2024, 12, 30) << QDate(2025, 1, 5);
        QTest::newRow("month 0") << RangeKind::Month << 0 << QDate(2025, 2, 14) << QDate(2025, 2, 1) << QDate(2025, 2, 28);
        QTest::newRow("month 1 in January") << RangeKind::Month << 1 << QDate(2025, 1, 15) << QDate(2024, 12, 1) << QDate(2024, 12, 31);
        // Thirteen months before March 2025 is February 2024: the step crosses a year and a month,
        // and the leap year gives the range 29 days.
        QTest::newRow("month 13") << RangeKind::Month << 13 << QDate(2025, 3, 14) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("quarter 0") << RangeKind::Quarter << 0 << QDate(2025, 12, 31) << QDate(2025, 10, 1) << QDate(2025, 12, 31);
        QTest::newRow("quarter 1 in February") << RangeKind::Quarter << 1 << QDate(2025, 2, 10) << QDate(2024, 10, 1) << QDate(2024, 12, 31);
        // May 2025 is in the second quarter. Five quarters back passes Q1 2025, then Q4, Q3 and Q2
        // 2024, and lands on Q1 2024.
        QTest::newRow("quarter 5") << RangeKind::Quarter << 5 << QDate(2025, 5, 1) << QDate(2024, 1, 1) << QDate(2024, 3, 31);
        QTest::newRow("year 0") << RangeKind::Year << 0 << QDate(2025, 7, 1) << QDate(2025, 1, 1) << QDate(2025, 12, 31);
        QTest::newRow("year 1") << RangeKind::Year << 1 << QDate(2025, 1, 1) << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    }
    void ranges() {
        QFETCH(RangeKind, kind);
        QFETCH(int, offset);
        QFETCH(QDate, today);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        const StatisticTime::DateRange range = StatisticTime::rangeOf(kind, offset, today);
        QCOMPARE(range.start, start);
        QCOMPARE(range.end, end);
    }

    // The today card: pairs by position, clipped to the focus day.
    void todayDay_data() {
        QTest::addColumn<QList<BoxData>>("records");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<int>("split");
        QTest::addColumn<int>("todayMinutes");
        QTest::addColumn<int>("todayCount");
        QTest::addColumn<int>("yesterdayMinutes");
        // Rows that use this moment have a day running from midnight on the 14th, with yesterday
        // being the 13th. The split 4 row brings its own moment.
        const qint64 now = at(2025, 3, 14, 15, 20);
        QTest::newRow("no records") << QList<BoxData>{} << now << 0 << 0 << 0 << 0;
        // The hour is cut at midnight, giving 30 minutes to either day, and the record still
        // counts as one focus for today although it began yesterday.
        QTest::newRow("23:30 to 00:30 counts in both days")
            << QList<BoxData>{focus("m", at(2025, 3, 13, 23, 30), 60)} << now << 0 << 30 << 1 << 30;
        QTest::newRow("10 and 15 minutes") << QList<BoxData>{focus("a", at(2025, 3, 14, 9), 10), focus("b", at(2025, 3, 14, 11), 15)}
                                           << now << 0 << 25 << 2 << 0;
        RecordSpec twoWork;
        // Entries are taken two by two: 10:00 to 10:25 and 10:30 to 10:55 give 25 + 25 = 50
        // minutes. The rest between the pairs belongs to neither.
        twoWork.process = {{"work", at(2025, 3, 14, 10)}, {"rest", at(2025, 3, 14, 10, 25)},
                           {"work", at(2025, 3, 14, 10, 30)}, {"finish", at(2025, 3, 14, 10, 55)}};
        QTest::newRow("work rest work finish: both works") << QList<BoxData>{record(twoWork)} << now << 0 << 50 << 1 << 0;
        RecordSpec withPause;
        // The pairs are work-rest (25), pause-rest (5) and work-finish (20), which makes 50.
        // Adding up just the stretches that begin with work would give 45, so this row tells
        // pairing by position from pairing by entry type.
        withPause.process = {{"work", at(2025, 3, 14, 10)}, {"rest", at(2025, 3, 14, 10, 25)},
                             {"pause", at(2025, 3, 14, 10, 30)}, {"rest", at(2025, 3, 14, 10, 35)},
                             {"work", at(2025, 3, 14, 10, 40)}, {"finish", at(2025, 3, 14, 11)}};
        QTest::newRow("pairs by position count the pause") << QList<BoxData>{record(withPause)} << now << 0 << 50 << 1 << 0;
        RecordSpec three;
        // The first two entries pair up to 20 minutes. The finish has no partner, so the 10
        // minutes before it are not added.
        three.process = {{"work", at(2025, 3, 14, 10)}, {"work", at(2025, 3, 14, 10, 20)}, {"finish", at(2025, 3, 14, 10, 30)}};
        QTest::newRow("an unpaired last entry is ignored") << QList<BoxData>{record(three)} << now << 0 << 20 << 1 << 0;
        RecordSpec stale;
        stale.process = {{"work", at(2025, 3, 14, 10)}, {"finish", at(2025, 3, 14, 11)}};
        // The process lies inside today, so its times alone would give 60 minutes. The change
        // time, four days before now, is what puts the record past the three-day limit.
        stale.changeTime = now - 4LL * 24 * 3600 * 1000;
        QTest::newRow("changed more than 3 days ago") << QList<BoxData>{record(stale)} << now << 0 << 0 << 0 << 0;
        RecordSpec around;
        // Yesterday gets the pair from 22:00 to 23:00. The last entry is unpaired, yet it
        // stretches the record across the whole of the 14th, so today counts one focus with 0
        // minutes: the count follows the record's span, the minutes follow its pairs.
        around.process = {{"work", at(2025, 3, 13, 22)}, {"rest", at(2025, 3, 13, 23)}, {"work", at(2025, 3, 15, 0, 30)}};
        around.changeTime = now;
        QTest::newRow("spanning the day without a pair inside") << QList<BoxData>{record(around)} << now << 0 << 0 << 1 << 60;
        // At 03:00 with split 4 the current day is the one begun at 04:00 on the 13th. The focus
        // at 02:00 on the 14th lies in it, so today has the 30 minutes and yesterday has none.
        QTest::newRow("split 4 keeps 02:00 in the day begun yesterday")
            << QList<BoxData>{focus("n", at(2025, 3, 14, 2), 30)} << at(2025, 3, 14, 3) << 4 << 30 << 1 << 0;
        RecordSpec text;
        text.process = {{"work", at(2025, 3, 14, 8)}, {"finish", at(2025, 3, 14, 8, 40)}};
        // The process is stored as a string instead of as structured data, and has to give the
        // same 40 minutes.
        text.processAsText = true;
        QTest::newRow("process stored as text") << QList<BoxData>{record(text)} << now << 0 << 40 << 1 << 0;
        // This data cannot be parsed. It must add neither minutes nor a count, and must not keep
        // the record after it from being read.
        BoxData broken("x", QStringLiteral("focusRecord"), now, QStringLiteral("not json"));
        QTest::newRow("an unreadable record is passed over")
            << QList<BoxData>{broken, focus("a", at(2025, 3, 14, 9), 10)} << now << 0 << 10 << 1 << 0;
    }
    void todayDay() {
        QFETCH(QList<BoxData>, records);
        QFETCH(qint64, now);
        QFETCH(int, split);
        QFETCH(int, todayMinutes);
        QFETCH(int, todayCount);
        QFETCH(int, yesterdayMinutes);
        const auto snapshot = snapshotOf(records, now, split);
        const StatisticCards::DayData today = StatisticCards::dayData(*snapshot, now, now, split);
        // The first moment picks the day to sum and the second stays the present one. Going back
        // 86400000 ms, which is 24 hours, moves the first into the previous focus day.
        const StatisticCards::DayData yesterday = StatisticCards::dayData(*snapshot, now - 86400000, now, split);
        QCOMPARE(today.totalMinutes, todayMinutes);
        QCOMPARE(today.count, todayCount);
        QCOMPARE(yesterday.totalMinutes, yesterdayMinutes);
        // The hourly buckets have to add up to the same total as the pair sums. They are added in
        // milliseconds and rounded once at the end, so that small parts of a minute in separate
        // hours are not lost or rounded up several times.
        qint64 hourly = 0;
        for (qint64 ms : today.hourlyTime)
            hourly += ms;
        QCOMPARE(StatisticCards::roundMinutes(hourly / 60000.0), todayMinutes);
    }

    void todayHoursAndAverage() {
        const qint64 now = at(2025, 3, 14, 15, 20);
        const auto snapshot = snapshotOf({focus("a", at(2025, 3, 14, 9, 50), 20), focus("b", at(2025, 3, 13, 22), 30)}, now);
        const StatisticCards::DayData today = StatisticCards::dayData(*snapshot, now, now, 0);
        const StatisticCards::DayData yesterday = StatisticCards::dayData(*snapshot, now - 86400000, now, 0);
        // 09:50-10:10 splits over two clock hours.
        QCOMPARE(today.rods.at(9), 10.0);
        QCOMPARE(today.rods.at(10), 10.0);
        // totalRods is a running total, unlike rods, which holds the minutes of a single hour. It
        // still shows 20 at hour 15, long after the focus ended at 10:10, because the present
        // moment is 15:20.
        QCOMPARE(today.totalRods.at(15), 20.0);
        QCOMPARE(today.totalRods.at(16), 0.0); // later than the present hour
        // Yesterday is over, so its running total is carried through to the last hour of the day.
        QCOMPARE(yesterday.totalRods.at(23), 30.0);
        // 12.5 minutes per focus round to 13.
        QCOMPARE(StatisticCards::roundMinutes(25 / 2.0), 13);
    }

    // The expected groups come from four records made in the test: 10 minutes A red m1, 20 A blue
    // m1, 30 B red m2 and 40 A red m3. Groups are ordered by time, longest first.
    void distributionGrouping_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("minutes");
        // A red joins 10 + 40 = 50, while A blue stays apart with 20 because the color differs.
        QTest::newRow("name and color") << "name and color" << QStringList{"A", "B", "A"} << QList<int>{50, 30, 20};
        QTest::newRow("name") << "name" << QStringList{"A", "B"} << QList<int>{70, 30};
        // Red joins 10 + 30 + 40 = 80 across two names. The group's name lists A once, although
        // two of the red records carry it.
        QTest::newRow("color joins names") << "color" << QStringList{"A , B", "A"} << QList<int>{80, 20};
        // m1 joins its red and blue records to 10 + 20 = 30 and so ties with m2. B is expected
        // first, so the order among equal groups is part of the result too.
        QTest::newRow("id") << "id" << QStringList{"A", "B", "A"} << QList<int>{40, 30, 30};
        // A mode that is not recognised leaves the records ungrouped: four records, four entries,
        // with A appearing three times.
        QTest::newRow("any other value") << "whatever" << QStringList{"A", "B", "A", "A"} << QList<int>{40, 30, 20, 10};
    }
    void distributionGrouping() {
        QFETCH(QString, mode);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, minutes);
        const QString red = QStringLiteral("#F44336");
        const QString blue = QStringLiteral("#2196F3");
        RecordSpec older;
        older.process = {{"work", at(2025, 3, 14, 8)}, {"finish", at(2025, 3, 14, 8, 10)}};
        older.name = "A";
        older.color = red;
        older.modeUuid = "m1";
        older.modeAtTop = true; // read from the top of data
        // The last item is valid JSON whose data is a number and not a process. It has to be
        // passed over without adding a group or any time.
        const QList<BoxData> items{record(older), focus("2", at(2025, 3, 14, 9), 20, "A", blue, "m1"),
                                   focus("3", at(2025, 3, 14, 10), 30, "B", red, "m2"),
                                   focus("4", at(2025, 3, 14, 11), 40, "A", red, "m3"),
                                   BoxData("bad", QStringLiteral("focusRecord"), 1, QStringLiteral("{\"data\":1}"))};
        const auto snapshot = snapshotOf(items, at(2025, 3, 14, 20));
        const StatisticCards::Distribution d =
            StatisticCards::distribution(*snapshot, RangeKind::Day, 0, QDate(2025, 3, 14), mode);
        QStringList gotNames;
        QList<int> gotMinutes;
        for (const auto &g : d.groups) {
            gotNames << g.name;
            gotMinutes << int(g.time / 60000);
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotMinutes, minutes);
        // The total is the same 10 + 20 + 30 + 40 in each mode, so grouping may neither drop a
        // record nor count one twice.
        QCOMPARE(d.totalTime, 100LL * 60000);
        // The readable records here all carry a mode id, so the note about missing ids must stay
        // off, in the id mode too.
        QVERIFY(!d.missingModeNote);
    }

    void distributionNoteAndRange() {
        const qint64 now = at(2025, 3, 14, 20);
        // Without a mode id: grouped by name, with the note; one alone raises nothing.
        auto two = snapshotOf({focus("x", at(2025, 3, 14, 8), 10, "X", "#000000", ""),
                               focus("y", at(2025, 3, 14, 9), 10, "X", "#FFFFFF", "")}, now);
        auto d = StatisticCards::distribution(*two, RangeKind::Day, 0, QDate(2025, 3, 14), "id");
        // The two records differ in color but share the name X. A single group shows that the
        // fallback goes by name alone.
        QCOMPARE(d.groups.size(), 1);
        QVERIFY(d.missingModeNote);
        auto one = snapshotOf({focus("x", at(2025, 3, 14, 8), 10, "X", "#000000", "")}, now);
        QVERIFY(!StatisticCards::distribution(*one, RangeKind::Day, 0, QDate(2025, 3, 14), "id").missingModeNote);

        // Over midnight: one entry per day; only the days in the range count.
        auto night = snapshotOf({focus("n", at(2025, 3, 13, 23, 30), 60)}, now);
        // Just the half hour after midnight falls on the 14th. The week asked for next holds both
        // days, so the same record then gives the full 60 minutes.
        d = StatisticCards::distribution(*night, RangeKind::Day, 0, QDate(2025, 3, 14), "name");
        QCOMPARE(d.totalTime, 30LL * 60000);
        d = StatisticCards::distribution(*night, RangeKind::Week, 0, QDate(2025, 3, 14), "name");
        QCOMPARE(d.totalTime, 60LL * 60000);
        QCOMPARE(d.range.start, QDate(2025, 3, 10));
        // February: a record more than 3 days after the range is skipped, one
        // more than 3 days before it ends the walk, so the record without a
        // start (listed last) is not read either.
        BoxData noStart = focus("noStart", at(2025, 2, 20, 8), 60);
        // Clears just the start field; the process still holds 60 minutes on 20 February, inside
        // the range. Had the record been read, the total below would be 75 instead of 15.
        noStart.startTime.reset();
        // The walk passes over 14 March, which is more than 3 days after 28 February, counts the
        // 15 minutes of 10 February and stops at 20 January, which is more than 3 days before 1
        // February.
        auto walk = snapshotOf({focus("new", at(2025, 3, 14, 8), 10), focus("feb", at(2025, 2, 10, 8), 15),
                                focus("jan", at(2025, 1, 20, 8), 10), noStart},
                               now);
        d = StatisticCards::distribution(*walk, RangeKind::Month, 1, QDate(2025, 3, 14), "name");
        QCOMPARE(d.totalTime, 15LL * 60000);
    }

    // Index 0 is Monday 10 March. The average divides the week's sum by all seven days, empty ones
    // included, and keeps one decimal: 100 / 7 gives 14.3 and 120 / 7 gives 17.1.
    void rangeSeries_data() {
        QTest::addColumn<QList<BoxData>>("records");
        QTest::addColumn<int>("split");
        QTest::addColumn<QList<double>>("week");
        QTest::addColumn<double>("average");
        QTest::newRow("70 minutes") << QList<BoxData>{focus("a", at(2025, 3, 12, 9), 70)} << 0
                                    << QList<double>{0, 0, 70, 0, 0, 0, 0} << 10.0;
        QTest::newRow("100 minutes") << QList<BoxData>{focus("a", at(2025, 3, 12, 9), 100)} << 0
                                     << QList<double>{0, 0, 100, 0, 0, 0, 0} << 14.3;
        QTest::newRow("23:00-01:00 split 0") << QList<BoxData>{focus("a", at(2025, 3, 11, 23), 120)} << 0
                                             << QList<double>{0, 60, 60, 0, 0, 0, 0} << 17.1;
        // With split 4 the day of the 11th lasts until 04:00 on the 12th, so the two hours stay
        // together at index 1. Split 0 cuts the same focus at midnight into 60 and 60.
        QTest::newRow("23:00-01:00 split 4") << QList<BoxData>{focus("a", at(2025, 3, 11, 23), 120)} << 4
                                             << QList<double>{0, 120, 0, 0, 0, 0, 0} << 17.1;
    }
    void rangeSeries() {
        QFETCH(QList<BoxData>, records);
        QFETCH(int, split);
        QFETCH(QList<double>, week);
        QFETCH(double, average);
        const auto snapshot = snapshotOf(records, at(2025, 3, 14, 20), split);
        // No split is passed here: the series has to take it from the snapshot, which is why the
        // split belongs in snapshotOf above.
        const auto series = StatisticCards::rangeSeries(*snapshot, RangeKind::Week, 0, QDate(2025, 3, 10));
        QCOMPARE(series.minutes, week);
        QCOMPARE(series.average, average);
        QCOMPARE(series.dayLabels.first(), QStringLiteral("3/10"));
        // A width of 150 is shared among the seven days. 150 / 7 has no exact binary form, so the
        // check allows a tiny difference.
        QVERIFY(qAbs(series.barWidth - 150.0 / 7) < 1e-9);
    }

    // Seven days are labelled throughout, while longer ranges get seven labels spread over the
    // axis. Their expected indexes follow ceil(k * days / 7) + 1 for k from 0 to 6: with 30 days,
    // k = 1 gives ceil(4.29) + 1 = 6 and k = 6 gives ceil(25.71) + 1 = 27.
    void dayLabels() {
        QCOMPARE(labelledIndexes(7), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
        QCOMPARE(labelledIndexes(30), (QList<int>{1, 6, 10, 14, 19, 23, 27}));
        QCOMPARE(labelledIndexes(28), (QList<int>{1, 5, 9, 13, 17, 21, 25}));
        QCOMPARE(labelledIndexes(91), (QList<int>{1, 14, 27, 40, 53, 66, 79}));
        QCOMPARE(labelledIndexes(365), (QList<int>{1, 54, 106, 158, 210, 262, 314}));
    }

    // The expected values fit 255 * (minutes / scale + 0.05), rounded and capped at 255. No
    // minutes still gives 13, so an empty cell stays faintly visible; 24 of 240 gives 38, half
    // gives 140, and 0.95 already reaches the cap.
    void heatAlpha_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("alpha");
        QTest::newRow("none") << 0 << 240 << 13;
        QTest::newRow("a tenth") << 24 << 240 << 38;
        QTest::newRow("half") << 120 << 240 << 140;
        QTest::newRow("0.95 fills") << 228 << 240 << 255;
        QTest::newRow("over the scale") << 300 << 240 << 255;
        // Half of a larger scale gives the same 140 as half of 240: the ratio counts, not the
        // minutes themselves.
        QTest::newRow("week cell") << 840 << 1680 << 140;
        QTest::newRow("month cell") << 3600 << 7200 << 140;
    }
    void heatAlpha() {
        QFETCH(int, minutes);
        QFETCH(int, scale);
        QFETCH(int, alpha);
        QCOMPARE(StatisticCards::heatAlpha(minutes, scale), alpha);
    }

    // One snapshot is viewed by year, quarter and month, so the same records land in cells of
    // different sizes. The records sit at the awkward places: over midnight between two weeks, and
    // on the days of a quarter that follow its last full week.
    void heatCells() {
        const qint64 now = at(2025, 9, 30, 20);
        const auto snapshot = snapshotOf({focus("night", at(2025, 1, 5, 23, 30), 60), focus("last", at(2025, 3, 31, 9), 50),
                                          focus("sep", at(2025, 9, 29, 9), 40), focus("jan", at(2025, 1, 20, 9), 30)},
                                         now);
        // Year: 12 month cells.
        auto map = StatisticCards::heatMap(*snapshot, RangeKind::Year, 0, QDate(2025, 9, 30));
        QCOMPARE(map.cells.size(), 12);
        QCOMPARE(StatisticCards::heatCellLabel(map.cells.first()), QStringLiteral("1/1 ~"));
        QCOMPARE(StatisticCards::heatCellLabel(map.cells.last()), QStringLiteral("12/1 ~"));
        QCOMPARE(StatisticCards::heatCellTitle(map.cells.first()), QStringLiteral("1/1 ~ 1/31"));
        // The focus over midnight lies wholly in January, so its 60 minutes join the 30 of the
        // 20th.
        QCOMPARE(map.cells.first().minutes, 90);
        QCOMPARE(map.cells.first().recordUuids, (QStringList{"night", "jan"}));
        // These are minutes, and the same scale the month cell row of heatAlpha uses.
        QCOMPARE(map.scale, 7200);

        // Q1 2025 begins on a Wednesday and ends on a Monday.
        map = StatisticCards::heatMap(*snapshot, RangeKind::Quarter, 2, QDate(2025, 9, 30));
        // Two quarters back from the third is the first. The range keeps its true start on 1
        // January, while the cells below are aligned to whole weeks.
        QCOMPARE(map.range.start, QDate(2025, 1, 1));
        QCOMPARE(map.cells.size(), 13);
        // The first cell reaches back to the Monday before the quarter. Thirteen weeks from 30
        // December end on Sunday 30 March, which leaves 31 March outside the cells.
        QCOMPARE(map.cells.first().begin, QDate(2024, 12, 30));
        QCOMPARE(map.cells.first().end, QDate(2025, 1, 5));
        QCOMPARE(map.cells.first().minutes, 30); // 23:30-00:00 of Sunday the 5th
        QCOMPARE(map.cells.at(1).minutes, 30);   // its other half, on Monday the 6th
        // The fourth cell begins 21 days after 30 December, on Monday 20 January, the day of this
        // record.
        QCOMPARE(map.cells.at(3).recordUuids, QStringList{"jan"});
        // The total follows the range and not the cells. The cells hold 30 + 30 + 30 = 90 minutes,
        // and the 50 of 31 March bring it to 140.
        QCOMPARE(map.totalMilliseconds, (60 + 50 + 30) * 60000LL); // Monday the 31st: counted, no cell
        // Q3 2025 ends on a Tuesday: the 29th and 30th have no cell.
        map = StatisticCards::heatMap(*snapshot, RangeKind::Quarter, 0, QDate(2025, 9, 30));
        QCOMPARE(map.cells.last().end, QDate(2025, 9, 28));
        // The only focus of this quarter is on the 29th, so the total is 40 minutes although no
        // cell shows it.
        QCOMPARE(map.totalMilliseconds, 40 * 60000LL);
        QCOMPARE(map.cells.size(), 13);

        // Month: day cells; a focus over midnight is in both days.
        map = StatisticCards::heatMap(*snapshot, RangeKind::Month, 8, QDate(2025, 9, 30));
        QCOMPARE(map.range.start, QDate(2025, 1, 1));
        QCOMPARE(map.cells.size(), 31);
        QCOMPARE(map.cells.at(4).recordUuids, QStringList{"night"});
        QCOMPARE(map.cells.at(5).recordUuids, QStringList{"night"});
        // A day cell has no end date, and its label is then the plain date without the "~" that
        // week and month cells carry.
        QVERIFY(!map.cells.at(4).end);
        QCOMPARE(StatisticCards::heatCellLabel(map.cells.at(4)), QStringLiteral("1/5"));
    }

    // The table of focus days splits work exactly as the moment-by-moment
    // way does: over months with clock changes (the zone kept summer time
    // in 1986 and 1987), across midnight and the split hour, and for the
    // part of an interval that lies beyond the table.
    void focusDayTable_data() {
        QTest::addColumn<int>("split");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<int>("stepMinutes");
        QTest::addColumn<int>("lengthMinutes");
        // The step of 50 minutes does not divide an hour, so the starts drift and the cuts fall at
        // varying distances from midnight. Six months of intervals take in days when the clocks
        // change.
        QTest::newRow("1986 summer time, split 0") << 0 << QDateTime(QDate(1986, 4, 1), QTime(0, 0))
                                                   << QDateTime(QDate(1986, 10, 1), QTime(0, 0)) << 50 << 190;
        QTest::newRow("1987 summer time, split 4") << 4 << QDateTime(QDate(1987, 4, 1), QTime(0, 0))
                                                   << QDateTime(QDate(1987, 10, 1), QTime(0, 0)) << 50 << 190;
        // 2000 minutes are more than 33 hours, so an interval of this row crosses at least one day
        // boundary, and often two.
        QTest::newRow("2025, split 4, long intervals") << 4 << QDateTime(QDate(2025, 2, 20), QTime(0, 0))
                                                       << QDateTime(QDate(2025, 3, 20), QTime(0, 0)) << 35 << 2000;
    }
    // Splits the same timeline twice, once without and once with the table, and expects equal
    // results. The table may save work but must not change a number.
    void focusDayTable() {
        QFETCH(int, split);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(int, stepMinutes);
        QFETCH(int, lengthMinutes);
        // The table ends a day before the last intervals do.
        const FocusTimeTotals::FocusDayTable table(from.toMSecsSinceEpoch(), to.addDays(-1).toMSecsSinceEpoch(), split);
        const qint64 step = qint64(stepMinutes) * 60000;
        const qint64 length = qint64(lengthMinutes) * 60000;
        int checked = 0;
        // The intervals run up to the end moment while the table stops a day earlier, so the last
        // ones lie partly or wholly beyond it and need the way without a table.
        for (qint64 t = from.toMSecsSinceEpoch(); t + length <= to.toMSecsSinceEpoch(); t += step) {
            // Work fills the first third and the second half, with a pause between. At 190 minutes
            // the pause runs from 63:20 to 95:00, so a day boundary can fall in work, in the pause
            // or on neither.
            const FocusTimeline timeline{FocusProcessEntry(QStringLiteral("work"), t),
                                         FocusProcessEntry(QStringLiteral("pause"), t + length / 3),
                                         FocusProcessEntry(QStringLiteral("work"), t + length / 2),
                                         FocusProcessEntry(QStringLiteral("finish"), t + length)};
            const auto plain = FocusTimeTotals::dailyFocusTime(timeline, split, false, 0);
            const auto tabled = FocusTimeTotals::dailyFocusTime(timeline, split, false, 0, &table);
            // Compared by hand so that a failure reports the start of the interval. QFAIL leaves
            // the test, so the first difference is the one shown.
            if (plain != tabled)
                QFAIL(qPrintable(QDateTime::fromMSecsSinceEpoch(t).toString(Qt::ISODate)));
            ++checked;
        }
        // Guards against a loop that runs too few times and passes without checking much. The
        // shortest row, 28 days in steps of 35 minutes, still gives over a thousand intervals.
        QVERIFY(checked > 500);
        // A table made for another split hour is not used.
        const FocusTimeline night{FocusProcessEntry(QStringLiteral("work"), from.addSecs(3 * 3600).toMSecsSinceEpoch()),
                                  FocusProcessEntry(QStringLiteral("finish"), from.addSecs(5 * 3600).toMSecsSinceEpoch())};
        QCOMPARE(FocusTimeTotals::dailyFocusTime(night, (split + 4) % 8, false, 0, &table),
                 FocusTimeTotals::dailyFocusTime(night, (split + 4) % 8, false, 0));
    }

    // Days are counted by the date on which a record starts, and the average is the total divided
    // by those days, not by the number of records.
    void totals_data() {
        QTest::addColumn<QList<BoxData>>("records");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("average");
        QTest::newRow("none") << QList<BoxData>{} << 0 << 0 << 0;
        QTest::newRow("one of 25") << QList<BoxData>{focus("a", at(2025, 3, 14, 9), 25)} << 25 << 1 << 25;
        QTest::newRow("two on one day") << QList<BoxData>{focus("a", at(2025, 3, 14, 9), 25), focus("b", at(2025, 3, 14, 11), 25)}
                                        << 50 << 1 << 50;
        QTest::newRow("two days") << QList<BoxData>{focus("a", at(2025, 3, 14, 9), 25), focus("b", at(2025, 3, 13, 11), 25)}
                                  << 50 << 2 << 25;
        QTest::newRow("same day number, other month")
            << QList<BoxData>{focus("a", at(2025, 3, 14, 9), 25), focus("b", at(2025, 2, 14, 9), 25)} << 50 << 2 << 25;
        // The focus reaches into the 14th but counts for the 13th alone, so the average is 120 and
        // not 60.
        QTest::newRow("23:00 to 01:00") << QList<BoxData>{focus("a", at(2025, 3, 13, 23), 120)} << 120 << 1 << 120;
        // One minute apart, the first two records still start on different dates, while the second
        // and third share one. 3 minutes over 2 days make 1.5, rounded to 2.
        QTest::newRow("23:59 and the next midnight")
            << QList<BoxData>{focus("a", at(2025, 3, 13, 23, 59), 1), focus("b", at(2025, 3, 14, 0, 0), 1),
                              focus("c", at(2025, 3, 14, 23, 59), 1)}
            << 3 << 2 << 2;
        RecordSpec pomodoro;
        // Only the two work stretches count, 25 + 25 = 50. The five minutes of rest between them
        // are left out.
        pomodoro.process = {{"work", at(2025, 3, 14, 9)}, {"rest", at(2025, 3, 14, 9, 25)},
                            {"work", at(2025, 3, 14, 9, 30)}, {"finish", at(2025, 3, 14, 9, 55)}};
        // The data holds no process, but the record has a start time of its own on the 12th. That
        // gives a second day with no minutes and halves the average to 25.
        BoxData unreadable("u", QStringLiteral("focusRecord"), 1, QStringLiteral("[]"), QStringLiteral("{}"),
                           at(2025, 3, 12, 9));
        QTest::newRow("rest adds nothing; unreadable counts a day")
            << QList<BoxData>{record(pomodoro), unreadable} << 50 << 2 << 25;
    }
    void totals() {
        QFETCH(QList<BoxData>, records);
        QFETCH(int, total);
        QFETCH(int, days);
        QFETCH(int, average);
        // The temporary snapshot ends with this statement, so the result has to own its values and
        // not point into the records.
        const auto result = StatisticCards::totals(*snapshotOf(records, at(2025, 3, 14, 20)));
        // The count takes in records that cannot be read, unlike the minutes.
        QCOMPARE(result.count, records.size());
        QCOMPARE(result.totalMinutes, total);
        QCOMPARE(result.focusDays, days);
        QCOMPARE(result.averageMinutes, average);
    }

    // The window has a date to show and millisecond bounds to filter by. For a week the shown end
    // is the Monday after, the same date as toMs; for a month it is the last day, while toMs is
    // the start of the next month. One cannot be derived from the other by a fixed step.
    void recordWindow() {
        const QDate today(2025, 3, 14);
        auto week = StatisticCards::recordWindow(RangeKind::Week, 0, today);
        QCOMPARE(week.start, QDate(2025, 3, 10));
        QCOMPARE(week.shownEnd, QDate(2025, 3, 17));
        QCOMPARE(week.fromMs, at(2025, 3, 10));
        QCOMPARE(week.toMs, at(2025, 3, 17));
        auto month = StatisticCards::recordWindow(RangeKind::Month, 0, today);
        QCOMPARE(month.shownEnd, QDate(2025, 3, 31));
        QCOMPARE(month.toMs, at(2025, 4, 1));

        RecordSpec exact; // starts and ends exactly on the window's start
        exact.uuid = "exact";
        exact.process = {{"work", at(2025, 3, 10)}, {"finish", at(2025, 3, 10)}};
        RecordSpec around; // starts before, ends after
        around.uuid = "around";
        around.process = {{"work", at(2025, 3, 9, 9)}, {"finish", at(2025, 3, 18, 9)}};
        // The expected lists further down show the snapshot's order, newest start first, and not
        // the order given here.
        const auto snapshot = snapshotOf({focus("sunday", at(2025, 3, 9, 23, 30), 60), record(exact), record(around),
                                          focus("lastDay", at(2025, 3, 31, 23), 30)},
                                         at(2025, 3, 14, 20));
        // The window functions return row numbers into the snapshot's records. Turning them into
        // uuids keeps their order, so the comparisons check the order as well.
        const auto uuids = [&](const QList<int> &rows) {
            QStringList out;
            for (int row : rows)
                out << snapshot->records.at(row).uuid;
            return out;
        };
        // A record belongs to the window if its start or its end lies strictly inside. "sunday"
        // ends at 00:30 on the 10th and is in; "exact" touches just the bound, and "around" covers
        // the week with both ends outside, so they are not.
        QCOMPARE(uuids(StatisticCards::recordsInWindow(*snapshot, week)), QStringList{"sunday"});
        // This window runs from the 3rd to the 10th. "sunday" and "around" start inside it, while
        // "exact" now sits on its upper bound and stays out again.
        QCOMPARE(uuids(StatisticCards::recordsInWindow(*snapshot, StatisticCards::recordWindow(RangeKind::Week, 1, today))),
                 (QStringList{"sunday", "around"}));
        // Both ends of the month are far from "exact" and "around", so they count here although
        // the current week leaves them out.
        QCOMPARE(uuids(StatisticCards::recordsInWindow(*snapshot, month)),
                 (QStringList{"lastDay", "exact", "sunday", "around"}));
    }

    void search() {
        RecordSpec tagged;
        tagged.uuid = "tagged";
        tagged.process = {{"work", at(2025, 3, 1, 9)}, {"finish", at(2025, 3, 1, 10)}};
        // The searched word is placed in the metadata, so finding it shows that the search reaches
        // beyond the name.
        tagged.metadata = QStringLiteral("{\"note\":\"秘密\"}");
        const auto snapshot = snapshotOf({record(tagged), focus("plain", at(2024, 1, 1, 9), 30, "Secret")}, at(2025, 3, 14));
        QCOMPARE(StatisticCards::searchRecords(*snapshot, "秘密").size(), 1);
        // The result is a row number, which has to be looked up in the same snapshot that was
        // searched.
        QCOMPARE(snapshot->records.at(StatisticCards::searchRecords(*snapshot, "秘密").first()).uuid, QStringLiteral("tagged"));
        QCOMPARE(StatisticCards::searchRecords(*snapshot, "secret").size(), 0); // case-sensitive
        QCOMPARE(StatisticCards::searchRecords(*snapshot, "Secret").size(), 1);
    }
};

// The guiless main starts no graphical application, so the tests run without a display. The moc
// file is included after it because the class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestStatisticEngine)
#include "tst_statistic_engine.moc"
