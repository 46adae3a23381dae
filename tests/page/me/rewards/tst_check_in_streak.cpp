// The check-in streak (TaskManager), run in Europe/Berlin so that days of
// 23 and 25 hours occur.
#include <QTest>

#include "page/setting/task_manager.h"
#include "rewards_fixture.h"

namespace {
using Json = nlohmann::ordered_json;

// The time is read in the system's local zone, which initTestCase requires to have summer time.
// The hour matters only in rows that place a check-in close to midnight; elsewhere 9:00 stands in.
QDateTime local(int y, int m, int d, int h = 9, int mi = 0) { return QDateTime(QDate(y, m, d), QTime(h, mi)); }

// The defaults, group 2 and task 1, are what the streak counts as a check-in. The time goes in as
// a string of whole seconds, the form the walk accepts; badTimeFails shows it rejecting a
// fraction.
Json entry(const QDateTime &at, int group = 2, int task = 1) {
    return Json{{"task_group_id", group}, {"task_id", task}, {"time", std::to_string(at.toSecsSinceEpoch())}};
}
} // namespace

// Lets QTest tables hold Json columns, since addColumn and QFETCH find types through the meta-type
// system. It has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(nlohmann::ordered_json)

class TestCheckInStreak : public QObject {
    Q_OBJECT
    RewardsFixture f;

private Q_SLOTS:
    void initTestCase() {
        // Checked before anything else starts: in a zone without the clock change, the spring and
        // autumn rows would pass without testing a 23 or 25 hour day.
        QCOMPARE(QDateTime(QDate(2024, 3, 31), QTime(12, 0)).offsetFromUtc(), 7200); // the zone has summer time
        f.start();
    }
    void init() { f.reset(); }

