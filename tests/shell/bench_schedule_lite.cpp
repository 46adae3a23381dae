// Scrolls the lite view's day list a year forward and back over 10,000
// stored items, in the app's own window at its 820 x 600 (the real
// start-up, the real item store in a private home, the fake clock running
// at real speed), the schedule page opened from the scene page by a click
// on its navigation entry (its first switch: the lite view is the view the
// app opens on). Prints the first switch (from the click's release to the
// first frame, to the view built and to its lists), then per round trip the
// frame times (median, 99th percentile, worst; also the GUI thread's
// processor time per frame, which a loaded machine does not inflate), the
// resident memory after each way and how many page reloads ran while
// scrolling.
// Left out: the start-up before the home page is up, seeding the store, the
// window system's input delivery and the compositor's time to show a frame.
// Run it under a display, with OpenGL and the test environment:
//   xvfb-run -a -s "-screen 0 1920x1080x24" tests/support/run_isolated.sh \
//       build/tests/shell/bench_schedule_lite [step px] [rounds]
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "page/home/pages/schedule_page_state.h"
#include "page/schedule/lite/lite_view_state.h"
#include "page/schedule/store/box_data_tool.h"
#include "schedule_app_bench.h"

namespace {

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// 10,000 items over the year from today: mostly todos (a fifth done, a few
// daily repeats), some countdowns, a few overdue and in-progress todos.
QList<BoxData> yearOfItems(const QDate &today) {
    QRandomGenerator random(23);
    QList<BoxData> items;
    items.reserve(10'000);
    for (int i = 0; i < 10'000; ++i) {
        const QDate day = today.addDays(int(random.bounded(i < 200 ? -30 : 0, 365)));
        const QDateTime end(day, QTime(int(random.bounded(24)), int(random.bounded(4)) * 15));
        const QString uuid = QStringLiteral("bench-%1").arg(i);
        if (i % 25 == 0) {
            const qint64 at = QDateTime(day, QTime()).toMSecsSinceEpoch();
            items << BoxData(uuid, QStringLiteral("countdown"), at,
                             QStringLiteral("{\"icon\":\"🎯\",\"name\":\"Countdown %1\"}").arg(i), QStringLiteral("{}"), at, at);
            continue;
        }
        nlohmann::ordered_json data = {{"status", i % 5 == 0 ? "done" : "undone"},
                                       {"content", QStringLiteral("Todo number %1").arg(i).toStdString()}};
        nlohmann::ordered_json metadata = nlohmann::ordered_json::object();
        if (i % 2000 == 1)
            metadata["event_repeat"] = nlohmann::ordered_json::array({R"({"mode":"daily"})"});
        BoxData item(uuid, QStringLiteral("todo"), end.toMSecsSinceEpoch() - 3'600'000,
                     QString::fromStdString(data.dump()), QString::fromStdString(metadata.dump()));
        if (i % 997 == 3)
            item.startTime = end.addDays(-40).toMSecsSinceEpoch(); // in progress
        else
            item.endTime = end.toMSecsSinceEpoch();
        items << item;
    }
    return items;
}

// The processor time of the calling (GUI) thread: what a frame cost the
// thread that builds the rows, whatever else the machine runs.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Pass {
    QList<double> frames; // ms
    QList<double> cpu;    // the GUI thread's processor time per frame, ms
    long rssAfterKb = 0;
};

double percentile(QList<double> values, double p) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype at = std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size())));
    return values[at];
}

} // namespace

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication qapp(argc, argv);
    JourneyApp::Options options;
    options.nowMs = journeyLocalMs(2025, 3, 12, 10, 30);
    options.clockStepMs = 10; // the page's refresh window behaves as in the app
    options.settings = {{QStringLiteral("calendarViewMode"), QStringLiteral("lite")},
                        {QStringLiteral("scheduleLiteViewCardShow"), QStringLiteral("true")},
                        {QStringLiteral("autoDeleteTodoAfterFinishNextDay"), QStringLiteral("false")}};
    qsizetype stored = 0;
    options.seedStore = [&stored] {
        QList<BoxData> items = yearOfItems(QDate(2025, 3, 12));
        stored = items.size();
        BoxDataTool::setManyNow(items, false);
    };
    JourneyApp app(options);
    if (!app.start(120'000)) {
        std::fprintf(stderr, "the app did not start\n");
        return 1;
    }
    ScheduleAppBench::waitForLists();
    Heartbeat heartbeat(5);
    const ScheduleAppBench::SwitchTimes first = ScheduleAppBench::switchTo(app, QStringLiteral("schedule"));
    ScheduleAppBench::waitForLists();
    heartbeat.stop();
    QQuickWindow &window = *app.window();
    const auto nextFrame = [&] {
        QEventLoop loop;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        window.requestUpdate();
        loop.exec();
    };
    SchedulePageState *state = ScheduleAppBench::schedulePage();
    QQuickItem *list = ScheduleAppBench::itemNamed(window.contentItem(), QStringLiteral("liteDayList"));
    if (!state || !list) {
        std::fprintf(stderr, "the lite view did not show\n");
        return 1;
    }
    LiteDayListModel *days = state->lite()->days();
    LiteRowModel *rows = state->lite()->rows();
    std::printf("items stored: %lld; window %d x %d; first switch to the schedule page (lite view), from the "
                "click's release: first frame %.1f ms, view built %.1f ms, lists %.1f ms, longest UI-thread wait "
                "%.1f ms (busy %.1f); rss %ld kB\n",
                qlonglong(stored), window.width(), window.height(), first.firstFrameMs, first.viewMs, first.listsMs,
                heartbeat.longestWaitMs(), heartbeat.longestBusyMs(), residentKb());

    // Logical pixels per frame: a brisk scroll (a year is some 600,000
    // pixels of rows); the first argument overrides it, the second the
    // number of round trips (3).
    const double kStep = argc > 1 ? std::max(1.0, QByteArray(argv[1]).toDouble()) : 400;
    const int rounds = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 3;
    const int runsBefore = state->runCount();
    const auto scroll = [&](bool forward) {
        Pass pass;
        QElapsedTimer frameTimer;
        for (int guard = 0; guard < 200'000; ++guard) {
            const double y = list->property("contentY").toDouble();
            const double top = list->property("originY").toDouble();
            const double bottom = top + list->property("contentHeight").toDouble() - list->height();
            // Forward ends once the view shows day 365. The list is endless:
            // waiting for its bottom never ends, as each step loads more.
            if (forward) {
                int last = -1;
                QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, last), Q_ARG(qreal, 20),
                                          Q_ARG(qreal, y + list->height() - 1));
                // The list shows one row per line: the row's day counts.
                if (last >= 0 && rows->dayOfRow(last) >= 365)
                    break;
            }
            if (!forward && y <= top + 0.5)
                break;
            frameTimer.start();
            const double cpuBefore = threadCpuMs();
            list->setProperty("contentY", forward ? std::min(y + kStep, std::max(bottom, y + 1)) : std::max(top, y - kStep));
            nextFrame();
            pass.frames << double(frameTimer.nsecsElapsed()) / 1e6;
            pass.cpu << threadCpuMs() - cpuBefore;
            if (pass.frames.size() % 250 == 0)
                std::fprintf(stderr, "  %s: %lld frames, days loaded %d, median so far %.2f ms, rss %ld kB\n",
                             forward ? "forward" : "back", qlonglong(pass.frames.size()), days->rowCount(),
                             percentile(pass.frames, 0.5), residentKb());
        }
        for (int i = 0; i < 30; ++i) // let the last refresh windows close
            nextFrame();
        pass.rssAfterKb = residentKb();
        return pass;
    };

    QList<double> all;
    QList<double> allCpu;
    for (int round = 1; round <= rounds; ++round) {
        std::fflush(stdout);
        const Pass forward = scroll(true);
        const Pass back = scroll(false);
        QList<double> frames = forward.frames + back.frames;
        const QList<double> cpu = forward.cpu + back.cpu;
        all += frames;
        allCpu += cpu;
        std::printf("round %d: %lld frames, days loaded %d, median %.2f ms, p99 %.2f ms, worst %.2f ms, "
                    "rss after forward %ld kB, after back %ld kB; GUI thread per frame: median %.2f ms, "
                    "p99 %.2f ms, worst %.2f ms\n",
                    round, qlonglong(frames.size()), days->rowCount(), percentile(frames, 0.5),
                    percentile(frames, 0.99), percentile(frames, 1.0), forward.rssAfterKb, back.rssAfterKb,
                    percentile(cpu, 0.5), percentile(cpu, 0.99), percentile(cpu, 1.0));
    }
    std::printf("all rounds: median %.2f ms, p99 %.2f ms (GUI thread: median %.2f ms, p99 %.2f ms); "
                "page reloads while scrolling: %d\n",
                percentile(all, 0.5), percentile(all, 0.99), percentile(allCpu, 0.5), percentile(allCpu, 0.99),
                state->runCount() - runsBefore);
    app.stop();
    return 0;
}
