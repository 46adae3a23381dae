#include <QAbstractItemModelTester>
#include <QtTest>
#include <functional>
#include <memory>

#include "fake_clock.h"
#include "page/scene/focus_page/focus_today_todo_state.h"
#include "app_globals.h"
#include "page/home/pages/schedule_page_state.h"
#include "page/box/box_records.h"
#include "page/scene/focus/focus_json.h"
#include "page/schedule/helpers/schedule_view_rules.h"
#include "page/scene/scene_page/search_card_state.h"
#include "page/schedule/countdown/countdown_view_state.h"
#include "page/schedule/date_calculator/date_calculator_sheet.h"
#include "page/schedule/lite/lite_view_state.h"
#include "page/schedule/search/search_view_state.h"
#include "page/schedule/today/today_todo_card_state.h"
#include "schedule_test_support.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "wait_for.h"

using Json = nlohmann::ordered_json;

// The lite, countdown and search views' states, the today-todo card and the
// date calculator, against the real item store and settings on the fake
// clock. "Now" is Wednesday 2025-03-12 10:00.
class TestScheduleLite : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<ScheduleStore> _store;

    void setSetting(const char *key, const QString &value) {
        Tests::appSettings()->setValue(QString::fromLatin1(key), value);
    }
    QString setting(const char *key) { return Tests::appSettings()->get(QString::fromLatin1(key)); }
    std::unique_ptr<SchedulePageState> startPage(const QString &mode = QStringLiteral("lite")) {
        setSetting("calendarViewMode", mode);
        auto page = std::make_unique<SchedulePageState>();
        settle();
        return page;
    }
    // Delivers queued watch reports and lets every refresh window close.
    void settle(qint64 ms = 0) {
        QCoreApplication::processEvents();
        _clock->advance(ms);
        QCoreApplication::processEvents();
    }
    // Runs off the UI thread: the fake clock closes the refresh windows while
    // the runs and the day pages end on their threads. False when the page
    // was still busy after 200 rounds.
    bool settledOffThread(SchedulePageState *page) {
        const auto idle = [page] { return !page->isLoading() && !page->isRefreshBusy(); };
        for (int i = 0; i < 200 && (i < 4 || !idle()); ++i) {
            settle(100);
            QTest::qWait(10);
        }
        return idle();
    }
    void settleRuns() {
        for (int i = 0; i < 4; ++i)
            settle(350);
    }
    static QStringList uuids(const QVariantList &items) {
        QStringList list;
        for (const QVariant &item : items)
            list << item.toMap().value(QStringLiteral("uuid")).toString();
        return list;
    }
    // The uuids of a day row; an unstored repeat copy (a new uuid on every
    // reload) shows as "copy".
    static QStringList dayUuids(LiteDayListModel *days, int row) {
        QStringList list;
        for (const QVariant &item : days->data(days->index(row), LiteDayListModel::ItemsRole).toList()) {
            const QVariantMap map = item.toMap();
            const bool copy = map.value(QStringLiteral("id")).toLongLong() == 0
                && map.value(QStringLiteral("metadata")).toString().contains(QStringLiteral("virtual_boxdata"));
            list << (copy ? QStringLiteral("copy") : map.value(QStringLiteral("uuid")).toString());
        }
        return list;
    }

