// The reward pages' flows against the fake server: the backpack and its
// history, the task page, the check-in card, the admin grant, the item
// sheet, the currency chip and the bulb shop.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "../../../store/store_test_support.h"
#include "app_globals.h"
#include "page/me/rewards/admin_panel_state.h"
#include "page/me/rewards/backpack_page_state.h"
#include "page/me/rewards/check_in_card_state.h"
#include "page/me/rewards/item_counter_state.h"
#include "page/me/rewards/item_detail_sheet_state.h"
#include "page/me/rewards/store_page_state.h"
#include "page/me/rewards/task_page_state.h"
#include "page/schedule/store/box_data.h"
#include "page/setting/task_manager.h"
#include "rewards_fixture.h"

namespace {
using Json = nlohmann::ordered_json;

// Builds a catalogue entry with just the fields these tests look at. A config holding "hidden"
// keeps the item off the backpack page, as backpackGroupsByCategoryName shows.
ItemInfo info(int id, const CategoryInfo &category, const QString &name, QStringList config = {}, int star = 1) {
    ItemInfo i;
    i.id = id;
    i.category = category;
    i.name = name;
    i.config = std::move(config);
    i.star = star;
    return i;
}

// Keeps the order of the items, so comparing the result checks both which items are there and how
// they are sorted.
QStringList itemIds(const QList<Item> &items) {
    QStringList ids;
    for (const Item &item : items)
        ids << QString::number(item.id);
    return ids;
}
} // namespace

// One fixture serves the whole class, so the database, server and app-wide managers outlive each
// test. Tests change them freely and rely on init to put back the fixture's state and the
// catalogue before the next test or data row.
class TestRewardFlows : public QObject {
    Q_OBJECT
    RewardsFixture f;
    // Copies of the catalogue taken right after start. reset does not touch the catalogue, so
    // without these copies a test that replaces it would leave later tests without items such as
    // 15.
    QMap<int, CategoryInfo> loadedCategories;
    QMap<int, ItemInfo> loadedItems;

    // A stored focus record with `minutes` of work ending now.
    void focusToday(int minutes) {
        // Times come from the fake clock, the same one the app code sees. With the clock at 10:30,
        // 35 minutes gives a record from 09:55 to 10:30; more than 630 minutes would begin on the
        // previous day.
        const qint64 end = f.clock.nowMs();
        const qint64 start = end - qint64(minutes) * 60000;
        // The process list is nested as text: it is dumped to a string first and that string
        // becomes a value inside data, which is then dumped as well. Storing it as a plain array
        // would change the record's format.
        const Json process = Json::array({Json{{"type", "work"}, {"time", start}}, Json{{"type", "finish"}, {"time", end}}});
        const Json data{{"name", "阅读"}, {"data", Json{{"focusProcess", process.dump()}}}};
        BoxData record(QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("focusRecord"), end,
                       QString::fromStdString(data.dump()));
        // The start is set on the record itself too, beside the times inside the process list, and
        // both must agree.
        record.startTime = start;
        Tests::waitFor(BoxDataTool::set(record));
    }

private Q_SLOTS:
    void initTestCase() {
        f.start();
        loadedCategories = f.backpack()->categoryInfo();
        loadedItems = f.backpack()->itemInfo();
    }
    // Runs before each data row as well as each plain test. The catalogue goes back after reset,
    // so a test starts from the loaded one even if the previous test failed halfway.
    void init() {
        f.reset();
        f.backpack()->setCatalogue(loadedCategories, loadedItems);
    }

    // ---- Backpack --------------------------------------------------------------

