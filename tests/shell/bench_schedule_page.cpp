// How long a person waits for the schedule page: the app's own window at
// its 820 x 600 (the real start-up, the real item store in a private home,
// the fake clock running at real speed), over 10,000 and 100,000 stored
// items (the schedule benchmarks' store: a tenth repeating todos), the
// page switched to from the scene page by a click on its navigation entry.
// Each view mode runs in a process of its own, set as the stored view mode
// before the start, so that its first switch is the page's first (cold).
// Prints per view mode and store size:
//  - first: the first switch, from the click's release to the first frame
//    the window swaps (the page as it is at that frame: its title bar, the
//    view as far as it is built, the running bar while it is not);
//  - view: from the release to the first frame that shows the page's view
//    built whole (first switch / warm median);
//  - warm: the next five switches (median / slowest), scene page in between;
//  - lists: from the release to the frame after the reload handed its lists
//    to the views (first switch / warm median);
//  - fill: the longest the UI thread did not answer (a 2 ms heartbeat)
//    from a switch's first frame until its lists were in and no reload had
//    run for 400 ms: the rest of the view filling in (first / warm slowest);
//  - stall: the longest the UI thread did not answer (a 5 ms heartbeat)
//    from the first click to the lists of the last switch, and its busiest
//    stretch of processor time (steadier on a loaded machine);
//  - memory: resident memory after the last switch.
// Left out: the start-up before the home page is up, seeding the store,
// the window system's input delivery before the release reaches the app,
// and the time the compositor takes to show a swapped frame.
// Run it under a display, with OpenGL:
//   xvfb-run -a -s "-screen 0 1920x1080x24" tests/support/run_isolated.sh \
//       build/tests/shell/bench_schedule_page [sizes...] [modes...]
// (the test environment of tests/CMakeLists.txt, TARVO_TEST_ENV, is needed
// for the data folder; tools/bench-env.sh is not required).
#include <QApplication>
#include <algorithm>

#include "page/schedule/store/box_data_tool.h"
#include "schedule_app_bench.h"

