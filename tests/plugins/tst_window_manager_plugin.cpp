#include <QDBusConnection>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "plugin_registry.h"
#include "private_session_bus.h"
#include "window_manager_plugin.h"
#include "window_manager_service.h"

// Receives the launcher-entry signals on the test's private bus.
class LauncherWatcher : public QObject {
    Q_OBJECT
public:
    QList<QPair<QString, QVariantMap>> updates;
public Q_SLOTS:
    void onUpdate(const QString &appUri, const QVariantMap &properties) { updates.append({appUri, properties}); }
};

class TestWindowManagerPlugin : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateSessionBus> _bus;
    std::unique_ptr<QQuickWindow> _window;
    WindowManagerService *_service = nullptr;

private Q_SLOTS:
    void initTestCase() { _bus = std::make_unique<PrivateSessionBus>(); }

    void init() {
        PluginRegistry *registry = PluginRegistry::instance();
        registry->clear();
        _window = std::make_unique<QQuickWindow>();
        _window->setGeometry(10, 10, 1280, 720);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        registry->setWindow(_window.get());
        RegisterWindowManagerPlugin(registry->registrarForPlugin(QStringLiteral("WindowManagerPlugin")));
        _service = registry->find<WindowManagerService>();
        QVERIFY(_service);
    }

    void cleanup() {
        PluginRegistry::instance()->clear();
        _window.reset();
    }

    void sizeAndCentre() {
        QVERIFY(_service->available());
        _service->setSize(QSizeF(820, 600));
        QCOMPARE(_window->size(), QSize(820, 600));
        QCOMPARE(_service->size(), QSizeF(820, 600));
        _service->center();
        const QRect area = _window->screen()->availableGeometry();
        const QRect frame = _window->frameGeometry();
        QVERIFY(qAbs(frame.center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(frame.center().y() - area.center().y()) <= 1);
        _service->setPosition(QPointF(40, 50));
        QCOMPARE(_service->position(), QPointF(40, 50));
    }

    // An animated resize ends where it was told, and centring while it runs
    // centres the size it is heading for.
    void animatedResizeReachesTarget() {
        _service->setSize(QSizeF(192, 144), true);
        _service->center(true);
        QTRY_COMPARE(_window->size(), QSize(192, 144));
        const QRect area = _window->screen()->availableGeometry();
        QTRY_VERIFY(qAbs(_window->frameGeometry().center().x() - area.center().x()) <= 1);
    }

    void flagsFollowTheApp() {
        _service->setAlwaysOnTop(true);
        QVERIFY(_window->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(_service->isAlwaysOnTop());
        _service->setAlwaysOnTop(false);
        QVERIFY(!_window->flags().testFlag(Qt::WindowStaysOnTopHint));

        _service->setTitleBarStyle(WindowManagerService::TitleBarStyle::hidden, false);
        QVERIFY(_window->flags().testFlag(Qt::FramelessWindowHint));
        _service->setTitleBarStyle(WindowManagerService::TitleBarStyle::normal);
        QVERIFY(!_window->flags().testFlag(Qt::FramelessWindowHint));

        _service->setFullScreen(true);
        QTRY_VERIFY(_service->isFullScreen());
        _service->setFullScreen(false);
        QTRY_VERIFY(!_service->isFullScreen());
    }

    void resizeEdges_data() {
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<int>("edges");
        QTest::newRow("inside") << QPointF(200, 150) << 0;
        QTest::newRow("left") << QPointF(0, 150) << int(Qt::LeftEdge);
        QTest::newRow("right") << QPointF(399.5, 150) << int(Qt::RightEdge);
        QTest::newRow("top") << QPointF(200, 5) << int(Qt::TopEdge);
        QTest::newRow("bottom") << QPointF(200, 294) << int(Qt::BottomEdge);
        QTest::newRow("just inside the border") << QPointF(6, 150) << 0;
        QTest::newRow("top-left") << QPointF(1, 1) << int(Qt::TopEdge | Qt::LeftEdge);
        QTest::newRow("corner zone on the left edge") << QPointF(2, 10) << int(Qt::TopEdge | Qt::LeftEdge);
        QTest::newRow("corner zone on the bottom edge") << QPointF(395, 299) << int(Qt::BottomEdge | Qt::RightEdge);
        QTest::newRow("bottom-left") << QPointF(0, 299) << int(Qt::BottomEdge | Qt::LeftEdge);
        QTest::newRow("outside") << QPointF(-1, 150) << 0;
        QTest::newRow("past the right") << QPointF(400, 150) << 0;
    }
    void resizeEdges() {
        QFETCH(QPointF, position);
        QFETCH(int, edges);
        QCOMPARE(int(resizeEdgesAt(QSize(400, 300), position, 6)), edges);
    }

    // The frameless window shows a resize cursor over its border and gives
    // the pointer back inside; maximised or kept on top it has no border.
    void framelessWindowBorderCursor() {
        _service->setTitleBarStyle(WindowManagerService::TitleBarStyle::hidden, false);
        QTRY_VERIFY(_window->isExposed());
        const int h = _window->height(), w = _window->width();
        QTest::mouseMove(_window.get(), QPoint(1, h / 2));
        QCOMPARE(_window->cursor().shape(), Qt::SizeHorCursor);
        QTest::mouseMove(_window.get(), QPoint(w - 2, h - 2));
        QCOMPARE(_window->cursor().shape(), Qt::SizeFDiagCursor);
        QTest::mouseMove(_window.get(), QPoint(w / 2, h / 2));
        QCOMPARE(_window->cursor().shape(), Qt::ArrowCursor);

        _service->setAlwaysOnTop(true);
        QTRY_VERIFY(_window->isExposed());
        QTest::mouseMove(_window.get(), QPoint(1, h / 2));
        QCOMPARE(_window->cursor().shape(), Qt::ArrowCursor);
        _service->setAlwaysOnTop(false);

        _service->setTitleBarStyle(WindowManagerService::TitleBarStyle::normal);
        QTRY_VERIFY(_window->isExposed());
        QTest::mouseMove(_window.get(), QPoint(1, h / 2));
        QCOMPARE(_window->cursor().shape(), Qt::ArrowCursor);
    }

    // With the guard on, a close leaves the window up and tells the app; with
    // it off, the window closes (hides).
    void closeGuard() {
        QSignalSpy requested(_service, &WindowManagerService::closeRequested);
        _service->setPreventClose(true);
        QVERIFY(!_window->close());
        QCOMPARE(requested.count(), 1);
        QVERIFY(_window->isVisible());
        _service->close();
        QCOMPARE(requested.count(), 2);
        QVERIFY(_window->isVisible());

        _service->setPreventClose(false);
        _service->close();
        QCOMPARE(requested.count(), 2);
        QVERIFY(!_window->isVisible());
        QVERIFY(!_service->isVisible());
        _service->show(false);
        QVERIFY(_window->isVisible());
    }

    void minimiseAndShowAgain() {
        _service->minimize();
        QTRY_VERIFY(_service->isMinimized());
        QVERIFY(!_service->isVisible());
        _service->show(true);
        QTRY_VERIFY(!_service->isMinimized());
        QVERIFY(_service->isVisible());
    }

    // destroy() lifts the guard and ends the event loop.
    void destroyEndsTheEventLoop() {
        _service->setPreventClose(true);
        QSignalSpy requested(_service, &WindowManagerService::closeRequested);
        QTimer::singleShot(0, _service, [this] { _service->destroy(); });
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(7); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(requested.count(), 0);
        QVERIFY(!_service->isPreventClose());
        QVERIFY(!_window->isVisible());
    }

    void launcherProgressOnTheSessionBus() {
        if (_bus->address().isEmpty())
            QSKIP("no dbus-daemon to run a private session bus");
        QDBusConnection watcherBus = QDBusConnection::connectToBus(_bus->address(), QStringLiteral("watcher"));
        QVERIFY(watcherBus.isConnected());
        LauncherWatcher watcher;
        QVERIFY(watcherBus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                   QStringLiteral("Update"), &watcher,
                                   SLOT(onUpdate(QString, QVariantMap))));
        QGuiApplication::setDesktopFileName(QStringLiteral("tarvo"));

        _service->setProgressBar(0.25);
        QTRY_COMPARE(watcher.updates.size(), 1);
        QCOMPARE(watcher.updates[0].first, QStringLiteral("application://tarvo.desktop"));
        QCOMPARE(watcher.updates[0].second.value(QStringLiteral("progress")).toDouble(), 0.25);
        QCOMPARE(watcher.updates[0].second.value(QStringLiteral("progress-visible")).toBool(), true);

        _service->setProgressBar(1.5); // shown full
        QTRY_COMPARE(watcher.updates.size(), 2);
        QCOMPARE(watcher.updates[1].second.value(QStringLiteral("progress")).toDouble(), 1.0);

        _service->setProgressBar(-1); // removes the bar
        QTRY_COMPARE(watcher.updates.size(), 3);
        QCOMPARE(watcher.updates[2].second.value(QStringLiteral("progress-visible")).toBool(), false);
        QCOMPARE(_service->progressBar(), -1.0);
        QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
    }

    // Without a window the null form keeps the values and the guard logic.
    void nullFormKeepsValues() {
        WindowManagerService null;
        QVERIFY(!null.available());
        null.setSize(QSizeF(440, 600));
        QCOMPARE(null.size(), QSizeF(440, 600));
        QSignalSpy requested(&null, &WindowManagerService::closeRequested);
        null.setPreventClose(true);
        null.close();
        QCOMPARE(requested.count(), 1);
        QVERIFY(null.isVisible());
        null.setPreventClose(false);
        null.close();
        QVERIFY(!null.isVisible());
    }
};

QTEST_MAIN(TestWindowManagerPlugin)
#include "tst_window_manager_plugin.moc"
