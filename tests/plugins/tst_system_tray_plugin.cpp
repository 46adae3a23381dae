/*
 * Exercises the tray service without a visible tray icon, then checks asset path lookup and the
 * icon file itself. The menu test looks among the application's top-level widgets for the real
 * QMenu, since the service hands out only its entry list. That lets it tell stored entries from a
 * widget that has been built, and follow a triggered action back to the key in the service's
 * signal.
 */
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include "plugin_registry.h"
#include "system_tray_plugin.h"
#include "system_tray_service.h"

namespace {
// Returns the first top-level QMenu, hidden ones included, so null means that no menu has been
// built, not merely that none is open. It relies on the tray's menu being the only one in the
// process.
QMenu *trayMenu() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(w))
            return menu;
    return nullptr;
}
} // namespace

class TestSystemTrayPlugin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { PluginRegistry::instance()->clear(); }

    // The menu the app gives becomes the icon's context menu; choosing an
    // entry reports its key. Where no tray host shows the icon (as here) the
    // menu widget is made only when it is asked to open.
    void menuEntriesReportTheirKeys() {
        // With a tray host the menu would exist early, and the checks below that expect no menu
        // would fail.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a tray host is running: the icon shows and its menu is made with it");
        PluginRegistry *registry = PluginRegistry::instance();
        RegisterSystemTrayPlugin(registry->registrarForPlugin(QStringLiteral("SystemTrayPlugin")));
        auto *tray = registry->find<SystemTrayService>();
        QVERIFY(tray);
        using Entry = SystemTrayService::MenuEntry;
        tray->popUpContextMenu(); // no entries yet: nothing to open
        QVERIFY(!trayMenu());
        tray->setIcon(QStringLiteral("assets/image/tray_icon/logo.ico"));
        tray->setContextMenu({Entry::item("show", "打开主界面"), Entry::separatorLine(), Entry::item("quit", "退出")});
        // Setting entries only stores them; the widget must still be missing until
        // popUpContextMenu asks for it.
        QVERIFY(!trayMenu());
        QCOMPARE(tray->contextMenu().size(), 3);

        tray->popUpContextMenu();
        QMenu *menu = trayMenu();
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions[0]->text(), QStringLiteral("打开主界面"));
        QVERIFY(actions[1]->isSeparator());
        QCOMPARE(actions[2]->text(), QStringLiteral("退出"));
        QSignalSpy chosen(tray, &SystemTrayService::menuItemClicked);
        // Triggering the action stands in for a click and emits the signal before returning, so
        // the count can be read at once. The third action carries the key "quit", which shows that
        // the separator does not shift the keys.
        actions[2]->trigger();
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("quit"));

        // A new menu replaces the old one in the menu already made.
        menu->hide();
        tray->setContextMenu({Entry::item("a", "A")});
        // The same pointer must come back: the entries change from three to one inside the
        // existing widget.
        QCOMPARE(trayMenu(), menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("A"));
        menu->actions()[0]->trigger();
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(chosen.at(1).at(0).toString(), QStringLiteral("a"));
    }

    // Needs no tray host, as it only reads back what the setters stored.
    void titleAndToolTipAreKept() {
        PluginRegistry *registry = PluginRegistry::instance();
        RegisterSystemTrayPlugin(registry->registrarForPlugin(QStringLiteral("SystemTrayPlugin")));
        auto *tray = registry->find<SystemTrayService>();
        tray->setIcon(QStringLiteral("assets/image/tray_icon/logo.ico"));
        tray->setTitle(QStringLiteral("25:00"));
        tray->setToolTip(QStringLiteral("专注中"));
        QCOMPARE(tray->icon(), QStringLiteral("assets/image/tray_icon/logo.ico"));
        QCOMPARE(tray->title(), QStringLiteral("25:00"));
        QCOMPARE(tray->toolTip(), QStringLiteral("专注中"));
    }

    void assetPathsResolveInTheDataFolder() {
        // A relative path is appended to the folder named by this variable, while the absolute
        // path further down comes back unchanged.
        qputenv("TARVO_DATA_DIR", "/opt/tarvo/data");
        QCOMPARE(SystemTray::resolveAsset(QStringLiteral("assets/image/tray_icon/logo.ico")),
                 QStringLiteral("/opt/tarvo/data/assets/image/tray_icon/logo.ico"));
        QCOMPARE(SystemTray::resolveAsset(QStringLiteral("/tmp/x.png")), QStringLiteral("/tmp/x.png"));
    }

    // The tray's icon file is part of the app's assets.
    void logoAssetExists() {
        // The path is joined at compile time, so the build folder must already hold the data when
        // the test runs.
        QVERIFY(QFile::exists(QStringLiteral(TARVO_BUILD_DIR "/data/assets/image/tray_icon/logo.ico")));
        QVERIFY(!QIcon(QStringLiteral(TARVO_BUILD_DIR "/data/assets/image/tray_icon/logo.ico")).isNull());
    }
};

QTEST_MAIN(TestSystemTrayPlugin)
#include "tst_system_tray_plugin.moc"
