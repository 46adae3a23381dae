// The schedule page inside the home shell over 10,000 stored items (the
// schedule benchmarks' store: 1,000 repeating todos among them), in the month
// calendar. Prints, as median, fastest and slowest of the runs:
//  - switch: from switching to the schedule page (from the scene page) to
//    the first frame the window swaps after it; the switch reloads the page
//    before it returns, so that frame shows the filled calendar and lists;
//  - tick: from storing one todo ticked done (or undone again) to the first
//    frame swapped after the page's reload through the store watch.
// Each figure is wall time; "cpu" is the processor time the process spent
// in the same span (all its threads), steadier on a loaded machine.
// Run it under a display, with OpenGL:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/tests/shell/bench_schedule_page [runs]
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "../page/schedule/schedule_bench_items.h"
#include "page/home/pages/schedule_card_list_model.h"
#include "page/home/pages/schedule_page_state.h"
#include "page/route/app_theme.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "home_page_window.h"
#include "shell_fixture.h"

namespace {

struct Figures {
    double median = 0;
    double fastest = 0;
    double slowest = 0;
};

double processMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

Figures figuresOf(QList<double> values) {
    std::sort(values.begin(), values.end());
    if (values.isEmpty())
        return {};
    return {values[values.size() / 2], values.front(), values.back()};
}

} // namespace

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const qint64 now = localMs(2025, 3, 12, 10, 30);
    ShellFixture f(now, false);
    f.set(QStringLiteral("calendarViewMode"), QStringLiteral("month"));
    f.set(QStringLiteral("monthViewMode"), QStringLiteral("calendar"));
    f.set(QStringLiteral("autoDeleteTodoAfterFinishNextDay"), QStringLiteral("false"));
    QTemporaryDir dir;
    BoxDataTool::setSyncHandOver([](const YjsSyncManager::ItemMap &) {});
    BoxDatabaseHelper::instance()->bindStore(BoxDatabaseHelper::openStore(dir.path()));
    QList<BoxData> items = ScheduleBench::generate(now);
    BoxDataTool::setManyNow(items, false);
    // The fixture's own shell stays unstarted: the page's shell is the one
    // the window's home page starts, and a second one would reload its
    // schedule page on every write as well.

    HomePageWindow page({900, 760});
    if (!page.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(page.error));
        return 1;
    }
    QQuickWindow &window = page.window;
    std::unique_ptr<QQuickItem> &frame = page.frame;

    const auto nextFrame = [&] {
        QEventLoop loop;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        window.requestUpdate();
        loop.exec();
    };
    // Lets the page's refresh window close and the window settle.
    const auto settle = [&] {
        for (int i = 0; i < 5; ++i) {
            f.clock.advance(100);
            nextFrame();
        }
    };
    settle();
    std::printf("items stored: %lld, graphics api: %d\n", qlonglong(items.size()),
                int(window.rendererInterface()->graphicsApi()));

    auto *state = qobject_cast<SchedulePageState *>(f.page(QStringLiteral("schedule")));
    if (!state) {
        std::fprintf(stderr, "no schedule page\n");
        return 1;
    }

    // Switching to the schedule page, once untimed (the views' components
    // are compiled and created the first time), then `runs` times.
    QList<double> switches;
    QList<double> switchesCpu;
    ScheduleCardListModel *today = state->displayModel(1);
    for (int run = -1; run < runs; ++run) {
        Global::changePage(QStringLiteral("scene"));
        settle();
        const int before = state->runCount();
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = processMs();
        Global::changePage(QStringLiteral("schedule"));
        nextFrame();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        const double cpu = processMs() - cpuStart;
        if (state->runCount() == before) {
            std::fprintf(stderr, "the switch did not reload the page\n");
            return 1;
        }
        // That frame must show today's first page of rows.
        if (today->count() < std::min(30, today->total())) {
            std::fprintf(stderr, "the first frame showed %d of today's rows\n", today->count());
            return 1;
        }
        if (run >= 0) {
            switches << ms;
            switchesCpu << cpu;
        }
        std::fprintf(stderr, "  switch %d: %.1f ms (cpu %.1f ms)\n", run, ms, cpu);
        settle();
    }
    if (state->displayDataList().size() != 5) {
        std::fprintf(stderr, "the month calendar did not fill its lists\n");
        return 1;
    }

    // Ticking one todo of today's list: the write, the watch's report, the
    // page's reload and the frame that shows it.
    std::optional<BoxData> ticked = BoxDataTool::get(QStringLiteral("todo-1"));
    if (!ticked) {
        std::fprintf(stderr, "no todo to tick\n");
        return 1;
    }
    QList<double> ticks;
    QList<double> ticksCpu;
    bool done = false;
    for (int run = -1; run < runs; ++run) {
        done = !done;
        ticked->data = QStringLiteral("{\"status\":\"%1\",\"content\":\"todo 1\"}").arg(done ? "done" : "undone");
        const int before = state->runCount();
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = processMs();
        BoxDataTool::set(*ticked);
        for (int guard = 0; guard < 100 && state->runCount() == before; ++guard)
            QCoreApplication::processEvents();
        nextFrame();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        const double cpu = processMs() - cpuStart;
        if (state->runCount() == before) {
            std::fprintf(stderr, "ticking did not reload the page\n");
            return 1;
        }
        if (run >= 0) {
            ticks << ms;
            ticksCpu << cpu;
        }
        std::fprintf(stderr, "  tick %d: %.1f ms (cpu %.1f ms)\n", run, ms, cpu);
        settle();
    }

    const auto report = [](const char *name, const Figures &figures, const char *target) {
        std::printf("%-52s median %7.2f ms  fastest %7.2f  slowest %7.2f  target %s\n", name, figures.median,
                    figures.fastest, figures.slowest, target);
    };
    report("switch to the schedule page, first frame", figuresOf(switches), "< 150 ms");
    report("  the same, cpu", figuresOf(switchesCpu), "");
    report("tick a todo, first frame after the reload", figuresOf(ticks), "< 30 ms");
    report("  the same, cpu", figuresOf(ticksCpu), "");
    frame.reset();
    BoxDatabaseHelper::instance()->close();
    BoxDataTool::setSyncHandOver({});
    return 0;
}
