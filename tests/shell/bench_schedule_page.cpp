// How long a person waits for the schedule page: the app's own window at
// its 820 x 600 (the real start-up, the real item store in a private home,
// the fake clock running at real speed), over 10,000 and 100,000 stored
// items (the schedule benchmarks' store: a tenth repeating todos), the
// page switched to from the scene page by a click on its navigation entry.
// Each view mode runs in a process of its own, set as the stored view mode
// before the start, so that its first switch is the page's first (cold).
// Each mode starts twice in a home of its own: "cold", the app's first start
// there (no shader caches on disk: the driver compiles every shader the
// window draws with as it first draws it), and "second", a start after it
// in the same home (the store the first one seeded, the caches it left;
// the line names the cache folders and their size). "cold" or "second"
// among the arguments prints only that one (the cold start runs anyway).
// Before the first click it waits until the window draws forced frames
// within 50 ms each for 500 ms in a row ("settle", from the start's lists
// in to the start of that run): until
// then the render thread is still drawing the focus home's first frames
// (on a software OpenGL driver, compiling their shaders: a second or two
// on a loaded machine), which a click on the schedule would wait behind;
// "nosettle" among the arguments clicks at once.
// With TARVO_BENCH_MATERIALS=1 each child also prints on the error channel
// the draw states its window uses for the first time, with the item that
// drew each and the phase (material_probe.h); its figures are then not
// meant to be read.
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
// And of the focus home (the scene page) the switches go back to:
//  - scene: the longest the UI thread did not answer (a 2 ms heartbeat,
//    its processor time beside it) from the click that switches back to it
//    until its lists have been rebuilt from the store and 300 ms passed
//    (the first switch back / the slowest of the other four);
//  - refresh: the page's refresh() called directly, which reads and builds
//    on the UI thread at once (start-up ran it before the page's first
//    frame until the first read moved to the worker), wall and processor
//    time;
//  - first read: the first read of a new page model, as the page's first
//    showing at start makes it (the store read on its worker, the lists
//    built on the work pool, put in place here): the time until its lists
//    are in, and the longest the UI thread did not answer (a 2 ms
//    heartbeat, its processor time beside it) meanwhile; the model has no
//    view, so the page's first frame is left out (the switches back time
//    the page's frames);
//  - search: the search card's debounced text handed to the page (a text
//    a few of its modes hold), then the text cleared: the longest the UI
//    thread did not answer (a 2 ms heartbeat, processor time beside it)
//    from the text until its modes were shown and 300 ms passed; the
//    typing into the field and its 500 ms debounce are left out.
// Left out: the start-up before the home page is up and the focus home's
// first read and first frames (waited for before the first switch), seeding the store,
// the window system's input delivery before the release reaches the app,
// and the time the compositor takes to show a swapped frame.
// Run it under a display, with OpenGL:
//   xvfb-run -a -s "-screen 0 1920x1080x24" tests/support/run_isolated.sh
//       build/tests/shell/bench_schedule_page [sizes...] [modes...] [cold|second]
// (the test environment of tests/CMakeLists.txt, TARVO_TEST_ENV, is needed
// for the data folder; tools/bench-env.sh is not required).
#include <QApplication>
#include <QMap>
#include <algorithm>
#include <ctime>

#include "cache_folders.h"
#include "page/home/pages/scene_page_state.h"
#include "page/schedule/store/box_data_tool.h"
#include "material_probe.h"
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

