// The schedule under large and hostile stores, in the app's own window at
// its 820 x 600 (the real start-up, the real item store in a private home,
// the fake clock running at real speed), each case in a process of its own:
//  - huge texts: 200 todos of 1 MB text each, then the schedule page;
//  - repeating: 5,000 repeating todos, then the schedule page;
//  - 100,000 todos, then the schedule page;
//  - odd dates: items dated in year 1 and 9999, with negative times and
//    with the end before the start, then the schedule page in each view
//    (lite, day, week timeline, month events, month calendar, year);
//  - search: 10,000 items (2,000 todos holding the word looked for), the
//    search opened and the word typed into its field key by key (60 ms
//    apart), then two more keys after the results came; the longest
//    UI-thread wait (a 1 ms heartbeat) from the first key of each until its
//    results are listed and the rows in sight have their cards is its key
//    stall, beside the longest wait of the page at rest for 2 s before (the
//    floor under it). The bench waits in a real event loop meanwhile.
// Prints per case the longest the UI thread did not answer (a 5 ms
// heartbeat), the processor time of its busiest stretch, the time until the
// last reload's lists reached the views, and resident memory afterwards.
// Left out: the start-up before the home page is up and the seeding of
// the store (the heartbeat starts at the click that opens the page).
// Run it under a display, with OpenGL and the test environment:
//   xvfb-run -a -s "-screen 0 1920x1080x24" tests/support/run_isolated.sh build/tests/shell/bench_schedule_rows
#include <QApplication>
#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>
#include <functional>

#include "page/home/pages/schedule_card_list_model.h"
#include "page/schedule/search/search_view_state.h"
#include "page/schedule/store/box_data_tool.h"
#include "schedule_app_bench.h"

namespace {

using ScheduleBench::kDay;

// Lets `ms` pass in a real event loop, which waits in the event dispatcher
// as the app's own loop does. (QTest::qWait sleeps up to 10 ms at a time
// between its rounds of events: a heartbeat counts those sleeps, and on a
// loaded machine their late wake-ups, as stalls of the page.)
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Lets the event loop run until `done` holds (looked at every 5 ms) or
// `timeoutMs` passed; whether it held.
bool settleUntil(const std::function<bool()> &done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() >= timeoutMs)
            return false;
        settle(5);
    }
    return true;
}

// The schedule's reloads have ended and `quietMs` passed without one.
bool settleLists(int quietMs = 400, int timeoutMs = 120'000) {
    QElapsedTimer quiet;
    quiet.start();
    return settleUntil(
        [&quiet, quietMs] {
            SchedulePageState *state = ScheduleAppBench::schedulePage();
            if (state && (state->isLoading() || state->isRefreshBusy()))
                quiet.restart();
            return quiet.elapsed() >= quietMs;
        },
        timeoutMs);
}

// Types `text` into the window key by key, `gapMs` apart, as a person
// types (the field's owner reports 500 ms after the last key).
void typeKeys(QQuickWindow *window, const QString &text, int gapMs) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
        settle(gapMs);
    }
}

BoxData todo(const QString &uuid, const QString &content, std::optional<qint64> start, std::optional<qint64> end,
             qint64 changeTime, const QString &metadata = QStringLiteral("{}")) {
    BoxData item(uuid, "todo", changeTime,
                 QString::fromStdString(ScheduleBench::Json{{"status", "undone"}, {"content", content.toStdString()}}.dump()),
                 metadata, start, end);
    return item;
}

QList<BoxData> hugeTexts(qint64 now) {
    QList<BoxData> items;
    const QString text = QString(1 << 20, QLatin1Char('x'));
    for (int n = 0; n < 200; ++n)
        items << todo(QStringLiteral("huge-%1").arg(n), QString::number(n) + text, std::nullopt, now + (n % 10) * kDay, now);
    return items;
}

QList<BoxData> repeating(qint64 now) {
    QList<BoxData> items;
    for (int n = 0; n < 5000; ++n) {
        BoxData item = todo(QStringLiteral("repeat-%1").arg(n), QStringLiteral("repeating %1").arg(n), now - 30 * kDay,
                            now - (n % 20) * kDay, now,
                            QStringLiteral("{\"event_repeat\":%1}").arg(ScheduleBench::repeatRules(n)));
        items << item;
    }
    return items;
}

