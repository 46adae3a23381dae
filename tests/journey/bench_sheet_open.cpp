// How long the window stops answering when a sheet opens, outside the ctest
// run:
//   build/tests/journey/bench_sheet_open [opens, default 2] [sheet ...]
// run with the test environment (tests/support/run_isolated.sh and the
// variables of tests/CMakeLists.txt) or under a virtual X server. The sheets
// (all of them, in the order below, unless named): item, room, rename,
// recordList, recordAdd, cloudSync, cloudBackup. Naming one sheet alone
// times it as the run's first sheet of any kind.
//
// The whole app in its 820 x 600 window (the journey harness: real start-up
// and stores in a private home, signed in to the loopback fake server)
// opens each sheet `opens` times as the app's own code opens it: the item
// sheet of the bulb shop (item 15 with its price), the focus-together room
// sheet of a room just made, the rename dialog of the account, the record
// list and the "add a focus record" sheet of the statistics page, and the
// cloud sync and cloud backup sheets of the me page. For each: a 1 ms
// heartbeat on the UI thread from the call until the sheet's body shows and
// 500 ms more, giving the longest wait between two beats and the most
// UI-thread processor time in one wait; the time to the first frame drawn
// with the sheet, and to the first frame drawn with its body (for the item
// sheet: with the owned amount, which comes from the server).
//
// Left out: the app's start-up, the render thread's work (under xcb with
// OpenGL), the fake server (in this process, its replies are small), the
// sheet's closing, and the search for the sheet in each frame (on the UI
// thread, inside the measure: a walk over the window's items until the sheet
// shows, then over the sheet's own).
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>
#include <functional>

#include "app_globals.h"
#include "heartbeat.h"
#include "journey_app.h"
#include "localization/better_localization.h"
#include "page/me/backpack_manager.h"
#include "page/me/cloud_backup_sheet.h"
#include "page/me/cloud_sync_sheet.h"
#include "page/scene/focus_together/focus_together_entry.h"
#include "page/statistic/statistic_actions.h"
#include "utils/dialog_helper.h"
#include "utils/clock.h"
#include "utils/ui_bridge.h"

namespace {

struct Sheet {
    const char *name;
    std::function<void()> open;
    QString route;    // the objectName of the sheet's route
    QString bodyName; // a named item of its body, or
    QString bodyText; // a text its body shows
};

bool showsHere(const QQuickItem *item) {
    return item && item->isVisible() && item->opacity() > 0.01;
}

// The first shown item under `root` (itself included) that matches.
QQuickItem *shownUnder(QQuickItem *root, const std::function<bool(QQuickItem *)> &match) {
    if (!showsHere(root))
        return nullptr;
    if (match(root))
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = shownUnder(child, match))
            return found;
    return nullptr;
}

// Lets `ms` pass in a real event loop, which waits in the event dispatcher
// as the app's own loop does (QTest::qWait sleeps 10 ms at a time between its
// rounds of events, which the heartbeat counted as the UI thread's waits).
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

QList<Sheet> sheets() {
    const QVariantMap buyMap{{"item_id", 15}, {"count", 1}, {"currency", 17}, {"price", 300}};
    return {
        {"item", [buyMap] { Tests::appBackpack()->showItemDetailDialog(15, buyMap); },
         QStringLiteral("itemDetailDialog"), {}, i18n(QStringLiteral("当前拥有")) + QStringLiteral(" 1")},
        {"room", [] { FocusTogetherEntry().create(); }, QStringLiteral("bottomDialog"), QStringLiteral("inviteButton"), {}},
        {"rename",
         [] {
             // As the account page opens it.
             EditTextDialogOptions options;
             options.title = i18n(QStringLiteral("修改用户名"));
             options.defaultText = QStringLiteral("Tarvo");
             DialogHelper::showBottomDialogWithEditText([](const QString &) {}, i18n(QStringLiteral("完成")), options);
         },
         QStringLiteral("editTextDialog"), QStringLiteral("editTextField"), {}},
        {"recordList", [] { StatisticActions::showRecordList({}, i18n(QStringLiteral("专注记录"))); },
         QStringLiteral("bottomDialog"), QStringLiteral("recordList"), {}},
        {"recordAdd", [] { StatisticActions::createRecord(Clock::instance()->now()); }, QStringLiteral("bottomDialog"),
         QStringLiteral("chooseFocusMode"), {}},
        {"cloudSync", [] { CloudSyncSheetState::open(); }, QStringLiteral("bottomDialog"), QStringLiteral("countRow"), {}},
        {"cloudBackup", [] { CloudBackupSheetState::open(); }, QStringLiteral("bottomDialog"),
         QStringLiteral("overviewCard"), {}},
    };
}

} // namespace

