// The statistics page as a person waits for it, in the app's own window
// (820 x 600, the real start-up, the real item store in a private home) over
// 50,000 stored focus records across three years:
//  - open: a click on the navigation entry "统计" (from the scene page; the
//    first switch, which builds the page, is reported on its own) to the
//    first frame the window swaps after it, and on to the first frame in
//    which every card is built and shows the loaded records' figures (the
//    records are read and the cards computed on worker threads), with that
//    frame for each card on its own;
//  - range change: on each range card a click on every kind (day, week,
//    month, quarter, year as the card offers them), then one period older
//    and back; after each the longest time the UI thread did not answer (a
//    1 ms heartbeat) until the window settled;
//  - legend tap: a tap on the legend entry of a focus mode with 540 records,
//    to the first frame that shows its sheet.
// Each stall is wall time, with the UI thread's own processor time in that
// stall beside it (on a loaded machine the wall time also holds the time the
// thread waited for a processor). The program prints what it leaves out.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" tests/support/run_isolated.sh
//       build/tests/page/statistic/bench_statistic [runs] [records]
// BENCH_STATISTIC_MARKS=1 prints CLOCK_MONOTONIC marks around each phase,
// to read with `perf record -k CLOCK_MONOTONIC` and `perf report --time`.
// BENCH_STATISTIC_STALL_DUMP=<ms> has gdb write every thread's stack into
// stall-<n>.txt (in the current folder) once the UI thread has not answered
// for that long, to see what it waits for.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <thread>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <functional>

#include "cache_folders.h"
#include "heartbeat.h"
#include "journey_app.h"
#include "page/home/my_home_page_state.h"
#include "page/home/pages/statistic_page_state.h"
#include "page/schedule/store/box_data_tool.h"
#include "statistic_test_support.h"
#include "wait_for.h"

using namespace StatTest;