    void backpackGroupsByCategoryName() {
        // Grouping goes by the category's name, not its id: items 17 and 18 have categories 1 and
        // 3, both with the same name, and land in one group. The tools category gets no group
        // because its sole item in the backpack is hidden.
        const CategoryInfo money{1, QStringLiteral("货币"), {}};
        const CategoryInfo cash{3, QStringLiteral("货币"), {}}; // same name, other id
        const CategoryInfo tools{2, QStringLiteral("道具"), {}};
        // Item 77 is left out on purpose, so that the reply below contains something the catalogue
        // does not know.
        f.backpack()->setCatalogue({{1, money}, {2, tools}, {3, cash}},
                                   {{17, info(17, money, QStringLiteral("灯泡"))},
                                    {18, info(18, cash, QStringLiteral("经验"))},
                                    {5, info(5, tools, QStringLiteral("藏品"), {QStringLiteral("hidden")})}});
        f.signIn();
        // Set after signIn, so the backpack read that belongs to the login gets the seeded answer
        // and the page's own load gets this one.
        f.api.overrideReply(QStringLiteral("/backpack/get_backpack"),
                            Json{{"code", 200},
                                 {"backpack", Json::array({Json{{"item_type", 17}, {"count", 120}, {"expires", "-1"}, {"data", "{}"}},
                                                           Json{{"item_type", 18}, {"count", 3000}, {"data", "{}"}},
                                                           Json{{"item_type", 5}, {"count", 1}, {"expires", "-1"}, {"data", "{}"}},
                                                           Json{{"item_type", 77}, {"count", 2}, {"expires", "-1"}, {"data", "{}"}}})}});
        BackpackPageState page;
        Tests::waitFor(page.load());
        // Four entries come in and one group of two comes out. Filtering is a matter of display
        // alone: the account keeps all four, as the last check shows.
        QCOMPARE(page.itemsByCategory().size(), 1);
        QCOMPARE(page.itemsByCategory().at(0).name, QStringLiteral("货币"));
        QCOMPARE(itemIds(page.itemsByCategory().at(0).items), (QStringList{"17", "18"}));
        QCOMPARE(page.itemsByCategory().at(0).items.at(1).amount, 3000);
        QCOMPARE(page.itemsByCategory().at(0).items.at(1).expire, -1); // no "expires": never expires
        // The hidden and the unknown item still reach the user's items.
        QCOMPARE(itemIds(f.accounts()->user()->items()), (QStringList{"17", "18", "5", "77"}));
    }

    // Sign-in and the backpack page read one backpack alike: an entry with
    // no expiry is an item that never expires, and the entries after it
    // are read too.
    void backpackWithoutExpiryReadAlikeAtSignIn() {
        const Json reply{{"code", 200},
                         {"backpack", Json::array({Json{{"item_type", 18}, {"count", 3000}, {"data", "{}"}},
                                                   Json{{"item_type", 17}, {"count", 120}, {"expires", "-1"}, {"data", "{}"}},
                                                   Json{{"item_type", 5}, {"count", 1}, {"expires", "86400"}, {"data", "{}"}}})}};
        // Set before signIn, unlike in the test above, because here the login's own read has to
        // receive this reply too.
        f.api.overrideReply(QStringLiteral("/backpack/get_backpack"), reply, 2);
        f.signIn();
        // The login fills in the items on its own, some time after signIn returns, so this has to
        // poll. Taking the copy earlier could catch the list before this reply was applied.
        QTRY_COMPARE(itemIds(f.accounts()->user()->items()), (QStringList{"18", "17", "5"}));
        const QList<Item> atSignIn = f.accounts()->user()->items();
        QCOMPARE(atSignIn.at(0).expire, -1);
        QCOMPARE(atSignIn.at(2).expire, 86400);
        BackpackPageState page;
        Tests::waitFor(page.load());
        // Compares whole items, not just ids, so a difference in amount or expiry between the two
        // ways of reading would show here.
        QCOMPARE(f.accounts()->user()->items(), atSignIn);
        QCOMPARE(Item::fromBackpackEntry(reply["backpack"][0]), atSignIn.at(0));
    }

    // The refusal is carried by the code inside the reply body. The page must show no groups and
    // one toast, yet leave the account's items as they were: a failed load is not an empty
    // backpack.
    void backpackRefusal() {
        f.signIn();
        const QList<Item> before = f.accounts()->user()->items();
        f.api.overrideReply(QStringLiteral("/backpack/get_backpack"), Json{{"code", 500}, {"message", "busy"}});
        BackpackPageState page;
        Tests::waitFor(page.load());
        QVERIFY(page.itemsByCategory().isEmpty());
        QCOMPARE(f.toastTexts(), QStringList{QStringLiteral("网络异常")});
        QCOMPARE(f.accounts()->user()->items(), before);
    }

