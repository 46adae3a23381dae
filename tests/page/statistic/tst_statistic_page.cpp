// The statistics page against the real item store and settings database: the
// off-thread load with its order and filters, loading only while current,
// recomputing only for a new record set, the midnight refresh, the search
// delay, the check-in marks and the record list model.
#include <QAbstractItemModelTester>
#include <functional>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "fake_clock.h"
#include "recording_ui_bridge.h"
#include "app_globals.h"
#include "page/home/pages/statistic_page_state.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/statistic/check_in_history_card_state.h"
#include "page/statistic/statistic_actions.h"
#include "page/statistic/statistic_card_states.h"
#include "page/statistic/statistic_loader.h"
#include "page/statistic/statistic_page_model.h"
#include "page/statistic/statistic_pool.h"
#include "pool_hold.h"
#include "statistic_test_support.h"
#include "utils/database_helper.h"
#include "utils/format_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "wait_for.h"

using namespace StatTest;

namespace {
QStringList uuidsOf(const StatisticSnapshot &snapshot) {
    QStringList uuids;
    for (const StatisticRecord &record : snapshot.records)
        uuids << record.uuid;
    return uuids;
}

void put(QList<BoxData> items) { Tests::waitFor(BoxDataTool::setMany(items, false)); }

// The card's computations run on the thread pool: waits until the last one
// started has been applied.
#define SETTLED(card) QTRY_VERIFY(!(card).busy())

BoxData scene(const QString &uuid, const QString &name) {
    return BoxData(uuid, QStringLiteral("scene"), 1, QStringLiteral("{\"name\":\"%1\"}").arg(name),
                   QStringLiteral("{\"color\":\"#4CAF50\"}"));
}

BoxData mode(const QString &uuid, const QString &sceneUuid) {
    return BoxData(uuid, QStringLiteral("focusMode"), 1, QStringLiteral("{\"name\":\"m\"}"),
                   QStringLiteral("{\"scene\":[\"%1\"]}").arg(sceneUuid));
}
} // namespace

class TestStatisticPage : public QObject {
    Q_OBJECT
    QTemporaryDir _storeDir;

    void clearStore() { Tests::waitFor(BoxDataTool::clear()); }

private Q_SLOTS:
    void initTestCase() {
        SecretStore::setBackend(SecretStore::Backend::File);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(Tests::appSettings()->init());
        BoxDatabaseHelper::instance()->bindStore(BoxDatabaseHelper::openStore(_storeDir.path()));
    }
    void cleanupTestCase() { BoxDatabaseHelper::instance()->close(); }
    void init() { clearStore(); }

    void loadReadsLiveRecordsNewestFirst() {
        FakeClock clock(at(2025, 3, 14, 20));
        BoxData deleted = focus("deleted", at(2025, 3, 14, 7), 10);
        BoxData noStart = focus("noStart", at(2025, 3, 10, 7), 10);
        noStart.startTime.reset();
        put({focus("old", at(2025, 3, 1, 9), 10), noStart, focus("new", at(2025, 3, 14, 9), 10), deleted,
             BoxData("todo", QStringLiteral("todo"), 1, QStringLiteral("{}"))});
        BoxDataTool::del(deleted);

        const auto snapshot = Tests::waitFor(StatisticLoader::load(std::nullopt));
        QVERIFY(snapshot);
        QCOMPARE(uuidsOf(*snapshot), (QStringList{"new", "old", "noStart"}));
        QCOMPARE(snapshot->dayTotals.value(QDate(2025, 3, 14)), 10 * 60000LL);
    }

    void sceneFilter_data() {
        QTest::addColumn<QString>("sceneUuid");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("scene with a mode") << "scene-1" << QStringList{"r1"};
        QTest::newRow("scene without modes lists all") << "scene-2" << QStringList{"r1", "r2", "r3"};
        QTest::newRow("scene whose mode has no records") << "scene-3" << QStringList{};
    }
    void sceneFilter() {
        QFETCH(QString, sceneUuid);
        QFETCH(QStringList, listed);
        FakeClock clock(at(2025, 3, 14, 20));
        put({scene("scene-1", "工作"), scene("scene-2", "空"), scene("scene-3", "闲"), mode("mode-1", "scene-1"),
             mode("mode-3", "scene-3"), focus("r1", at(2025, 3, 14, 9), 10, "A", "#000000", "mode-1"),
             focus("r2", at(2025, 3, 13, 9), 10, "B", "#000000", "mode-2"),
             focus("r3", at(2025, 3, 12, 9), 10, "C", "#000000", "")});
        StatisticPageModel model;
        model.chooseScene(sceneUuid);
        QVERIFY(model.hasScene());
        Tests::waitFor(model.load());
        QCOMPARE(uuidsOf(model.records()->snapshot()), listed);
        model.chooseScene(QString());
        QCOMPARE(model.sceneName(), QStringLiteral("所有"));
        Tests::waitFor(model.load());
        QCOMPARE(model.records()->count(), 3);
    }