    // One page, newest first.
    void streakOverOnePage_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<Json>("page");
        QTest::addColumn<int>("streak");
        QTest::addColumn<bool>("broken");
        QTest::newRow("across a month end (leap February)")
            << QDate(2024, 3, 2)
            << Json::array({entry(local(2024, 3, 2)), entry(local(2024, 3, 1, 23, 59)), entry(local(2024, 2, 29, 0, 1)),
                            entry(local(2024, 2, 28))})
            << 4 << false;
        // The day of 23 hours: stepping back by 24 hours from just after
        // midnight would skip 31 March.
        QTest::newRow("spring forward")
            << QDate(2024, 4, 1)
            << Json::array({entry(local(2024, 4, 1, 0, 30)), entry(local(2024, 3, 31, 23, 30)),
                            entry(local(2024, 3, 30, 0, 10)), entry(local(2024, 3, 29, 22, 0))})
            << 4 << false;
        // The day of 25 hours: 24 hours before 23:55 on 27 October is 00:55 on that same day, so
        // stepping by hours would look for 27 October twice.
        QTest::newRow("fall back")
            << QDate(2024, 10, 28)
            << Json::array({entry(local(2024, 10, 28, 0, 5)), entry(local(2024, 10, 27, 23, 55)),
                            entry(local(2024, 10, 26, 0, 10))})
            << 3 << false;
        // After 28 and 27 October the walk expects the 26th. The second entry of the 27th breaks
        // the run but leaves that expectation standing, so the last entry still matches and the
        // count becomes 3.
        QTest::newRow("two check-ins on one day break the run")
            << QDate(2024, 10, 28)
            << Json::array({entry(local(2024, 10, 28, 0, 5)), entry(local(2024, 10, 27, 23, 55)),
                            entry(local(2024, 10, 27, 1, 0)), entry(local(2024, 10, 26, 2, 30))})
            << 3 << true; // the rest of the page is still compared
        // Group and task must both match: the first entry has the wrong task, the third has task 1
        // in the wrong group. Skipping both leaves 14 and 13 March.
        QTest::newRow("other tasks neither break nor count")
            << QDate(2025, 3, 14)
            << Json::array({entry(local(2025, 3, 14), 2, 2), entry(local(2025, 3, 14)), entry(local(2025, 3, 13), 1, 1),
                            entry(local(2025, 3, 13))})
            << 2 << false;
        QTest::newRow("no check-in today") << QDate(2025, 3, 14)
                                           << Json::array({entry(local(2025, 3, 13)), entry(local(2025, 3, 12))}) << 0
                                           << true;
        // After 14 March the 13th is expected; neither the 12th nor the 11th matches, so the count
        // stays at 1.
        QTest::newRow("a gap") << QDate(2025, 3, 14)
                               << Json::array({entry(local(2025, 3, 14)), entry(local(2025, 3, 12)), entry(local(2025, 3, 11))})
                               << 1 << true;
    }
    void streakOverOnePage() {
        QFETCH(QDate, today);
        QFETCH(Json, page);
        QFETCH(int, streak);
        QFETCH(bool, broken);
        CheckInStreak walk(today);
        QVERIFY(!walk.addPage(page)); // short page: the history ends here
        QCOMPARE(walk.count(), streak);
        QCOMPARE(walk.broken(), broken);
    }

    // addPage returns whether another page is wanted, which takes both ten entries and an unbroken
    // run. Here the days run from 14 back to 5 March.
    void fullPagesAskForMore() {
        CheckInStreak walk(QDate(2025, 3, 14));
        Json page = Json::array();
        for (int i = 0; i < 10; ++i)
            page.push_back(entry(local(2025, 3, 14).addDays(-i)));
        QVERIFY(walk.addPage(page));
        // A full page whose run broke asks for nothing more.
        CheckInStreak brokenWalk(QDate(2025, 3, 14));
        // Index 5 held 9 March. The five entries before it, 14 to 10 March, count; the later ones
        // no longer match the day expected.
        page[5] = entry(local(2025, 3, 1));
        QVERIFY(!brokenWalk.addPage(page));
        QCOMPARE(brokenWalk.count(), 5);
    }

    // The walk is strict about times while fromJson, with true as its second argument, is lenient:
    // the same entry throws in one and gives 1741939200500 ms in the other.
    void badTimeFails() {
        CheckInStreak walk(QDate(2025, 3, 14));
        Json page = Json::array({Json{{"task_group_id", 2}, {"task_id", 1}, {"time", "1741939200.5"}}});
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, walk.addPage(page));
        // The task page accepts fractions, rounded to whole milliseconds.
        QCOMPARE(TaskHistoryEntry::fromJson(page[0], true).timeMs, 1741939200500LL);
        QCOMPARE(TaskHistoryEntry::fromJson(Json{{"task_group_id", 2}, {"task_id", 1}, {"time", "12.5"}}, true).timeMs, 12500LL);
    }

    // Against the server: ten check-ins up to today fill the first page, the
    // second page starts at 10 and holds one from 12 days ago.
    void pagesFromTheServer() {
        f.signIn();
        const QDateTime now = f.clock.now();
        // This entry falls on 2 March, while the ten below cover 5 to 14 March. The second page is
        // therefore read but adds nothing, and the streak stays 10.
        f.addCheckIn(now.addDays(-12));
        for (int i = 9; i >= 0; --i)
            f.addCheckIn(now.addDays(-i));
        QCOMPARE(f.drive(TaskManager::loadContinuousCheckInDays()), 10);
        QCOMPARE(f.count(QStringLiteral("/task/get_history")), 2);
        QCOMPARE(f.query(QStringLiteral("/task/get_history"), "start", 1), QStringLiteral("10"));
        QCOMPARE(f.query(QStringLiteral("/task/get_history"), "max_count", 1), QStringLiteral("10"));
    }

    // A failed request must surface as an exception, not as a streak of 0 that a caller would take
    // for a real answer. driveException returns a null string if the task ends any other way.
    void failedHistoryFails() {
        f.signIn();
        f.server.failNext(QStringLiteral("/task/get_history"), 500);
        QVERIFY(!f.driveException<std::runtime_error>(TaskManager::loadContinuousCheckInDays()).isNull());
    }
};

QTEST_MAIN(TestCheckInStreak)
#include "tst_check_in_streak.moc"