    void backpackHistoryPages() {
        f.signIn();
        // The pointer leads to the fake server's own account, so changes made through it are what
        // the next request returns. No reply override is needed, and paging by start works as
        // usual.
        FakeApi::Account *account = f.api.account(1);
        account->backpackHistory = Json::array();
        for (int i = 0; i < 12; ++i)
            account->backpackHistory.push_back(Json{{"item_type", 17}, {"count", i == 0 ? -3 : 5}, {"time", "1700000000.5"}});
        // Replaces the second entry with an item outside the catalogue. It must still get a row,
        // under a fallback name, or the row count would drift from the start offset sent to the
        // server.
        account->backpackHistory[1] = Json{{"item_type", 999}, {"count", 2}, {"time", "1700000000"}};
        BackpackHistoryModel model;
        // Watches the model's signals from here on, so it is created before the first load. A row
        // insertion announced wrongly fails the test even when the final rows are right.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Tests::waitFor(model.loadMore());
        QCOMPARE(model.rowCount(), 10);
        QVERIFY(!model.exhausted());
        // The sign of the count picks the separator and the number is shown without it: -3 becomes
        // "- 3" and 5 becomes "+ 5".
        QCOMPARE(model.rows().at(0).title, QStringLiteral("灯泡 - 3"));
        QCOMPARE(model.rows().at(1).title, QStringLiteral("未知物品 + 2"));
        QCOMPARE(model.rows().at(2).title, QStringLiteral("灯泡 + 5"));
        QCOMPARE(model.rows().at(0).timeMs, 1700000000500LL);
        QCOMPARE(model.rows().at(0).subtitle, QDateTime::fromMSecsSinceEpoch(1700000000500LL).toString("yyyy-MM-dd HH:mm:ss"));
        // Twelve entries make a full page of 10 and a rest of 2. The short second page is what
        // tells the model that the history has ended.
        Tests::waitFor(model.loadMore());
        QCOMPARE(model.rowCount(), 12);
        QVERIFY(model.exhausted());
        QCOMPARE(f.query(QStringLiteral("/backpack/history"), "start"), QStringLiteral("10"));
        Tests::waitFor(model.loadMore()); // the history has ended: nothing more is asked
        QCOMPARE(f.count(QStringLiteral("/backpack/history")), 2);
    }

    // The delay keeps the first request open while the second call arrives. Without the guard on
    // loading, both would ask for the same start and the rows would appear twice.
    void historyPageOnItsWayIsWaitedFor() {
        f.signIn();
        f.server.delayNext(QStringLiteral("/backpack/history"), 200);
        BackpackHistoryModel model;
        model.requestMore();
        model.requestMore(); // still on its way: not asked twice
        QTRY_VERIFY(!model.loading());
        QCOMPARE(f.count(QStringLiteral("/backpack/history")), 1);
    }

    // ---- Task page -------------------------------------------------------------

    void taskPageStatusAndProgress() {
        f.signIn();
        // The task history counts in seconds and the clock in milliseconds, hence the division.
        const qint64 now = f.clock.nowMs() / 1000;
        f.api.addTaskHistory(1, 1, 1, now);
        f.api.addTaskHistory(1, 1, 3, now);
        TaskPageState page;
        // The two checks that follow run before the event loop turns, so they see the seeded state
        // and no reply. This proves the page has groups to draw at once.
        page.start(); // seeds, then refreshes without claiming
        QCOMPARE(page.groups().size(), 2);
        QCOMPARE(page.groups().at(0).toMap().value("doneCount").toInt(), 0); // seeded as not done
        QTRY_COMPARE(page.groups().at(0).toMap().value("doneCount").toInt(), 2);
        const QVariantMap daily = page.groups().at(0).toMap();
        QCOMPARE(daily.value("progressText").toString(), QStringLiteral("已完成 2 / 4 "));
        // Tasks 1 and 3 were recorded, so places 0 and 2 are lit. Marking the first doneCount
        // places instead would light 0 and 1.
        QCOMPARE(daily.value("pointsDone").toList(), (QVariantList{true, false, true, false}));
        QVERIFY(daily.value("showProgress").toBool());
        QVERIFY(!page.groups().at(1).toMap().value("showProgress").toBool()); // no "show_progress"
        QCOMPARE(f.count(QStringLiteral("/task/update_status")), 0);           // opening claims nothing
        QVERIFY(!f.toastTexts().contains(QStringLiteral("已刷新任务状态")));
        // An argument without a match, such as 7, gives an empty list and no error.
        QCOMPARE(page.dailyPointRewards(1).size(), 2);
        QVERIFY(page.dailyPointRewards(7).isEmpty());
    }

