/*
 * Drives the hot key service with simulated key presses in a real window and counts its pressed
 * signals. The registry ties the parts together: it is given the window, the plugin registers its
 * service there, and the test looks that service up by type.
 */
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "hot_key_plugin.h"
#include "hot_key_service.h"
#include "plugin_registry.h"

class TestHotKeyPlugin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs even after a failed check, so no service stays registered in the shared registry.
    void cleanup() { PluginRegistry::instance()->clear(); }

    // Registered combinations pressed in the window report their ids and do
    // not reach the focused item; others pass through.
    void pressesInTheWindowReportRegisteredKeys() {
        QQuickWindow window;
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PluginRegistry *registry = PluginRegistry::instance();
        registry->setWindow(&window);
        RegisterHotKeyPlugin(registry->registrarForPlugin(QStringLiteral("HotKeyPlugin")));
        auto *keys = registry->find<HotKeyService>();
        QVERIFY(keys && keys->available());

        keys->registerHotKey(QStringLiteral("ctrl-n"), QKeyCombination(Qt::ControlModifier, Qt::Key_N));
        keys->registerHotKey(QStringLiteral("meta-n"), QKeyCombination(Qt::MetaModifier, Qt::Key_N));
        // The spy's count is cumulative, so an unchanged 2 further down means that the latest key
        // press reported nothing.
        QSignalSpy pressed(keys, &HotKeyService::pressed);

        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed.at(0).at(0).toString(), QStringLiteral("ctrl-n"));
        QTest::keyClick(&window, Qt::Key_N, Qt::MetaModifier);
        QCOMPARE(pressed.count(), 2);
        QCOMPARE(pressed.at(1).at(0).toString(), QStringLiteral("meta-n"));

        QTest::keyClick(&window, Qt::Key_N); // plain N types an "n"
        // Modifiers must match exactly: Ctrl+Shift+N contains the registered Ctrl+N but must not
        // trigger it.
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(pressed.count(), 2);

        keys->unregisterAll();
        // The same press raised the count earlier, so silence now comes from unregisterAll.
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(pressed.count(), 2);
        QVERIFY(keys->registeredIdentifiers().isEmpty());
    }
};

QTEST_MAIN(TestHotKeyPlugin)
#include "tst_hot_key_plugin.moc"
