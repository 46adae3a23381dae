#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "network_manager_connectivity.h"
#include "private_session_bus.h"

// Plays NetworkManager's main object on the test's private bus. Qt answers
// the property reads, on a thread of the fake's own: the service's first read
// waits for the answer without running the event loop, as it would for the
// real daemon. The test sends PropertiesChanged itself, as the daemon does.
class FakeNetworkManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
    Q_PROPERTY(uint State MEMBER state)
    Q_PROPERTY(QString PrimaryConnectionType MEMBER primaryConnectionType)
public:
    uint state = 70; // connected, global
    QString primaryConnectionType = QStringLiteral("802-11-wireless");
};

namespace {
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kPath = QStringLiteral("/org/freedesktop/NetworkManager");
} // namespace

class TestNetworkManagerConnectivity : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateSessionBus> _bus;
    std::unique_ptr<QDBusConnection> _daemonBus;
    std::unique_ptr<QDBusConnection> _clientBus;
    QThread _daemonThread;
    FakeNetworkManager *_manager = nullptr;

    // Sets what the fake daemon answers, on its thread.
    void setManager(uint state, const QString &primaryConnectionType) {
        QMetaObject::invokeMethod(
            _manager,
            [this, state, primaryConnectionType] {
                _manager->state = state;
                _manager->primaryConnectionType = primaryConnectionType;
            },
            Qt::BlockingQueuedConnection);
    }

    // NetworkManager appears on the private bus.
    void startNetworkManager() {
        QVERIFY(_daemonBus->registerObject(kPath, _manager, QDBusConnection::ExportAllProperties));
        QVERIFY(_daemonBus->registerService(kService));
        QTRY_VERIFY(_clientBus->interface()->isServiceRegistered(kService));
    }

    // What the daemon sends when properties change on `interface`: the new
    // values, and the names of those it only invalidates.
    void sendPropertiesChanged(const QVariantMap &changed, const QStringList &invalidated = {},
                               const QString &interface = kService) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << interface << changed << invalidated;
        QVERIFY(_daemonBus->send(signal));
    }