    // Nothing is read while another home page is current; showing the page
    // loads, and leaving it hides the body.
    void loadsOnlyWhileCurrent() {
        FakeClock clock(at(2025, 3, 14, 20));
        put({focus("r1", at(2025, 3, 14, 9), 10)});
        Tests::setAppPage(QStringLiteral("scene"));
        StatisticPageState page;
        StatisticPageModel *model = page.model();
        QSignalSpy stored(model, &StatisticPageModel::recordsChanged);
        page.refresh();
        QTest::qWait(50);
        QVERIFY(!model->isVisible());
        QCOMPARE(model->loadCount(), 0);

        Tests::setAppPage(QStringLiteral("statistic"));
        page.refresh();
        QVERIFY(model->isVisible());
        QTRY_COMPARE(model->loadCount(), 1);
        QCOMPARE(model->records()->count(), 1);

        // A change of the store reloads the current page.
        const int before = model->loadCount();
        put({focus("r2", at(2025, 3, 14, 11), 10)});
        clock.advance(250); // at once, or at the end of a window still open
        QTRY_VERIFY(model->loadCount() > before);
        QTRY_COMPARE(model->records()->count(), 2);
        // So does an edit of an item of any other kind.
        for (const char *kind : {"countdown", "anniversary", "scene"}) {
            const int loads = model->loadCount();
            put({BoxData(QStringLiteral("other-%1").arg(kind), QString::fromLatin1(kind), clock.nowMs(),
                         QStringLiteral("{\"name\":\"x\"}"), QStringLiteral("{}"))});
            clock.advance(250);
            QTRY_VERIFY2(model->loadCount() > loads, kind);
        }

        Tests::setAppPage(QStringLiteral("me"));
        page.refresh();
        QVERIFY(!model->isVisible());
    }

    // A card recomputes when it is handed another set, not the same one.
    void cardsRecomputeForANewSetOnly() {
        FakeClock clock(at(2025, 3, 14, 20));
        put({focus("r1", at(2025, 3, 14, 9), 10)});
        StatisticPageModel model;
        TodayCardState today;
        TotalCardState total;
        SETTLED(today);
        SETTLED(total);
        const int start = today.computeCount();
        today.setRecords(model.records());
        total.setRecords(model.records());
        SETTLED(today);
        SETTLED(total);
        QCOMPARE(today.computeCount(), start + 1);
        today.setRecords(model.records());
        QVERIFY(!today.busy()); // the same set starts nothing
        QCOMPARE(today.computeCount(), start + 1);
        QCOMPARE(total.countText(), QStringLiteral("0 次"));

        Tests::waitFor(model.load());
        today.setRecords(model.records());
        total.setRecords(model.records());
        SETTLED(today);
        SETTLED(total);
        QCOMPARE(today.computeCount(), start + 2);
        QCOMPARE(today.todayTotalMinutes(), 10);
        QCOMPARE(total.countText(), QStringLiteral("1 次"));
    }

    // The records held are current unless they stand in for the first load,
    // a scene was chosen since, or the store changed while the page was
    // away; a load begun after that makes them current again. A change
    // while the page is shown keeps them current until the reload lands.
    void recordsCurrent() {
        FakeClock clock(at(2025, 3, 14, 20));
        put({focus("r1", at(2025, 3, 14, 9), 10), scene("scene-1", "工作"), mode("mode-a", "scene-1")});
        StatisticPageModel model;
        model.start();
        QVERIFY(!model.records()->isCurrent()); // nothing read yet
        Tests::waitFor(model.load());
        QVERIFY(model.records()->isCurrent());

        struct Step {
            const char *what;
            std::function<void()> act;
            bool current; // the set held right after the step
        };
        const QList<Step> steps{
            {"a change while shown", [&] { model.setVisible(true); put({focus("r2", at(2025, 3, 14, 11), 10)}); }, true},
            {"a change while away", [&] { model.setVisible(false); put({focus("r3", at(2025, 3, 14, 12), 10)}); }, false},
            {"a scene chosen", [&] { model.setVisible(true); model.chooseScene(QStringLiteral("scene-1")); }, false},
            {"back to every record", [&] { model.chooseScene(QString()); }, false},
        };
        for (const Step &step : steps) {
            step.act();
            QTest::qWait(50); // the store's report of a change comes through the event loop
            QCOMPARE(model.records()->isCurrent(), step.current);
            clock.advance(300); // the refresh the change asked for
            Tests::waitFor(model.load());
            QVERIFY2(model.records()->isCurrent(), step.what);
        }
        QCOMPARE(model.records()->count(), 3);

        // A load begun before the scene was chosen does not make its
        // records current; the next one does.
        {
            PoolHold hold(StatisticPool::instance());
            QVERIFY(hold.holding());
            auto early = model.load();
            model.chooseScene(QStringLiteral("scene-1"));
            hold.release();
            Tests::waitFor(std::move(early));
        }
        QVERIFY(!model.records()->isCurrent());
        Tests::waitFor(model.load());
        QVERIFY(model.records()->isCurrent());
    }

