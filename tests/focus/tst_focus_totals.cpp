/*
 * Checks how focus time is added up from a timeline, as one total and split by day. A timeline is
 * a list of typed entries, and an entry's period lasts until the next entry. The last entry has no
 * successor, so its period counts up to the given now, and that only if it is work and the
 * timeline is read as the live, unfinished one. The time is passed in as an argument, so these
 * tests need no clock object.
 */
#include <QDateTime>
#include <QTest>
#include <ctime>

#include "page/scene/focus/focus_time_totals.h"

namespace {
constexpr qint64 kMin = 60 * 1000;

// Builds a timeline from type and offset pairs, in the order given and without sorting, so a test
// can also pass entries that run backwards. origin moves all offsets, for example to a local
// morning for the daily sums.
FocusTimeline timelineOf(std::initializer_list<std::pair<const char *, qint64>> entries, qint64 origin = 0) {
    FocusTimeline t;
    for (const auto &[type, at] : entries)
        t.append(FocusProcessEntry(QString::fromLatin1(type), origin + at));
    return t;
}

// Reads the date and time in the local time zone in force at the call, so the same arguments give
// another value after a change of TZ.
qint64 localMs(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)).toMSecsSinceEpoch(); }
} // namespace

class TestFocusTotals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void totalTime_data() {
        QTest::addColumn<FocusTimeline>("timeline");
        QTest::addColumn<qint64>("expected");
        // 0 to 10 and 15 to 40 minutes count: 10 + 25 = 35.
        QTest::newRow("pause inside work") << timelineOf({{"work", 0}, {"pause", 10 * kMin}, {"work", 15 * kMin}, {"finish", 40 * kMin}})
                                           << 35 * kMin;
        QTest::newRow("rest not counted") << timelineOf({{"work", 0}, {"rest", 25 * kMin}, {"work", 30 * kMin}, {"finish", 55 * kMin}})
                                          << 50 * kMin;
        // The entry after the pause is a rest again, so nothing between minutes 25 and 32 counts:
        // 25 + 25 = 50.
        QTest::newRow("paused rest stays off")
            << timelineOf({{"work", 0}, {"rest", 25 * kMin}, {"pause", 27 * kMin}, {"rest", 28 * kMin}, {"work", 32 * kMin}, {"finish", 57 * kMin}})
            << 50 * kMin;
        // Every neighbouring pair with a work entry counts unless a pause or
        // a rest came first: the gap from another kind of entry to work too.
        QTest::newRow("other kinds")
            << timelineOf({{"work", 0}, {"empty", 5 * kMin}, {"work", 8 * kMin}, {"finish", 10 * kMin}}) << 10 * kMin;
        QTest::newRow("empty") << FocusTimeline() << qint64(0);
    }
    void totalTime() {
        QFETCH(FocusTimeline, timeline);
        QFETCH(qint64, expected);
        // Lies after the last entry of all rows, so a total that wrongly ran on to now would show.
        // The first row would give 95 minutes instead of 35.
        const qint64 now = 100 * kMin;
        // A stored record: the same whether or not a focus runs.
        QCOMPARE(FocusTimeTotals::currentTotalTime(timeline, true, true, now), expected);
        QCOMPARE(FocusTimeTotals::currentTotalTime(timeline, false, false, now), expected);
        // A finished timeline read as the live one: its last entry is not work.
        QCOMPARE(FocusTimeTotals::currentTotalTime(timeline, false, true, now), expected);
    }

    void liveTotalGrowsOnlyDuringWork() {
        const FocusTimeline working = timelineOf({{"work", 0}, {"rest", 25 * kMin}, {"work", 30 * kMin}});
        // 25 closed minutes plus the open work from 30 to 40 make 35; a minute later it is 36.
        QCOMPARE(FocusTimeTotals::currentTotalTime(working, false, true, 40 * kMin), 35 * kMin);
        QCOMPARE(FocusTimeTotals::currentTotalTime(working, false, true, 41 * kMin), 36 * kMin);
        // finished = true keeps the clock out (a stored record read while a
        // focus runs).
        QCOMPARE(FocusTimeTotals::currentTotalTime(working, true, true, 41 * kMin), 25 * kMin);
        // The open period is a rest, so the total stays at the 25 minutes of work however far now
        // moves.
        const FocusTimeline resting = timelineOf({{"work", 0}, {"rest", 25 * kMin}});
        QCOMPARE(FocusTimeTotals::currentTotalTime(resting, false, true, 27 * kMin), 25 * kMin);
        QCOMPARE(FocusTimeTotals::currentTotalTime(resting, false, true, 29 * kMin), 25 * kMin);
    }

    // split is the local hour at which a day begins. Time before that hour belongs to the previous
    // date.
    void dailySplit_data() {
        QTest::addColumn<int>("split");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QList<QDate>>("days");
        QTest::addColumn<QList<qint64>>("ms");
        const QDate d1(2024, 5, 6), d2(2024, 5, 7);
        QTest::newRow("23:30-00:45 split 0") << 0 << localMs(2024, 5, 6, 23, 30) << localMs(2024, 5, 7, 0, 45)
                                              << QList<QDate>{d1, d2} << QList<qint64>{30 * kMin, 45 * kMin};
        // With the day starting at 04:00, 00:45 still belongs to 6 May, so all 75 minutes go to
        // one date.
        QTest::newRow("23:30-00:45 split 4") << 4 << localMs(2024, 5, 6, 23, 30) << localMs(2024, 5, 7, 0, 45)
                                              << QList<QDate>{d1} << QList<qint64>{75 * kMin};
        // The interval crosses the 04:00 border: the hour before it goes to 6 May, the hour after
        // it to 7 May.
        QTest::newRow("03:00-05:00 split 4") << 4 << localMs(2024, 5, 7, 3, 0) << localMs(2024, 5, 7, 5, 0)
                                              << QList<QDate>{d1, d2} << QList<qint64>{60 * kMin, 60 * kMin};
        QTest::newRow("23:50-00:20 split 0") << 0 << localMs(2024, 5, 6, 23, 50) << localMs(2024, 5, 7, 0, 20)
                                              << QList<QDate>{d1, d2} << QList<qint64>{10 * kMin, 20 * kMin};
        QTest::newRow("two days over") << 0 << localMs(2024, 5, 6, 12, 0) << localMs(2024, 5, 8, 1, 0)
                                        << QList<QDate>{d1, d2, QDate(2024, 5, 8)}
                                        << QList<qint64>{12 * 60 * kMin, 24 * 60 * kMin, 60 * kMin};
    }
    void dailySplit() {
        QFETCH(int, split);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QList<QDate>, days);
        QFETCH(QList<qint64>, ms);
        FocusTimeline t;
        t.append(FocusProcessEntry(QStringLiteral("work"), from));
        t.append(FocusProcessEntry(QStringLiteral("finish"), to));
        const QMap<QDate, qint64> result = FocusTimeTotals::dailyFocusTime(t, split, false, 0);
        // QMap returns keys in ascending order and values in the order of their keys, so the
        // expected lists have to be sorted by date to line up.
        QCOMPARE(result.keys(), days);
        QCOMPARE(result.values(), ms);
    }

    void dailyFocusTimeEdges() {
        // No work at all.
        QVERIFY(FocusTimeTotals::dailyFocusTime(timelineOf({{"rest", 0}, {"finish", kMin}}), 0, true, 10 * kMin).isEmpty());
        QVERIFY(FocusTimeTotals::dailyFocusTime({}, 0, true, 10 * kMin).isEmpty());
        // Pauses split the work; an open interval counts up to now only
        // while a focus runs.
        const qint64 t0 = localMs(2024, 5, 6, 9, 0);
        const FocusTimeline t = timelineOf({{"work", 0}, {"pause", 10 * kMin}, {"work", 20 * kMin}}, t0);
        // 10 minutes up to the pause plus the open 20 to 30 make 20. With no focus running, below,
        // the open part is dropped and 10 remain.
        QCOMPARE(FocusTimeTotals::dailyFocusTime(t, 0, true, t0 + 30 * kMin).value(QDate(2024, 5, 6)), 20 * kMin);
        QCOMPARE(FocusTimeTotals::dailyFocusTime(t, 0, false, t0 + 30 * kMin).value(QDate(2024, 5, 6)), 10 * kMin);
        // An entry earlier than the one before adds nothing.
        const FocusTimeline backwards = timelineOf({{"work", 10 * kMin}, {"finish", 0}}, t0);
        // The finish lies 10 minutes before the work. The map has to be empty, not hold a date
        // with a zero or negative sum.
        QVERIFY(FocusTimeTotals::dailyFocusTime(backwards, 0, false, 0).isEmpty());
    }

    // Days are split by calendar dates, so a 23-hour day across the spring
    // clock change gets 23 hours at most.
    void dailyFocusTimeAcrossClockChange() {
        const QByteArray oldTz = qgetenv("TZ");
        // The C library reads TZ again at tzset(), so both calls have to come before the first
        // localMs().
        qputenv("TZ", "Europe/Berlin");
        tzset();
        // Clocks go from 02:00 to 03:00 on 31 March 2024.
        const qint64 from = localMs(2024, 3, 31, 0, 30);
        const qint64 to = localMs(2024, 4, 1, 0, 30);
        // From 00:30 to 00:30 the next day is 24 hours on the wall clock but 23 in real time. This
        // also confirms that the time zone change took effect.
        QCOMPARE(to - from, 23 * 60 * kMin);
        FocusTimeline t;
        t.append(FocusProcessEntry(QStringLiteral("work"), from));
        t.append(FocusProcessEntry(QStringLiteral("finish"), to));
        // Has to run while the Berlin zone is set, because the day borders are taken in local
        // time. The result holds plain dates and milliseconds, which no longer depend on the zone.
        const QMap<QDate, qint64> days = FocusTimeTotals::dailyFocusTime(t, 0, false, 0);
        qputenv("TZ", oldTz);
        tzset();
        // 23.5 hours on the wall clock from 00:30 to midnight, less the skipped hour, are 22.5
        // hours.
        QCOMPARE(days.value(QDate(2024, 3, 31)), 22 * 60 * kMin + 30 * kMin);
        QCOMPARE(days.value(QDate(2024, 4, 1)), 30 * kMin);
    }
};

QTEST_GUILESS_MAIN(TestFocusTotals)
#include "tst_focus_totals.moc"