private Q_SLOTS:
    void initTestCase() {
        _bus = std::make_unique<PrivateSessionBus>();
        if (_bus->address().isEmpty())
            QSKIP("no dbus-daemon to run a private bus");
        _daemonBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(_bus->address(), QStringLiteral("networkmanager")));
        _clientBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(_bus->address(), QStringLiteral("client")));
        QVERIFY(_daemonBus->isConnected());
        QVERIFY(_clientBus->isConnected());
        _manager = new FakeNetworkManager;
        _manager->moveToThread(&_daemonThread);
        connect(&_daemonThread, &QThread::finished, _manager, &QObject::deleteLater);
        _daemonThread.start();
    }

    void cleanupTestCase() {
        _daemonThread.quit();
        _daemonThread.wait();
    }

    void init() { setManager(70, QStringLiteral("802-11-wireless")); }

    void cleanup() {
        _daemonBus->unregisterService(kService);
        _daemonBus->unregisterObject(kPath);
        QTRY_VERIFY(!_clientBus->interface()->isServiceRegistered(kService));
    }

    // Without NetworkManager on the bus (or without a bus) the service is
    // the null form: unavailable, "other", and quiet.
    void withoutNetworkManager_data() {
        QTest::addColumn<bool>("busConnected");
        QTest::newRow("bus without NetworkManager") << true;
        QTest::newRow("no bus") << false;
    }
    void withoutNetworkManager() {
        QFETCH(bool, busConnected);
        QDBusConnection bus = busConnected
                                  ? *_clientBus
                                  : QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                  QStringLiteral("nobus"));
        NetworkManagerConnectivity service(bus);
        QSignalSpy changed(&service, &ConnectivityService::connectivityChanged);
        QCOMPARE(service.name(), QStringLiteral("connectivity"));
        QVERIFY(!service.available());
        QCOMPARE(service.connectionKinds(), QStringList{QStringLiteral("other")});
        QTest::qWait(100);
        QCOMPARE(changed.count(), 0);
    }

    // The daemon is asked on the first question, not when the service is
    // made: one that comes up in between is found.
    void asksOnFirstQuestion() {
        NetworkManagerConnectivity service(*_clientBus);
        startNetworkManager();
        QVERIFY(service.available());
        QCOMPARE(service.connectionKinds(), QStringList{QStringLiteral("wifi")});
    }

    // Listening to the changes asks too; the first read itself is no change.
    void listeningAsks() {
        setManager(20, QStringLiteral("802-3-ethernet"));
        NetworkManagerConnectivity service(*_clientBus);
        startNetworkManager();
        QSignalSpy changed(&service, &ConnectivityService::connectivityChanged);
        QVERIFY(service.ConnectivityService::available());
        QCOMPARE(service.connectionKinds(), QStringList{QStringLiteral("none")});
        QTest::qWait(100);
        QCOMPARE(changed.count(), 0);
    }

    // PropertiesChanged moves the kinds and signals them; a repeat of the
    // same kinds, or another interface's change, does not signal.
    void followsPropertiesChanged() {
        startNetworkManager();
        NetworkManagerConnectivity service(*_clientBus);
        QSignalSpy changed(&service, &ConnectivityService::connectivityChanged);
        QCOMPARE(service.connectionKinds(), QStringList{QStringLiteral("wifi")});

        sendPropertiesChanged({{QStringLiteral("State"), 20u}});
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toStringList(), QStringList{QStringLiteral("none")});
        QCOMPARE(service.connectionKinds(), QStringList{QStringLiteral("none")});

        sendPropertiesChanged({{QStringLiteral("State"), 30u}}); // disconnecting: still none
        sendPropertiesChanged({{QStringLiteral("State"), 70u}, {QStringLiteral("PrimaryConnectionType"),
                                                                 QStringLiteral("802-3-ethernet")}},
                              {}, QStringLiteral("org.example.Other"));
        // A change afterwards proves the two before were delivered (signals
        // arrive in order) and did not count.
        sendPropertiesChanged({{QStringLiteral("State"), 70u}, {QStringLiteral("PrimaryConnectionType"),
                                                                 QStringLiteral("802-3-ethernet")}});
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(changed.at(1).at(0).toStringList(), QStringList{QStringLiteral("ethernet")});
        QCOMPARE(service.connectionKinds(), QStringList{QStringLiteral("ethernet")});
    }

    // A change that only names the property makes the service read it anew.
    void rereadsInvalidatedProperties() {
        startNetworkManager();
        NetworkManagerConnectivity service(*_clientBus);
        QSignalSpy changed(&service, &ConnectivityService::connectivityChanged);
        QCOMPARE(service.connectionKinds(), QStringList{QStringLiteral("wifi")});
        setManager(70, QStringLiteral("gsm"));
        sendPropertiesChanged({}, {QStringLiteral("PrimaryConnectionType")});
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(service.connectionKinds(), QStringList{QStringLiteral("mobile")});
    }

    void kinds_data() {
        QTest::addColumn<uint>("state");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("disconnected") << 20u << "802-11-wireless" << "none";
        QTest::newRow("disconnecting") << 30u << "802-3-ethernet" << "none";
        QTest::newRow("unknown state") << 0u << "" << "other";
        QTest::newRow("asleep") << 10u << "" << "other";
        QTest::newRow("connecting, wifi") << 40u << "802-11-wireless" << "wifi";
        QTest::newRow("local, ethernet") << 50u << "802-3-ethernet" << "ethernet";
        QTest::newRow("site, gsm") << 60u << "gsm" << "mobile";
        QTest::newRow("global, cdma") << 70u << "cdma" << "mobile";
        QTest::newRow("global, bluetooth") << 70u << "bluetooth" << "bluetooth";
        QTest::newRow("global, vpn") << 70u << "vpn" << "other";
        QTest::newRow("global, none named") << 70u << "" << "other";
    }
    void kinds() {
        QFETCH(uint, state);
        QFETCH(QString, type);
        QFETCH(QString, expected);
        QCOMPARE(NetworkManagerConnectivity::kindsFor(state, type), QStringList{expected});
    }
};

QTEST_GUILESS_MAIN(TestNetworkManagerConnectivity)
#include "tst_network_manager_connectivity.moc"
