/*
 * Tests UPowerBatteryService against a fake UPower display device on a private message bus, so the
 * machine's own battery plays no part. Two connections share that bus: one acts as the daemon,
 * exports the device and emits its signals, and the other is handed to the service under test. A
 * typical test puts the fake on the bus, builds the service, waits in the event loop for the first
 * read, then sends changes and counts the changed signal. The device outlives the single tests, so
 * its values and its bus name are reset around each of them.
 */
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include "private_session_bus.h"
#include "upower_battery_service.h"

// Plays UPower's display device on the test's private bus. Qt answers the
// property reads; the test sends PropertiesChanged itself, as upowerd does.
class FakeDisplayDevice : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower.Device")
    Q_PROPERTY(double Percentage MEMBER percentage)
    Q_PROPERTY(uint State MEMBER state)
    Q_PROPERTY(bool IsPresent MEMBER isPresent)
public:
    double percentage = 42;
    // Stays a uint because Qt marshals it as D-Bus type u, the type UPower gives State.
    uint state = 2;
    bool isPresent = true;
};

namespace {
const QString kService = QStringLiteral("org.freedesktop.UPower");
const QString kPath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString kDevice = QStringLiteral("org.freedesktop.UPower.Device");
} // namespace

class TestUPowerBattery : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateSessionBus> _bus;
    // Held by pointer because the address is known only once initTestCase() has started the bus.
    std::unique_ptr<QDBusConnection> _daemonBus;
    std::unique_ptr<QDBusConnection> _clientBus;
    FakeDisplayDevice _device;

    // UPower appears on the private bus.
    void startUPower() {
        // The object goes up before the name, so a client that sees the name finds the device
        // already there. Qt reads the members at the time of each property call, so setting a
        // field changes what the next read returns.
        QVERIFY(_daemonBus->registerObject(kPath, &_device, QDBusConnection::ExportAllProperties));
        QVERIFY(_daemonBus->registerService(kService));
    }

    // What upowerd sends when properties change: the new values, and the
    // names of those it only invalidates.
    void sendPropertiesChanged(const QVariantMap &changed, const QStringList &invalidated = {}) {
        // Built by hand because Qt does not emit PropertiesChanged for exported properties. The
        // signal belongs to the standard Properties interface; the device's own interface travels
        // as the first argument.
        QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << kDevice << changed << invalidated;
        QVERIFY(_daemonBus->send(signal));
    }