QList<BoxData> manyTodos(qint64 now) {
    QList<BoxData> items;
    items.reserve(100'000);
    for (int n = 0; n < 100'000; ++n)
        items << todo(QStringLiteral("todo-%1").arg(n), QStringLiteral("todo %1").arg(n), std::nullopt,
                      now + qint64((n % 730) - 365) * kDay + (n % 24) * 3600000LL, now - n * 1000LL);
    return items;
}

QList<BoxData> oddDates(qint64 now) {
    const qint64 yearOne = QDateTime(QDate(1, 1, 1), QTime(8, 0)).toMSecsSinceEpoch();
    const qint64 year9999 = QDateTime(QDate(9999, 12, 31), QTime(20, 0)).toMSecsSinceEpoch();
    QList<BoxData> items;
    for (int n = 0; n < 50; ++n) {
        items << todo(QStringLiteral("span-%1").arg(n), QStringLiteral("year 1 to 9999"), yearOne, year9999, now);
        items << todo(QStringLiteral("one-%1").arg(n), QStringLiteral("year 1"), yearOne, yearOne + 3600000, now);
        items << todo(QStringLiteral("late-%1").arg(n), QStringLiteral("year 9999"), year9999 - 3600000, year9999, now);
        items << todo(QStringLiteral("negative-%1").arg(n), QStringLiteral("negative"), -5'000'000'000'000LL,
                      -86'400'000LL * n, now);
        items << todo(QStringLiteral("backwards-%1").arg(n), QStringLiteral("end before start"), now + kDay, now - kDay, now);
        items << todo(QStringLiteral("repeat-span-%1").arg(n), QStringLiteral("repeating span"), yearOne, year9999, now,
                      QStringLiteral("{\"event_repeat\":[\"{\\\"mode\\\":\\\"daily\\\"}\"]}"));
    }
    return items;
}

QList<BoxData> searchStore(qint64 now) {
    QList<BoxData> items = ScheduleAppBench::benchItems(now, 1);
    for (int n = 0; n < 2000; ++n)
        items << todo(QStringLiteral("found-%1").arg(n), QStringLiteral("needle %1").arg(n), std::nullopt,
                      now + qint64(n % 60) * kDay, now);
    return items;
}

struct Case {
    const char *name;
    QList<BoxData> (*items)(qint64);
};

const Case kCases[] = {
    {"200 todos of 1 MB", hugeTexts},
    {"5,000 repeating", repeating},
    {"100,000 todos", manyTodos},
    {"odd dates", oddDates},
    {"search at 12,000", searchStore},
};

int child(int index) {
    const Case &c = kCases[index];
    JourneyApp::Options options;
    options.clockStepMs = 10;
    options.settings = {{QStringLiteral("autoDeleteTodoAfterFinishNextDay"), QStringLiteral("false")}};
    const qint64 now = options.nowMs;
    options.seedStore = [now, &c] {
        QList<BoxData> items = c.items(now);
        BoxDataTool::setManyNow(items, false);
    };
    JourneyApp app(options);
    if (!app.start(300'000))
        return 1;
    ScheduleAppBench::waitForLists();
    Heartbeat heartbeat(5);
    ScheduleAppBench::SwitchTimes times = ScheduleAppBench::switchTo(app, QStringLiteral("schedule"));
    double listsMs = times.listsMs;
    ScheduleAppBench::waitForLists();
    SchedulePageState *state = ScheduleAppBench::schedulePage();
    if (!state)
        return 2;
    QString extra;
    if (QByteArray(c.name) == "odd dates") {
        QElapsedTimer timer;
        timer.start();
        state->chooseView(QStringLiteral("day"));
        ScheduleAppBench::waitForLists();
        state->chooseView(QStringLiteral("week"));
        state->toggleWeekViewMode();
        ScheduleAppBench::waitForLists();
        state->chooseView(QStringLiteral("month"));
        state->toggleMonthViewMode();
        ScheduleAppBench::waitForLists();
        state->toggleMonthViewMode();
        ScheduleAppBench::waitForLists();
        state->chooseYear();
        ScheduleAppBench::waitForLists();
        extra = QStringLiteral("  (then day, week timeline, month events, month, year: %1 ms)").arg(timer.elapsed());
    } else if (QByteArray(c.name).startsWith("search")) {
        state->search()->toggle();
        QQuickItem *field = app.find(QStringLiteral("searchField"));
        if (!field)
            return 3;
        // The field slides in: typed keys reach it once a click has.
        ScheduleAppBench::waitForLists();
        app.waitStill(field);
        app.click(field);
        ScheduleAppBench::waitForLists();
        QQuickItem *focused = app.window()->activeFocusItem();
        if (focused != field && !field->isAncestorOf(focused))
            return 4;
        // The page at rest with the search shown, for 2 s: the floor under
        // the key stalls (on a loaded machine the thread waits for a
        // processor now and then, whatever the page does).
        settle(300);
        Heartbeat rest(1);
        settle(2000);
        rest.stop();
        // The UI thread from the first key until the results have come and
        // their rows filled in, at a 1 ms heartbeat.
        Heartbeat keys(1);
        QElapsedTimer timer;
        timer.start();
        // The rows grow to their first page and every row in sight gets
        // its card, a few at a time between frames.
        const auto waitForRows = [&app, state] {
            settleUntil(
                [&] {
                    if (state->search()->model()->count()
                        < std::min(state->search()->total(), int(SearchViewState::kPageRows)))
                        return false;
                    for (QQuickItem *row : app.findAll(QStringLiteral("searchRow"))) {
                        const QQuickItem *text = ScheduleAppBench::itemNamed(row, QStringLiteral("todoText"));
                        if (!text || !text->isVisible())
                            return false;
                    }
                    return true;
                },
                10'000);
            settle(100);
        };
        typeKeys(app.window(), QStringLiteral("needle"), 60);
        settle(600); // the field reports 500 ms after the last key
        settleLists();
        waitForRows();
        listsMs = double(timer.elapsed());
        keys.stop();
        const double firstKeysMs = keys.longestWaitMs();
        const double firstKeysBusyMs = keys.longestBusyMs();
        // On the error channel, for a profile (see the case's stall below).
        std::fprintf(stderr, "\"needle\" key stall at %.6f,%.6f (CLOCK_MONOTONIC s)\n", keys.longestWaitStartS(),
                     keys.longestWaitEndS());
        const int found = state->search()->total();
        keys.restart();
        typeKeys(app.window(), QStringLiteral(" 1"), 60);
        settle(600);
        settleLists();
        waitForRows();
        keys.stop();
        std::fprintf(stderr, "\"needle 1\" key stall at %.6f,%.6f (CLOCK_MONOTONIC s)\n", keys.longestWaitStartS(),
                     keys.longestWaitEndS());
        extra = QStringLiteral("  (at rest: longest wait %8 ms (busy %9); "
                               "\"needle\": %1 found, typed and listed in %2 ms, key stall %3 ms (busy %4); "
                               "then \"needle 1\": %5 found, key stall %6 ms (busy %7))")
                    .arg(found)
                    .arg(listsMs, 0, 'f', 0)
                    .arg(firstKeysMs, 0, 'f', 1)
                    .arg(firstKeysBusyMs, 0, 'f', 1)
                    .arg(state->search()->total())
                    .arg(keys.longestWaitMs(), 0, 'f', 1)
                    .arg(keys.longestBusyMs(), 0, 'f', 1)
                    .arg(rest.longestWaitMs(), 0, 'f', 1)
                    .arg(rest.longestBusyMs(), 0, 'f', 1);
    }
    heartbeat.stop();
    // On the error channel, for a profile taken with `perf record -k CLOCK_MONOTONIC`.
    std::fprintf(stderr, "longest stall at %.6f,%.6f (CLOCK_MONOTONIC s)\n", heartbeat.longestWaitStartS(),
                 heartbeat.longestWaitEndS());
    std::printf("result %-20s stall %7.1f ms (busy %7.1f)  first frame %7.1f ms  view %7.1f ms  lists %8.1f ms  "
                "memory %5.0f MiB%s\n",
                c.name, heartbeat.longestWaitMs(), heartbeat.longestBusyMs(), times.firstFrameMs, times.viewMs, listsMs,
                ScheduleAppBench::residentMiB(), qPrintable(extra));
    app.stop();
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc >= 3 && QByteArray(argv[1]) == "--child") {
        QApplication app(argc, argv);
        return child(atoi(argv[2]));
    }
    QCoreApplication app(argc, argv);
    std::printf("The schedule under large and hostile stores, in the app's window (820 x 600), one process per case.\n"
                "stall = longest UI-thread wait (5 ms heartbeat) from the click that opens the schedule to the end of\n"
                "the case, busy = its processor time; first frame, view (the first frame with the view built\n"
                "whole) and lists = from that click's release.\n"
                "Left out: start-up before the home page and seeding the store.\n"
                "load before: %s\n\n",
                qPrintable(ScheduleAppBench::loadLine()));
    for (int index = 0; index < int(std::size(kCases)); ++index)
        if (argc < 2 || QByteArray(argv[1]).toInt() == index)
            std::printf("%s\n", qPrintable(ScheduleAppBench::runChild({QString::number(index)})));
    std::printf("\nload after: %s\n", qPrintable(ScheduleAppBench::loadLine()));
    return 0;
}
