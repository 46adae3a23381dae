/*
 * Tests the desktop notification service against a fake daemon on a private D-Bus session bus, so
 * no real desktop is involved. The service sends Notify and CloseNotification calls, the daemon
 * records them, and the tests compare the records. The calls travel through the event loop, so the
 * tests poll with QTRY_COMPARE for what should arrive and wait a short while before checking that
 * nothing did.
 */
#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

#include "fake_clock.h"
#include "plugin_registry.h"
#include "private_session_bus.h"
#include "utils/desktop/desktop_notifications.h"

// Plays the desktop's notification daemon on the test's private bus.
class FakeNotificationDaemon : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // The arguments of one Notify call without its action list. The icon stands before the
    // replaced id here, the other way round from the call, and the append in Notify follows this
    // order.
    struct Call {
        QString appName;
        QString appIcon;
        uint replacesId;
        QString summary;
        QString body;
        QVariantMap hints;
        int timeout;
    };
    QList<Call> notified;
    QList<uint> closed;
    // Starts away from the ids the tests pass in (0, 5, 100, 101), so a 40 in a record can only be
    // the daemon's own id.
    uint nextId = 40;

public Q_SLOTS:
    // Qt derives the D-Bus signature from these parameter types, so their order and types must
    // stay as the notification protocol has them, including the unused action list.
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &, const QVariantMap &hints, int timeout) {
        notified.append({appName, appIcon, replacesId, summary, body, hints, timeout});
        // Zero asks for a new notification, which gets 40, then 41 and so on; any other id is
        // replaced and handed back unchanged.
        return replacesId ? replacesId : nextId++;
    }
    void CloseNotification(uint id) { closed << id; }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
};

class TestDesktopNotifications : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateSessionBus> _bus;
    FakeNotificationDaemon _daemon;

private Q_SLOTS:
    void initTestCase() {
        _bus = std::make_unique<PrivateSessionBus>();
        // A skip in initTestCase skips every test of the class.
        if (_bus->address().isEmpty())
            QSKIP("no dbus-daemon to run a private session bus");
        QDBusConnection daemonBus = QDBusConnection::connectToBus(_bus->address(), QStringLiteral("daemon"));
        // The object is registered before the service name, so a caller that sees the name also
        // finds the object behind it.
        QVERIFY(daemonBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &_daemon,
                                         QDBusConnection::ExportAllSlots));
        QVERIFY(daemonBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    // Runs before each test but leaves nextId alone. showReplacesById expects id 40, so it must
    // stay the first test that shows a notification.
    void init() {
        _daemon.notified.clear();
        _daemon.closed.clear();
    }

    // A second notification under the same id replaces the first; the third
    // line goes under the body; silent ones ask for no sound.
    void showReplacesById() {
        DesktopNotifications service;
        QVERIFY(service.available());
        service.show(0, QStringLiteral("专注结束"), QStringLiteral("休息一下吧"), {false, QStringLiteral("已专注25分钟")});
        QTRY_COMPARE(_daemon.notified.size(), 1);
        const auto first = _daemon.notified[0];
        QCOMPARE(first.appName, QStringLiteral("Tarvo"));
        QCOMPARE(first.appIcon, QStringLiteral("tarvo"));
        QCOMPARE(first.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("tarvo"));
        QCOMPARE(first.replacesId, 0u);
        QCOMPARE(first.summary, QStringLiteral("专注结束"));
        QCOMPARE(first.body, QStringLiteral("休息一下吧\n已专注25分钟"));
        QVERIFY(!first.hints.value(QStringLiteral("suppress-sound")).toBool());
        QVERIFY(first.hints.contains(QStringLiteral("sound-name")));

        QTest::qWait(50); // the answer with the desktop's id
        service.show(0, QStringLiteral("开始休息"), QString(), {true, QString()});
        QTRY_COMPARE(_daemon.notified.size(), 2);
        QCOMPARE(_daemon.notified[1].replacesId, 40u);
        // With neither a body nor a third line, no stray line break is left over.
        QCOMPARE(_daemon.notified[1].body, QString());
        QVERIFY(_daemon.notified[1].hints.value(QStringLiteral("suppress-sound")).toBool());

        QTest::qWait(50);
        service.cancel(0);
        // The replacement kept id 40, so cancelling the app's id 0 closes one notification under
        // the daemon's id.
        QTRY_COMPARE(_daemon.closed, QList<uint>{40u});
        service.cancel(5); // never shown: nothing to close
        QTest::qWait(50);
        QCOMPARE(_daemon.closed.size(), 1);
    }

    // Scheduled notifications wait on the app's clock and can be dropped.
    void scheduleAndCancel() {
        FakeClock clock(1'700'000'000'000);
        DesktopNotifications service;
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(clock.nowMs() + 25 * 60'000);
        service.schedule(100, QStringLiteral("专注完成"), QStringLiteral("a"), at, {});
        service.schedule(101, QStringLiteral("休息结束"), QStringLiteral("b"), at.addSecs(300), {});
        // Stops one millisecond before the 25 minutes are up; the next advance(1) reaches the due
        // time exactly.
        clock.advance(25 * 60'000 - 1);
        // The fake clock does not drive D-Bus, so real time has to pass for a call sent too early
        // to show up.
        QTest::qWait(50);
        QVERIFY(_daemon.notified.isEmpty());
        clock.advance(1);
        QTRY_COMPARE(_daemon.notified.size(), 1);
        QCOMPARE(_daemon.notified[0].summary, QStringLiteral("专注完成"));
        service.cancel(101);
        // Notification 101 was due 300 seconds after the first; this goes 600 seconds on, well
        // past it.
        clock.advance(600'000);
        QTest::qWait(50);
        QCOMPARE(_daemon.notified.size(), 1);
    }

    // A cancel that comes while the show is on its way still removes it.
    void cancelRightAfterShow() {
        DesktopNotifications service;
        service.show(0, QStringLiteral("x"), QString(), {});
        // No events have run since show, so the daemon's id is not known yet and the close has to
        // follow once it is.
        service.cancel(0);
        QTRY_COMPARE(_daemon.notified.size(), 1);
        // Only the count is checked, because the id depends on how many notifications earlier
        // tests showed.
        QTRY_COMPARE(_daemon.closed.size(), 1);
    }

    void installReplacesTheService() {
        DesktopNotifications *installed = DesktopNotifications::install();
        QCOMPARE(PluginRegistry::instance()->find<NotificationService>(), installed);
        // Empties the process-wide registry so that the installed service does not stay behind in
        // it.
        PluginRegistry::instance()->clear();
    }
};

QTEST_MAIN(TestDesktopNotifications)
#include "tst_desktop_notifications.moc"
