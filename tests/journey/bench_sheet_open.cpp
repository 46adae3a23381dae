// How long the window stops answering when an item's sheet opens, outside
// the ctest run:
//   build/tests/journey/bench_sheet_open [opens, default 3]
// run with the test environment (tests/support/run_isolated.sh and the
// variables of tests/CMakeLists.txt) or under a virtual X server.
//
// The whole app in its 820 x 600 window (the journey harness: real start-up
// and stores in a private home, signed in to the loopback fake server)
// opens the item sheet of the bulb shop (item 15 with its price) `opens`
// times, the first being the run's first sheet of any kind. For each: a
// 1 ms heartbeat on the UI thread from the call until the sheet shows the
// owned amount and 500 ms more, giving the longest wait between two beats
// and the most UI-thread processor time in one wait, and the time to the
// first frame drawn with the sheet.
//
// Left out: the app's start-up, the render thread's work (under xcb with
// OpenGL), the server (in this process, its replies are small), and the
// sheet's closing.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>

#include "global.h"
#include "heartbeat.h"
#include "journey_app.h"
#include "localization/better_localization.h"
#include "page/me/backpack_manager.h"

int main(int argc, char **argv) {
    QApplication qapp(argc, argv);
    const int opens = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 3;
    JourneyApp::Options options;
    options.signedIn = true;
    JourneyApp app(options);
    if (!app.start())
        return 1;
    // The sign-in's follow-ups (the item catalogue among them) settle first.
    app.advance(30'000, 1000);
    JourneyApp::wait(1000);
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    const QByteArray load = loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().trimmed() : QByteArray("unknown");
    std::printf("machine load (1, 5, 15 min): %s\n", load.constData());
    std::printf("Left out: the app's start-up, the render thread, the fake server, the sheet's closing.\n");

    const QVariantMap buyMap{{"item_id", 15}, {"count", 1}, {"currency", 17}, {"price", 300}};
    const QString owned = i18n(QStringLiteral("当前拥有")) + QStringLiteral(" 1");
    int failed = 0;
    for (int i = 0; i < opens; ++i) {
        QElapsedTimer since;
        qint64 frameMs = -1;
        QObject guard;
        QObject::connect(app.window(), &QQuickWindow::frameSwapped, &guard, [&] {
            if (frameMs < 0 && app.find(QStringLiteral("itemDetailDialog"), 0))
                frameMs = since.elapsed();
        });
        Heartbeat heartbeat(1);
        since.start();
        Global::instance()->backpackManager()->showItemDetailDialog(15, buyMap);
        const bool shown = app.waitForText(owned, 10000);
        const qint64 shownMs = since.elapsed();
        JourneyApp::wait(500);
        heartbeat.stop();
        std::printf("item sheet, open %d%s: longest UI-thread wait %.1f ms, busiest stretch %.1f ms; first frame with "
                    "the sheet %lld ms, owned amount shown %s\n",
                    i + 1, i == 0 ? " (the run's first sheet)" : "", heartbeat.longestWaitMs(),
                    heartbeat.longestBusyMs(), static_cast<long long>(frameMs),
                    shown ? qPrintable(QString::number(shownMs) + QStringLiteral(" ms")) : "never");
        std::fprintf(stderr, "  longest stall at %.6f,%.6f (CLOCK_MONOTONIC s)\n", heartbeat.longestWaitStartS(),
                     heartbeat.longestWaitEndS());
        std::fflush(stdout);
        failed += shown ? 0 : 1;
        app.key(Qt::Key_Escape);
        for (int waited = 0; waited < 5000 && app.find(QStringLiteral("itemDetailDialog"), 0); waited += 50)
            JourneyApp::wait(50);
        JourneyApp::wait(500);
    }
    app.stop();
    return failed;
}