namespace {

struct Mode {
    const char *name;
    const char *calendarViewMode;
    const char *monthViewMode;
    const char *weekViewMode;
};

const Mode kModes[] = {
    {"lite (the default)", "lite", "calendar", "calendar"},
    {"month calendar", "month", "calendar", "calendar"},
    {"month folded", "none", "calendar", "calendar"},
    {"week calendar", "week", "calendar", "calendar"},
    {"month events", "month", "event", "calendar"},
    {"week timeline", "week", "calendar", "event"},
    {"day timeline", "day", "calendar", "calendar"},
    {"year", "year", "calendar", "calendar"},
    {"countdown", "countdown", "calendar", "calendar"},
    {"four quadrants", "four_quadrant", "calendar", "calendar"},
};

double median(QList<double> values) {
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int child(int modeIndex, int copies) {
    const Mode &mode = kModes[modeIndex];
    JourneyApp::Options options;
    options.clockStepMs = 10;
    options.settings = {{QStringLiteral("calendarViewMode"), QString::fromLatin1(mode.calendarViewMode)},
                        {QStringLiteral("monthViewMode"), QString::fromLatin1(mode.monthViewMode)},
                        {QStringLiteral("weekViewMode"), QString::fromLatin1(mode.weekViewMode)},
                        {QStringLiteral("autoDeleteTodoAfterFinishNextDay"), QStringLiteral("false")}};
    const qint64 now = options.nowMs;
    options.seedStore = [now, copies] {
        QList<BoxData> items = ScheduleAppBench::benchItems(now, copies);
        BoxDataTool::setManyNow(items, false);
    };
    JourneyApp app(options);
    if (!app.start(120'000))
        return 1;
    ScheduleAppBench::waitForLists();
    Heartbeat heartbeat(5);
    // The UI thread from the first frame of a switch until its lists are in
    // and the rows have filled in (no reload for 400 ms).
    Heartbeat fill(2);
    const ScheduleAppBench::SwitchTimes first =
        ScheduleAppBench::switchTo(app, QStringLiteral("schedule"), 120'000, &fill);
    ScheduleAppBench::waitForLists();
    fill.stop();
    const double firstFill = fill.longestWaitMs();
    std::fprintf(stderr, "longest fill wait of the first switch at %.6f,%.6f (CLOCK_MONOTONIC s)\n",
                 fill.longestWaitStartS(), fill.longestWaitEndS());
    QList<double> warmFrames, warmViews, warmLists, warmFills;
    double slowestWarmFillStart = 0, slowestWarmFillEnd = 0;
    for (int run = 0; run < 5; ++run) {
        ScheduleAppBench::switchTo(app, QStringLiteral("scene"));
        ScheduleAppBench::waitForLists();
        JourneyApp::wait(300);
        const ScheduleAppBench::SwitchTimes warm =
            ScheduleAppBench::switchTo(app, QStringLiteral("schedule"), 120'000, &fill);
        warmFrames << warm.firstFrameMs;
        warmViews << warm.viewMs;
        warmLists << warm.listsMs;
        ScheduleAppBench::waitForLists();
        fill.stop();
        if (warmFills.isEmpty() || fill.longestWaitMs() > *std::max_element(warmFills.begin(), warmFills.end())) {
            slowestWarmFillStart = fill.longestWaitStartS();
            slowestWarmFillEnd = fill.longestWaitEndS();
        }
        warmFills << fill.longestWaitMs();
    }
    std::fprintf(stderr, "longest fill wait of the warm switches at %.6f,%.6f (CLOCK_MONOTONIC s)\n",
                 slowestWarmFillStart, slowestWarmFillEnd);
    heartbeat.stop();
    // On the error channel, for a profile taken with `perf record -k CLOCK_MONOTONIC`.
    std::fprintf(stderr, "longest stall at %.6f,%.6f (CLOCK_MONOTONIC s)\n", heartbeat.longestWaitStartS(),
                 heartbeat.longestWaitEndS());
    std::printf("result %-20s %7d  first %7.1f  warm %6.1f / %6.1f  view %7.1f / %7.1f  lists %7.1f / %7.1f  "
                "fill %6.1f / %6.1f  stall %6.1f (busy %6.1f)  memory %5.0f MiB\n",
                mode.name, copies * 10'000, first.firstFrameMs, median(warmFrames),
                *std::max_element(warmFrames.begin(), warmFrames.end()), first.viewMs, median(warmViews),
                first.listsMs, median(warmLists), firstFill, *std::max_element(warmFills.begin(), warmFills.end()),
                heartbeat.longestWaitMs(), heartbeat.longestBusyMs(), ScheduleAppBench::residentMiB());
    app.stop();
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc >= 4 && QByteArray(argv[1]) == "--child") {
        QApplication app(argc, argv);
        return child(atoi(argv[2]), std::max(1, atoi(argv[3])));
    }
    QCoreApplication app(argc, argv);
    // Arguments: store sizes (10000 and 100000 unless given) and view modes
    // to run (the first word of their names: "lite", "week", ...; all
    // unless given).
    QList<int> sizes;
    QList<QByteArray> only;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        bool number = false;
        const int size = arg.toInt(&number);
        if (number)
            sizes << std::max(1, size / 10'000);
        else
            only << arg;
    }
    if (sizes.isEmpty())
        sizes = {1, 10};
    std::printf("The schedule page in the app's window (820 x 600), switched to from the scene page by a click.\n"
                "Times in ms from the click's release; first = the first switch (cold), warm = median / slowest of\n"
                "five more; view = until the first frame with the view built whole (first / warm median);\n"
                "lists = until the frame after the reload's lists reached the views (first / warm);\n"
                "fill = longest UI-thread wait (2 ms heartbeat) from a switch's first frame until its lists are in and\n"
                "no reload ran for 400 ms (first / warm slowest);\n"
                "stall = longest UI-thread wait (5 ms heartbeat) over all switches, busy = its processor time.\n"
                "Left out: start-up before the home page, seeding, input delivery before the release, compositing.\n"
                "load before: %s\n\n",
                qPrintable(ScheduleAppBench::loadLine()));
    for (int copies : sizes)
        for (int mode = 0; mode < int(std::size(kModes)); ++mode)
            if (only.isEmpty() || only.contains(QByteArray(kModes[mode].name).split(' ').first()))
                std::printf("%s\n", qPrintable(ScheduleAppBench::runChild(
                                   {QString::number(mode), QString::number(copies)})));
    std::printf("\nload after: %s\n", qPrintable(ScheduleAppBench::loadLine()));
    return 0;
}