    // A card waits while its figures are not from current records, and
    // once a choice computes past its grace; a reload of current records
    // keeps the figures shown while it computes.
    void cardWaiting() {
        FakeClock clock(at(2025, 3, 14, 20));
        auto set = [](QList<BoxData> items, bool current) {
            auto *made = new StatisticRecordSet(StatisticSnapshot::fromItems(items, 0, Clock::instance()->nowMs()));
            made->setCurrent(current);
            return std::unique_ptr<StatisticRecordSet>(made);
        };
        HeatMapCardState card;
        QVERIFY(card.waiting()); // nothing computed yet
        SETTLED(card);
        QVERIFY(!card.waiting()); // no records handed: the card's own empty list
        auto standIn = set({}, false);
        card.setRecords(standIn.get());
        QVERIFY(card.waiting());
        SETTLED(card);
        QVERIFY(card.waiting()); // computed, but from a stand-in
        auto first = set({focus("a", at(2025, 3, 14, 9), 10)}, true);
        card.setRecords(first.get());
        QVERIFY(card.waiting());
        SETTLED(card);
        QVERIFY(!card.waiting());
        QCOMPARE(card.totalText(), QStringLiteral("共 ") + FormatHelper::minuteToHourMinute(10));
        {
            PoolHold hold(StatisticPool::instance());
            QVERIFY(hold.holding());
            // A reload while shown: the figures stay while it computes.
            auto reload = set({focus("a", at(2025, 3, 14, 9), 10), focus("b", at(2025, 3, 14, 11), 5)}, true);
            card.setRecords(reload.get());
            QVERIFY(card.busy());
            QVERIFY(!card.waiting());
            // The held set goes out of date: its figures go at once.
            reload->setCurrent(false);
            QVERIFY(card.waiting());
            reload->setCurrent(true);
            QVERIFY(card.waiting()); // still the figures computed before
            hold.release();
            SETTLED(card);
            QVERIFY(!card.waiting());
            QCOMPARE(card.totalText(), QStringLiteral("共 ") + FormatHelper::minuteToHourMinute(15));
            card.setRecords(first.get());
            SETTLED(card);
        }
        {
            // A choice: its computation waits behind held threads.
            PoolHold hold(StatisticPool::instance());
            QVERIFY(hold.holding());
            card.chooseKind(2);
            clock.advance(StatisticCardState::kChoiceGraceMs - 1);
            QVERIFY(!card.waiting());
            clock.advance(1);
            QVERIFY(card.waiting());
            hold.release();
            SETTLED(card);
            QVERIFY(!card.waiting());
            QCOMPARE(card.result().cells.size(), 12);
        }
    }

