#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "page/route/app_theme.h"
#include "private_session_bus.h"
#include "system_appearance.h"
#include "win32_window.h"

// A stand-in for the desktop's settings portal on its own connection and
// thread (the app reads it with a blocking call): Read answers a variant
// inside a variant, as xdg-desktop-portal does, and a change goes out as the
// portal's SettingChanged signal.
class StandInPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    std::atomic<uint> scheme{0};

public Q_SLOTS:
    QDBusVariant Read(const QString &ns, const QString &key) {
        if (ns != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme.load()))));
    }
};

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
} // namespace

class TestSystemAppearance : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateSessionBus> _bus;
    QThread _portalThread;
    StandInPortal *_portal = nullptr;

    void announce(uint scheme) {
        _portal->scheme = scheme;
        QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
        QVERIFY(QDBusConnection(QStringLiteral("portal")).send(signal));
    }

private Q_SLOTS:
    void initTestCase() {
        _bus = std::make_unique<PrivateSessionBus>();
        if (_bus->address().isEmpty())
            QSKIP("no dbus-daemon to run a private session bus");
        QDBusConnection portal = QDBusConnection::connectToBus(_bus->address(), QStringLiteral("portal"));
        QVERIFY(portal.isConnected());
        _portal = new StandInPortal();
        _portal->scheme = 1; // the desktop is dark when the app starts
        _portal->moveToThread(&_portalThread);
        _portalThread.start();
        QVERIFY(portal.registerObject(kPath, _portal, QDBusConnection::ExportAllSlots));
        QVERIFY(portal.registerService(kService));
    }

    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        _portalThread.quit();
        _portalThread.wait();
        delete _portal;
    }

    // Dark at start, then light and dark again as the desktop switches:
    // the preference, the app's theme and the window's title bar follow.
    void followsThePortal() {
        SystemAppearance *appearance = SystemAppearance::instance();
        QVERIFY(appearance->isListening());
        QCOMPARE(appearance->prefersDark(), std::optional<bool>(true));

        AppTheme *theme = AppTheme::instance();
        theme->setMode(QStringLiteral("system"));
        QVERIFY(theme->dark());
        QQuickWindow window;
        QObject::connect(appearance, &SystemAppearance::changed, &window, [&window] { UpdateTheme(&window); });
        UpdateTheme(&window);
        QCOMPARE(window.property("darkTitleBar").toBool(), true);

        announce(2);
        QTRY_COMPARE(appearance->prefersDark(), std::optional<bool>(false));
        QVERIFY(!theme->dark());
        QCOMPARE(window.property("darkTitleBar").toBool(), false);

        // An override lasts until the desktop speaks again.
        appearance->setPrefersDark(true);
        QVERIFY(theme->dark());
        announce(1);
        QTRY_COMPARE(appearance->prefersDark(), std::optional<bool>(true));
        announce(0); // no preference
        QTRY_COMPARE(appearance->prefersDark(), std::optional<bool>());
        QVERIFY(!theme->dark());
        announce(1);
        QTRY_VERIFY(theme->dark());
        appearance->refresh();
        QCOMPARE(appearance->prefersDark(), std::optional<bool>(true));
    }
};

QTEST_MAIN(TestSystemAppearance)
#include "tst_system_appearance.moc"
