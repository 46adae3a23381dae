// The statistics page as a person waits for it, in the app's own window
// (820 x 600, the real start-up, the real item store in a private home) over
// 50,000 stored focus records across three years:
//  - open: from switching to the statistics page (from the scene page, the
//    first switch included and reported on its own) to the first frame the
//    window swaps after it, and on to the first frame that shows the loaded
//    records (the load reads and decodes them on a worker thread; the page
//    shows the previous list, or its empty state, until then);
//  - range change: a click on a card's "年" (year), then the longest time the
//    UI thread did not answer (a 1 ms heartbeat) until the window settled;
//  - legend tap: a tap on the legend entry of a focus mode with 540 records,
//    to the first frame that shows its sheet.
// Each figure is wall time with the UI-thread heartbeat's longest stall in
// the same span. Left out: the program's own start-up (see bench_startup),
// the GPU (Xvfb draws with Mesa's software OpenGL), and what the window
// system adds between a real click and the event reaching the app.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" tests/support/run_isolated.sh
//       build/tests/page/statistic/bench_statistic [runs] [records]
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "global.h"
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
        Tests::waitFor(BoxDataTool::setMany(items, false));
    };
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

    // Waits for the next swapped frame; its wall time since `timer` started.
    const auto nextFrame = [&] {
        QEventLoop loop;
        QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        window->requestUpdate();
        loop.exec();
    };
    const auto settle = [&](int ms) { JourneyApp::wait(ms); };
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

    QList<double> firstFrame;
    QList<double> loaded;
    QList<double> openStalls;
    double coldFirst = 0;
    double coldLoaded = 0;
    double coldStall = 0;
    for (int run = -1; run < runs; ++run) {
        Global::changePage(QStringLiteral("scene"));
        settle(800);
        const int loadsBefore = model->loadCount();
        heartbeat.restart();
        QElapsedTimer timer;
        timer.start();
        Global::changePage(QStringLiteral("statistic"));
        nextFrame();
        const double first = double(timer.nsecsElapsed()) / 1e6;
        while (model->loadCount() == loadsBefore && timer.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        nextFrame();
        const double shown = double(timer.nsecsElapsed()) / 1e6;
        settle(300);
        const double stall = heartbeat.longestWaitMs();
        if (!app.find(QStringLiteral("allRecordHeader"), 0) && !app.find(QStringLiteral("distributionCard"), 0)) {
            std::fprintf(stderr, "the statistics page did not show its cards\n");
            return 1;
        }
        std::fprintf(stderr, "  open %d: first frame %.1f ms, records shown %.1f ms, longest stall %.1f ms\n", run,
                     first, shown, stall);
        if (run < 0) {
            coldFirst = first;
            coldLoaded = shown;
            coldStall = stall;
        } else {
            firstFrame << first;
            loaded << shown;
            openStalls << stall;
        }
    }

    // Range changes: each range card's year, by a click as a person makes it.
    QList<double> rangeStalls;
    const QStringList cards{QStringLiteral("distributionCard"), QStringLiteral("rangeFocusTimeCard"),
                            QStringLiteral("heatMapCard"), QStringLiteral("allRecordHeader")};
    QMap<QString, QList<double>> perCard;
    for (int run = 0; run < runs; ++run) {
        for (const QString &name : cards) {
            QQuickItem *card = app.find(name, 2000);
            bringIntoView(card);
            QQuickItem *year = textUnder(card, QStringLiteral("年"));
            QQuickItem *first = textUnder(card, name == QLatin1String("heatMapCard") ? QStringLiteral("月")
                                                                                       : QStringLiteral("周"));
            if (!year || !first) {
                std::fprintf(stderr, "no kind chooser on %s\n", qPrintable(name));
                return 1;
            }
            app.click(first);
            settle(400);
            heartbeat.restart();
            app.click(year);
            settle(500);
            rangeStalls << heartbeat.longestWaitMs();
            perCard[name] << heartbeat.longestWaitMs();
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

    std::printf("first switch (cold): first frame %.1f ms, records shown %.1f ms, longest stall %.1f ms\n", coldFirst,
                coldLoaded, coldStall);
    report("open statistics, first frame", firstFrame, "target < 100 ms");
    report("open statistics, first frame with the records", loaded, "");
    report("open statistics, longest UI-thread stall", openStalls, "");
    report("range change to a year, longest UI-thread stall", rangeStalls, "target < 16 ms");
    for (auto it = perCard.cbegin(); it != perCard.cend(); ++it)
        report(qPrintable(QStringLiteral("  %1").arg(it.key())), it.value(), "");
    report("legend tap (540 records), first frame with the sheet", legendOpen, "target < 100 ms");
    report("legend tap, longest UI-thread stall", legendStalls, "");
    app.stop();
    return 0;
}