private Q_SLOTS:
    void initTestCase() {
        // The lists are checked right after a refresh: reloads run to
        // their end inside it (off-thread runs: tst_schedule_heartbeat).
        SchedulePageState::setReloadOffThread(false);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(Tests::appSettings()->init());
    }
    void cleanupTestCase() { DatabaseHelper::close(); }
    void init() {
        _clock = std::make_unique<FakeClock>(ms(at(2025, 3, 12, 10)));
        _store = std::make_unique<ScheduleStore>();
        setSetting("autoDeleteTodoAfterFinishNextDay", QStringLiteral("false"));
        setSetting("showCalendarLoop", QStringLiteral("false"));
        setSetting("scheduleLiteViewCardShow", QStringLiteral("true"));
        setSetting("countdownShowDone", QStringLiteral("false"));
        Tests::setAppPage(QStringLiteral("schedule"));
    }
    void cleanup() {
        _store.reset();
        _clock.reset();
    }

    // Overdue: undone todos due before today, latest end first, equal ends
    // by the latest change; in progress: undone, no end, started before
    // today, latest change first. Done todos and today's todos are in neither.
    void overdueAndInProgress() {
        _store->put({todoItem("old", "Old", std::nullopt, at(2025, 3, 1, 9), {}, Json::object(), false, 100),
                     todoItem("y1", "Y1", std::nullopt, at(2025, 3, 11, 18), {}, Json::object(), false, 100),
                     todoItem("y2", "Y2", std::nullopt, at(2025, 3, 11, 18), {}, Json::object(), false, 200),
                     todoItem("doneOld", "D", std::nullopt, at(2025, 3, 10), {}, Json::object(), true),
                     todoItem("today", "T", std::nullopt, at(2025, 3, 12)),
                     todoItem("p1", "P1", at(2025, 3, 1), std::nullopt, {}, Json::object(), false, 300),
                     todoItem("p2", "P2", at(2025, 3, 5), std::nullopt, {}, Json::object(), false, 400),
                     todoItem("pToday", "P3", at(2025, 3, 12, 8), std::nullopt)});
        auto page = startPage();
        LiteViewState *lite = page->lite();
        QCOMPARE(uuids(lite->overdueList()), (QStringList{"y2", "y1", "old"}));
        QCOMPARE(uuids(lite->inProgressList()), (QStringList{"p2", "p1"}));
    }

    // The day list starts at today, grows on demand without a cap, fills
    // each new day, and stays one row per day when the same days are asked
    // for again.
    void dayListLoadsOnDemand() {
        _store->put({todoItem("t0", "Today", std::nullopt, at(2025, 3, 12)),
                     todoItem("t0done", "Done", std::nullopt, at(2025, 3, 12, 9), {}, Json::object(), true),
                     todoItem("t40", "Later", std::nullopt, at(2025, 4, 21, 15)),
                     countdownItem("c0", at(2025, 3, 12))});
        auto page = startPage();
        LiteDayListModel *days = page->lite()->days();
        QCOMPARE(days->rowCount(), 0);
        QVERIFY(days->canFetchMore({}));
        days->fetchMore({});
        settleRuns();
        QCOMPARE(days->rowCount(), 1);
        // (The tester fetches a little more itself.)
        QAbstractItemModelTester tester(days, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(days->data(days->index(0), LiteDayListModel::DayRole).toString(), QStringLiteral("2025-03-12"));
        QVERIFY(days->data(days->index(0), LiteDayListModel::IsTodayRole).toBool());
        QCOMPARE(dayUuids(days, 0), (QStringList{"t0", "t0done", "c0"}));
        QVERIFY(days->data(days->index(0), LiteDayListModel::HasUndoneRole).toBool());

        days->ensureLoaded(400);
        settleRuns();
        const int loaded = days->rowCount();
        QVERIFY(loaded >= 401);
        QCOMPARE(dayUuids(days, 40), QStringList{"t40"});
        QVERIFY(dayUuids(days, 39).isEmpty());
        QVERIFY(!days->data(days->index(39), LiteDayListModel::HasUndoneRole).toBool());
        QVERIFY(days->data(days->index(1), LiteDayListModel::IsBoldRole).toBool());
        QVERIFY(!days->data(days->index(2), LiteDayListModel::IsBoldRole).toBool());
        days->ensureLoaded(10);
        QCOMPARE(days->rowCount(), loaded);
        QCOMPARE(page->lists().liteDayDataMap.size(), loaded);

        // A stored change refills the loaded days in place.
        _store->put(todoItem("t40b", "Later too", std::nullopt, at(2025, 4, 21, 16)));
        settleRuns();
        QCOMPARE(dayUuids(days, 40).size(), 2);
    }

    // A new day page is built alone from what the last reload read: no
    // reload runs, no other row changes, and the new rows hold what a full
    // reload puts there (stored items, the day's repeat copies, countdowns).
    // A stored change still reloads every page.
    void newDayPageLoadsAlone() {
        _store->put({todoItem("t1", "One", std::nullopt, at(2025, 3, 13, 9)),
                     todoItem("t6", "Six", std::nullopt, at(2025, 3, 18, 9)),
                     todoItem("t6done", "Six done", std::nullopt, at(2025, 3, 18, 8), {}, Json::object(), true),
                     todoItem("weekly", "Weekly", std::nullopt, at(2025, 3, 11, 7), {"weekly"}),
                     countdownItem("c8", at(2025, 3, 20))});
        auto page = startPage();
        LiteDayListModel *days = page->lite()->days();
        days->ensureLoaded(2);
        settleRuns();
        const int runs = page->runCount();
        QSignalSpy changed(days, &LiteDayListModel::dataChanged);
        QSignalSpy cells(page->lite(), &LiteViewState::monthCellsChanged);

        days->ensureLoaded(9);
        QCOMPARE(days->rowCount(), 10);
        QCOMPARE(page->runCount(), runs);
        for (const QList<QVariant> &args : changed)
            QVERIFY2(args.at(0).toModelIndex().row() >= 3, "a loaded row changed");
        QVERIFY(!cells.isEmpty());
        QCOMPARE(dayUuids(days, 1), QStringList{"t1"});
        QCOMPARE(dayUuids(days, 6), (QStringList{"t6", "t6done", "copy"}));
        QCOMPARE(dayUuids(days, 8), QStringList{"c8"});
        settleRuns();
        QCOMPARE(page->runCount(), runs);

        // What a full reload makes of the same rows.
        QStringList incremental;
        for (int row = 0; row < 10; ++row)
            incremental << dayUuids(days, row).join(QLatin1Char(','));
        page->refresh();
        settleRuns();
        QVERIFY(page->runCount() > runs);
        for (int row = 0; row < 10; ++row)
            QCOMPARE(dayUuids(days, row).join(QLatin1Char(',')), incremental[row]);

        // A stored change refills the pages loaded one by one too.
        _store->put(todoItem("t6b", "Six too", std::nullopt, at(2025, 3, 18, 10)));
        settleRuns();
        QCOMPARE(dayUuids(days, 6), (QStringList{"t6b", "t6", "t6done", "copy"}));
    }

    // With reloads on the thread pool, new day pages are built there too,
    // from what the last lite run read: ensureLoaded returns with the new
    // rows empty, no reload runs, and the rows fill in with what a full
    // reload puts there (stored items, repeat copies, countdowns), also with
    // the repeat copies hidden.
    void newDayPagesBuildOffThread_data() {
        QTest::addColumn<bool>("showRepeat");
        QTest::newRow("repeat copies shown") << true;
        QTest::newRow("repeat copies hidden") << false;
    }
    void newDayPagesBuildOffThread() {
        QFETCH(bool, showRepeat);
        SchedulePageState::setReloadOffThread(true);
        const auto back = qScopeGuard([] { SchedulePageState::setReloadOffThread(false); });
        _store->put({todoItem("t1", "One", std::nullopt, at(2025, 3, 13, 9)),
                     todoItem("t6", "Six", std::nullopt, at(2025, 3, 18, 9)),
                     todoItem("t6done", "Six done", std::nullopt, at(2025, 3, 18, 8), {}, Json::object(), true),
                     todoItem("weekly", "Weekly", std::nullopt, at(2025, 3, 11, 7), {"weekly"}),
                     countdownItem("c8", at(2025, 3, 20))});
        auto page = startPage();
        LiteViewState *lite = page->lite();
        LiteDayListModel *days = lite->days();
        const auto settleOffThread = [&] { QVERIFY(settledOffThread(page.get())); };
        settleOffThread();
        if (!showRepeat) {
            lite->toggleRepeat();
            settle(200);
            settleOffThread();
            QVERIFY(!lite->showRepeat());
        }
        days->ensureLoaded(2);
        QTRY_COMPARE(dayUuids(days, 1), QStringList{"t1"});
        settleOffThread();
        const int runs = page->runCount();

        days->ensureLoaded(9);
        QCOMPARE(days->rowCount(), 10);
        QVERIFY2(dayUuids(days, 6).isEmpty(), "the new day was built on the UI thread");
        const QStringList six = showRepeat ? QStringList{"t6", "t6done", "copy"} : QStringList{"t6", "t6done"};
        QTRY_COMPARE(dayUuids(days, 6), six);
        QTRY_COMPARE(dayUuids(days, 8), QStringList{"c8"});
        QCOMPARE(page->runCount(), runs);
        QCOMPARE(page->lists().liteDayDataMap.size(), 10);

        // What a full reload makes of the same rows.
        QStringList incremental;
        for (int row = 0; row < 10; ++row)
            incremental << dayUuids(days, row).join(QLatin1Char(','));
        page->refresh();
        settleOffThread();
        QVERIFY(page->runCount() > runs);
        for (int row = 0; row < 10; ++row)
            QCOMPARE(dayUuids(days, row).join(QLatin1Char(',')), incremental[row]);

        // No day is added while a loaded day's page is still being built:
        // unbuilt days look as short as empty ones, and the view asking for
        // days past them would load day after day. The list grows again
        // once the pages are in.
        QSignalSpy arrived(days, &LiteDayListModel::pageArrived);
        days->ensureLoaded(12);
        QCOMPARE(days->rowCount(), 13);
        QVERIFY(days->waitsForPages());
        days->ensureLoaded(20);
        QCOMPARE(days->rowCount(), 13);
        QTRY_VERIFY(!days->waitsForPages());
        QVERIFY(!arrived.isEmpty());
        days->ensureLoaded(20);
        QCOMPARE(days->rowCount(), 21);
    }

    // The view's rows: the overdue and in-progress sections (head, then
    // todos) and each loaded day's head and items, kept in step with stored
    // changes by row insertions, removals and changes (never a reset, which
    // would rebuild every row on screen); a restarted day list restarts them.
    void rowsFollowSectionsAndDays() {
        _store->put({todoItem("y1", "Y1", std::nullopt, at(2025, 3, 11, 18)),
                     todoItem("y2", "Y2", std::nullopt, at(2025, 3, 10, 18)),
                     todoItem("p1", "P1", at(2025, 3, 1), std::nullopt),
                     todoItem("t0", "T0", std::nullopt, at(2025, 3, 12, 9)),
                     todoItem("t0done", "T0 done", std::nullopt, at(2025, 3, 12, 8), {}, Json::object(), true),
                     todoItem("t2", "T2", std::nullopt, at(2025, 3, 14, 9))});
        auto page = startPage();
        LiteViewState *lite = page->lite();
        LiteRowModel *rows = lite->rows();
        QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
        // Each row as "kind:uuid" (items) or "kind:day" (day heads), with
        // the day it belongs to.
        const auto layout = [rows] {
            QStringList lines;
            for (int row = 0; row < rows->rowCount(); ++row) {
                const QModelIndex at = rows->index(row);
                const QString kind = rows->data(at, LiteRowModel::KindRole).toString();
                const QString what = kind == QLatin1String("item")
                    ? rows->data(at, LiteRowModel::ItemDataRole).toMap().value(QStringLiteral("uuid")).toString()
                    : rows->data(at, LiteRowModel::DayRole).toString();
                lines << QStringLiteral("%1:%2@%3").arg(kind, what).arg(rows->dayOfRow(row));
                if (kind != QLatin1String("item") && kind != QLatin1String("day"))
                    lines.last() = kind;
            }
            return lines;
        };
        // (The tester fetches further days itself: the rows are compared
        // as far as the fourth day.)
        lite->days()->ensureLoaded(3);
        settleRuns();
        QCOMPARE(layout().mid(0, 12), (QStringList{"overdue", "item:y1@0", "item:y2@0", "inProgress", "item:p1@0",
                                        "day:2025-03-12@0", "item:t0@0", "item:t0done@0", "day:2025-03-13@1",
                                        "day:2025-03-14@2", "item:t2@2", "day:2025-03-15@3"}));
        const int lastDay = lite->days()->rowCount() - 1;
        QVERIFY(lastDay >= 3);
        QCOMPARE(rows->dayOfRow(-1), lastDay);
        QCOMPARE(rows->dayOfRow(rows->rowCount()), lastDay);
        QCOMPARE(rows->dayOfRow(rows->rowCount() - 1), lastDay);

        // An overdue todo done, a todo added to an empty day, one moved to
        // the next day: the sections and the days around shift in place.
        BoxData y1 = todoItem("y1", "Y1", std::nullopt, at(2025, 3, 11, 18), {}, Json::object(), true);
        _store->put({y1, todoItem("t1", "T1", std::nullopt, at(2025, 3, 13, 9)),
                     todoItem("t2", "T2", std::nullopt, at(2025, 3, 15, 9))});
        settleRuns();
        QCOMPARE(layout().mid(0, 12), (QStringList{"overdue", "item:y2@0", "inProgress", "item:p1@0", "day:2025-03-12@0",
                                        "item:t0@0", "item:t0done@0", "day:2025-03-13@1", "item:t1@1",
                                        "day:2025-03-14@2", "day:2025-03-15@3", "item:t2@3"}));
        // Neither section left.
        _store->put({todoItem("y2", "Y2", std::nullopt, at(2025, 3, 10, 18), {}, Json::object(), true),
                     todoItem("p1", "P1", at(2025, 3, 1), std::nullopt, {}, Json::object(), true)});
        settleRuns();
        QCOMPARE(layout().mid(0, 2), (QStringList{"day:2025-03-12@0", "item:t0@0"}));
        QCOMPARE(resets.size(), 0);

        // The repeat switch restarts the days at today.
        lite->toggleRepeat();
        settle(200);
        settleRuns();
        const QStringList restarted = layout();
        QCOMPARE(restarted.mid(0, 3), (QStringList{"day:2025-03-12@0", "item:t0@0", "item:t0done@0"}));
        // One head per day of the day list.
        QCOMPARE(restarted.filter(QStringLiteral("day:")).size(), lite->days()->rowCount());
    }

    // A reload's sections replace the shown ones with only the rows whose
    // map changed signalled, whether the maps were compared here, compared
    // already on the run's thread, or compared against a list that is no
    // longer the one shown (then compared again, not trusted).
    void sectionChangesSignalOnlyChangedRows_data() {
        QTest::addColumn<QString>("compared");
        QTest::newRow("here") << QStringLiteral("here");
        QTest::newRow("off the UI thread") << QStringLiteral("before");
        QTest::newRow("against another list") << QStringLiteral("other");
    }
    void sectionChangesSignalOnlyChangedRows() {
        QFETCH(QString, compared);
        LiteDayListModel days;
        LiteRowModel rows(&days);
        const auto maps = [](const QStringList &uuids) {
            QVariantList list;
            for (const QString &uuid : uuids)
                list << QVariantMap{{QStringLiteral("uuid"), uuid}, {QStringLiteral("content"), uuid.toUpper()}};
            return list;
        };
        const QVariantList shown = maps({"a", "b", "c", "d"});
        rows.setSections(shown, maps({"p"}));
        // The sections (a head and its rows each), then the day heads.
        const int before = rows.rowCount();
        QVERIFY(before >= 5 + 2);
        QCOMPARE(rows.data(rows.index(5), LiteRowModel::KindRole), QVariant(QStringLiteral("inProgress")));
        // "c" changed, "e" came; the rows are new maps of equal content.
        const QVariantList next = maps({"a", "b", "x", "d", "e"});
        std::optional<LiteRowModel::SectionChange> change;
        if (compared == QLatin1String("before"))
            change = LiteRowModel::compareSection(shown, next);
        else if (compared == QLatin1String("other"))
            change = LiteRowModel::compareSection(maps({"a", "y", "c", "z"}), next);
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
        rows.setSections(next, maps({"p"}), change);
        QCOMPARE(rows.rowCount(), before + 1);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(changed.size(), 1);
        // The head is row 0: "x" is row 3.
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 3);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 3);
        QCOMPARE(rows.data(rows.index(3), LiteRowModel::ItemDataRole).toMap().value(QStringLiteral("uuid")),
                 QVariant(QStringLiteral("x")));
        QCOMPARE(rows.data(rows.index(5), LiteRowModel::ItemDataRole).toMap().value(QStringLiteral("uuid")),
                 QVariant(QStringLiteral("e")));
    }

    // Repeat copies are in the day lists only while the switch is on; the
    // switch waits 100 ms, a second tap while it is busy is ignored, the
    // list restarts at today and the switch is never stored.
    void repeatSwitch() {
        _store->put(todoItem("daily", "Daily", std::nullopt, at(2025, 3, 10), {"daily"}));
        auto page = startPage();
        LiteViewState *lite = page->lite();
        LiteDayListModel *days = lite->days();
        days->ensureLoaded(2);
        settleRuns();
        QCOMPARE(dayUuids(days, 1).size(), 1); // tomorrow's copy

        lite->toggleRepeat();
        QVERIFY(lite->repeatToggleBusy());
        lite->toggleRepeat(); // ignored while busy
        settle(100);
        QVERIFY(!lite->showRepeat());
        QCOMPARE(days->rowCount(), 1); // restarted at today
        settle(100);
        QVERIFY(!lite->repeatToggleBusy());
        days->ensureLoaded(2);
        settleRuns();
        for (int row = 0; row < 3; ++row)
            QVERIFY2(dayUuids(days, row).isEmpty(), qPrintable(QString::number(row)));
        QVERIFY(!lite->showRepeat());

        lite->toggleRepeat();
        settle(200);
        days->ensureLoaded(2);
        settleRuns();
        QVERIFY(lite->showRepeat());
        QCOMPARE(dayUuids(days, 2).size(), 1);

        auto again = startPage();
        QVERIFY(again->lite()->showRepeat()); // not stored
    }

    // Postponing moves every overdue todo to today at midnight; the list
    // then empties through the store's watch.
    void postponeAll() {
        _store->put({todoItem("y", "Y", std::nullopt, at(2025, 3, 11, 18)),
                     todoItem("w", "W", std::nullopt, at(2025, 3, 4, 9, 30))});
        auto page = startPage();
        QCOMPARE(page->lite()->overdueItems().size(), 2);
        QCOMPARE(page->lite()->postponeOverdue(), 2);
        settleRuns();
        QVERIFY(page->lite()->overdueList().isEmpty());
        for (const BoxData &item : BoxDataTool::getType(BoxDataType::todo))
            QCOMPARE(item.endDateTime(), at(2025, 3, 12));
    }

    // A new day: the next refresh starts the day list again from it.
    void dateChangeRestartsDays() {
        auto page = startPage();
        LiteDayListModel *days = page->lite()->days();
        days->ensureLoaded(5);
        settleRuns();
        QCOMPARE(days->firstDay(), QDate(2025, 3, 12));
        _clock->setNow(ms(at(2025, 3, 13, 0, 0, 1)));
        page->refresh();
        settleRuns();
        QCOMPARE(days->firstDay(), QDate(2025, 3, 13));
        QCOMPARE(days->rowCount(), 1);
    }

    // The card area's visibility and the card index are stored; the month
    // card shows the current month only, with dots for loaded days.
    void cardsAndMonth() {
        _store->put({todoItem("a", "A", std::nullopt, at(2025, 3, 12)), todoItem("b", "B", std::nullopt, at(2025, 3, 12)),
                     todoItem("c", "C", std::nullopt, at(2025, 3, 20))});
        auto page = startPage();
        LiteViewState *lite = page->lite();
        lite->setCardShow(false);
        QCOMPARE(setting("scheduleLiteViewCardShow"), QStringLiteral("false"));
        auto again = startPage();
        QVERIFY(!again->lite()->cardShow());
        again->lite()->setCardShow(true);
        QCOMPARE(setting("scheduleLiteViewCardShow"), QStringLiteral("true"));
        lite->storeCardIndex(2);
        QCOMPARE(setting("scheduleLiteViewCardIndex"), QStringLiteral("2"));
        lite->storeCardIndex(0);

        lite->days()->ensureLoaded(3);
        settleRuns();
        const QVariantList cells = lite->monthCells();
        // March 2025 starts on a Saturday: five padding cells, then 31 days.
        QCOMPARE(cells.size(), 5 + 31);
        QCOMPARE(cells.at(4).toMap().value("day").toString(), QString());
        const QVariantMap today = cells.at(5 + 11).toMap();
        QCOMPARE(today.value("day").toString(), QStringLiteral("2025-03-12"));
        QVERIFY(today.value("isToday").toBool());
        QCOMPARE(today.value("dots").toInt(), 2);
        QCOMPARE(cells.at(5 + 19).toMap().value("dots").toInt(), 0); // the 20th is not loaded yet

        // The card's grid is made again on each signal: a reload or a new
        // day that leaves the cells as they were says nothing; a day whose
        // dots change does.
        QSignalSpy cellsChanged(lite, &LiteViewState::monthCellsChanged);
        const int runs = page->runCount();
        page->refresh();
        settleRuns();
        QVERIFY(page->runCount() > runs);
        lite->days()->ensureLoaded(5); // the 16th and 17th hold nothing
        settleRuns();
        QCOMPARE(cellsChanged.count(), 0);
        QCOMPARE(lite->monthCells(), cells);
        _store->put(todoItem("d", "D", std::nullopt, at(2025, 3, 13)));
        settleRuns();
        QCOMPARE(cellsChanged.count(), 1);
        QCOMPARE(lite->monthCells().at(5 + 12).toMap().value("dots").toInt(), 1);
        lite->days()->ensureLoaded(9); // the 20th: its todo's dot
        settleRuns();
        QCOMPARE(cellsChanged.count(), 2);
        QCOMPARE(lite->monthCells().at(5 + 19).toMap().value("dots").toInt(), 1);
    }

    // A swiped row deletes its item without asking, 400 ms later.
    void swipeDeletes() {
        _store->put(todoItem("a", "A", std::nullopt, at(2025, 3, 12)));
        auto page = startPage();
        QSignalSpy deleted(page->lite(), &LiteViewState::deleted);
        const QVariantMap map = FocusJson::toVariant(BoxDataTool::getType(BoxDataType::todo).first().toJson()).toMap();
        page->lite()->deleteItem(map);
        settle(399);
        QCOMPARE(BoxDataTool::getType(BoxDataType::todo).size(), 1);
        settle(1);
        QTRY_VERIFY_WITH_TIMEOUT(!deleted.isEmpty(), 5000);
        QCOMPARE(deleted.last().at(0).toString(), QStringLiteral("a"));
        QVERIFY(deleted.last().at(1).toBool());
        QVERIFY(BoxDataTool::getType(BoxDataType::todo).isEmpty());
    }

    // The today card lists the todos due from 00:00 through 23:59:59.999,
    // keeps done ones, and moves on to the next day at midnight.
    void todayCard() {
        _store->put({todoItem("last", "Last", std::nullopt, at(2025, 3, 12, 23, 59, 59, 999)),
                     todoItem("first", "First", std::nullopt, at(2025, 3, 12)),
                     todoItem("next", "Next", std::nullopt, at(2025, 3, 13)),
                     todoItem("yest", "Yest", std::nullopt, at(2025, 3, 11, 23, 59, 59, 999))});
        TodayTodoCardState card;
        settle();
        QVERIFY(card.loaded());
        QStringList listed = uuidsOf(card.itemList());
        listed.sort();
        QCOMPARE(listed, (QStringList{"first", "last"}));

        // Every todo due today done: still listed.
        QList<BoxData> done;
        for (BoxData item : card.itemList()) {
            item.data = item.data.replace(QStringLiteral("\"undone\""), QStringLiteral("\"done\""));
            done << item;
        }
        _store->put(done);
        settle();
        QCOMPARE(card.itemList().size(), 2);

        // Midnight: the card keeps the day it was made on; a new card
        // lists the new day.
        QSignalSpy dayChanged(&card, &TodayTodoCardState::dayChanged);
        _clock->advance(ms(at(2025, 3, 13, 0, 10)) - _clock->nowMs());
        settle();
        QCOMPARE(dayChanged.size(), 0);
        QCOMPARE(card.day(), QDate(2025, 3, 12));
        listed = uuidsOf(card.itemList());
        listed.sort();
        QCOMPARE(listed, (QStringList{"first", "last"}));
        TodayTodoCardState next;
        settle();
        QCOMPARE(next.day(), QDate(2025, 3, 13));
        QCOMPARE(uuidsOf(next.itemList()), QStringList{"next"});
    }

    // The today card and the focus page's today list follow the store through
    // their gates: the first todo commit gives a list at once, the rest of a
    // burst one list at the window's end, with the last of them; a focus
    // record's commit gives none.
    void todayListsCoalesce() {
        _store->put(todoItem("a", "A", std::nullopt, at(2025, 3, 12, 9)));
        TodayTodoCardState card;
        FocusTodayTodoState focus;
        settle();
        settle(1000); // past any window the start opened
        const int cardStart = card.rebuildCount();
        const int focusStart = focus.reloadCount();
        QVERIFY(cardStart >= 1 && focusStart >= 1);
        QCOMPARE(card.itemList().size(), 1);

        _store->put(todoItem("b", "B", std::nullopt, at(2025, 3, 12, 10)));
        settle();
        QTRY_COMPARE(card.rebuildCount(), cardStart + 1);
        QTRY_COMPARE(focus.reloadCount(), focusStart + 1);
        QCOMPARE(card.itemList().size(), 2);
        settle(100);
        _store->put(todoItem("c", "C", std::nullopt, at(2025, 3, 12, 11)));
        _store->put(todoItem("d", "D", std::nullopt, at(2025, 3, 12, 12)));
        settle(149);
        QCOMPARE(card.rebuildCount(), cardStart + 1);
        QCOMPARE(focus.reloadCount(), focusStart + 1);
        settle(1);
        QTRY_COMPARE(card.rebuildCount(), cardStart + 2);
        QTRY_COMPARE(focus.reloadCount(), focusStart + 2);
        QCOMPARE(card.itemList().size(), 4);
        QCOMPARE(focus.rows()->count(), 4);

        _store->put(BoxData(QStringLiteral("r"), QStringLiteral("focusRecord"), ms(at(2025, 3, 12, 9)),
                            QStringLiteral("{}"), QStringLiteral("{}"), ms(at(2025, 3, 12, 9)), ms(at(2025, 3, 12, 10))));
        settle();
        settle(1000);
        QCOMPARE(card.rebuildCount(), cardStart + 2);
        QCOMPARE(focus.reloadCount(), focusStart + 2);
    }

    // The today lists' rows follow each change of the store in place: after
    // every change they equal a fresh read of the day's list (order, items,
    // flags, the focus list's texts), and the rows the change left alone keep
    // their identity (their persistent indexes follow them, no reset, no
    // change reported for them). Only a change of many rows may reset.
    void todayRowsFollowTheStore_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<bool>("mayReset");
        QTest::newRow("insert one") << "insert" << false << false;
        QTest::newRow("insert a run") << "insertRun" << false << false;
        QTest::newRow("move to tomorrow") << "leave" << false << false;
        QTest::newRow("delete one") << "delete" << false << false;
        QTest::newRow("reorder one") << "reorder" << false << false;
        QTest::newRow("content edited") << "content" << false << false;
        QTest::newRow("ticked done") << "done" << false << false;
        QTest::newRow("pinned") << "pin" << false << false;
        QTest::newRow("edit beside a repeat copy") << "content" << true << false;
        QTest::newRow("many rows") << "many" << false << true;
        QTest::newRow("all gone") << "clear" << false << false;
    }
    void todayRowsFollowTheStore() {
        QFETCH(QString, change);
        QFETCH(bool, loop);
        QFETCH(bool, mayReset);
        setSetting("showCalendarLoop", loop ? QStringLiteral("true") : QStringLiteral("false"));
        QList<BoxData> stored;
        for (int i = 0; i < 30; ++i)
            stored << todoItem(QStringLiteral("t%1").arg(i), QStringLiteral("Todo %1").arg(i), at(2025, 3, 12, 8, i),
                               at(2025, 3, 12, 20, i), {}, Json::object(), i % 7 == 3);
        if (loop)
            stored << todoItem("daily", "Daily", std::nullopt, at(2025, 3, 11, 9), {"daily"});
        _store->put(stored);
        TodayTodoCardState card;
        FocusTodayTodoState focus;
        settle();
        settle(1000);
        const QDate day(2025, 3, 12);
        // A repeat copy gets a new uuid on each read: it is known by its text.
        const auto keyOf = [](const BoxData &item) {
            return item.metadata.contains(QLatin1String("virtual_boxdata")) ? QStringLiteral("copy:") + item.data : item.uuid;
        };
        const auto keysOf = [&](const QList<BoxData> &items) {
            QStringList keys;
            for (const BoxData &item : items)
                keys << keyOf(item);
            return keys;
        };
        const auto checkRows = [&](TodayTodoRows *rows) {
            const QList<BoxData> fresh = TodayTodo::build(day);
            QCOMPARE(keysOf(rows->rowItems()), keysOf(fresh));
            for (int row = 0; row < fresh.size(); ++row) {
                const BoxData &item = fresh[row];
                const QModelIndex index = rows->index(row);
                QCOMPARE(rows->data(index, BoxRowModel::ItemRole).toMap().value("data").toString(), item.data);
                QCOMPARE(rows->data(index, BoxRowModel::ItemRole).toMap().value("metadata").toString(), item.metadata);
                const bool done = BoxRecords::isTodoDone(item);
                QCOMPARE(rows->data(index, BoxRowModel::DoneRole).toBool(), done);
                QCOMPARE(rows->data(index, BoxRowModel::FirstDoneRole).toBool(),
                         done && (row == 0 || !BoxRecords::isTodoDone(fresh[row - 1])));
                const auto data = BoxRecords::tryDecodeObject(item.data);
                QCOMPARE(rows->data(index, BoxRowModel::ContentRole).toString(),
                         BoxRecords::textOf(*data, BoxRecords::kContent));
            }
        };
        checkRows(card.rows());
        checkRows(focus.rows());
        QCOMPARE(card.rows()->count(), loop ? 31 : 30);

        // What each row showed before the change, and a persistent index on it.
        struct Kept {
            TodayTodoRows *rows;
            QList<QPersistentModelIndex> indexes;
            QList<BoxData> items;
            QList<bool> firstDone;
            int resets;
            std::unique_ptr<QSignalSpy> changed;
            std::unique_ptr<QAbstractItemModelTester> tester;
        };
        std::vector<Kept> kept;
        for (TodayTodoRows *rows : {card.rows(), focus.rows()}) {
            Kept k{rows, {}, rows->rowItems(), {}, rows->resetCount(),
                   std::make_unique<QSignalSpy>(rows, &QAbstractItemModel::dataChanged),
                   std::make_unique<QAbstractItemModelTester>(rows, QAbstractItemModelTester::FailureReportingMode::QtTest)};
            for (int row = 0; row < rows->count(); ++row) {
                k.indexes << QPersistentModelIndex(rows->index(row));
                k.firstDone << rows->data(rows->index(row), BoxRowModel::FirstDoneRole).toBool();
            }
            kept.push_back(std::move(k));
        }

        QList<BoxData> items = BoxDataTool::getType(BoxDataType::todo);
        const auto item = [&](const QString &uuid) {
            for (const BoxData &i : items)
                if (i.uuid == uuid)
                    return i;
            return BoxData();
        };
        QSet<QString> touched;
        const auto edit = [&](BoxData i, const std::function<void(Json &data, Json &metadata)> &change) {
            Json data = Json::parse(i.data.toStdString()), metadata = Json::parse(i.metadata.toStdString());
            change(data, metadata);
            i.data = QString::fromStdString(data.dump());
            i.metadata = QString::fromStdString(metadata.dump());
            ++i.changeTime;
            touched << i.uuid;
            _store->put(i);
        };
        if (change == "insert") {
            _store->put(todoItem("new", "New", at(2025, 3, 12, 8, 15, 30), at(2025, 3, 12, 21)));
        } else if (change == "insertRun") {
            QList<BoxData> run;
            for (int i = 0; i < 5; ++i)
                run << todoItem(QStringLiteral("run%1").arg(i), "Run", at(2025, 3, 12, 8, 10, i), at(2025, 3, 12, 21));
            _store->put(run);
        } else if (change == "leave") {
            BoxData i = item("t5");
            i.endTime = ms(at(2025, 3, 13, 9));
            _store->put(i);
        } else if (change == "delete") {
            QList<BoxData> gone{item("t8")};
            Tests::waitFor(BoxDataTool::delMany(gone));
        } else if (change == "reorder") {
            BoxData i = item("t2");
            i.startTime = ms(at(2025, 3, 12, 9, 30));
            touched << i.uuid;
            _store->put(i);
        } else if (change == "content") {
            edit(item("t11"), [](Json &data, Json &) { data["content"] = "Edited"; });
        } else if (change == "done") {
            edit(item("t12"), [](Json &data, Json &) { data["status"] = "done"; });
        } else if (change == "pin") {
            edit(item("t20"), [](Json &, Json &metadata) { metadata["sticky_on_top"] = "true"; });
        } else if (change == "many") {
            QList<BoxData> many;
            for (int i = 0; i < 300; ++i)
                many << todoItem(QStringLiteral("m%1").arg(i), QStringLiteral("Many %1").arg(i),
                                 at(2025, 3, 12, 7).addSecs(i * 97 % 7200), at(2025, 3, 12, 22));
            _store->put(many);
        } else if (change == "clear") {
            Tests::waitFor(BoxDataTool::delMany(items));
        }
        settle();
        QTRY_COMPARE(card.rebuildCount(), 2);
        QTRY_COMPARE(focus.reloadCount(), 2);
        checkRows(card.rows());
        checkRows(focus.rows());

        for (Kept &k : kept) {
            if (!mayReset)
                QCOMPARE(k.rows->resetCount(), k.resets);
            if (k.rows->resetCount() != k.resets)
                continue;
            const QList<BoxData> now = k.rows->rowItems();
            for (qsizetype row = 0; row < k.items.size(); ++row) {
                const BoxData &was = k.items[row];
                if (touched.contains(was.uuid) || !k.indexes[row].isValid())
                    continue; // changed, or gone
                const int at = k.indexes[row].row();
                if (k.rows->data(k.indexes[row], BoxRowModel::FirstDoneRole).toBool() != k.firstDone[row])
                    continue; // now (or no longer) the first done row
                // Unchanged: followed by its index, and not reported.
                QCOMPARE(keyOf(now[at]), keyOf(was));
                QCOMPARE(now[at].uuid, was.uuid);
                for (const QList<QVariant> &signal : std::as_const(*k.changed)) {
                    const int first = signal.at(0).toModelIndex().row(), last = signal.at(1).toModelIndex().row();
                    QVERIFY2(at < first || at > last, qPrintable(was.uuid));
                }
            }
            // Every row still shown that was there before has kept its index.
            QSet<QString> before;
            for (const BoxData &was : k.items)
                before << keyOf(was);
            int followed = 0;
            for (const QPersistentModelIndex &index : k.indexes)
                followed += index.isValid();
            int stayed = 0;
            for (const BoxData &i : now)
                stayed += before.contains(keyOf(i));
            QCOMPARE(followed, stayed);
        }
    }

    // The search field reports once, 500 ms after the last of quick edits;
    // the page then searches the stored text (case matters) and lists the
    // todos only. Leaving clears the text.
    void search() {
        _store->put({todoItem("a", "Buy Milk", std::nullopt, at(2025, 3, 12)),
                     todoItem("b", "buy bread", std::nullopt, at(2025, 3, 13)), countdownItem("Buy", at(2025, 3, 20))});
        auto page = startPage();
        SearchViewState *search = page->search();
        search->toggle();
        QVERIFY(search->isSearchMode());
        const int runs = page->runCount();
        settleRuns();

        SearchCardState field;
        connect(&field, &SearchCardState::fired, search, &SearchViewState::search);
        QSignalSpy fired(&field, &SearchCardState::fired);
        for (const QString &text : {QStringLiteral("B"), QStringLiteral("Bu"), QStringLiteral("Buy")}) {
            field.setText(text);
            field.edited();
            settle(100);
        }
        QCOMPARE(fired.size(), 0);
        settle(400);
        QCOMPARE(fired.size(), 1);
        settleRuns();
        QCOMPARE(uuids(search->results()), QStringList{"a"});
        QVERIFY(page->runCount() > runs);
        QCOMPARE(search->countText(), QStringLiteral("共 1 个结果"));

        // A stored change repeats the search with the current text.
        _store->put(todoItem("c", "Buy eggs", std::nullopt, at(2025, 3, 14)));
        settleRuns();
        QCOMPARE(uuids(search->results()), (QStringList{"c", "a"}));

        search->search(QString()); // the empty text finds every todo
        settleRuns();
        QCOMPARE(search->results().size(), 3);

        search->leave();
        QVERIFY(!search->isSearchMode());
        QVERIFY(search->searchText().isEmpty());
    }

    // Results show a few rows at first and grow frame by frame to a page;
    // a new text starts again from a few rows (its todos are new cards), a
    // stored change under the same text keeps the rows shown.
    void searchRowsGrowAfreshForANewText() {
        QList<BoxData> todos;
        for (int n = 0; n < 60; ++n)
            todos << todoItem(QStringLiteral("n%1").arg(n), QStringLiteral("needle %1").arg(n), std::nullopt,
                              at(2025, 3, 12).addDays(n));
        _store->put(todos);
        auto page = startPage();
        SearchViewState *search = page->search();
        search->toggle();
        settleRuns();
        const auto shown = [search] { return search->model()->count(); };
        // The rows shown as the results are handed over.
        int atPublish = -1;
        connect(search, &SearchViewState::resultsChanged, this, [&] { atPublish = shown(); });
        const QList<QPair<QString, int>> texts = {{QStringLiteral("needle"), 60}, {QStringLiteral("needle 1"), 11},
                                                  {QStringLiteral("needle 2"), 11}};
        for (const auto &[text, total] : texts) {
            atPublish = -1;
            search->search(text);
            settleRuns();
            QCOMPARE(search->total(), total);
            QVERIFY2(atPublish >= 1 && atPublish <= SearchViewState::kRowsPerFrame,
                     qPrintable(text + QStringLiteral(": %1").arg(atPublish)));
            QTRY_COMPARE(shown(), std::min(total, int(SearchViewState::kPageRows)));
        }
        // The same text after a stored change: the rows stay as many.
        const int before = shown();
        _store->put(todoItem(QStringLiteral("n20b"), QStringLiteral("needle 2b"), std::nullopt, at(2025, 3, 13)));
        settleRuns();
        QCOMPARE(search->total(), 12);
        QCOMPARE(atPublish, before);
        QTRY_COMPARE(shown(), 12);
    }

    // A page more, asked for at the end of the rows, grows as the first
    // page did, a few rows a frame; asking again while it grows adds none.
    void searchShowMoreGrowsAFewRowsAFrame() {
        QList<BoxData> todos;
        for (int n = 0; n < 100; ++n)
            todos << todoItem(QStringLiteral("n%1").arg(n), QStringLiteral("needle %1").arg(n), std::nullopt,
                              at(2025, 3, 12).addDays(n));
        _store->put(todos);
        auto page = startPage();
        SearchViewState *search = page->search();
        search->toggle();
        search->search(QStringLiteral("needle"));
        settleRuns();
        const auto shown = [search] { return search->model()->count(); };
        QTRY_COMPARE(shown(), int(SearchViewState::kPageRows));
        int largestStep = 0;
        int last = shown();
        connect(search->model(), &BoxRowModel::countChanged, this, [&] {
            largestStep = std::max(largestStep, shown() - last);
            last = shown();
        });
        search->showMore();
        QVERIFY2(shown() <= SearchViewState::kPageRows + SearchViewState::kRowsPerFrame, qPrintable(QString::number(shown())));
        search->showMore(); // still growing: no second page on top
        QTRY_COMPARE(shown(), 2 * int(SearchViewState::kPageRows));
        QTest::qWait(100);
        QCOMPARE(shown(), 2 * int(SearchViewState::kPageRows));
        search->showMore();
        QTRY_COMPARE(shown(), 100);
        QVERIFY2(largestStep <= SearchViewState::kRowsPerFrame, qPrintable(QString::number(largestStep)));
    }

    // Texts typed while a search runs off the UI thread: the results shown
    // are always those of the text typed last, never an older text's rows
    // under the newer text (the older run ends after the newer text came).
    void searchShowsTheLatestTextOnly() {
        SchedulePageState::setReloadOffThread(true);
        const auto back = qScopeGuard([] { SchedulePageState::setReloadOffThread(false); });
        QList<BoxData> todos;
        for (int n = 0; n < 50; ++n)
            todos << todoItem(QStringLiteral("n%1").arg(n), QStringLiteral("needle %1").arg(n), std::nullopt,
                              at(2025, 3, 12).addDays(n));
        todos << todoItem("hay", "haystack", std::nullopt, at(2025, 3, 13));
        _store->put(todos);
        auto page = startPage();
        SearchViewState *search = page->search();
        const auto settleOffThread = [&] { QVERIFY(settledOffThread(page.get())); };
        search->toggle();
        settleOffThread();
        // Each time results are shown: every row holds the text typed last.
        QStringList wrong;
        int published = 0;
        connect(search, &SearchViewState::resultsChanged, this, [&] {
            ++published;
            for (const BoxData &item : search->model()->rowItems())
                if (!item.data.contains(search->searchText()))
                    wrong << search->searchText() + QLatin1String(": ") + item.uuid;
        });
        const QList<QPair<QStringList, QStringList>> cases = {
            // typed one after another without waiting, then what is shown
            {{QStringLiteral("needle"), QStringLiteral("haystack")}, {"hay"}},
            {{QStringLiteral("hay"), QStringLiteral("needle 4"), QStringLiteral("needle 49")}, {"n49"}},
            {{QStringLiteral("needle 49"), QStringLiteral("needle 4")}, {"n49", "n48", "n47", "n46", "n45", "n44", "n43", "n42", "n41", "n40", "n4"}},
        };
        for (const auto &[texts, expected] : cases) {
            published = 0;
            for (const QString &text : texts)
                search->search(text);
            settleOffThread();
            QCOMPARE(uuids(search->results()), expected);
            QVERIFY(published >= 1);
            QTRY_COMPARE(search->model()->count(), int(expected.size()));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String(", "))));
    }

    // Countdowns ahead and past; the switch is stored.
    void countdowns() {
        _store->put({countdownItem("today", at(2025, 3, 12)), countdownItem("yesterday", at(2025, 3, 11)),
                     countdownItem("later", at(2025, 5, 1))});
        auto page = startPage(QStringLiteral("countdown"));
        CountdownViewState *state = page->countdown();
        QVERIFY(uuids(state->showList()).contains("today"));
        QVERIFY(uuids(state->showList()).contains("later"));
        QCOMPARE(uuids(state->hideList()), QStringList{"yesterday"});
        QVERIFY(!state->showDone());
        state->toggleShowDone();
        QCOMPARE(setting("countdownShowDone"), QStringLiteral("true"));
        auto again = startPage(QStringLiteral("countdown"));
        QVERIFY(again->countdown()->showDone());
        // A changed item gets a new row key.
        const QVariantMap row = state->showList().first().toMap();
        QVariantMap edited = row;
        edited["data"] = row.value("data").toString() + " ";
        QVERIFY(CountdownViewState::rowKey(row) != CountdownViewState::rowKey(edited));
        QCOMPARE(CountdownViewState::rowKey(row), CountdownViewState::rowKey(row));
    }

    // The lite and countdown entries switch and store the mode; the
    // floating button makes a countdown in the countdown view.
    void chooseViews() {
        auto page = startPage(QStringLiteral("month"));
        page->chooseView(QStringLiteral("lite"));
        QCOMPARE(page->viewName(), QStringLiteral("lite"));
        QCOMPARE(setting("calendarViewMode"), QStringLiteral("lite"));
        QCOMPARE(page->segmentValue(), QStringLiteral("lite"));
        page->chooseView(QStringLiteral("countdown"));
        QCOMPARE(page->viewName(), QStringLiteral("countdown"));
        QCOMPARE(setting("calendarViewMode"), QStringLiteral("countdown"));
        QCOMPARE(page->titleText(), QStringLiteral("倒数日"));
        QCOMPARE(page->segmentValue(), QStringLiteral("more"));
    }

    void dateCalculator_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QDate>("result");
        QTest::newRow("default: tomorrow") << QDate(2025, 3, 12) << "" << QDate(2025, 3, 13);
        QTest::newRow("-3 from 2 March") << QDate(2025, 3, 2) << "-3" << QDate(2025, 2, 27);
        QTest::newRow("+366 over a leap day") << QDate(2024, 2, 1) << "+366" << QDate(2025, 2, 1);
    }
    // Adding days counts calendar days.
    void dateCalculator() {
        QFETCH(QDate, start);
        QFETCH(QString, days);
        QFETCH(QDate, result);
        DateCalculatorSheet sheet(QStringLiteral("add"));
        QCOMPARE(sheet.startDate(), QDate(2025, 3, 12));
        sheet.setStartDate(start);
        if (!days.isEmpty())
            QVERIFY(sheet.applyDaysText(days));
        QCOMPARE(sheet.resultDate(), result);
    }

    // Bad day counts are refused and keep the last good one; the interval
    // has no sign.
    void dateCalculatorInputs() {
        DateCalculatorSheet sheet(QStringLiteral("add"));
        QVERIFY(sheet.applyDaysText(QStringLiteral("5")));
        for (const QString &bad : {QStringLiteral("1.5"), QStringLiteral("abc"), QString(), QStringLiteral("99999999999")})
            QVERIFY2(!sheet.applyDaysText(bad), qPrintable(bad));
        QCOMPARE(sheet.days(), 5);
        QCOMPARE(sheet.daysText(), QStringLiteral("5 天"));

        DateCalculatorSheet interval(QStringLiteral("interval"));
        QCOMPARE(interval.intervalToast(), QStringLiteral("间隔 1 天"));
        interval.setEndDate(QDate(2025, 3, 2));
        QCOMPARE(interval.intervalToast(), QStringLiteral("间隔 10 天"));
        interval.setStartDate(QDate(2025, 3, 2));
        QCOMPARE(interval.intervalToast(), QStringLiteral("间隔 0 天"));
        QCOMPARE(interval.startText(), QStringLiteral("2025 / 03 / 02"));
    }
};

QTEST_MAIN(TestScheduleLite)
#include "tst_schedule_lite.moc"