qint64 uiThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double median(QList<double> values) {
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int child(int modeIndex, int copies, bool secondStart, bool settle) {
    const Mode &mode = kModes[modeIndex];
    JourneyApp::Options options;
    options.clockStepMs = 10;
    options.settings = {{QStringLiteral("calendarViewMode"), QString::fromLatin1(mode.calendarViewMode)},
                        {QStringLiteral("monthViewMode"), QString::fromLatin1(mode.monthViewMode)},
                        {QStringLiteral("weekViewMode"), QString::fromLatin1(mode.weekViewMode)},
                        {QStringLiteral("autoDeleteTodoAfterFinishNextDay"), QStringLiteral("false")}};
    const qint64 now = options.nowMs;
    // A second start finds the store the first one seeded.
    if (!secondStart)
        options.seedStore = [now, copies] {
            QList<BoxData> items = ScheduleAppBench::benchItems(now, copies);
            BoxDataTool::setManyNow(items, false);
        };
    JourneyApp app(options);
    if (!app.start(120'000))
        return 1;
    MaterialProbe materials(app.window());
    ScheduleAppBench::waitForLists();
    auto *scenePage = qobject_cast<ScenePageState *>(HomePageState::of(QStringLiteral("scene")));
    ScenePageModel *sceneModel = scenePage ? scenePage->model() : nullptr;
    if (!sceneModel)
        return 1;
    // The focus home's first read (on the store's worker since the start)
    // and its page's first frames come before the switches: they are the
    // start's, not the first switch back's.
    QElapsedTimer firstLists;
    firstLists.start();
    while (!sceneModel->pagesLoaded() && firstLists.elapsed() < 120'000)
        QTest::qWait(5);
    JourneyApp::wait(1500);
    Heartbeat heartbeat(5);
    // The UI thread from the first frame of a switch until its lists are in
    // and the rows have filled in (no reload for 400 ms).
    Heartbeat fill(2);
    // The start's own first frames (the shaders of the focus home drawn for
    // the first time, compiled by the driver on the render thread) are
    // waited out before the first click unless told not to: forced frames
    // must come within 50 ms each for 500 ms in a row.
    const double settleMs = settle ? ScheduleAppBench::waitForQuietFrames(app.window()) : -1;
    heartbeat.restart(); // from the first click on
    materials.setPhase(QStringLiteral("first switch to the schedule"));
    const ScheduleAppBench::SwitchTimes first =
        ScheduleAppBench::switchTo(app, QStringLiteral("schedule"), 120'000, &fill);
    ScheduleAppBench::waitForLists();
    fill.stop();
    const double firstFill = fill.longestWaitMs();
    std::fprintf(stderr, "longest fill wait of the first switch at %.6f,%.6f (CLOCK_MONOTONIC s)\n",
                 fill.longestWaitStartS(), fill.longestWaitEndS());
    QList<double> warmFrames, warmViews, warmLists, warmFills, sceneWaits, sceneBusy;
    double slowestWarmFillStart = 0, slowestWarmFillEnd = 0;
    Heartbeat sceneBeat(2);
    for (int run = 0; run < 5; ++run) {
        materials.setPhase(QStringLiteral("switch %1 back to the focus home").arg(run + 1));
        const int refreshes = sceneModel->refreshCount();
        sceneBeat.restart();
        ScheduleAppBench::switchTo(app, QStringLiteral("scene"));
        QElapsedTimer sceneWait;
        sceneWait.start();
        while (sceneModel->refreshCount() == refreshes && sceneWait.elapsed() < 120'000)
            QTest::qWait(1);
        ScheduleAppBench::waitForLists();
        JourneyApp::wait(300);
        sceneBeat.stop();
        sceneWaits << (sceneModel->refreshCount() == refreshes ? -1 : sceneBeat.longestWaitMs());
        sceneBusy << sceneBeat.longestBusyMs();
        std::fprintf(stderr, "longest wait of scene switch %d at %.6f,%.6f (CLOCK_MONOTONIC s)\n", run,
                     sceneBeat.longestWaitStartS(), sceneBeat.longestWaitEndS());
        materials.setPhase(QStringLiteral("switch %1 to the schedule").arg(run + 2));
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
    // The start's refresh, on the same store, the focus home shown again:
    // the read and the build on this thread, then the lists put in place
    // (the same lists as shown).
    ScheduleAppBench::switchTo(app, QStringLiteral("scene"));
    JourneyApp::wait(1000);
    QElapsedTimer refreshTimer;
    const qint64 refreshCpuStart = uiThreadCpuNs();
    refreshTimer.start();
    sceneModel->refresh();
    const double refreshMs = refreshTimer.nsecsElapsed() / 1e6;
    const double refreshCpuMs = double(uiThreadCpuNs() - refreshCpuStart) / 1e6;
    JourneyApp::wait(300);
    // The first read as at start, on a model of its own.
    double firstReadMs = -1, firstReadWait = -1, firstReadBusy = -1;
    {
        ScenePageModel fresh;
        Heartbeat firstBeat(2);
        QElapsedTimer firstTimer;
        firstTimer.start();
        fresh.refreshShown();
        while (!fresh.pagesLoaded() && firstTimer.elapsed() < 120'000)
            QTest::qWait(1);
        if (fresh.pagesLoaded())
            firstReadMs = firstTimer.nsecsElapsed() / 1e6;
        firstBeat.stop();
        firstReadWait = firstBeat.longestWaitMs();
        firstReadBusy = firstBeat.longestBusyMs();
    }
    JourneyApp::wait(300);
    Heartbeat searchBeat(2);
    const auto searchFor = [&](const QString &text, double &busyMs) {
        ScenePageGroupModel *all = sceneModel->groupModel(0);
        const int before = all->count();
        searchBeat.restart();
        sceneModel->setSearchText(text);
        QElapsedTimer shown;
        shown.start();
        while (all->count() == before && shown.elapsed() < 120'000)
            QTest::qWait(1);
        JourneyApp::wait(300);
        searchBeat.stop();
        busyMs = searchBeat.longestBusyMs();
        std::fprintf(stderr, "busiest stretch of the search for '%s' at %.6f,%.6f (CLOCK_MONOTONIC s)\n", qPrintable(text),
                     searchBeat.busiestStartS(), searchBeat.busiestEndS());
        return all->count() == before ? -1 : searchBeat.longestWaitMs();
    };
    double searchBusy = 0, clearBusy = 0;
    const double searchMs = searchFor(QStringLiteral("other 1"), searchBusy);
    const double clearMs = searchFor(QString(), clearBusy);
    // On the error channel, for a profile taken with `perf record -k CLOCK_MONOTONIC`.
    std::fprintf(stderr, "longest stall at %.6f,%.6f (CLOCK_MONOTONIC s)\n", heartbeat.longestWaitStartS(),
                 heartbeat.longestWaitEndS());
    std::fprintf(stderr, "busiest stretch at %.6f,%.6f (CLOCK_MONOTONIC s)\n", heartbeat.busiestStartS(),
                 heartbeat.busiestEndS());
    std::printf("result %-20s %7d  %-6s  settle %6.0f  first %7.1f  warm %6.1f / %6.1f  view %7.1f / %7.1f  lists %7.1f / %7.1f  "
                "fill %6.1f / %6.1f  stall %6.1f (busy %6.1f)  memory %5.0f MiB  "
                "scene %6.1f (busy %6.1f) / %6.1f (busy %6.1f)  refresh %6.1f (busy %6.1f)  "
                "first read %6.1f, wait %6.1f (busy %6.1f)  search %6.1f (busy %6.1f) / %6.1f (busy %6.1f)\n",
                mode.name, copies * 10'000, secondStart ? "second" : "cold", settleMs, first.firstFrameMs, median(warmFrames),
                *std::max_element(warmFrames.begin(), warmFrames.end()), first.viewMs, median(warmViews),
                first.listsMs, median(warmLists), firstFill, *std::max_element(warmFills.begin(), warmFills.end()),
                heartbeat.longestWaitMs(), heartbeat.longestBusyMs(), ScheduleAppBench::residentMiB(), sceneWaits[0],
                sceneBusy[0], *std::max_element(sceneWaits.begin() + 1, sceneWaits.end()),
                *std::max_element(sceneBusy.begin() + 1, sceneBusy.end()), refreshMs, refreshCpuMs, firstReadMs,
                firstReadWait, firstReadBusy, searchMs,
                searchBusy, clearMs, clearBusy);
    app.stop();
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc >= 4 && QByteArray(argv[1]) == "--child") {
        QApplication app(argc, argv);
        const QList<QByteArray> flags(argv + 4, argv + argc);
        return child(atoi(argv[2]), std::max(1, atoi(argv[3])), flags.contains("second"), !flags.contains("nosettle"));
    }
    QCoreApplication app(argc, argv);
    // Arguments: store sizes (10000 and 100000 unless given) and view modes
    // to run (the first word of their names: "lite", "week", ...; all
    // unless given).
    QList<int> sizes;
    QList<QByteArray> only;
    bool coldStart = true, secondStart = true;
    QStringList flags;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        bool number = false;
        const int size = arg.toInt(&number);
        if (number)
            sizes << std::max(1, size / 10'000);
        else if (arg == "nosettle")
            flags << QStringLiteral("nosettle");
        else if (arg == "cold" || arg == "second") {
            coldStart = arg == "cold";
            secondStart = arg == "second";
        } else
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
                "scene = longest UI-thread wait (2 ms heartbeat) of a switch back to the focus home until its lists\n"
                "are rebuilt and 300 ms passed (first / slowest of the other four), busy = the most processor time\n"
                "between two beats; refresh = the focus home's refresh() on this thread, wall (busy);\n"
                "first read = a new focus home model's first read as at start (worker and pool): until its lists\n"
                "are in, the longest UI-thread wait meanwhile (busy); its page's frames are left out;\n"
                "search = longest UI-thread wait (2 ms heartbeat) from a search text handed to the focus home until\n"
                "its modes show and 300 ms passed, then the same for the text cleared (busy = most processor time\n"
                "between two beats); the typing into the field and its 500 ms debounce are left out.\n"
                "Left out: start-up before the home page and the focus home's first read and frames (waited for), seeding,\n"
                "input delivery before the release, compositing.\n"
                "Each view mode runs in a home of its own: 'cold' is the app's first start there (no shader caches\n"
                "on disk: every shader the app draws with is compiled while it runs), 'second' a start after it in\n"
                "the same home (the store the first seeded, the shader caches the first left; its line says what\n"
                "they held before it started). settle = from the start's lists in until forced frames came within\n"
                "50 ms each for 500 ms in a row (the start's own first frames done), waited out before the first click\n"
                "('nosettle' among the arguments clicks at once: -1).\n"
                "load before: %s\n\n",
                qPrintable(ScheduleAppBench::loadLine()));
    for (int copies : sizes)
        for (int mode = 0; mode < int(std::size(kModes)); ++mode) {
            if (!only.isEmpty() && !only.contains(QByteArray(kModes[mode].name).split(' ').first()))
                continue;
            QTemporaryDir home;
            const QStringList args = QStringList{QString::number(mode), QString::number(copies)} + flags;
            // The second start needs the store the cold one seeded: the cold
            // one runs even when only the second is printed.
            const QString cold = ScheduleAppBench::runChild(args, 600'000, home.path());
            if (coldStart)
                std::printf("%s\n", qPrintable(cold));
            if (!secondStart)
                continue;
            const QString caches = CacheFolders::describe(home.path() + QStringLiteral("/cache"));
            std::printf("%s  (caches: %s)\n",
                        qPrintable(ScheduleAppBench::runChild(args + QStringList{QStringLiteral("second")}, 600'000,
                                                              home.path())),
                        qPrintable(caches));
        }
    std::printf("\nload after: %s\n", qPrintable(ScheduleAppBench::loadLine()));
    return 0;
}