    void taskLookups_data() {
        QTest::addColumn<Json>("status");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("done");
        // The order 1, 3, 2 is deliberate. A position stands for the task id position + 1:
        // position 1 means task 2, which is undone, while reading the list by index would find
        // task 3, which is done.
        const Json list = Json::array({Json{{"task_id", 1}, {"status", "done"}}, Json{{"task_id", 3}, {"status", "done"}},
                                       Json{{"task_id", 2}, {"status", "undone"}}});
        QTest::newRow("done") << list << 0 << true;
        QTest::newRow("undone") << list << 1 << false;
        QTest::newRow("third") << list << 2 << true;
        QTest::newRow("no entry") << list << 3 << false;
        // A null value stands for a status that has not arrived yet; it must read as not done and
        // must not throw.
        QTest::newRow("no list") << Json() << 0 << false;
    }
    void taskLookups() {
        QFETCH(Json, status);
        QFETCH(int, position);
        QFETCH(bool, done);
        QCOMPARE(TaskPageState::isTaskDone(status, position), done);
    }

    void refreshButtonClaimsThenReloads() {
        TemporaryItemStore store;
        f.signIn();
        focusToday(35);
        TaskPageState page;
        // Needs drive and not a plain wait: the refresh pauses between claims on the fake clock,
        // which moves only when a test advances it.
        f.drive(page.refreshAndWait(true));
        // 35 minutes of focus pass two thresholds, so two claims go out. The two status requests
        // are one for each group.
        QCOMPARE(f.count(QStringLiteral("/task/update_status")), 2); // 10 and 30 minutes
        QCOMPARE(f.count(QStringLiteral("/task/get_status")), 2);
        QCOMPARE(f.toastTexts().count(QStringLiteral("已刷新任务状态")), 1);
        QCOMPARE(page.groups().at(0).toMap().value("doneCount").toInt(), 2);
        // The claims ran before the states were asked.
        QVERIFY(f.server.requestsTo(QStringLiteral("/task/update_status")).last().atMs <=
                f.server.requestsTo(QStringLiteral("/task/get_status")).first().atMs);
    }

    // 12 minutes reach just the 10 minute task, so a single claim is sent and fails. The refresh
    // then stops before asking for states, and the failure does not leave refreshAndWait as an
    // exception.
    void failedClaimEndsTheRefresh() {
        TemporaryItemStore store;
        f.signIn();
        focusToday(12);
        f.server.failNext(QStringLiteral("/task/update_status"), 500);
        TaskPageState page;
        f.drive(page.refreshAndWait(true));
        QCOMPARE(f.count(QStringLiteral("/task/get_status")), 0);
    }

    // One group's failure must not hold back the other: both are asked, though the first request
    // fails. The success toast is withheld because not every group was refreshed.
    void failedStatusKeepsTheGroupAndSaysNothing() {
        TemporaryItemStore store;
        f.signIn();
        f.server.failNext(QStringLiteral("/task/get_status"), 500);
        TaskPageState page;
        f.drive(page.refreshAndWait(true));
        QCOMPARE(f.count(QStringLiteral("/task/get_status")), 2);
        QVERIFY(!f.toastTexts().contains(QStringLiteral("已刷新任务状态")));
    }

