#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTest>

#include "keep_screen_on_service.h"
#include "plugin_registry.h"
#include "private_session_bus.h"
#include "screen_info_plugin.h"

// A stand-in for the desktop's screen saver: hands out cookies and records
// what it was asked.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    struct Inhibition {
        QString appName;
        QString reason;
        uint cookie;
    };
    QList<Inhibition> inhibited;
    QList<uint> released;

public Q_SLOTS:
    uint Inhibit(const QString &appName, const QString &reason) {
        const uint cookie = 41 + uint(inhibited.size());
        inhibited.append({appName, reason, cookie});
        return cookie;
    }
    void UnInhibit(uint cookie) { released.append(cookie); }
};

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
} // namespace

class TestKeepScreenOn : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateSessionBus> _bus;
    std::unique_ptr<FakeScreenSaver> _saver;

    bool publishSaver() { return QDBusConnection::sessionBus().registerService(kService); }
    void withdrawSaver() { QDBusConnection::sessionBus().unregisterService(kService); }

    KeepScreenOnService *registerPlugin() {
        PluginRegistry *registry = PluginRegistry::instance();
        RegisterScreenInfoPlugin(registry->registrarForPlugin(QStringLiteral("ScreenInfoPlugin")));
        return registry->find<KeepScreenOnService>();
    }

private Q_SLOTS:
    void initTestCase() {
        _bus = std::make_unique<PrivateSessionBus>();
        if (_bus->address().isEmpty())
            QSKIP("no dbus-daemon to run a private session bus");
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void init() {
        _saver = std::make_unique<FakeScreenSaver>();
        QVERIFY(QDBusConnection::sessionBus().registerObject(kPath, _saver.get(), QDBusConnection::ExportAllSlots));
    }

    void cleanup() {
        PluginRegistry::instance()->clear(); // releases what a service still holds
        QDBusConnection::sessionBus().unregisterObject(kPath);
        withdrawSaver();
        _saver.reset();
    }

    // On takes one inhibition; off gives that cookie back; off again and a
    // second on do not repeat or double anything.
    void onOffOffAgain() {
        QVERIFY(publishSaver());
        KeepScreenOnService *service = registerPlugin();
        QVERIFY(service);
        QVERIFY(service->available());

        service->setKeepScreenOn(true);
        service->setKeepScreenOn(true);
        QVERIFY(service->isKeepScreenOn());
        QTRY_COMPARE(_saver->inhibited.size(), 1);
        QCOMPARE(_saver->inhibited[0].appName, QStringLiteral("Tarvo"));
        QVERIFY(!_saver->inhibited[0].reason.isEmpty());
        const uint cookie = _saver->inhibited[0].cookie;

        service->setKeepScreenOn(false);
        QVERIFY(!service->isKeepScreenOn());
        QTRY_COMPARE(_saver->released, QList<uint>{cookie});

        service->setKeepScreenOn(false);
        // A new inhibition shows that the second release was never sent.
        service->setKeepScreenOn(true);
        QTRY_COMPARE(_saver->inhibited.size(), 2);
        QCOMPARE(_saver->released, QList<uint>{cookie});

        service->setKeepScreenOn(false);
        QTRY_COMPARE(_saver->released, (QList<uint>{cookie, _saver->inhibited[1].cookie}));
    }

    // Switched off before the screen saver answered: the cookie that comes
    // back is given back at once instead of being held forever.
    void offBeforeTheAnswerReleasesTheLateCookie() {
        QVERIFY(publishSaver());
        KeepScreenOnService *service = registerPlugin();
        service->setKeepScreenOn(true);
        service->setKeepScreenOn(false);
        QTRY_COMPARE(_saver->inhibited.size(), 1);
        QTRY_COMPARE(_saver->released, QList<uint>{_saver->inhibited[0].cookie});
    }

    // Giving the service up while on releases the inhibition.
    void removingTheServiceReleases() {
        QVERIFY(publishSaver());
        KeepScreenOnService *service = registerPlugin();
        service->setKeepScreenOn(true);
        QTRY_COMPARE(_saver->inhibited.size(), 1);
        PluginRegistry::instance()->clear();
        QTRY_COMPARE(_saver->released, QList<uint>{_saver->inhibited[0].cookie});
    }

    // Without a screen saver on the bus the service is the null form: it
    // keeps the flag and asks nobody; when one appears while on, it inhibits.
    void withoutAScreenSaverOnlyTheFlagIsKept() {
        KeepScreenOnService *service = registerPlugin();
        QVERIFY(service);
        QVERIFY(!service->available());
        service->setKeepScreenOn(true);
        QVERIFY(service->isKeepScreenOn());
        service->setKeepScreenOn(false);
        QVERIFY(!service->isKeepScreenOn());
        service->setKeepScreenOn(true);

        QSignalSpy availability(service, &PlatformService::availableChanged);
        QVERIFY(publishSaver());
        QTRY_VERIFY(service->available());
        QTRY_COMPARE(_saver->inhibited.size(), 1);
        QVERIFY(_saver->released.isEmpty());

        // The screen saver leaving ends the inhibition with it; nothing is
        // released afterwards.
        withdrawSaver();
        QTRY_VERIFY(!service->available());
        service->setKeepScreenOn(false);
        QVERIFY(!service->isKeepScreenOn());
        QVERIFY(_saver->released.isEmpty());
    }
};

QTEST_MAIN(TestKeepScreenOn)
#include "tst_keep_screen_on.moc"