    void todayTexts() {
        FakeClock clock(at(2025, 3, 14, 20));
        auto set = [](QList<BoxData> items) {
            return new StatisticRecordSet(StatisticSnapshot::fromItems(items, 0, Clock::instance()->nowMs()));
        };
        TodayCardState card;
        SETTLED(card);
        QCOMPARE(card.countText(), QStringLiteral("今日尚未专注"));
        QCOMPARE(card.compareText(), QStringLiteral("与昨日持平"));
        std::unique_ptr<StatisticRecordSet> two(set({focus("a", at(2025, 3, 14, 9), 10), focus("b", at(2025, 3, 14, 11), 15)}));
        card.setRecords(two.get());
        SETTLED(card);
        QCOMPARE(card.countText(), QStringLiteral("2 次专注 · 平均每次 ") + FormatHelper::minuteToHourMinute(13));
        std::unique_ptr<StatisticRecordSet> less(set({focus("a", at(2025, 3, 14, 9), 95), focus("b", at(2025, 3, 13, 9), 100)}));
        card.setRecords(less.get());
        SETTLED(card);
        QCOMPARE(card.trend(), -1);
        QCOMPARE(card.compareText(), QStringLiteral("较昨日 -") + FormatHelper::minuteToHourMinute(5));
        card.setShowTotal(true);
        QCOMPARE(Tests::appSettings()->get("todayFocusTimeIsShowTotal"), QStringLiteral("true"));
        QCOMPARE(card.compareText(), QStringLiteral("较昨日同比 -") + FormatHelper::minuteToHourMinute(5));
        QCOMPARE(card.barTip(10, false), QStringLiteral(" 0:00-11:00 ") + FormatHelper::minuteToHourMinute(95));
        card.setShowTotal(false);
        QCOMPARE(card.barTip(9, true), QStringLiteral("昨日 9:00-10:00 ") + FormatHelper::minuteToHourMinute(60));
        QCOMPARE(TodayCardState::hourLabels().at(0), QStringLiteral("0:00"));
        QCOMPARE(TodayCardState::hourLabels().at(5), QStringLiteral("06:00"));
        QCOMPARE(TodayCardState::hourLabels().at(23), QStringLiteral("23:00"));
        QCOMPARE(TodayCardState::hourLabels().at(6), QString());
    }

    // Range controls: the right arrow stops at the current period, a kind
    // choice returns to it, and the distribution's press dims the others.
    void rangeControls() {
        FakeClock clock(at(2025, 3, 14, 20));
        DistributionCardState card;
        QCOMPARE(card.rangeOffset(), 0);
        card.newer();
        QCOMPARE(card.rangeOffset(), 0);
        card.older();
        card.older();
        QCOMPARE(card.rangeOffset(), 2);
        card.chooseKind(card.rangeKind());
        QCOMPARE(card.rangeOffset(), 0);
        card.press(-1);
        QCOMPARE(card.selectedIndex(), -1);
        card.release();
        QCOMPARE(card.selectedIndex(), -2);
        card.setShowLegend(false);
        QCOMPARE(Tests::appSettings()->get("rangeActionDistributionShowLegend"), QStringLiteral("false"));
        DistributionCardState next;
        QVERIFY(!next.showLegend());
        card.setShowLegend(true);

        RangeFocusTimeCardState range;
        SETTLED(range);
        QCOMPARE(range.values().size(), 7); // the current week
        range.chooseKind(3);
        QCOMPARE(range.rangeKind(), 3); // the choice shows at once
        SETTLED(range);
        QCOMPARE(range.values().size(), 365);
        range.older();
        SETTLED(range);
        QCOMPARE(range.series().range.start, QDate(2024, 1, 1));
        QCOMPARE(range.values().size(), 366);
    }