namespace {

struct Figures {
    double median = 0;
    double fastest = 0;
    double slowest = 0;
};

Figures figuresOf(QList<double> values) {
    std::sort(values.begin(), values.end());
    if (values.isEmpty())
        return {};
    return {values[values.size() / 2], values.front(), values.back()};
}

void report(const char *name, const QList<double> &values, const char *target) {
    const Figures f = figuresOf(values);
    std::printf("%-58s median %7.1f ms  fastest %7.1f  slowest %7.1f  %s\n", name, f.median, f.fastest, f.slowest,
                target);
}

// The first descendant of `root` whose text is `text`.
QQuickItem *textUnder(QQuickItem *root, const QString &text) {
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        const QVariant t = child->property("text");
        if (t.isValid() && t.toString() == text && child->isVisible())
            return child;
        if (QQuickItem *found = textUnder(child, text))
            return found;
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QGuiApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int count = argc > 2 ? std::max(600, atoi(argv[2])) : 50000;

    JourneyApp::Options options;
    const qint64 now = options.nowMs;
    options.seedStore = [now, count] {
        // Six focus modes share the records; a seventh has exactly 540 of
        // them over 18 months, one of them today (its legend entry).
        QList<BoxData> items;
        const QStringList names{"阅读", "写作", "编程", "运动", "学习", "冥想", "练琴"};
        const QStringList colors{"#F44336", "#2196F3", "#4CAF50", "#FF9800", "#9C27B0", "#009688", "#795548"};
        for (int m = 0; m < names.size(); ++m)
            items.append(BoxData(QStringLiteral("mode-%1").arg(m), QStringLiteral("focusMode"), 1,
                                 QStringLiteral("{\"name\":\"%1\"}").arg(names.at(m)), QStringLiteral("{}")));
        const qint64 m = 60000;
        const qint64 span = 3LL * 365 * 24 * 3600 * 1000;
        const qint64 span540 = 540LL * 24 * 3600 * 1000;
        QRandomGenerator random(29);
        for (int i = 0; i < count; ++i) {
            const bool special = i < 540;
            const int kind = special ? 6 : random.bounded(6);
            const qint64 start = special ? now - 3 * 3600 * 1000 - qint64(i) * (span540 / 540)
                                         : now - span + qint64(random.bounded(double(span - 3600 * 1000)));
            RecordSpec spec;
            spec.name = names.at(kind);
            spec.color = colors.at(kind);
            spec.modeUuid = QStringLiteral("mode-%1").arg(kind);
            spec.process = {{"work", start}, {"rest", start + 25 * m}, {"work", start + 30 * m},
                            {"pause", start + 40 * m}, {"work", start + 45 * m}, {"finish", start + 60 * m}};
            spec.processAsText = (i % 2) == 0;
            items.append(record(spec));
        }
        // (Writing 50,000 records takes several seconds on a loaded machine.)
        Tests::waitFor(BoxDataTool::setMany(items, false), 120'000);
    };
    // The shader caches the run starts with: with none on disk (a private
    // home, as tests/support/run_isolated.sh gives) the cold open below
    // also waits for the driver to compile the shaders the page first draws
    // with, as it does once after the app is installed.
    const QString mesaCache = qEnvironmentVariable("MESA_SHADER_CACHE_DIR");
    const QString cachesAtStart =
        QStringLiteral("%1%2").arg(CacheFolders::describe(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)),
                                   mesaCache.isEmpty() ? QString() : QStringLiteral("; %1: %2").arg(mesaCache, CacheFolders::describe(mesaCache)));
    JourneyApp app(options);
    if (!app.start(120'000)) {
        std::fprintf(stderr, "the app did not start\n");
        return 1;
    }
    QQuickWindow *window = app.window();
    auto *state = qobject_cast<StatisticPageState *>(MyHomePageState::current()->pageState(QStringLiteral("statistic")));
    if (!state) {
        std::fprintf(stderr, "no statistics page\n");
        return 1;
    }
    StatisticPageModel *model = state->model();
    std::printf("records stored: %d, window %dx%d, graphics api %d\n", count, window->width(), window->height(),
                int(window->rendererInterface()->graphicsApi()));
    std::printf("shader caches at start: %s\n", qPrintable(cachesAtStart));

    // Waits for the next swapped frame; its wall time since `timer` started.
    const auto nextFrame = [&] {
        QEventLoop loop;
        QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        window->requestUpdate();
        loop.exec();
    };
    // Lets `ms` pass in a real event loop, which waits in the event
    // dispatcher as the app's own loop does (QTest::qWait sleeps 10 ms at a
    // time between its rounds of events: the heartbeat then counted those
    // sleeps, and on a loaded machine their late wake-ups, as stalls).
    const auto settle = [&](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // Scrolls the page so that `card` stands near the top of the window.
    const auto bringIntoView = [&](QQuickItem *card) {
        QQuickItem *list = app.find(QStringLiteral("statisticList"), 2000);
        auto *content = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
        if (!card || !content)
            return;
        list->setProperty("contentY", card->mapToItem(content, QPointF(0, 0)).y() - 80);
        settle(200);
    };
    Heartbeat heartbeat(1);
    // The stall dump: a watcher thread sees how long ago the UI thread last
    // answered and, once past the limit, lets gdb print every thread's stack.
    const int dumpAfterMs = qEnvironmentVariableIntValue("BENCH_STATISTIC_STALL_DUMP");
    std::atomic<qint64> lastAnswerMs{0};
    std::atomic<bool> watching{dumpAfterMs > 0};
    QElapsedTimer sinceStart;
    sinceStart.start();
    QTimer answer;
    std::thread watcher;
    if (dumpAfterMs > 0) {
        answer.setInterval(1);
        QObject::connect(&answer, &QTimer::timeout, [&] { lastAnswerMs = sinceStart.elapsed(); });
        answer.start();
        watcher = std::thread([&] {
            int dumps = 0;
            bool dumped = false;
            while (watching) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                const qint64 silent = sinceStart.elapsed() - lastAnswerMs;
                if (silent < dumpAfterMs) {
                    dumped = false;
                    continue;
                }
                if (dumped || dumps >= 5)
                    continue;
                dumped = true;
                const QByteArray command = QStringLiteral("gdb -p %1 -batch -ex 'thread apply all bt 30' > stall-%2.txt 2>&1")
                                               .arg(getpid()).arg(++dumps).toLocal8Bit();
                std::fprintf(stderr, "  the UI thread has not answered for %lld ms: stacks in stall-%d.txt\n",
                             silent, dumps);
                if (std::system(command.constData()) != 0)
                    std::fprintf(stderr, "  gdb failed\n");
            }
        });
    }
    const auto stopWatching = [&] {
        watching = false;
        if (watcher.joinable())
            watcher.join();
    };
    struct WatchGuard {
        std::function<void()> stop;
        ~WatchGuard() { stop(); }
    } watchGuard{stopWatching};
    const auto threadCpuMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    };
    // CLOCK_MONOTONIC marks for `perf record -k CLOCK_MONOTONIC` (set
    // BENCH_STATISTIC_MARKS=1): where a phase starts and ends.
    const bool marks = qEnvironmentVariableIntValue("BENCH_STATISTIC_MARKS") == 1;
    const auto mark = [marks](const char *what) {
        if (!marks)
            return;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(stderr, "mark %ld.%09ld %s\n", long(now.tv_sec), long(now.tv_nsec), what);
    };
    const QStringList cardNames{QStringLiteral("checkInDataCard"),   QStringLiteral("todayFocusDataCard"),
                                QStringLiteral("distributionCard"),  QStringLiteral("rangeFocusTimeCard"),
                                QStringLiteral("heatMapCard"),       QStringLiteral("totalFocusDataCard"),
                                QStringLiteral("allRecordHeader")};
    // The card is built and neither waits for its figures nor computes.
    const auto cardStands = [&](const QString &name) {
        QQuickItem *card = app.find(name, 0);
        if (!card)
            return false;
        if (card->property("waiting").toBool())
            return false;
        // (Computing from the newly loaded records, the last figures shown.)
        const auto *state = card->property("cardState").value<QObject *>();
        if (state && (state->property("busy").toBool() || state->property("waiting").toBool()))
            return false;
        return true;
    };
    // Every card is built and none still waits for its figures or computes.
    const auto cardsStand = [&] {
        return std::all_of(cardNames.cbegin(), cardNames.cend(), cardStands);
    };
    QQuickItem *sceneTab = app.find(QStringLiteral("paneItem_scene"), 2000);
    QQuickItem *statisticTab = app.find(QStringLiteral("paneItem_statistic"), 2000);
    if (!sceneTab || !statisticTab) {
        std::fprintf(stderr, "no navigation entries\n");
        return 1;
    }

    // One open: a click on the navigation entry, then frames until the page
    // shows its cards with the loaded records' figures.
    struct Open {
        double firstFrame = 0;   // wall ms from the click's release to the first frame after it
        double firstBusy = 0;    // UI-thread processor ms in that span
        double cards = 0;        // wall ms to the first frame with every card built and its figures in
        double stall = 0;        // longest UI-thread wait (heartbeat) until then and 300 ms on
        double busiest = 0;      // UI-thread processor ms in the busiest of those waits
        double stallAt = 0;      // where the longest wait began, ms after the click's release
        const char *phase = "";  // and in which part of the open
        int frames = 0;
        QMap<QString, double> perCard; // wall ms to the first frame with the card's figures of the load
    };
    const auto monotonicMs = [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    };
    const auto open = [&](bool cold) {
        Open o;
        app.click(sceneTab);
        settle(800);
        const int loadsBefore = model->loadCount();
        const QPoint at = app.pointOf(statisticTab);
        app.hover(at);
        app.press(at);
        JourneyApp::wait(40);
        mark(cold ? "open-cold" : "open");
        heartbeat.restart();
        const double cpu0 = threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        const double releasedAt = monotonicMs();
        app.release(at);
        nextFrame();
        o.firstFrame = double(timer.nsecsElapsed()) / 1e6;
        o.firstBusy = threadCpuMs() - cpu0;
        mark("first-frame");
        ++o.frames;
        while (timer.elapsed() < 60'000) {
            if (model->loadCount() != loadsBefore) {
                for (const QString &name : cardNames)
                    if (!o.perCard.contains(name) && cardStands(name))
                        o.perCard.insert(name, double(timer.nsecsElapsed()) / 1e6);
                if (cardsStand())
                    break;
            }
            nextFrame();
            ++o.frames;
        }
        // The frame that shows the last change.
        nextFrame();
        o.cards = double(timer.nsecsElapsed()) / 1e6;
        mark("cards");
        settle(300);
        heartbeat.stop();
        o.stall = heartbeat.longestWaitMs();
        o.busiest = heartbeat.longestBusyMs();
        o.stallAt = heartbeat.longestWaitStartS() * 1e3 - releasedAt;
        o.phase = o.stallAt < o.firstFrame ? "before the first frame"
                  : o.stallAt < o.cards    ? "while the cards were built and computed"
                                           : "after every card showed its figures";
        std::fprintf(stderr,
                     "  open%s: first frame %.1f ms (UI thread busy %.1f ms), cards with figures %.1f ms (%d frames), "
                     "longest stall %.1f ms (busy %.1f ms) from %.0f ms after the click, %s%s\n",
                     cold ? " (cold)" : "", o.firstFrame, o.firstBusy, o.cards, o.frames, o.stall, o.busiest,
                     o.stallAt, o.phase,
                     app.find(QStringLiteral("statisticTitleBlur"), 0) ? "; title blur made" : "");
        if (QQuickItem *list = app.find(QStringLiteral("statisticList"), 0)) {
            const qreal fromTop = list->property("contentY").toReal() - list->property("originY").toReal() +
                                  list->property("topMargin").toReal();
            if (std::abs(fromTop) > 1)
                std::fprintf(stderr, "  the page opened scrolled by %.0f px\n", fromTop);
        }
        return o;
    };

    const Open cold = open(true);
    QList<double> firstFrame, firstBusy, cardsShown, openStalls, openBusiest;
    QMap<QString, QList<double>> cardShown;
    for (int run = 0; run < runs; ++run) {
        const Open o = open(false);
        for (auto it = o.perCard.cbegin(); it != o.perCard.cend(); ++it)
            cardShown[it.key()] << it.value();
        firstFrame << o.firstFrame;
        firstBusy << o.firstBusy;
        cardsShown << o.cards;
        openStalls << o.stall;
        openBusiest << o.busiest;
    }

    // The floor under every figure: the longest wait of the heartbeat over
    // 2 s in which nothing happens, the page at rest (on a loaded machine
    // the thread waits for a processor now and then, whatever the page does).
    settle(500);
    heartbeat.restart();
    settle(2000);
    const double idleWait = heartbeat.longestWaitMs();
    const double idleBusy = heartbeat.longestBusyMs();

    // Range changes: on each range card every kind in turn, then one period
    // older and back, each by a click as a person makes it; after each the
    // longest time the UI thread did not answer until the window settled.
    struct RangeCard {
        QString name;
        QStringList kinds;
    };
    const QList<RangeCard> rangeCards{
        {QStringLiteral("distributionCard"), {QStringLiteral("日"), QStringLiteral("周"), QStringLiteral("月"), QStringLiteral("年")}},
        {QStringLiteral("rangeFocusTimeCard"), {QStringLiteral("周"), QStringLiteral("月"), QStringLiteral("季"), QStringLiteral("年")}},
        {QStringLiteral("heatMapCard"), {QStringLiteral("月"), QStringLiteral("季"), QStringLiteral("年")}},
        {QStringLiteral("allRecordHeader"), {QStringLiteral("周"), QStringLiteral("月"), QStringLiteral("季"), QStringLiteral("年")}}};
    QList<double> rangeStalls, rangeBusiest;
    QMap<QString, QList<double>> perCard;
    QMap<QString, QList<double>> perCardBusy;
    // Per step (card and control, in the order clicked): the stalls over
    // the runs and the processor time in each.
    QStringList stepOrder;
    QMap<QString, QList<double>> perStep;
    QMap<QString, QList<double>> perStepBusy;
    // The longest range-change stall of all: where and when.
    double worstRange = 0;
    QString worstRangeWhere;
    for (int run = 0; run < runs; ++run) {
        for (const RangeCard &rc : rangeCards) {
            QQuickItem *card = app.find(rc.name, 2000);
            bringIntoView(card);
            const auto measure = [&](QQuickItem *target, const QString &what) {
                if (!target) {
                    std::fprintf(stderr, "no %s on %s\n", qPrintable(what), qPrintable(rc.name));
                    return false;
                }
                const QPoint at = app.pointOf(target);
                app.hover(at);
                app.press(at);
                JourneyApp::wait(40);
                mark(qPrintable(rc.name + QLatin1Char(' ') + what));
                heartbeat.restart();
                const double releasedAt = monotonicMs();
                app.release(at);
                settle(500);
                mark("range-settled");
                if (heartbeat.longestWaitMs() > worstRange) {
                    worstRange = heartbeat.longestWaitMs();
                    worstRangeWhere = QStringLiteral("%1 %2, from %3 ms after the click (busy %4 ms)")
                                          .arg(rc.name, what)
                                          .arg(heartbeat.longestWaitStartS() * 1e3 - releasedAt, 0, 'f', 0)
                                          .arg(heartbeat.longestBusyMs(), 0, 'f', 1);
                }
                rangeStalls << heartbeat.longestWaitMs();
                rangeBusiest << heartbeat.longestBusyMs();
                perCard[rc.name] << heartbeat.longestWaitMs();
                perCardBusy[rc.name] << heartbeat.longestBusyMs();
                const QString step = QStringLiteral("%1 %2").arg(rc.name, what);
                if (!stepOrder.contains(step))
                    stepOrder << step;
                perStep[step] << heartbeat.longestWaitMs();
                perStepBusy[step] << heartbeat.longestBusyMs();
                return true;
            };
            for (const QString &kind : rc.kinds)
                if (!measure(textUnder(card, kind), kind))
                    return 1;
            if (!measure(card->findChild<QQuickItem *>(QStringLiteral("rangeOlder")), QStringLiteral("older"))
                || !measure(card->findChild<QQuickItem *>(QStringLiteral("rangeNewer")), QStringLiteral("newer")))
                return 1;
        }
    }

    // The legend entry of the mode with 540 records (today's only group).
    QList<double> legendOpen;
    QList<double> legendStalls;
    for (int run = 0; run < runs; ++run) {
        QQuickItem *card = app.find(QStringLiteral("distributionCard"), 2000);
        bringIntoView(card);
        QQuickItem *day = textUnder(card, QStringLiteral("日"));
        if (day) {
            app.click(day);
            settle(400);
        }
        QQuickItem *entry = textUnder(card, QStringLiteral("练琴"));
        if (!entry) {
            std::fprintf(stderr, "no legend entry for the 540 records\n");
            return 1;
        }
        const QPoint at = app.pointOf(entry);
        app.press(at);
        JourneyApp::wait(60);
        heartbeat.restart();
        QElapsedTimer timer;
        timer.start();
        app.release(at);
        QQuickItem *list = nullptr;
        while (!list && timer.elapsed() < 60'000) {
            nextFrame();
            list = app.find(QStringLiteral("recordList"), 0);
            if (!list)
                list = app.find(QStringLiteral("itemList"), 0);
        }
        legendOpen << double(timer.nsecsElapsed()) / 1e6;
        settle(400);
        legendStalls << heartbeat.longestWaitMs();
        if (!list) {
            std::fprintf(stderr, "the legend entry opened no record list\n");
            return 1;
        }
        app.key(Qt::Key_Escape);
        settle(600);
    }

    std::printf("first switch (cold): first frame %.1f ms (UI thread busy %.1f ms), cards with figures %.1f ms, "
                "longest stall %.1f ms (busy %.1f ms)\n",
                cold.firstFrame, cold.firstBusy, cold.cards, cold.stall, cold.busiest);
    std::printf("the page at rest for 2 s (the floor under the stalls): longest wait %.1f ms (busy %.1f ms)\n",
                idleWait, idleBusy);
    report("open statistics, first frame", firstFrame, "target < 100 ms");
    report("  UI-thread processor time until that frame", firstBusy, "");
    report("open statistics, every card with its figures", cardsShown, "");
    for (const QString &name : cardNames)
        report(qPrintable(QStringLiteral("  %1 (frame with its figures, after the load)").arg(name)),
               cardShown.value(name), "");
    report("open statistics, longest UI-thread stall", openStalls, "");
    report("  UI-thread processor time in that stall", openBusiest, "");
    report("range change (kinds and arrows), longest UI-thread stall", rangeStalls, "target < 16 ms");
    report("  UI-thread processor time in that stall", rangeBusiest, "");
    std::printf("  longest of all: %.1f ms on %s\n", worstRange, qPrintable(worstRangeWhere));
    for (auto it = perCard.cbegin(); it != perCard.cend(); ++it) {
        report(qPrintable(QStringLiteral("  %1, stall").arg(it.key())), it.value(), "");
        report(qPrintable(QStringLiteral("  %1, busy").arg(it.key())), perCardBusy.value(it.key()), "");
    }
    std::printf("range steps, the longest UI-thread stall of each over the runs (wall / busy ms; the first run's\n"
                "first step comes from the card's opening kind, the later runs' from the last run's newer):\n");
    for (const QString &step : stepOrder) {
        const Figures wall = figuresOf(perStep.value(step));
        const Figures busy = figuresOf(perStepBusy.value(step));
        std::printf("    %s slowest %6.1f / %5.1f   median %6.1f / %5.1f\n", qPrintable(step.leftJustified(30)),
                    wall.slowest, busy.slowest, wall.median, busy.median);
    }
    report("legend tap (540 records), first frame with the sheet", legendOpen, "target < 100 ms");
    report("legend tap, longest UI-thread stall", legendStalls, "");
    std::printf("left out: the program's start-up (bench_startup); the GPU (Xvfb draws with Mesa's software\n"
                "OpenGL on the render thread, whose time shows only as the frame's wall time); the window system\n"
                "between a real click and the event (input is sent to the window directly); the records' load\n"
                "before the page is shown (the page loads on each switch; figures of the previous load show until\n"
                "then); other window sizes (820 x 600 only); with no shader caches at start, the cold open's compiling\n"
                "of the page's shaders is the app's once after install, not each start's.\n");
    stopWatching();
    app.stop();
    return 0;
}
