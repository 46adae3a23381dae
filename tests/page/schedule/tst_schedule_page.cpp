#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QtTest>
#include <memory>

#include "fake_clock.h"
#include "app_globals.h"
#include "page/box/box_records.h"
#include "page/home/pages/schedule_card_list_model.h"
#include "page/home/pages/schedule_page_state.h"
#include "page/schedule/store/todo_status.h"
#include "page/scene/focus/focus_json.h"
#include "page/schedule/helpers/calendar_day_cell.h"
#include "page/schedule/helpers/schedule_data_helper.h"
#include "page/schedule/helpers/schedule_item_cache.h"
#include "page/schedule/lite/lite_view_state.h"
#include "schedule_test_support.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "wait_for.h"

using Json = nlohmann::ordered_json;

// The schedule page's state against the real item store and settings:
// the stored view modes, the coalescing refresh, the strip and the drops.
// "Now" is Wednesday 2025-03-12 10:00.
class TestSchedulePage : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<ScheduleStore> _store;

    void setSetting(const char *key, const QString &value) {
        Tests::appSettings()->setValue(QString::fromLatin1(key), value);
    }
    std::unique_ptr<SchedulePageState> startPage() {
        auto page = std::make_unique<SchedulePageState>();
        settle(); // the watch's first report
        return page;
    }
    // Delivers queued watch reports.
    void settle() {
        QCoreApplication::processEvents();
        _clock->advance(0);
    }
    static QStringList modelUuids(const ScheduleCardListModel *model) {
        QStringList list;
        for (int row = 0; row < model->rowCount(); ++row)
            list << model->data(model->index(row), ScheduleCardListModel::ItemRole).toMap().value("uuid").toString();
        return list;
    }
    static QStringList uuids(const QVariantList &items) {
        QStringList list;
        for (const QVariant &item : items)
            list << item.toMap().value(QStringLiteral("uuid")).toString();
        return list;
    }

    // Each item of a list as one line of everything a view shows of it; a
    // repeat copy made on the fly (a new uuid and the build's moment as its
    // change time) by its source and day instead.
    static QStringList lines(const QList<BoxData> &items) {
        QStringList out;
        for (const BoxData &item : items) {
            QString key = item.uuid;
            QString changed = QString::number(item.changeTime);
            if (item.id == 0 && item.metadata.contains(QLatin1String(BoxRecords::kVirtualBoxData))) {
                key = QStringLiteral("copy of %1")
                          .arg(QString::fromStdString(item.metadataMap.value(BoxRecords::kRepeatOriginalUuid, "")));
                changed = QStringLiteral("built");
            }
            const auto time = [](const std::optional<qint64> &t) { return t ? QString::number(*t) : QStringLiteral("-"); };
            out << QStringList{key, QString::number(item.id), item.type, item.data, item.metadata, time(item.startTime),
                               time(item.endTime), changed}
                       .join(QLatin1Char('|'));
        }
        return out;
    }
    // The month calendar's lists and day map as lines, list by list.
    static QStringList lines(const QList<QList<BoxData>> &display, const QList<QList<BoxData>> &quadrants,
                             const ScheduleDayMap &dayMap) {
        QStringList out;
        for (int i = 0; i < display.size(); ++i)
            out << QStringLiteral("list %1").arg(i) << lines(display[i]);
        for (int i = 0; i < quadrants.size(); ++i)
            out << QStringLiteral("quadrant %1").arg(i) << lines(quadrants[i]);
        for (const QDate &day : dayMap.days())
            out << day.toString(Qt::ISODate) << lines(dayMap.value(day).flattened());
        return out;
    }
    static QStringList pageLines(const SchedulePageState &page) {
        const ScheduleLists &lists = page.lists();
        return lines(lists.displayDataList, lists.fourQuadrantDataList, lists.oriDataMap);
    }