    // The card rows' model changes its rows in place: a row whose values
    // differ (or that goes into or out of use) is reported changed, never
    // reset. Without spare rows the rows past a shorter list are removed;
    // with them (the heat map's cells) no row is ever removed: the rows past
    // a shorter list stay, flagged spare with their last values, and a
    // longer list takes them up again before any row is inserted.
    void listModelRowsInPlace_data() {
        QTest::addColumn<bool>("keepsSpare");
        QTest::newRow("rows removed") << false;
        QTest::newRow("spare rows kept") << true;
    }
    void listModelRowsInPlace() {
        QFETCH(bool, keepsSpare);
        StatisticListModel model;
        model.setKeepsSpareRows(keepsSpare);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Even rows carry the same values in every list, odd rows the list's own.
        const auto listOf = [](int step, int length) {
            QVariantList rows;
            for (int i = 0; i < length; ++i)
                rows.append(QVariantMap{{QStringLiteral("value"), i % 2 == 0 ? i : step * 100 + i}});
            return rows;
        };
        // Lengths as a heat map's ranges give them, and an empty range.
        const int lengths[] = {31, 12, 14, 31, 28, 12, 0, 3, 31};
        QVariantList expected; // every row the model should hold, spare ones included
        int step = 0;
        for (const int length : lengths) {
            ++step;
            const QString what = QStringLiteral("step %1 (%2 rows)").arg(step).arg(length);
            const QVariantList rows = listOf(step, length);
            const int rowsBefore = model.rowCount();
            const int countBefore = model.count();
            const QVariantList before = expected;
            QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
            QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
            QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
            QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
            QSignalSpy counted(&model, &StatisticListModel::countChanged);
            model.setRows(rows);

            for (int i = 0; i < length; ++i) {
                if (i < expected.size())
                    expected[i] = rows.at(i);
                else
                    expected.append(rows.at(i));
            }
            if (!keepsSpare)
                expected.resize(length);
            QVERIFY2(resets.isEmpty(), qPrintable(what));
            QCOMPARE(model.count(), length);
            QCOMPARE(model.rows(), rows);
            QCOMPARE(model.rowCount(), int(expected.size()));
            QCOMPARE(counted.size(), length != countBefore ? 1 : 0);
            for (int row = 0; row < model.rowCount(); ++row) {
                const QModelIndex index = model.index(row);
                QVERIFY2(model.data(index, StatisticListModel::EntryRole) == expected.at(row),
                         qPrintable(QStringLiteral("%1, row %2").arg(what).arg(row)));
                QVERIFY2(model.data(index, StatisticListModel::SpareRole).toBool() == (row >= length),
                         qPrintable(QStringLiteral("%1, row %2").arg(what).arg(row)));
            }
            // Rows come only past every row held; without spare rows the
            // rows past the list go.
            if (length > rowsBefore) {
                QCOMPARE(inserted.size(), 1);
                QCOMPARE(inserted.first().at(1).toInt(), rowsBefore);
                QCOMPARE(inserted.first().at(2).toInt(), length - 1);
            } else {
                QCOMPARE(inserted.size(), 0);
            }
            if (!keepsSpare && length < rowsBefore) {
                QCOMPARE(removed.size(), 1);
                QCOMPARE(removed.first().at(1).toInt(), length);
                QCOMPARE(removed.first().at(2).toInt(), rowsBefore - 1);
            } else {
                QCOMPARE(removed.size(), 0);
            }
            // Every row that stayed and changed its values or its use is
            // within a reported change.
            const auto reported = [&changed](int row) {
                for (const QList<QVariant> &args : changed) {
                    const int first = args.at(0).value<QModelIndex>().row();
                    const int last = args.at(1).value<QModelIndex>().row();
                    if (row >= first && row <= last)
                        return true;
                }
                return false;
            };
            const int stayed = std::min(rowsBefore, model.rowCount());
            for (int row = 0; row < stayed; ++row) {
                const bool wasInUse = row < countBefore;
                const bool inUse = row < length;
                if (wasInUse != inUse || (inUse && before.at(row) != rows.at(row)))
                    QVERIFY2(reported(row), qPrintable(QStringLiteral("%1, row %2").arg(what).arg(row)));
            }
        }
    }

