// The shell in the real program: the host window with its plug-ins, the
// app's start-up, the home page, the close guard, a second start handing a
// link over, and the tray's quit entry.
#include <QProcess>

#include "page/scene/focus/focus_state.h"
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QSignalSpy>

#include "global.h"
#include "utils/ui_bridge.h"

#include "app_links_plugin.h"
#include "engine_window.h"
#include "page/home/my_home_page_state.h"
#include "plugin_registry.h"
#include "system_tray_service.h"
#include "utils/secret_store.h"
#include "localization/better_localization.h"
#include "window_grab.h"
#include "window_manager_service.h"

namespace {
QQuickItem *findItem(QQuickItem *root, const QString &name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}
} // namespace

class TestShellInHost : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsCloseHandOverAndQuit() {
        SecretStore::setBackend(SecretStore::Backend::File);
        PluginRegistry::instance()->clear();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(AppLinks::ClaimInstance());
        EngineProject project = EngineProject::fromDataFolder(QStringLiteral(TARVO_BUILD_DIR "/data"));
        EngineWindow host(project);
        QVERIFY(host.Create(QStringLiteral("Tarvo"), {10, 10}, {1280, 720}));
        QQuickWindow *window = host.GetHandle();

        // The app sets its window up and shows the home.
        QTRY_COMPARE_WITH_TIMEOUT(window->size(), QSize(820, 600), 15000);
        QVERIFY(window->flags().testFlag(Qt::FramelessWindowHint));
        QTRY_VERIFY_WITH_TIMEOUT(findItem(window->contentItem(), QStringLiteral("myHomePage")), 15000);
        QTRY_VERIFY(MyHomePageState::current() && MyHomePageState::current()->started());
        QTest::qWait(700);
        saveWindowPng(window, QStringLiteral("shell-in-host"));

        // Without a tray host (here) the close of a window whose focus runs
        // only minimises it; the app keeps running.
        auto *manager = PluginRegistry::instance()->find<WindowManagerService>();
        QVERIFY(manager && manager->isPreventClose());
        FocusState::instance()->setIsFocusing(true);
        QVERIFY(!window->close());
        QTRY_VERIFY(manager->isMinimized());
        FocusState::instance()->setIsFocusing(false);

        // A second start hands its link over: the window comes back and the
        // link is handled (this one lacks its uuid).
        QSignalSpy links(Global::instance(), &Global::appLinkReceived);
        QSignalSpy toasts(UiBridge::instance(), &UiBridge::toastRequested);
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(TARVO_BUILD_DIR "/tarvo"), {QStringLiteral("tarvo://box/open_boxdata")});
        QVERIFY(second.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 10000);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 5000);
        QTRY_COMPARE(links.count(), 1);
        QCOMPARE(links.at(0).at(0).toString(), QStringLiteral("tarvo://box/open_boxdata"));
        QTRY_COMPARE(toasts.count(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), i18n(QStringLiteral("缺少参数：uuid")));

        // The tray's quit entry ends the event loop.
        auto *tray = PluginRegistry::instance()->find<SystemTrayService>();
        QVERIFY(tray);
        QStringList keys;
        for (const auto &entry : tray->contextMenu())
            keys << entry.key;
        QVERIFY(keys.contains(QStringLiteral("quit")));
        QTimer::singleShot(0, tray, [tray] { Q_EMIT tray->menuItemClicked(QStringLiteral("quit")); });
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(42); });
        QCOMPARE(QCoreApplication::exec(), 0);
        PluginRegistry::instance()->clear();
    }
};

QTEST_MAIN(TestShellInHost)
#include "tst_shell_in_host.moc"
