#pragma once

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app_globals.h"
#include "fake_clock.h"
#include "fake_platform.h"
#include "page/home/home_page_state.h"
#include "page/home/home_page_switch.h"
#include "page/home/home_routes.h"
#include "page/home/my_home_page_state.h"
#include "page/home/pages/schedule_page_state.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "recording_ui_bridge.h"
#include "utils/database_helper.h"
#include "utils/desktop/desktop_integration.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "wait_for.h"

// Epoch milliseconds of a local date and time (the tests run in Asia/Shanghai).
inline qint64 localMs(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)).toMSecsSinceEpoch();
}

// One started home shell (with Global's home and desktop sides as the app
// has them) over fake platform services, a fake clock, a
// recording UI bridge and a fresh settings database. The pushes of the shell
// are recorded in `pushes`.
struct ShellFixture {
    struct Push {
        QString route;
        QVariantMap arguments;
        HomeRoutes::Transition transition;
    };

    explicit ShellFixture(qint64 nowMs = localMs(2025, 3, 14, 10, 30), bool start = true)
        : clock(nowMs) {
        SecretStore::setBackend(SecretStore::Backend::File);
        if (!Tests::waitFor(DatabaseHelper::initDatabase()))
            qFatal("settings database did not open");
        Tests::waitFor(Tests::appSettings()->init());
        Tests::setAppPage(QStringLiteral("scene"));
        Tests::resetAppShellValues();
        Tests::setAppHomeShell(&homeShell);
        Tests::setAppDesktopShell(&desktop);
        QObject::connect(HomeRoutes::instance(), &HomeRoutes::pushRequested, &receiver,
                         [this](const QString &route, const QVariantMap &arguments, HomeRoutes::Transition t) {
                             pushes.append({route, arguments, t});
                         });
        shell = std::make_unique<MyHomePageState>();
        if (start) {
            shell->start();
            clock.advance(0);
        }
    }

    ~ShellFixture() {
        if (storeDir) {
            BoxDatabaseHelper::instance()->close();
            BoxDataTool::setSyncHandOver({});
        }
        shell.reset();
        Tests::setAppHomeShell(nullptr);
        Tests::setAppDesktopShell(nullptr);
        DatabaseHelper::close();
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QDir(documents).removeRecursively();
        QDir().mkpath(documents);
    }

    // Binds the item store to a new store in a private folder, with a sync
    // hand-over that does nothing; the fixture closes it again.
    void usePrivateStore() {
        storeDir = std::make_unique<QTemporaryDir>();
        BoxDataTool::setSyncHandOver([](const YjsSyncManager::ItemMap &) {});
        BoxDatabaseHelper::instance()->bindStore(BoxDatabaseHelper::openStore(storeDir->path()));
    }

    Settings *settings() const { return Tests::appSettings(); }
    void set(const QString &key, const QString &value) { Tests::waitFor(settings()->set(key, value)); }
    HomePageState *page(const QString &name) const { return HomePageState::of(name); }

    // Switches the home to the schedule page and lets its first reload run
    // on the fake clock: the page's state (null when it was not made).
    SchedulePageState *openSchedulePage() {
        Tests::changeAppPage(QStringLiteral("schedule"));
        clock.advance(0);
        QCoreApplication::processEvents();
        clock.advance(400);
        return qobject_cast<SchedulePageState *>(page(QStringLiteral("schedule")));
    }
    QStringList toastTexts() const {
        QStringList texts;
        for (const auto &t : ui.toasts)
            texts << t.first;
        return texts;
    }

    FakeClock clock;
    FakePlatform platform;
    // What Global's page, colour and tray members do, as in the app.
    HomePageSwitch homeShell;
    DesktopIntegration desktop;
    RecordingUiBridge ui;
    QObject receiver;
    QList<Push> pushes;
    std::unique_ptr<MyHomePageState> shell;
    std::unique_ptr<QTemporaryDir> storeDir; // set by usePrivateStore()
};