    // The heat map's cells are rows changed in place, so the view keeps its
    // cell delegates across a range change: no row is removed, rows are
    // inserted only past the most the card has shown (its month's), and the
    // rows in use always equal the computed cells, the rest spare.
    void heatCellsChangeInPlace_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("month to year") << 0 << 2;
        QTest::newRow("year to quarter") << 2 << 1;
        QTest::newRow("quarter to month") << 1 << 0;
        QTest::newRow("month to an older month") << 0 << -1;
    }
    void heatCellsChangeInPlace() {
        QFETCH(int, from);
        QFETCH(int, to);
        FakeClock clock(at(2025, 3, 14, 20));
        HeatMapCardState card;
        QAbstractItemModelTester tester(card.cellModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        SETTLED(card);
        // The card starts at the current month: March's 31 days.
        QCOMPARE(card.cellModel()->rowCount(), 31);
        card.chooseKind(from);
        SETTLED(card);
        const int before = card.cellModel()->rowCount();
        QCOMPARE(card.cellModel()->count(), card.cells().size());
        QSignalSpy resets(card.cellModel(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(card.cellModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(card.cellModel(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(card.cellModel(), &QAbstractItemModel::dataChanged);
        if (to < 0)
            card.older();
        else
            card.chooseKind(to);
        SETTLED(card);
        const QVariantList cells = card.cells();
        const int after = card.cellModel()->rowCount();
        QCOMPARE(card.cellModel()->count(), cells.size());
        QCOMPARE(after, std::max(before, int(cells.size())));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(inserted.size(), 0);
        QVERIFY(changed.size() >= 1);
        for (int row = 0; row < after; ++row) {
            const QModelIndex index = card.cellModel()->index(row);
            const bool spare = row >= cells.size();
            QCOMPARE(card.cellModel()->data(index, StatisticListModel::SpareRole).toBool(), spare);
            if (!spare)
                QCOMPARE(card.cellModel()->data(index, StatisticListModel::EntryRole), cells.at(row));
        }
    }

    void midnightRefresh() {
        FakeClock clock(at(2025, 3, 14, 23, 30));
        StatisticPageModel model;
        model.start();
        QSignalSpy refresh(&model, &StatisticPageModel::refreshRequested);
        QTRY_COMPARE(refresh.count(), 1); // the watch's first event
        clock.advance(29 * 60 * 1000);
        QCOMPARE(refresh.count(), 1);
        clock.advance(60 * 1000);
        QCOMPARE(refresh.count(), 2);
        clock.advance(24 * 3600 * 1000 - 1);
        QCOMPARE(refresh.count(), 2);
        clock.advance(1);
        QCOMPARE(refresh.count(), 3);
    }

    void searchAfterDelay() {
        FakeClock clock(at(2025, 3, 14, 20));
        RecordSpec tagged;
        tagged.uuid = "tagged";
        tagged.process = {{"work", at(2024, 3, 1, 9)}, {"finish", at(2024, 3, 1, 10)}};
        tagged.metadata = QStringLiteral("{\"note\":\"秘密\"}");
        std::unique_ptr<StatisticRecordSet> set(new StatisticRecordSet(StatisticSnapshot::fromItems(
            {record(tagged), focus("a", at(2025, 3, 14, 9), 10), focus("b", at(2025, 3, 13, 9), 10)}, 0, clock.nowMs())));
        AllRecordCardState card;
        QAbstractItemModelTester tester(card.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        card.chooseKind(0);
        card.setRecords(set.get());
        SETTLED(card);
        QCOMPARE(card.shownCount(), 2);
        QCOMPARE(card.rangeText().isEmpty(), false);
        const QModelIndex first = card.model()->index(0, 0);
        const QModelIndex second = card.model()->index(1, 0);
        const int heading = card.model()->roleNames().key("heading");
        QCOMPARE(card.model()->data(first, heading).toString(), QStringLiteral("3月14日"));
        QCOMPARE(card.model()->data(second, heading).toString(), QStringLiteral("3月13日"));

        card.setSearchVisible(true);
        card.typeSearch(QStringLiteral("秘密"));
        clock.advance(499);
        QCOMPARE(card.shownCount(), 2);
        clock.advance(1);
        QCOMPARE(card.searchText(), QStringLiteral("秘密"));
        SETTLED(card);
        QCOMPARE(card.shownCount(), 1);
        QCOMPARE(card.model()->data(card.model()->index(0, 0), heading).toString(), QStringLiteral("2024年3月1日"));

        card.setSearchVisible(false);
        QCOMPARE(card.searchText(), QString());
        SETTLED(card);
        QCOMPARE(card.shownCount(), 2);
        card.chooseKind(3);
        QCOMPARE(Tests::appSettings()->get("statisticAllRecordCardShowType"), QStringLiteral("3"));
        card.chooseKind(0);
    }

    // The record list changes only the rows that differ: a reload with one
    // new record inserts one row, a longer range adds rows below the ones
    // shown, a search and its end swap only the rows between; nothing
    // resets the model, so a view keeps its place and its built rows.
    void recordListKeepsItsRows() {
        FakeClock clock(at(2025, 3, 14, 20));
        const QList<BoxData> base{focus("a", at(2025, 3, 14, 9), 10), focus("b", at(2025, 3, 13, 9), 10),
                                  focus("c", at(2025, 3, 3, 9), 10, QStringLiteral("写作"))};
        std::unique_ptr<StatisticRecordSet> first(
            new StatisticRecordSet(StatisticSnapshot::fromItems(base, 0, clock.nowMs())));
        AllRecordCardState card;
        QAbstractItemModelTester tester(card.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        card.chooseKind(0);
        card.setRecords(first.get());
        SETTLED(card);
        QCOMPARE(card.shownCount(), 2);

        QSignalSpy resets(card.model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(card.model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(card.model(), &QAbstractItemModel::rowsRemoved);
        const auto rowsOf = [](const QList<QVariant> &signal) {
            return qMakePair(signal.at(1).toInt(), signal.at(2).toInt());
        };
        const int uuidRole = card.model()->roleNames().key("uuid");
        const auto uuids = [&] {
            QStringList list;
            for (int row = 0; row < card.model()->rowCount(); ++row)
                list << card.model()->data(card.model()->index(row, 0), uuidRole).toString();
            return list;
        };

        // The same records loaded again: nothing changes.
        std::unique_ptr<StatisticRecordSet> same(
            new StatisticRecordSet(StatisticSnapshot::fromItems(base, 0, clock.nowMs())));
        card.setRecords(same.get());
        SETTLED(card);
        QCOMPARE(inserted.count() + removed.count(), 0);

        // A new record on top: one row inserted at 0.
        std::unique_ptr<StatisticRecordSet> more(new StatisticRecordSet(StatisticSnapshot::fromItems(
            QList<BoxData>(base) << focus("new", at(2025, 3, 14, 15), 10), 0, clock.nowMs())));
        card.setRecords(more.get());
        SETTLED(card);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(rowsOf(inserted.takeFirst()), qMakePair(0, 0));
        QCOMPARE(removed.count(), 0);
        QCOMPARE(uuids(), (QStringList{"new", "a", "b"}));

        // An edited record is built afresh: its row is replaced, the others stay.
        QList<BoxData> edited = QList<BoxData>(base) << focus("new", at(2025, 3, 14, 15), 10);
        edited[1].metadata = QStringLiteral("{\"note\":\"x\"}");
        std::unique_ptr<StatisticRecordSet> changed(
            new StatisticRecordSet(StatisticSnapshot::fromItems(edited, 0, clock.nowMs())));
        card.setRecords(changed.get());
        SETTLED(card);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(rowsOf(removed.takeFirst()), qMakePair(2, 2));
        QCOMPARE(rowsOf(inserted.takeFirst()), qMakePair(2, 2));

        // The month holds the week: its extra row comes below.
        card.chooseKind(1);
        SETTLED(card);
        QCOMPARE(uuids(), (QStringList{"new", "a", "b", "c"}));
        QCOMPARE(rowsOf(inserted.takeFirst()), qMakePair(3, 3));
        QCOMPARE(removed.count(), 0);

        // A search keeps what matches at the top and drops the rest; closing
        // it brings the rest back below.
        card.setSearchVisible(true);
        card.setSearchText(QStringLiteral("写作"));
        SETTLED(card);
        QCOMPARE(uuids(), (QStringList{"c"}));
        card.setSearchVisible(false);
        SETTLED(card);
        QCOMPARE(uuids(), (QStringList{"new", "a", "b", "c"}));
        QCOMPARE(resets.count(), 0);
        // The heading of a row follows the row above it.
        const int heading = card.model()->roleNames().key("heading");
        QCOMPARE(card.model()->data(card.model()->index(1, 0), heading).toString(), QString());
        QCOMPARE(card.model()->data(card.model()->index(2, 0), heading).toString(), QStringLiteral("3月13日"));
        card.chooseKind(0);
    }

    // The help dialog leads to the data tool; the scene menu lists the live
    // scenes after "所有" and a choice refreshes the page.
    void helpAndSceneMenu() {
        FakeClock clock(at(2025, 3, 14, 20));
        RecordingUiBridge ui;
        BoxData gone = scene("scene-gone", "旧");
        put({scene("scene-1", "工作"), gone});
        BoxDataTool::del(gone);
        StatisticPageModel model;
        model.showHelp();
        QCOMPARE(ui.ofKind("alert").size(), 1);
        const auto alert = ui.ofKind("alert").first();
        QCOMPARE(alert.title, QStringLiteral("遇到问题？"));
        QCOMPARE(alert.actions.size(), 2);
        QVERIFY(alert.content.contains(QStringLiteral("**切勿因数据缺失等问题轻易卸载Tarvo")));
        ui.reportEvent(alert.id, QStringLiteral("action"), 1);
        QTRY_COMPARE(ui.ofKind("bottomDialog").size(), 1);

        QSignalSpy refresh(&model, &StatisticPageModel::refreshRequested);
        model.showSceneMenu(nullptr);
        QTRY_COMPARE(ui.ofKind("menu").size(), 1);
        const auto menu = ui.ofKind("menu").first();
        QCOMPARE(menu.actions.size(), 3); // 所有, the divider, 工作
        // Each scene's icon takes the scene's colour; "所有" keeps the theme's.
        QCOMPARE(menu.actions[2].toMap().value("iconColor").value<QColor>(), QColor(0x4C, 0xAF, 0x50));
        QVERIFY(!menu.actions[0].toMap().value("iconColor").isValid());
        ui.reportEvent(menu.id, QStringLiteral("action"), int(menu.actions.size()) - 1);
        QTRY_COMPARE(refresh.count(), 1);
        QCOMPARE(model.sceneName(), QStringLiteral("工作"));
        QCOMPARE(model.sceneColor(), QColor(0x4C, 0xAF, 0x50));

        // A legend entry lists its focus mode's records; a mode that is not
        // stored lists nothing. A heat cell lists the records of its days.
        put({mode("mode-1", "scene-1"), focus("r1", at(2025, 3, 14, 9), 30, "A", "#000000", "mode-1"),
             focus("r2", at(2025, 3, 14, 11), 10, "B", "#000000", "mode-9")});
        model.chooseScene(QString());
        Tests::waitFor(model.load());
        DistributionCardState distribution;
        distribution.setRecords(model.records());
        SETTLED(distribution);
        QCOMPARE(distribution.result().groups.size(), 2);
        const int sheets = int(ui.ofKind("bottomDialog").size());
        distribution.openGroup(1); // "B" of mode-9, which is not stored
        QTest::qWait(100);
        QCOMPARE(ui.ofKind("bottomDialog").size(), sheets);
        distribution.openGroup(0);
        QTRY_COMPARE(ui.ofKind("bottomDialog").size(), sheets + 1);
        HeatMapCardState heat;
        heat.setRecords(model.records());
        SETTLED(heat);
        heat.openCell(13); // 14 March
        QTRY_COMPARE(ui.ofKind("bottomDialog").size(), sheets + 2);
    }

    // A legend entry's records: every record whose data names the mode,
    // wherever it does (inside data.data, at the top of data, or anywhere
    // else in the text), in the list's order, across the slices the search
    // is split into.
    void legendRecordsAcrossSlices() {
        FakeClock clock(at(2025, 3, 14, 20));
        QList<BoxData> items;
        QStringList expected;
        for (int i = 0; i < 9000; ++i) {
            RecordSpec spec;
            spec.uuid = QStringLiteral("r%1").arg(i, 5, 10, QLatin1Char('0'));
            const qint64 start = at(2025, 3, 14, 9) - qint64(i) * 3600 * 1000;
            spec.process = {{"work", start}, {"finish", start + 600000}};
            spec.modeUuid = QStringLiteral("mode-other");
            if (i % 1000 == 0 || i == 4095 || i == 4096 || i == 8999) {
                spec.modeUuid = QStringLiteral("mode-x");
                spec.modeAtTop = (i / 1000) % 2 == 1;
                expected << spec.uuid;
            } else if (i == 777) {
                spec.name = QStringLiteral("mode-x 的笔记"); // named in the text, not as the mode
                expected << spec.uuid;
            }
            items << record(spec);
        }
        const auto snapshot = StatisticSnapshot::fromItems(items, 0, clock.nowMs());
        QStringList found;
        for (int index : StatisticActions::recordsHolding(*snapshot, QByteArrayLiteral("mode-x")))
            found << snapshot->records.at(index).uuid;
        expected.sort(); // the records run newest first: r00000, r00001, ...
        QCOMPARE(found, expected);
        QVERIFY(StatisticActions::recordsHolding(*snapshot, QByteArrayLiteral("mode-none")).isEmpty());
    }

    void checkInMarks() {
        FakeClock clock(at(2025, 3, 14, 20));
        CheckInHistoryCardState card;
        QCOMPARE(card.monthTitle(), QStringLiteral("2025年3月"));
        const auto entry = [](int group, int task, qint64 ms) {
            return nlohmann::ordered_json{{"task_group_id", group}, {"task_id", task}, {"time", std::to_string(ms / 1000)}};
        };
        nlohmann::ordered_json page = nlohmann::ordered_json::array();
        for (int day = 14; day >= 5; --day)
            page.push_back(entry(day == 10 ? 1 : 2, 1, at(2025, 3, day, 9)));
        QVERIFY(card.addPage(page)); // full page, nothing before the month yet
        QVERIFY(card.isMarked(QDate(2025, 3, 14)));
        QVERIFY(!card.isMarked(QDate(2025, 3, 10))); // group 1
        nlohmann::ordered_json older = nlohmann::ordered_json::array();
        older.push_back(entry(2, 2, at(2025, 3, 2, 9)));
        for (int day = 28; day >= 20; --day)
            older.push_back(entry(2, 1, at(2025, 2, day, 9)));
        QVERIFY(!card.addPage(older)); // reached February: no further page
        QVERIFY(card.isMarked(QDate(2025, 3, 2)));
        QVERIFY(card.isMarked(QDate(2025, 2, 28)));
        const QVariantList days = card.days();
        QCOMPARE(days.size() % 7, 0);
        QCOMPARE(days.first().toMap().value("day").toInt(), 24); // Monday 24 February
    }
};

QTEST_MAIN(TestStatisticPage)
#include "tst_statistic_page.moc"