int main(int argc, char **argv) {
    QApplication qapp(argc, argv);
    const int opens = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 2;
    QList<Sheet> chosen;
    for (const Sheet &sheet : sheets()) {
        bool named = argc <= 2;
        for (int i = 2; i < argc; ++i)
            named = named || QByteArray(argv[i]) == sheet.name;
        if (named)
            chosen.append(sheet);
    }
    if (chosen.isEmpty()) {
        std::fprintf(stderr, "no such sheet\n");
        return 2;
    }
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
    std::printf("Left out: the app's start-up, the render thread, the fake server, the sheet's closing, the search "
                "for the sheet in each frame.\n");

    int failed = 0;
    bool first = true;
    for (const Sheet &sheet : chosen) {
        for (int i = 0; i < opens; ++i) {
            QElapsedTimer since;
            qint64 frameMs = -1;
            qint64 bodyMs = -1;
            QPointer<QQuickItem> route;
            const auto isBody = [&sheet](QQuickItem *item) {
                if (!sheet.bodyName.isEmpty())
                    return item->objectName() == sheet.bodyName;
                const QVariant text = item->property("text");
                return text.isValid() && text.toString() == sheet.bodyText;
            };
            QObject guard;
            QObject::connect(app.window(), &QQuickWindow::frameSwapped, &guard, [&] {
                if (bodyMs >= 0)
                    return;
                if (!route)
                    route = shownUnder(app.root(), [&](QQuickItem *item) {
                        return item->objectName() == sheet.route && !item->property("closing").toBool();
                    });
                if (!route)
                    return;
                if (frameMs < 0)
                    frameMs = since.elapsed();
                if (shownUnder(route, isBody))
                    bodyMs = since.elapsed();
            });
            Heartbeat heartbeat(1);
            since.start();
            sheet.open();
            while (bodyMs < 0 && since.elapsed() < 10'000)
                settle(5);
            settle(500);
            heartbeat.stop();
            std::printf("%s sheet, open %d%s: longest UI-thread wait %.1f ms, busiest stretch %.1f ms; first frame "
                        "with the sheet %lld ms, with its body %s\n",
                        sheet.name, i + 1, first ? " (the run's first sheet)" : i == 0 ? " (its first)" : "",
                        heartbeat.longestWaitMs(), heartbeat.longestBusyMs(), static_cast<long long>(frameMs),
                        bodyMs >= 0 ? qPrintable(QString::number(bodyMs) + QStringLiteral(" ms")) : "never");
            std::fprintf(stderr, "  longest stall at %.6f,%.6f (CLOCK_MONOTONIC s)\n", heartbeat.longestWaitStartS(),
                         heartbeat.longestWaitEndS());
            std::fflush(stdout);
            first = false;
            failed += bodyMs >= 0 ? 0 : 1;
            UiBridge::instance()->popToHome();
            for (int waited = 0; waited < 5000 && route; waited += 50)
                JourneyApp::wait(50);
            JourneyApp::wait(500);
        }
    }
    app.stop();
    return failed;
}
