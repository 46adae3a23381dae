// The schedule over 10,000 stored items never freezes the window: the app's
// own window, the page opened by a click on its navigation entry, every view
// mode chosen in turn and a search run, while a heartbeat on the UI thread
// notes the longest stretch the thread spent busy between two beats. The
// figures of bench_schedule_page and bench_schedule_rows are the measure;
// this case fails on a freeze of several seconds (the reloads read and
// build off the UI thread).
#include <QTest>

#include "../shell/schedule_app_bench.h"
#include "page/home/pages/schedule_card_list_model.h"
#include "page/schedule/lite/lite_day_list_model.h"
#include "page/schedule/lite/lite_view_state.h"
#include "page/schedule/search/search_view_state.h"
#include "page/schedule/store/box_data_tool.h"

class TestScheduleHeartbeat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tenThousandItemsNeverFreeze() {
        JourneyApp::Options options;
        options.clockStepMs = 10;
        options.settings = {{QStringLiteral("autoDeleteTodoAfterFinishNextDay"), QStringLiteral("false")}};
        const qint64 now = options.nowMs;
        options.seedStore = [now] {
            QList<BoxData> items = ScheduleAppBench::benchItems(now, 1);
            BoxDataTool::setManyNow(items, false);
        };
        JourneyApp app(options);
        QVERIFY(app.start(120'000));
        QVERIFY(ScheduleAppBench::waitForLists());

        Heartbeat heartbeat(5);
        const ScheduleAppBench::SwitchTimes first = ScheduleAppBench::switchTo(app, QStringLiteral("schedule"));
        QVERIFY(first.firstFrameMs >= 0);
        QVERIFY(first.listsMs >= 0);
        SchedulePageState *state = ScheduleAppBench::schedulePage();
        QVERIFY(state);
        QCOMPARE(state->viewName(), QStringLiteral("lite"));
        QVERIFY(ScheduleAppBench::waitForLists());
        QVERIFY(!state->lists().fourQuadrantDataList.value(0).isEmpty());

        // The busiest stretch of each step, so that a freeze names its step.
        double busiestMs = 0;
        QString busiestStep;
        const auto note = [&](const QString &what) {
            if (heartbeat.longestBusyMs() > busiestMs) {
                busiestMs = heartbeat.longestBusyMs();
                busiestStep = what;
            }
            qInfo("%s: longest UI-thread wait %.1f ms, busiest stretch %.1f ms", qPrintable(what),
                  heartbeat.longestWaitMs(), heartbeat.longestBusyMs());
            heartbeat.restart();
        };
        note(QStringLiteral("switch to the page"));
        // The lite list loads the days it shows and a few beyond; leaving
        // the page and coming back loads no more (each loaded day is built
        // again by every reload, with its repeat copies).
        LiteDayListModel *days = state->lite()->days();
        QTRY_VERIFY(days->rowCount() > 0 && !days->waitsForPages());
        const int loaded = days->rowCount();
        for (int run = 0; run < 3; ++run) {
            ScheduleAppBench::switchTo(app, QStringLiteral("scene"));
            QVERIFY(ScheduleAppBench::waitForLists());
            ScheduleAppBench::switchTo(app, QStringLiteral("schedule"));
            QVERIFY(ScheduleAppBench::waitForLists());
            QTRY_VERIFY(!days->waitsForPages());
            QTest::qWait(300);
        }
        QVERIFY2(days->rowCount() <= loaded + 1,
                 qPrintable(QStringLiteral("%1 days loaded, %2 before").arg(days->rowCount()).arg(loaded)));
        note(QStringLiteral("leave the page and come back"));
        // The list's scroll bar dragged to its end: the list loads the days
        // that come into sight there.
        QQuickItem *dayList = app.find(QStringLiteral("liteDayList"));
        QVERIFY(dayList);
        QQuickItem *bar = nullptr;
        for (QQuickItem *child : dayList->childItems())
            if (child->inherits("QQuickScrollBar"))
                bar = child;
        QVERIFY(bar);
        app.wheel(app.pointOf(dayList), -1);
        const QPoint grip = app.pointOf(bar, QPointF(bar->width() / 2, 4));
        app.drag(grip, grip + QPoint(0, int(dayList->height())));
        QTRY_VERIFY_WITH_TIMEOUT(days->rowCount() > loaded + 1, 10000);
        note(QStringLiteral("scroll the list"));
        const auto step = [&](const char *what, const std::function<void()> &change) {
            change();
            QVERIFY2(ScheduleAppBench::waitForLists(), what);
            note(QString::fromLatin1(what));
        };
        step("day", [&] { state->chooseView(QStringLiteral("day")); });
        step("week", [&] { state->chooseView(QStringLiteral("week")); });
        QVERIFY(!state->displayModel(1)->items().isEmpty() || !state->displayModel(3)->items().isEmpty());
        step("week timeline", [&] { state->toggleWeekViewMode(); });
        step("month", [&] { state->chooseView(QStringLiteral("month")); state->toggleWeekViewMode(); });
        step("month events", [&] { state->toggleMonthViewMode(); });
        QVERIFY(!state->lists().monthEventDataMap.isEmpty());
        step("year", [&] { state->toggleMonthViewMode(); state->chooseYear(); });
        step("countdown", [&] { state->chooseView(QStringLiteral("countdown")); });
        QVERIFY(!state->lists().countdownShow.isEmpty());
        step("four quadrants", [&] { state->chooseFourQuadrant(); });
        step("search", [&] {
            state->search()->toggle();
            state->search()->search(QStringLiteral("todo 1"));
        });
        QVERIFY(state->search()->total() > 100);
        step("back to lite", [&] {
            state->search()->leave();
            state->chooseView(QStringLiteral("lite"));
        });
        heartbeat.stop();
        // A multi-second freeze fails the case; the figures of a stall below
        // that are the benchmarks' to give (on a loaded machine the first
        // switch's page build alone can take over a second of processor
        // time).
        QVERIFY2(busiestMs < 3000, qPrintable(QStringLiteral("the UI thread was busy for %1 ms at a stretch (%2)")
                                                 .arg(busiestMs)
                                                 .arg(busiestStep)));
        app.stop();
    }
};

QTEST_MAIN(TestScheduleHeartbeat)
#include "tst_schedule_heartbeat.moc"