    void taskHistoryNamesTasks() {
        f.signIn();
        FakeApi::Account *account = f.api.account(1);
        // The first entry names a known task and has a fractional time, 12.5 s giving 12500 ms.
        // The second has a group the app does not know: it keeps its row with a fallback title,
        // and the failed lookup raises the single toast checked below.
        account->taskHistory = Json::array({Json{{"task_group_id", 1}, {"task_id", 2}, {"time", "12.5"}},
                                            Json{{"task_group_id", 9}, {"task_id", 1}, {"time", "1741939200"}}});
        TaskHistoryModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Tests::waitFor(model.loadMore());
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.rows().at(0).title, QStringLiteral("专注 30 分钟"));
        QCOMPARE(model.rows().at(0).timeMs, 12500LL);
        QCOMPARE(model.rows().at(1).title, QStringLiteral("未知任务"));
        QCOMPARE(f.toastTexts(), QStringList{QStringLiteral("任务不存在")});
        QVERIFY(model.exhausted());
    }

    // ---- Check-in card ---------------------------------------------------------

    void checkInAlreadyDoneHides() {
        // Today's check-in is already in the history, so the tap must read the state and the
        // streak without sending a claim, and go straight to state 2.
        f.signIn();
        const QDateTime now = f.clock.now();
        f.addCheckIn(now.addDays(-1));
        f.addCheckIn(now);
        CheckInCardState card;
        f.drive(card.tapAndWait());
        QCOMPARE(card.checkInState(), 2);
        QCOMPARE(card.continuousCheckInDays(), 2);
        QCOMPARE(card.firstLine(), QStringLiteral("今日已签到"));
        QCOMPARE(card.secondLine(), QStringLiteral("连续签到 2 天"));
        QCOMPARE(f.count(QStringLiteral("/task/update_status")), 0);
        const QString before = f.settings()->get(QStringLiteral("lastCheckInTime"));
        // Hiding runs in three stages on the fake clock: after hideDelayMs the card is hiding, one
        // stepMs later it is collapsed, and after another stepMs the time is saved. Each advance
        // must stay separate to see the stages apart.
        f.clock.advance(CheckInCardState::hideDelayMs);
        QVERIFY(card.hiding());
        QVERIFY(!card.collapsed());
        f.clock.advance(CheckInCardState::stepMs);
        QVERIFY(card.collapsed());
        // Still the old value: the time is saved only once the card has finished collapsing.
        QCOMPARE(f.settings()->get(QStringLiteral("lastCheckInTime")), before);
        f.clock.advance(CheckInCardState::stepMs);
        // Written during this last step, with the time it was written at.
        const qint64 written = f.settings()->get(QStringLiteral("lastCheckInTime")).toLongLong();
        QVERIFY(written > f.clock.nowMs() - CheckInCardState::stepMs && written <= f.clock.nowMs());
        // Feeds the saved value back into isDue, closing the loop: what the card writes must be
        // what keeps it away for the rest of the day.
        QVERIFY(!CheckInCardState::isDue(true, QStringLiteral("false"), f.settings()->get(QStringLiteral("lastCheckInTime")),
                                         f.clock.now().date()));
        card.tap(); // state 2: a tap does nothing
        QCOMPARE(f.count(QStringLiteral("/task/get_status")), 1);
    }

    void checkInReachesAMilestone() {
        f.signIn();
        const QDateTime now = f.clock.now();
        // Six days, 8 to 13 March, without today. The tap adds the seventh, so the streak shown
        // must include the check-in just made.
        for (int i = 6; i >= 1; --i)
            f.addCheckIn(now.addDays(-i));
        CheckInCardState card;
        QCOMPARE(card.firstLine(), QStringLiteral("签到"));
        QCOMPARE(card.secondLine(), QStringLiteral("2025年03月14日"));
        f.drive(card.tapAndWait());
        QCOMPARE(card.checkInState(), 1);
        QCOMPARE(card.continuousCheckInDays(), 7);
        QVERIFY(card.reachedMilestone());
        // Polled because the milestone claim may still be on its way when tapAndWait ends. The
        // order matters as well: task 1 is the check-in and task 2 the reward for 7 days, which
        // depends on it.
        QTRY_COMPARE(f.count(QStringLiteral("/task/update_status")), 2);
        QCOMPARE(f.query(QStringLiteral("/task/update_status"), "task_id", 0), QStringLiteral("1"));
        QCOMPARE(f.query(QStringLiteral("/task/update_status"), "task_id", 1), QStringLiteral("2"));
        // The card adds up what both claims bring, 5 + 7 = 12, and the first line changes from its
        // label to that sum.
        QTRY_COMPARE(card.receivedBulbs(), 5 + 7);
        QCOMPARE(card.firstLine(), QStringLiteral("+ 12"));
    }

    // Only an exact streak counts: 7 gives task 2 but 8 gives 0, which means no milestone. A
    // lookup by "at least" would claim the same reward again on each following day.
    void milestoneTasks_data() {
        QTest::addColumn<int>("streak");
        QTest::addColumn<int>("task");
        QTest::newRow("7") << 7 << 2;
        QTest::newRow("8") << 8 << 0;
        QTest::newRow("31") << 31 << 4;
        QTest::newRow("365") << 365 << 12;
        QTest::newRow("0") << 0 << 0;
    }
    void milestoneTasks() {
        QFETCH(int, streak);
        QFETCH(int, task);
        QCOMPARE(TaskManager::milestoneTaskId(streak), task);
    }

    // The status of task 1 is read wherever it stands in the reply.
    void checkInReadsTheCheckInTask() {
        f.signIn();
        // Task 2 comes first and is done. Code that read the first entry would take the check-in
        // as done, go to state 2 and claim nothing.
        f.api.overrideReply(QStringLiteral("/task/get_status"),
                            Json{{"tasks", Json::array({Json{{"task_id", 2}, {"status", "done"}},
                                                        Json{{"task_id", 1}, {"status", "undone"}}})}});
        CheckInCardState card;
        f.drive(card.tapAndWait());
        QCOMPARE(card.checkInState(), 1);
        QCOMPARE(f.query(QStringLiteral("/task/update_status"), "task_id", 0), QStringLiteral("1"));
    }

    // A check-in the server does not grant still claims the milestone the
    // streak stands on (the server decides on that claim); the card shows
    // the milestone, stays in its first state and can be tapped again.
    void refusedCheckInStillClaimsTheMilestone() {
        f.signIn();
        const QDateTime now = f.clock.now();
        // The history and the forced status disagree on purpose: the server has today's check-in,
        // while the reply says it is undone. That makes the card send a claim which the server
        // then turns down.
        for (int i = 6; i >= 0; --i)
            f.addCheckIn(now.addDays(-i)); // 7 days, today included
        f.api.overrideReply(QStringLiteral("/task/get_status"),
                            Json{{"tasks", Json::array({Json{{"task_id", 1}, {"status", "undone"}}})}});
        CheckInCardState card;
        f.drive(card.tapAndWait());
        // The check-in, answered "already done", then the 7-day milestone.
        QTRY_COMPARE(f.count(QStringLiteral("/task/update_status")), 2);
        QCOMPARE(f.query(QStringLiteral("/task/update_status"), "task_id", 0), QStringLiteral("1"));
        QCOMPARE(f.query(QStringLiteral("/task/update_status"), "task_id", 1), QStringLiteral("2"));
        QCOMPARE(card.checkInState(), 0);
        QVERIFY(card.reachedMilestone());
        // State 0 starts no hiding, so even well past the delay the card stays in place for
        // another tap.
        f.clock.advance(CheckInCardState::hideDelayMs + 1000);
        QVERIFY(!card.hiding());
    }

    // With no entry for task 1 the check-in is neither done nor undone. The card must not guess:
    // it keeps state 0 and sends no claim.
    void unknownStatusChangesNothing() {
        f.signIn();
        f.api.overrideReply(QStringLiteral("/task/get_status"), Json{{"tasks", Json::array()}});
        CheckInCardState card;
        f.drive(card.tapAndWait());
        QCOMPARE(card.checkInState(), 0);
        QCOMPARE(f.count(QStringLiteral("/task/update_status")), 0);
    }

    void cardIsDue_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("hide");
        QTest::addColumn<QDateTime>("last");
        QTest::addColumn<bool>("due");
        // Just after midnight, so that 600 seconds earlier is 23:55 on 13 March. That row is due
        // although only ten minutes have passed, because the calendar day decides and not the time
        // elapsed.
        const QDateTime today(QDate(2025, 3, 14), QTime(0, 5));
        QTest::newRow("never checked in") << true << "false" << QDateTime::fromMSecsSinceEpoch(0) << true;
        QTest::newRow("yesterday late") << true << "false" << today.addSecs(-600) << true;
        QTest::newRow("today") << true << "false" << today << false;
        QTest::newRow("hidden by the user") << true << "true" << QDateTime::fromMSecsSinceEpoch(0) << false;
        QTest::newRow("signed out") << false << "false" << QDateTime::fromMSecsSinceEpoch(0) << false;
    }
    void cardIsDue() {
        QFETCH(bool, signedIn);
        QFETCH(QString, hide);
        QFETCH(QDateTime, last);
        QFETCH(bool, due);
        // The last time is passed as text in milliseconds, the way the setting stores it; "0"
        // therefore stands for no check-in so far. The hide flag is text too.
        QCOMPARE(CheckInCardState::isDue(signedIn, hide, QString::number(last.toMSecsSinceEpoch()), QDate(2025, 3, 14)), due);
    }

    // ---- Admin panel -----------------------------------------------------------

    void adminGrant_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("bulbsAfter");
        QTest::newRow("the server refuses a user") << "token-user-1" << "1" << "发放失败" << 120;
        QTest::newRow("an admin grants") << "token-dev-2" << "1" << "发放成功" << 120 + 30;
    }
    void adminGrant() {
        QFETCH(QString, token);
        QFETCH(QString, userId);
        QFETCH(QString, toast);
        QFETCH(int, bulbsAfter);
        f.signIn(token);
        AdminPanelState admin;
        Tests::waitFor(admin.grantAndWait(userId, QStringLiteral("17"), QStringLiteral("30")));
        QCOMPARE(f.toastTexts(), QStringList{toast});
        // Checked in the refused row too: the request does go out with the typed values, and it is
        // the server that refuses.
        QCOMPARE(f.query(QStringLiteral("/backpack/add"), "user"), userId);
        QCOMPARE(f.query(QStringLiteral("/backpack/add"), "item_type"), QStringLiteral("17"));
        QCOMPARE(f.query(QStringLiteral("/backpack/add"), "count"), QStringLiteral("30"));
        // Adds up all entries of item 17 on the server's side, so the test holds whether a grant
        // raises an existing entry or adds a new one.
        int bulbs = 0;
        for (const auto &entry : f.api.account(1)->backpack)
            if (entry.itemType == 17)
                bulbs += entry.count;
        QCOMPARE(bulbs, bulbsAfter);
    }

    // Each row spoils one field and keeps the other two valid, so no check can hide behind
    // another. "1.5" is a number but not a whole one, and the last count is empty.
    void adminGrantNeedsNumbers_data() {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<QString>("count");
        QTest::newRow("user id") << "abc" << "17" << "1";
        QTest::newRow("item id") << "1" << "1.5" << "1";
        QTest::newRow("count") << "1" << "17" << "";
    }
    void adminGrantNeedsNumbers() {
        QFETCH(QString, userId);
        QFETCH(QString, itemId);
        QFETCH(QString, count);
        f.signIn(QStringLiteral("token-dev-2"));
        AdminPanelState admin;
        admin.grant(userId, itemId, count); // closes the sheet, sends nothing
        QCOMPARE(f.ui.pops, 1);
        // The same input through the awaitable form, which reports the bad value as an exception,
        // whereas grant swallows it after closing the sheet.
        QVERIFY(!Tests::waitForException<std::invalid_argument>(admin.grantAndWait(userId, itemId, count)).isNull());
        // Gives a request sent by mistake time to arrive; counting at once would miss it.
        QTest::qWait(20);
        QCOMPARE(f.count(QStringLiteral("/backpack/add")), 0);
    }

    // ---- Item sheet, chip and shop -----------------------------------------------

    void itemSheetSignedOutAsksNothing() {
        // Name, category and usability come from the catalogue and need no account. Only the owned
        // amount does, and it stays 0 when signed out.
        ItemDetailSheetState sheet;
        sheet.setItemId(15);
        sheet.start();
        QTest::qWait(50);
        QCOMPARE(f.count(QStringLiteral("/backpack/get_backpack_item")), 0);
        QCOMPARE(sheet.ownedAmount(), 0);
        QVERIFY(sheet.usable());
        QCOMPARE(sheet.name(), QStringLiteral("补签卡"));
        QCOMPARE(sheet.categoryName(), QStringLiteral("道具"));
    }

    void itemSheetUses() {
        f.signIn();
        ItemDetailSheetState sheet;
        sheet.setItemId(15);
        QSignalSpy closes(&sheet, &ItemDetailSheetState::closeRequested);
        sheet.start();
        QTRY_COMPARE(sheet.ownedAmount(), 1);
        sheet.use();
        // Checked without waiting: the sheet asks to be closed as soon as use is called, before
        // the server has answered. The toast follows later and so is polled.
        QCOMPARE(closes.size(), 1);
        QTRY_COMPARE(f.toastTexts(), QStringList{QStringLiteral("使用成功")});
        QCOMPARE(f.query(QStringLiteral("/backpack/use"), "item_type"), QStringLiteral("15"));
        QTRY_COMPARE(f.count(QStringLiteral("/account/profile/get")), 1); // the account is read again

        ItemDetailSheetState other;
        other.setItemId(17);
        other.use(); // usable or not, only item 15 is used by the app
        QCOMPARE(f.toastTexts().last(), QStringLiteral("请更新到更新版本以使用该物品"));
        QCOMPARE(f.count(QStringLiteral("/backpack/use")), 1);
    }

    void itemSheetOpensOnlyForKnownItems() {
        // The lookup happens before the dialog is opened, so an unknown id gives a toast and no
        // dialog request at all.
        f.backpack()->showItemDetailDialog(999);
        QCOMPARE(f.toastTexts(), QStringList{QStringLiteral("未找到该物品")});
        QVERIFY(f.ui.ofKind(QStringLiteral("custom")).isEmpty());
        // The extra map travels to the dialog as "buyMap" in its options, which is how a shop
        // entry hands over its price.
        f.backpack()->showItemDetailDialog(17, QVariantMap{{QStringLiteral("price"), 300}});
        const auto opened = f.ui.ofKind(QStringLiteral("custom"));
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.first().title.endsWith(QStringLiteral("/ItemDetailDialog.qml")));
        QCOMPARE(opened.first().options.toMap().value("buyMap").toMap().value("price").toInt(), 300);
    }

    void counterChip() {
        // Signed out, the chip settles on "-" at once, with no loading state that would have
        // nothing to end it.
        ItemCounterState signedOut;
        signedOut.start();
        QCOMPARE(signedOut.countText(), QStringLiteral("-"));
        QVERIFY(!signedOut.isLoading());
        QCOMPARE(f.count(QStringLiteral("/backpack/get_backpack_item")), 0);

        f.signIn();
        ItemCounterState bulbs;
        bulbs.start();
        // Read before the event loop turns: loading has to be set inside start, so that the chip
        // does not show a stale text first.
        QVERIFY(bulbs.isLoading());
        QTRY_COMPARE_WITH_TIMEOUT(bulbs.countText(), QStringLiteral("120"), 15000);
        QCOMPARE(f.query(QStringLiteral("/backpack/get_backpack_item"), "item_type"), QStringLiteral("17"));

        f.api.overrideReply(QStringLiteral("/backpack/get_backpack_item"), Json{{"code", 500}});
        ItemCounterState refused;
        refused.start();
        QTRY_VERIFY(!refused.isLoading());
        QCOMPARE(refused.countText(), QStringLiteral("-"));
        // Exactly one toast in the whole test, so the signed-out chip and the successful one said
        // nothing.
        QCOMPARE(f.toastTexts(), QStringList{QStringLiteral("获取失败")});
    }

    void shopSections() {
        // The sample mixes a good section with one whose icon is not a number, and a price given
        // as a number with one given as text. The bad section is dropped alone; the price is shown
        // alike in both forms.
        const QVariantList shop{
            QVariantMap{{"icon", "59596"}, {"name", "道具"},
                        {"items", QVariantList{QVariantMap{{"item_id", 15}, {"count", 1}, {"currency", 17}, {"price", 300}},
                                               QVariantMap{{"item_id", 999}, {"count", 2}, {"currency", 17}, {"price", "50"}}}}},
            QVariantMap{{"icon", "star"}, {"name", "坏的"}, {"items", QVariantList{}}}};
        const QVariantList sections = StorePageState::readSections(shop);
        QCOMPARE(sections.size(), 1); // an icon that is no decimal code point cannot be drawn
        const QVariantList items = sections.first().toMap().value("items").toList();
        QCOMPARE(items.at(0).toMap().value("name").toString(), QStringLiteral("补签卡"));
        QCOMPARE(items.at(0).toMap().value("priceText").toString(), QStringLiteral("300"));
        // An unknown item keeps its place in the section. Leaving it out would shift the indices
        // that openEntry uses.
        QCOMPARE(items.at(1).toMap().value("name").toString(), QStringLiteral("未知物品"));
        QCOMPARE(items.at(1).toMap().value("priceText").toString(), QStringLiteral("50"));
        QCOMPARE(sections.first().toMap().value("icon").toString(), QString(QChar(59596)));

        // Set before the page state is created, as that state reads the app's own list and not the
        // local variable.
        Tests::setAppBulbShopList(shop);
        StorePageState store;
        store.openEntry(0, 1); // not in the catalogue
        QCOMPARE(f.toastTexts(), QStringList{QStringLiteral("未找到该物品")});
        store.openEntry(0, 0);
        QCOMPARE(f.ui.ofKind(QStringLiteral("custom")).size(), 1);
        // Only one section survived, so 0 is the only valid index; a larger one is ignored, not
        // clamped or stored.
        store.setSelectedIndex(3); // no such section
        QCOMPARE(store.selectedIndex(), 0);
    }
};

QTEST_MAIN(TestRewardFlows)
#include "tst_reward_flows.moc"