private Q_SLOTS:
    void initTestCase() {
        _bus = std::make_unique<PrivateSessionBus>();
        // A skip in initTestCase() skips every test function.
        if (_bus->address().isEmpty())
            QSKIP("no dbus-daemon to run a private bus");
        // The second argument names the connection within this process. Two different names give
        // two separate connections; the same name would return the first one again.
        _daemonBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(_bus->address(), QStringLiteral("upower")));
        _clientBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(_bus->address(), QStringLiteral("client")));
        QVERIFY(_daemonBus->isConnected());
        QVERIFY(_clientBus->isConnected());
    }

    void init() {
        _device.percentage = 42;
        _device.state = 2;
        _device.isPresent = true;
    }

    // Also runs after tests that never called startUPower(); the results of the unregister calls
    // are ignored for that reason. The wait makes sure the next service built on the client
    // connection does not find the old name.
    void cleanup() {
        _daemonBus->unregisterService(kService);
        _daemonBus->unregisterObject(kPath);
        QTRY_VERIFY(!_clientBus->interface()->isServiceRegistered(kService));
    }

    // Without UPower on the bus (or without a bus) the service is the null
    // form and stays quiet.
    void withoutUPower_data() {
        QTest::addColumn<bool>("busConnected");
        QTest::newRow("bus without UPower") << true;
        QTest::newRow("no bus") << false;
    }
    void withoutUPower() {
        QFETCH(bool, busConnected);
        // Connecting to a socket that does not exist yields an unconnected QDBusConnection object,
        // which is what the second row needs.
        QDBusConnection bus = busConnected
                                  ? *_clientBus
                                  : QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                  QStringLiteral("nobus"));
        UPowerBatteryService service(bus);
        QSignalSpy changed(&service, &BatteryService::changed);
        QVERIFY(!service.available());
        QCOMPARE(service.name(), QStringLiteral("battery"));
        QCOMPARE(service.level(), -1);
        QCOMPARE(service.state(), BatteryService::State::unavailable);
        // Nothing is expected to happen, so there is no condition to wait for; the event loop runs
        // for a while to let a late reply or signal show itself.
        QTest::qWait(100);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(service.level(), -1);
    }

    // The first read brings the display device's level and state.
    void readsDisplayDevice() {
        startUPower();
        UPowerBatteryService service(*_clientBus);
        QSignalSpy changed(&service, &BatteryService::changed);
        // Checked without waiting, so the name has to be on the bus before the service is built.
        QVERIFY(service.available());
        QTRY_COMPARE(service.level(), 42);
        QCOMPARE(service.state(), BatteryService::State::discharging);
        // Level and state arrive in one update, so they signal once and not twice.
        QCOMPARE(changed.count(), 1);
    }

    // PropertiesChanged moves the state and level; a repeat of the same
    // values, or another interface's change, does not signal.
    void followsPropertiesChanged() {
        startUPower();
        UPowerBatteryService service(*_clientBus);
        QTRY_COMPARE(service.level(), 42);
        // Created after the first read has arrived, so that read is not in the count.
        QSignalSpy changed(&service, &BatteryService::changed);

        _device.state = 1;
        // The value is written as 1u to travel as an unsigned integer. Percentage is not in the
        // map, so the level has to stay 42.
        sendPropertiesChanged({{QStringLiteral("State"), 1u}});
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(service.state(), BatteryService::State::charging);
        QCOMPARE(service.level(), 42);

        sendPropertiesChanged({{QStringLiteral("State"), 1u}, {QStringLiteral("Percentage"), 42.0}});
        // A change of the level afterwards proves the repeat was delivered
        // (signals arrive in order) and did not count.
        sendPropertiesChanged({{QStringLiteral("Percentage"), 57.6}});
        // One signal for the state and one for the level. Had the repeat counted, either the count
        // would pass 2 or the level would still be 42 when it got there. 57.6 is rounded to 58,
        // not cut to 57.
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(service.level(), 58);

        QDBusMessage other = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                        QStringLiteral("PropertiesChanged"));
        // Same path and signal name as the device's own; only the interface in the first argument
        // differs.
        other << QStringLiteral("org.example.Other") << QVariantMap{{QStringLiteral("State"), 4u}} << QStringList();
        QVERIFY(_daemonBus->send(other));
        sendPropertiesChanged({{QStringLiteral("State"), 4u}});
        QTRY_COMPARE(changed.count(), 3);
        QCOMPARE(service.state(), BatteryService::State::full);
    }

    // A change that only names the property makes the service read it anew.
    void rereadsInvalidatedProperties() {
        startUPower();
        UPowerBatteryService service(*_clientBus);
        QTRY_COMPARE(service.level(), 42);
        QSignalSpy changed(&service, &BatteryService::changed);
        // Set before the signal goes out, because the service reads them back in answer to it. The
        // signal carries no values, so 5 and 80 can only come from that read.
        _device.state = 5;
        _device.percentage = 80;
        sendPropertiesChanged({}, {QStringLiteral("State"), QStringLiteral("Percentage")});
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(service.state(), BatteryService::State::connectedNotCharging);
        QCOMPARE(service.level(), 80);
    }

    // The battery going away leaves the level unknown.
    void batteryRemoved() {
        startUPower();
        UPowerBatteryService service(*_clientBus);
        QTRY_COMPARE(service.level(), 42);
        sendPropertiesChanged({{QStringLiteral("IsPresent"), false}});
        QTRY_COMPARE(service.state(), BatteryService::State::unavailable);
        QCOMPARE(service.level(), -1);
        // available() is about UPower being on the bus, which still holds without a battery.
        QVERIFY(service.available());
    }

    // Calls the static mapping directly, without a bus or a service object.
    void upowerStates_data() {
        QTest::addColumn<uint>("upowerState");
        QTest::addColumn<bool>("present");
        QTest::addColumn<BatteryService::State>("expected");
        QTest::newRow("unknown") << 0u << true << BatteryService::State::unavailable;
        QTest::newRow("charging") << 1u << true << BatteryService::State::charging;
        QTest::newRow("discharging") << 2u << true << BatteryService::State::discharging;
        QTest::newRow("empty") << 3u << true << BatteryService::State::unavailable;
        QTest::newRow("fully charged") << 4u << true << BatteryService::State::full;
        QTest::newRow("pending charge") << 5u << true << BatteryService::State::connectedNotCharging;
        QTest::newRow("pending discharge") << 6u << true << BatteryService::State::discharging;
        QTest::newRow("out of range") << 9u << true << BatteryService::State::unavailable;
        // A missing battery wins over whatever state is reported with it.
        QTest::newRow("charging, no battery") << 1u << false << BatteryService::State::unavailable;
    }
    void upowerStates() {
        QFETCH(uint, upowerState);
        QFETCH(bool, present);
        QFETCH(BatteryService::State, expected);
        QCOMPARE(UPowerBatteryService::stateFor(upowerState, present), expected);
    }
};

// D-Bus replies need an event loop but no display, so a QCoreApplication is enough. The moc
// include below is needed because the Q_OBJECT classes are declared in this source file.
QTEST_GUILESS_MAIN(TestUPowerBattery)
#include "tst_upower_battery.moc"