private Q_SLOTS:
    void initTestCase() {
        // These cases check the lists right after a refresh: the reloads
        // run to their end inside it (the off-thread runs are checked by
        // offThreadRunsGiveTheSameLists and the journeys).
        SchedulePageState::setReloadOffThread(false);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(Tests::appSettings()->init());
    }
    void cleanupTestCase() { DatabaseHelper::close(); }
    void init() {
        _clock = std::make_unique<FakeClock>(ms(at(2025, 3, 12, 10)));
        _store = std::make_unique<ScheduleStore>();
        setSetting("autoDeleteTodoAfterFinishNextDay", QStringLiteral("false"));
        setSetting("calendarViewMode", QStringLiteral("month"));
        Tests::setAppPage(QStringLiteral("schedule"));
    }
    void cleanup() {
        _store.reset();
        _clock.reset();
    }

    void storedViewMode_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("height");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("segment");
        QTest::newRow("none: month, folded") << "none" << "month" << 0.0 << "任务" << "more";
        QTest::newRow("week") << "week" << "week" << 68.0 << "3月" << "week";
        QTest::newRow("month") << "month" << "month" << 306.0 << "3月" << "month";
        QTest::newRow("four_quadrant") << "four_quadrant" << "fourQuadrant" << 68.0 << "四象限" << "more";
        QTest::newRow("lite") << "lite" << "lite" << 68.0 << "" << "lite";
        QTest::newRow("day") << "day" << "day" << 68.0 << "" << "day";
        QTest::newRow("unknown") << "sideways" << "month" << 68.0 << "3月" << "month";
    }
    // The stored calendarViewMode gives the mode, the strip height and so
    // the title and the segmented switch's value.
    void storedViewMode() {
        QFETCH(QString, stored);
        QFETCH(QString, mode);
        QFETCH(double, height);
        QFETCH(QString, title);
        QFETCH(QString, segment);
        setSetting("calendarViewMode", stored);
        auto page = startPage();
        QCOMPARE(page->viewName(), mode);
        QCOMPARE(page->calendarHeight(), height);
        QCOMPARE(page->titleText(), title);
        QCOMPARE(page->segmentValue(), segment);
    }

    // The strip's handle menu, its "显示日历" link and a released drag show
    // the calendar form of the week and month views, whatever form was
    // stored (held in memory: the stored forms stay), and load the lists.
    void calendarStripShowsTheCalendarForms_data() {
        QTest::addColumn<double>("target");
        QTest::addColumn<QString>("mode");
        QTest::newRow("week calendar") << 68.0 << "week";
        QTest::newRow("month calendar") << 306.0 << "month";
        QTest::newRow("hidden calendar") << 0.0 << "month";
    }
    void calendarStripShowsTheCalendarForms() {
        QFETCH(double, target);
        QFETCH(QString, mode);
        setSetting("weekViewMode", QStringLiteral("event"));
        setSetting("monthViewMode", QStringLiteral("event"));
        auto page = startPage();
        QVERIFY(page->isEventForm());
        const int runs = page->runCount();
        _clock->advance(400);
        page->showCalendarAt(target);
        _clock->advance(400);
        QCOMPARE(page->viewName(), mode);
        QVERIFY(!page->isEventForm());
        QCOMPARE(page->weekViewMode(), WeekViewMode::calendar);
        QCOMPARE(page->monthViewMode(), MonthViewMode::calendar);
        QVERIFY(page->runCount() > runs);
        QCOMPARE(Tests::appSettings()->get(QStringLiteral("weekViewMode")), QStringLiteral("event"));
        setSetting("weekViewMode", QStringLiteral("calendar"));
        setSetting("monthViewMode", QStringLiteral("calendar"));
    }

    // A refresh runs at once and opens a 300 ms window; calls inside it run
    // once when it closes, so a quick second edit is not left unshown.
    void refreshCoalesces() {
        auto page = startPage();
        QCOMPARE(page->runCount(), 1);
        QVERIFY(uuids(page->displayDataList().at(1).toList()).isEmpty());

        _clock->advance(100);
        _store->put(todoItem("a", "A", std::nullopt, at(2025, 3, 12)));
        settle();
        _clock->advance(50);
        _store->put(todoItem("b", "B", std::nullopt, at(2025, 3, 12)));
        settle();
        QCOMPARE(page->runCount(), 1); // both inside the first window
        QCOMPARE(uuids(page->displayDataList().at(1).toList()), QStringList());

        _clock->advance(150); // the window closes at 300 ms: one run for both
        QCOMPARE(page->runCount(), 2);
        QCOMPARE(uuids(page->displayDataList().at(1).toList()).size(), 2);

        _clock->advance(1000); // nothing was left pending
        QCOMPARE(page->runCount(), 2);
        page->refresh(); // outside any window: at once
        QCOMPARE(page->runCount(), 3);
    }

    void refreshAfterAChange_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("patched");
        QTest::newRow("tick") << "tick" << true;
        QTest::newRow("delete") << "delete" << true;
        QTest::newRow("added todo") << "add" << true;
        QTest::newRow("repeat rule edited") << "repeat" << true;
        QTest::newRow("tick inside a running write") << "joined" << false;
        QTest::newRow("sync arrival") << "arrival" << false;
        QTest::newRow("bulk delete") << "bulk" << false;
    }
    // The page keeps what it read between refreshes and reads again only
    // the items a single write changed (everything after other writes):
    // after each change its lists and day map are what a full read of the
    // store gives, and they show the change.
    void refreshAfterAChange() {
        QFETCH(QString, change);
        QFETCH(bool, patched);
        _store->put({todoItem("a", "A", std::nullopt, at(2025, 3, 12, 12), {}, {{"fourQuadrant", 1}}),
                     todoItem("b", "B", std::nullopt, at(2025, 3, 12, 15), {}, Json::object(), true),
                     todoItem("c", "C", std::nullopt, at(2025, 3, 13, 9)),
                     todoItem("d", "D", std::nullopt, at(2025, 3, 11, 9), {}, {{"fourQuadrant", 0}}),
                     todoItem("r", "Daily", std::nullopt, at(2025, 3, 1, 8), {"daily"}),
                     todoItem("rc", "Daily", std::nullopt, at(2025, 3, 13), {},
                              {{"event_repeat_original_uuid", "r"}, {"virtual_boxdata", "true"}}, true),
                     countdownItem("cd", at(2025, 3, 20))});
        auto page = startPage();
        _clock->advance(400); // the first run's window has closed
        const QStringList before = pageLines(*page);
        const int runs = page->runCount();
        const int fullReads = page->itemCache()->fullReads();
        const int patchedReads = page->itemCache()->patchedReads();

        if (change == "tick") {
            QVERIFY(Tests::waitFor(TodoStatus::store(QStringLiteral("a"), true)));
        } else if (change == "delete") {
            BoxData c = *BoxDataTool::get(QStringLiteral("c"));
            QVERIFY(BoxDataTool::del(c));
        } else if (change == "add") {
            BoxData added = todoItem("n", "New", std::nullopt, at(2025, 3, 12, 18), {}, {{"fourQuadrant", 3}});
            Tests::waitFor(BoxDataTool::set(added));
        } else if (change == "repeat") {
            BoxData r = *BoxDataTool::get(QStringLiteral("r"));
            // Weekly from a Saturday: no copy on this Wednesday any more.
            r.metadata = QString::fromStdString(Json{{"event_repeat", {Json{{"mode", "weekly"}}.dump()}}}.dump());
            r.metadataMap = Json::parse(r.metadata.toStdString());
            Tests::waitFor(BoxDataTool::set(r));
        } else if (change == "joined") {
            // A lone write inside a running transaction with another row:
            // the commit cannot name its rows.
            BoxData b = *BoxDataTool::get(QStringLiteral("b"));
            TodoStatus::apply(b, false);
            BoxDatabaseHelper::instance()->store().write([&] {
                QList<BoxData> other{todoItem("j", "Joined", std::nullopt, at(2025, 3, 12, 9))};
                BoxDatabaseHelper::instance()->boxDataBox().putMany(other);
                BoxDataTool::set(b); // done on return
            });
        } else if (change == "arrival") {
            BoxData b = *BoxDataTool::get(QStringLiteral("b"));
            TodoStatus::apply(b, false);
            b.changeTime = ms(at(2025, 3, 12, 10));
            const BoxData s = todoItem("s", "Synced", std::nullopt, at(2025, 3, 12, 11));
            const auto arrival = Tests::waitFor(BoxDataTool::storeArrival(
                {QString::fromStdString(b.toJsonText()), QString::fromStdString(s.toJsonText())}, false));
            QCOMPARE(arrival.stored, 2);
        } else if (change == "bulk") {
            QList<BoxData> gone{*BoxDataTool::get(QStringLiteral("a")), *BoxDataTool::get(QStringLiteral("d"))};
            Tests::waitFor(BoxDataTool::delMany(gone));
        }
        settle();
        _clock->advance(400);
        QCOMPARE(page->runCount(), runs + 1);
        // Each of the run's queries (the items, other kinds' repeat
        // sources) read again only the changed rows, or everything.
        QCOMPARE(page->itemCache()->patchedReads() > patchedReads, patched);
        QCOMPARE(page->itemCache()->fullReads() > fullReads, !patched);

        const ScheduleData full = ScheduleDataHelper::getData(CalendarViewMode::month, page->selectedDay());
        const QStringList after = pageLines(*page);
        QCOMPARE(after, lines(full.displayDataList, full.fourQuadrantDataList, full.dayMap));
        QVERIFY(after != before);
    }

    // Off the UI thread a run reads and builds the same lists as a run done
    // at once, and a change stored while a run is being built is shown by
    // the run that follows it.
    void offThreadRunsGiveTheSameLists_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("month calendar") << "month";
        QTest::newRow("lite") << "lite";
        QTest::newRow("four quadrants") << "four_quadrant";
    }
    void offThreadRunsGiveTheSameLists() {
        QFETCH(QString, mode);
        setSetting("calendarViewMode", mode);
        SchedulePageState::setReloadOffThread(true);
        const auto restore = qScopeGuard([] { SchedulePageState::setReloadOffThread(false); });
        _store->put({todoItem("a", "A", std::nullopt, at(2025, 3, 12, 12), {}, {{"fourQuadrant", 1}}),
                     todoItem("b", "B", std::nullopt, at(2025, 3, 12, 15), {}, Json::object(), true),
                     todoItem("c", "C", std::nullopt, at(2025, 3, 13, 9), {}, {{"fourQuadrant", 2}}),
                     todoItem("d", "D", std::nullopt, at(2025, 3, 10, 9), {}, {{"fourQuadrant", 0}}),
                     todoItem("r", "Daily", std::nullopt, at(2025, 3, 1, 8), {"daily"}),
                     countdownItem("cd", at(2025, 3, 20))});
        const bool month = mode == QLatin1String("month");
        const auto expected = [&](const SchedulePageState &page) {
            const ScheduleData full = ScheduleDataHelper::getData(
                month ? CalendarViewMode::month : CalendarViewMode::fourQuadrant, page.selectedDay());
            return lines(month ? full.displayDataList : QList<QList<BoxData>>(5), full.fourQuadrantDataList,
                         full.dayMap);
        };
        // Until the page has no run going and none kept, and stays so over
        // one more step of the clock (a kept call or a timer of the page
        // may start a run when the clock moves on).
        const auto idle = [&](const SchedulePageState &page) {
            const auto quiet = [&] {
                _clock->advance(400); // the run's window closes; a kept call runs
                QTest::qWait(5);
                return !page.isLoading() && !page.isRefreshBusy();
            };
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 10'000)
                if (quiet() && quiet())
                    return true;
            return false;
        };

        auto page = std::make_unique<SchedulePageState>();
        // The watch's first report starts a run.
        QTRY_VERIFY(page->runCount() >= 1);
        QVERIFY(idle(*page));
        QCOMPARE(pageLines(*page), expected(*page));
        if (mode == QLatin1String("lite")) {
            QCOMPARE(uuids(page->lite()->overdueList()), (QStringList{"d", "r"}));
        }

        // A run with nothing changed reads the kept lists again and shows
        // the same.
        int runs = page->runCount();
        page->refresh();
        QVERIFY(idle(*page));
        QVERIFY(page->runCount() > runs);
        QCOMPARE(pageLines(*page), expected(*page));

        // Stored while the next run is being read and built (when its reads
        // are kept and the pool is quick, a run may also end within the
        // call; the write then starts a run of its own).
        page->refresh();
        runs = page->runCount();
        BoxData a = *BoxDataTool::get(QStringLiteral("a"));
        a.metadata = QStringLiteral("{\"fourQuadrant\":3}");
        a.metadataMap = Json::parse(a.metadata.toStdString());
        QList<BoxData> changed{a};
        BoxDataTool::setManyNow(changed, false);
        QVERIFY(idle(*page));
        QVERIFY(page->runCount() > runs);
        const QStringList after = pageLines(*page);
        QCOMPARE(after, expected(*page));
        QVERIFY(after.contains(QStringLiteral("quadrant 3")));
        QCOMPARE(page->lists().fourQuadrantDataList.value(3).size(), 1);
    }

    // Views take a list's rows a page at a time through the list's model:
    // the first rows in display order and the whole length, kept after a
    // refresh; a hidden page runs nothing and leaves the rows to its views
    // (the calendar view, kept while hidden, takes its lists back to their
    // first page itself).
    void rowsByPage() {
        QList<BoxData> items;
        for (int i = 0; i < 40; ++i)
            items << todoItem(QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("T%1").arg(i),
                              std::nullopt, at(2025, 3, 12));
        _store->put(items);
        auto page = startPage();
        const QStringList all = uuids(page->displayDataList().at(1).toList());
        QCOMPARE(all.size(), 40);
        ScheduleCardListModel *today = page->displayModel(1);
        QVERIFY(today && !page->displayModel(5) && !page->displayModel(-1));
        QCOMPARE(today->total(), 40);
        QCOMPARE(today->rowCount(), 0); // no view asked for rows yet
        today->setLimit(30);
        QCOMPARE(modelUuids(today), all.mid(0, 30));
        today->setLimit(100);
        QCOMPARE(modelUuids(today), all);
        _clock->advance(1000);
        page->refresh();
        QCOMPARE(modelUuids(today), all);

        Tests::setAppPage(QStringLiteral("statistic"));
        page->refresh();
        QCOMPARE(modelUuids(today), all);
        QCOMPARE(today->total(), 40);
    }

    // Ticking a todo moves its row among the done ones and storing an edit
    // changes its row's data: the other rows are left alone, nothing resets.
    void tickMovesOneRow() {
        QList<BoxData> items;
        for (int i = 0; i < 5; ++i)
            items << todoItem(QStringLiteral("t%1").arg(i), QStringLiteral("T%1").arg(i), std::nullopt,
                              at(2025, 3, 12, 12 + i));
        items << todoItem(QStringLiteral("d"), QStringLiteral("D"), std::nullopt, at(2025, 3, 12, 20), {}, Json::object(),
                          true);
        _store->put(items);
        auto page = startPage();
        ScheduleCardListModel *today = page->displayModel(1);
        today->setLimit(30);
        QAbstractItemModelTester tester(today, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QStringList before = modelUuids(today);
        QCOMPARE(before.size(), 6);
        QCOMPARE(before.last(), QStringLiteral("d"));
        QSignalSpy resets(today, &QAbstractItemModel::modelReset);
        QSignalSpy moves(today, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserts(today, &QAbstractItemModel::rowsInserted);
        QSignalSpy changes(today, &QAbstractItemModel::dataChanged);

        QVERIFY(Tests::waitFor(TodoStatus::store(before[1], true)));
        settle();
        _clock->advance(400);
        QStringList after = modelUuids(today);
        QCOMPARE(page->displayDataList().at(1).toList().size(), 6);
        QCOMPARE(after, uuids(page->displayDataList().at(1).toList()));
        QVERIFY(after.indexOf(before[1]) > after.indexOf(before[4]));
        QVERIFY(resets.isEmpty() && inserts.isEmpty());
        QCOMPARE(moves.size(), 1);
        const int ticked = int(after.indexOf(before[1]));
        QVERIFY(today->data(today->index(ticked), ScheduleCardListModel::DoneRole).toBool());

        moves.clear();
        changes.clear();
        BoxData edited = *BoxDataTool::get(before[0]);
        const QString content = before[0].toUpper(); // "t3" holds "T3"
        edited.data.replace(content, content + QStringLiteral(" edited"));
        Tests::waitFor(BoxDataTool::set(edited));
        settle();
        _clock->advance(400);
        QVERIFY(resets.isEmpty() && moves.isEmpty() && inserts.isEmpty());
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0][0].toModelIndex().row(), 0);
        QCOMPARE(changes[0][1].toModelIndex().row(), 0);
        QVERIFY(today->data(today->index(0), ScheduleCardListModel::ItemRole).toMap().value("data").toString().contains(
            content + QStringLiteral(" edited")));
    }

    // While another home page is current the page hides and runs nothing;
    // coming back shows it and reloads.
    void hiddenPageRunsNothing() {
        auto page = startPage();
        Tests::setAppPage(QStringLiteral("statistic"));
        _clock->advance(1000);
        page->refresh();
        QVERIFY(!page->isPageVisible());
        QCOMPARE(page->runCount(), 1);
        Tests::setAppPage(QStringLiteral("schedule"));
        page->refresh();
        QVERIFY(page->isPageVisible());
        QCOMPARE(page->runCount(), 2);
    }

    // The strip: choosing a view animates to its anchor and stores the
    // mode at once; a slow release snaps by the anchor rule.
    void stripSnapping() {
        auto page = startPage();
        QCOMPARE(page->calendarHeight(), 306.0);
        page->chooseView(QStringLiteral("week"));
        QCOMPARE(page->viewName(), QStringLiteral("week"));
        QCOMPARE(Tests::appSettings()->get(QStringLiteral("calendarViewMode")), QStringLiteral("week"));
        QTRY_COMPARE(page->calendarHeight(), 68.0);

        page->setCalendarHeight(100); // dragged down to 100, released slowly
        page->releaseStrip(50);
        QCOMPARE(page->viewName(), QStringLiteral("month"));
        QTRY_COMPARE(page->calendarHeight(), 306.0);

        page->setCalendarHeight(30); // dragged up near the top, released still
        page->releaseStrip(0);
        QCOMPARE(page->viewName(), QStringLiteral("month"));
        QCOMPARE(Tests::appSettings()->get(QStringLiteral("calendarViewMode")), QStringLiteral("none"));
        QTRY_COMPARE(page->calendarHeight(), 0.0);
        QCOMPARE(page->titleText(), QStringLiteral("任务"));
        QCOMPARE(page->segmentValue(), QStringLiteral("more"));

        QCOMPARE(page->getClosestAnchor(34), 0.0);
        QCOMPARE(page->getClosestAnchor(187), 68.0);
        QCOMPARE(page->getClosestAnchor(200), 306.0);
    }

    // Page turns: the month strip keeps the day number, clamped to the new
    // month's last day; the week row at rest moves a week.
    void pageTurn() {
        auto page = startPage();
        page->setSelectedDay(QDate(2025, 1, 31));
        page->turnPage(1);
        QCOMPARE(page->selectedDay(), QDate(2025, 2, 28));
        page->turnPage(-1);
        QCOMPARE(page->selectedDay(), QDate(2025, 1, 28));
        page->setCalendarHeight(68);
        page->turnPage(1);
        QCOMPARE(page->selectedDay(), QDate(2025, 2, 4));
    }

    // A todo dropped on another quadrant changes its fourQuadrant and nothing
    // else; a countdown is refused; dropped text makes a todo in the quadrant.
    void dropOnQuadrant() {
        Json metadata = {{"fourQuadrant", 0}, {"star", "true"}};
        BoxData todo = todoItem("q", "Plan", std::nullopt, at(2025, 3, 14, 9), {}, metadata);
        _store->put(todo);
        const BoxData before = *BoxDataTool::get(QStringLiteral("q"));
        auto page = startPage();

        const QVariant local = FocusJson::toVariant(before.toJson()).toMap();
        QVERIFY(page->dropOnQuadrant(local, 2));
        const BoxData after = *BoxDataTool::get(QStringLiteral("q"));
        const Json stored = Json::parse(after.metadata.toStdString());
        QCOMPARE(stored.value("fourQuadrant", -1), 2);
        QCOMPARE(QString::fromStdString(stored.value("star", "")), QStringLiteral("true"));
        QCOMPARE(stored.size(), metadata.size());
        QCOMPARE(after.data, before.data);
        QCOMPARE(after.endTime, before.endTime);
        QCOMPARE(after.startTime, before.startTime);

        BoxData countdown = countdownItem("c", at(2025, 4, 1));
        _store->put(countdown);
        QVERIFY(!page->dropOnQuadrant(FocusJson::toVariant(countdown.toJson()).toMap(), 1));
        QCOMPARE(BoxDataTool::get(QStringLiteral("c"))->metadata, countdown.metadata);

        QVERIFY(page->dropTextOnQuadrant({QStringLiteral("text/plain")}, QStringLiteral("Call Ana"), 3));
        settle();
        _clock->advance(400);
        const QVariantList quadrant3 = page->fourQuadrantDataList().at(3).toList();
        QCOMPARE(quadrant3.size(), 1);
        QVERIFY(quadrant3.first().toMap().value(QStringLiteral("data")).toString().contains(QStringLiteral("Call Ana")));
        QVERIFY(!page->dropTextOnQuadrant({QStringLiteral("text/html")}, QStringLiteral("<b>x</b>"), 3));
    }

    // A todo dropped on the tomorrow list becomes due tomorrow.
    void dropOnList() {
        BoxData todo = todoItem("l", "Move me", std::nullopt, at(2025, 3, 20));
        _store->put(todo);
        auto page = startPage();
        QVERIFY(page->dropOnList(FocusJson::toVariant(BoxDataTool::get("l")->toJson()).toMap(), 2));
        QCOMPARE(*BoxDataTool::get(QStringLiteral("l"))->endTime, ms(at(2025, 3, 13)));
    }

    void dayCell_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<bool>("showLunar");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mark");
        QTest::newRow("festival over lunar day") << QDate(2025, 1, 29) << true << true << "春节" << "休";
        QTest::newRow("first festival of two") << QDate(2020, 10, 1) << true << true << "中秋节" << "休";
        QTest::newRow("solar term over lunar day") << QDate(2025, 2, 3) << true << true << "立春" << "休";
        QTest::newRow("lunar month's first day") << QDate(2025, 7, 25) << true << true << "初一" << "";
        QTest::newRow("ordinary lunar day") << QDate(2025, 2, 2) << true << true << "初五" << "休";
        QTest::newRow("lunar off: ordinary day empty") << QDate(2025, 3, 13) << true << false << "" << "";
        QTest::newRow("lunar off: term still shown") << QDate(2025, 4, 4) << true << false << "清明" << "休";
        QTest::newRow("adjusted working day") << QDate(2025, 1, 26) << true << true << "廿七" << "班";
        QTest::newRow("English: no text, no mark") << QDate(2025, 1, 29) << false << true << "" << "";
    }
    // The day cell's line: festival over solar term over lunar day; 班/休
    // and the line only in Chinese.
    void dayCell() {
        QFETCH(QDate, date);
        QFETCH(bool, chinese);
        QFETCH(bool, showLunar);
        QFETCH(QString, text);
        QFETCH(QString, mark);
        const CalendarDayCell cell = CalendarDayCell::describe(date, chinese, showLunar, 0);
        QCOMPARE(cell.text, text);
        QCOMPARE(cell.mark, mark);
        QCOMPARE(cell.markWork, mark == QStringLiteral("班"));
    }

    // Dots: one per undone item, three at most; the month grid marks the
    // selected day, today and the days of other months.
    void calendarCells() {
        QCOMPARE(CalendarDayCell::describe(QDate(2025, 3, 12), false, false, 5).dots, 3);
        QCOMPARE(CalendarDayCell::describe(QDate(2025, 3, 12), false, false, 0).dots, 0);
        for (int i = 0; i < 5; ++i)
            _store->put(todoItem(QStringLiteral("u%1").arg(i), "U", std::nullopt, at(2025, 3, 14)));
        auto page = startPage();
        page->setSelectedDay(QDate(2025, 3, 14));
        const QVariantList month = page->calendarCells(false);
        QCOMPARE(month.size(), 42);
        QCOMPARE(month.first().toMap().value("date").toDate(), QDate(2025, 2, 24)); // the Monday before the 1st
        QCOMPARE(month.first().toMap().value("cellType").toString(), QStringLiteral("outside"));
        const QVariantMap selected = month.at(18).toMap();
        QCOMPARE(selected.value("date").toDate(), QDate(2025, 3, 14));
        QCOMPARE(selected.value("cellType").toString(), QStringLiteral("selected"));
        QCOMPARE(selected.value("dots").toInt(), 3);
        QCOMPARE(month.at(16).toMap().value("cellType").toString(), QStringLiteral("today"));
        const QVariantList week = page->calendarCells(true);
        QCOMPARE(week.size(), 7);
        QCOMPARE(week.first().toMap().value("date").toDate(), QDate(2025, 3, 10));
    }
};

QTEST_MAIN(TestSchedulePage)
#include "tst_schedule_page.moc"
