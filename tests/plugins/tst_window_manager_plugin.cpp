/*
 * Tests the window manager plugin on a real QQuickWindow. Before each test a new window is shown
 * and given to the PluginRegistry singleton, the plugin is registered, and the service it provides
 * is looked up; the tests then call the service and compare its answers with the window itself.
 * Teardown runs the other way round, registry first and window last. The resize edges and shadow
 * margins are also checked as plain functions, and launcher progress is observed over a private
 * bus. States the window system has to confirm arrive through the event loop, so those checks
 * wait.
 */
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
#include "window_shadow.h"

// Receives the launcher-entry signals on the test's private bus.
class LauncherWatcher : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival, so the entry at index n belongs to the update n + 1.
    QList<QPair<QString, QVariantMap>> updates;
public Q_SLOTS:
    // The parameter types have to match both the signal's arguments, a string and a map, and the
    // SLOT() text used to connect it.
    void onUpdate(const QString &appUri, const QVariantMap &properties) { updates.append({appUri, properties}); }
};

class TestWindowManagerPlugin : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateSessionBus> _bus;
    std::unique_ptr<QQuickWindow> _window;
    // Borrowed from the registry, not owned. It has to be looked up again after each clear(), as
    // useTranslucentWindow() does.
    WindowManagerService *_service = nullptr;

private Q_SLOTS:
    // One bus serves the whole run. Only the launcher progress test uses it, so that test skips
    // itself when no bus could be started and the others still run.
    void initTestCase() { _bus = std::make_unique<PrivateSessionBus>(); }

    void init() {
        PluginRegistry *registry = PluginRegistry::instance();
        registry->clear();
        _window = std::make_unique<QQuickWindow>();
        _window->setGeometry(10, 10, 1280, 720);
        _window->show();
        // Size, position and flags mean little until the window system has shown the window, so
        // the plugin is registered only after that.
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        // Set before the plugin is registered, because the service is expected to work on this
        // window from the start.
        registry->setWindow(_window.get());
        RegisterWindowManagerPlugin(registry->registrarForPlugin(QStringLiteral("WindowManagerPlugin")));
        _service = registry->find<WindowManagerService>();
        QVERIFY(_service);
    }

    // Runs after failed tests too. The registry is emptied first so that the service is not left
    // with a destroyed window. The override is global, so it is lifted here or it would carry over
    // into the next test.
    void cleanup() {
        PluginRegistry::instance()->clear();
        _window.reset();
        WindowShadow::setDrawableOverride(std::nullopt);
    }

    // A window as the host makes it where translucent windows show: with an
    // alpha channel, on a desktop that draws them.
    void useTranslucentWindow() {
        // Replaces the question whether this desktop draws translucent windows, so the result does
        // not depend on the machine. Set before the window and the service are made.
        WindowShadow::setDrawableOverride(true);
        // Has to come before the assignment below, which destroys the window that init() made.
        PluginRegistry::instance()->clear();
        _window = std::make_unique<QQuickWindow>();
        QSurfaceFormat format = _window->requestedFormat();
        // The format is read when the native window is created, so the alpha channel must be asked
        // for before show().
        format.setAlphaBufferSize(8);
        _window->setFormat(format);
        _window->setGeometry(100, 100, 1000, 700);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        PluginRegistry::instance()->setWindow(_window.get());
        RegisterWindowManagerPlugin(
            PluginRegistry::instance()->registrarForPlugin(QStringLiteral("WindowManagerPlugin")));
        _service = PluginRegistry::instance()->find<WindowManagerService>();
    }

    void sizeAndCentre() {
        QVERIFY(_service->available());
        // Without animation the new size is in place when the call returns, so the checks need no
        // waiting.
        _service->setSize(QSizeF(820, 600));
        QCOMPARE(_window->size(), QSize(820, 600));
        QCOMPARE(_service->size(), QSizeF(820, 600));
        _service->center();
        const QRect area = _window->screen()->availableGeometry();
        const QRect frame = _window->frameGeometry();
        // Centres are whole pixels, so halving an odd remainder may leave them one apart. The
        // frame is measured, not the content, and the area leaves out panels and docks.
        QVERIFY(qAbs(frame.center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(frame.center().y() - area.center().y()) <= 1);
        _service->setPosition(QPointF(40, 50));
        QCOMPARE(_service->position(), QPointF(40, 50));
    }

    // An animated resize ends where it was told, and centring while it runs
    // centres the size it is heading for.
    void animatedResizeReachesTarget() {
        _service->setSize(QSizeF(192, 144), true);
        // Called while the window is still near 1280 wide. Centred for that width and then shrunk
        // to 192 from its left edge, it would end (1280 - 192) / 2 = 544 pixels off.
        _service->center(true);
        QTRY_COMPARE(_window->size(), QSize(192, 144));
        const QRect area = _window->screen()->availableGeometry();
        QTRY_VERIFY(qAbs(_window->frameGeometry().center().x() - area.center().x()) <= 1);
    }

    // Window flags can be read back at once, but full screen is granted by the window system, so
    // only those two checks wait.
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

    // The rows are for a window of 400 x 300 with a border of 6 pixels: 0 to 5 on the left and
    // top, from 394 on the right and from 294 at the bottom. The value 0 means no edge.
    void resizeEdges_data() {
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<int>("edges");
        QTest::newRow("inside") << QPointF(200, 150) << 0;
        QTest::newRow("left") << QPointF(0, 150) << int(Qt::LeftEdge);
        // Positions may be fractional: 399.5 still lies in the last pixel, while 400 is outside.
        QTest::newRow("right") << QPointF(399.5, 150) << int(Qt::RightEdge);
        QTest::newRow("top") << QPointF(200, 5) << int(Qt::TopEdge);
        QTest::newRow("bottom") << QPointF(200, 294) << int(Qt::BottomEdge);
        QTest::newRow("just inside the border") << QPointF(6, 150) << 0;
        QTest::newRow("top-left") << QPointF(1, 1) << int(Qt::TopEdge | Qt::LeftEdge);
        // y = 10 is below the 6 pixel top border, yet the top edge counts: along an edge, the
        // corner reaches further than the border is thick.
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

    // With a shadow margin around the visible window, the shadow next to an
    // edge resizes that edge too, up to the window's own edge.
    void resizeEdgesInShadow_data() {
        // Positions count from the visible window's corner, so the shadow on the left and top has
        // negative coordinates.
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<int>("edges");
        QTest::newRow("inside") << QPointF(200, 150) << 0;
        QTest::newRow("visible border") << QPointF(2, 150) << int(Qt::LeftEdge);
        QTest::newRow("shadow left") << QPointF(-10, 150) << int(Qt::LeftEdge);
        // With a left margin of 15, x = -15 is the last position that counts and -16 is past it.
        QTest::newRow("shadow's outer pixel") << QPointF(-15, 150) << int(Qt::LeftEdge);
        QTest::newRow("past the shadow") << QPointF(-16, 150) << 0;
        // The bottom margin is 18, so the shadow covers y from 300 up to but not including 318:
        // 315 is in it and 320 in the next row is not.
        QTest::newRow("shadow below") << QPointF(200, 315) << int(Qt::BottomEdge);
        QTest::newRow("past the shadow below") << QPointF(200, 320) << 0;
        QTest::newRow("shadow top-right") << QPointF(410, -5) << int(Qt::TopEdge | Qt::RightEdge);
    }
    void resizeEdgesInShadow() {
        QFETCH(QPointF, position);
        QFETCH(int, edges);
        // QMargins takes left, top, right, bottom, so only the top (12) and bottom (18) differ
        // from the sides.
        QCOMPARE(int(resizeEdgesAt(QSize(400, 300), position, 6, QMargins(15, 12, 15, 18))), edges);
    }

    // The margin exists only for a frameless window in its normal state on
    // a desktop that shows translucent windows.
    void shadowMargins_data() {
        // The first two rows meet all the conditions; each later row breaks just one.
        QTest::addColumn<bool>("frameless");
        QTest::addColumn<int>("states");
        QTest::addColumn<bool>("drawable");
        QTest::addColumn<bool>("margin");
        QTest::newRow("frameless") << true << int(Qt::WindowNoState) << true << true;
        // WindowActive is a state bit as well, but it says nothing about the window's shape, so it
        // must not remove the margin.
        QTest::newRow("frameless and active") << true << int(Qt::WindowActive) << true << true;
        QTest::newRow("with the system frame") << false << int(Qt::WindowNoState) << true << false;
        QTest::newRow("maximised") << true << int(Qt::WindowMaximized) << true << false;
        QTest::newRow("full screen") << true << int(Qt::WindowFullScreen) << true << false;
        QTest::newRow("minimised") << true << int(Qt::WindowMinimized) << true << false;
        QTest::newRow("no compositor") << true << int(Qt::WindowNoState) << false << false;
    }
    void shadowMargins() {
        QFETCH(bool, frameless);
        QFETCH(int, states);
        QFETCH(bool, drawable);
        QFETCH(bool, margin);
        const QMargins m = WindowShadow::marginsFor(frameless, Qt::WindowStates(states), drawable);
        // The margin is all or nothing: the full shadow or zero on every side.
        QCOMPARE(m, margin ? WindowShadow::shadowMargins() : QMargins());
        // The shadow reaches further below than above (it falls downwards).
        const QMargins shadow = WindowShadow::shadowMargins();
        QVERIFY(shadow.bottom() > shadow.top() && shadow.left() == shadow.right() && shadow.top() > 0);
        const QRect visible(100, 80, 820, 600);
        // Adding the margin and taking it off again has to give back the same rectangle, also in
        // the rows where the margin is zero.
        QCOMPARE(WindowShadow::visibleRect(WindowShadow::windowRect(visible, m), m), visible);
    }

    // The app's size and position are of the visible window: going
    // frameless keeps the visible rectangle and grows the window by the
    // margin; sizes, positions and centring the app asks for land on the
    // visible rectangle; maximised there is no margin.
    void geometryIsOfTheVisibleWindow() {
        useTranslucentWindow();
        const QMargins m = WindowShadow::shadowMargins();
        // Framed, the visible window starts at the frame's corner.
        const QRect before(_window->framePosition(), _window->size());
        _service->setTitleBarStyle(WindowManagerService::TitleBarStyle::hidden, false);
        QCOMPARE(WindowShadow::margins(_window.get()), m);
        // The window's corner moves out by the left and top margins and its size grows by both
        // sides, so what the user sees stays where it was.
        QCOMPARE(_window->geometry(), before.marginsAdded(m));
        QCOMPARE(_service->size(), QSizeF(before.size()));
        QCOMPARE(_service->position(), QPointF(before.topLeft()));

        _service->setSize(QSizeF(820, 600));
        QCOMPARE(_window->size(), QSize(820, 600).grownBy(m));
        QCOMPARE(_service->size(), QSizeF(820, 600));
        _service->setPosition(QPointF(40, 50));
        // The app names the visible corner, so the window itself starts further left and higher by
        // the margin.
        QCOMPARE(_window->position(), QPoint(40 - m.left(), 50 - m.top()));
        QCOMPARE(_service->position(), QPointF(40, 50));
        _service->center();
        const QRect area = _window->screen()->availableGeometry();
        // Centring is judged on the visible rectangle; the bottom margin is larger than the top
        // one, so the whole window's centre lies lower. The rectangle is also the reference for
        // the shadow checks below.
        const QRect visible(_service->position().toPoint(), _service->size().toSize());
        QVERIFY(qAbs(visible.center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(visible.center().y() - area.center().y()) <= 1);

        // A press in the shadow left of the visible window resizes it; the
        // cursor says so.
        QTest::mouseMove(_window.get(), QPoint(m.left() - 5, _window->height() / 2));
        QCOMPARE(_window->cursor().shape(), Qt::SizeHorCursor);
        // Mouse positions count from the window's own corner, shadow included, so the visible part
        // starts at x = m.left(). The move before was 5 pixels outside it, this one is 20 pixels
        // inside and past the border.
        QTest::mouseMove(_window.get(), QPoint(m.left() + 20, _window->height() / 2));
        QCOMPARE(_window->cursor().shape(), Qt::ArrowCursor);

        // The app may ask for no shadow (the smallest floating window): the
        // margin goes, the visible window stays.
        _service->setHasShadow(false);
        QCOMPARE(WindowShadow::margins(_window.get()), QMargins());
        QCOMPARE(_window->geometry(), visible);
        // Turning the shadow back on has to restore the margin around the same visible rectangle,
        // not around a shifted one.
        _service->setHasShadow(true);
        QCOMPARE(_window->geometry(), visible.marginsAdded(m));

        _service->maximize();
        QTRY_VERIFY(_window->windowStates() & Qt::WindowMaximized);
        QCOMPARE(WindowShadow::margins(_window.get()), QMargins());
        // With no margin left, the size the app sees and the window's own size are the same.
        QCOMPARE(_service->size(), QSizeF(_window->size()));

        // The frame comes back while the window is still maximised. After unmaximize() the state
        // is normal again, so the missing margin is then due to the frame.
        _service->setTitleBarStyle(WindowManagerService::TitleBarStyle::normal);
        _service->unmaximize();
        QTRY_VERIFY(!(_window->windowStates() & Qt::WindowMaximized));
        QCOMPARE(WindowShadow::margins(_window.get()), QMargins());
        QCOMPARE(_service->size(), QSizeF(_window->size()));
    }

    // The frameless window shows a resize cursor over its border and gives
    // the pointer back inside; maximised or kept on top it has no border.
    void framelessWindowBorderCursor() {
        _service->setTitleBarStyle(WindowManagerService::TitleBarStyle::hidden, false);
        // Changing window flags can make the platform hide or recreate the window, so the test
        // waits until it is shown again before moving the mouse.
        QTRY_VERIFY(_window->isExposed());
        const int h = _window->height(), w = _window->width();
        QTest::mouseMove(_window.get(), QPoint(1, h / 2));
        QCOMPARE(_window->cursor().shape(), Qt::SizeHorCursor);
        // Two pixels from the right and bottom edges lies in both borders, so the diagonal cursor
        // is expected.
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
        // The system frame does the resizing now, so the spot that showed a resize cursor before
        // has to show the arrow.
        QTest::mouseMove(_window.get(), QPoint(1, h / 2));
        QCOMPARE(_window->cursor().shape(), Qt::ArrowCursor);
    }

    // With the guard on, a close leaves the window up and tells the app; with
    // it off, the window closes (hides).
    void closeGuard() {
        QSignalSpy requested(_service, &WindowManagerService::closeRequested);
        _service->setPreventClose(true);
        // QWindow::close() returns false when the close event was refused, which is how the guard
        // keeps the window open.
        QVERIFY(!_window->close());
        QCOMPARE(requested.count(), 1);
        QVERIFY(_window->isVisible());
        _service->close();
        // The service's own close() passes through the same guard, so it signals as well and the
        // window stays.
        QCOMPARE(requested.count(), 2);
        QVERIFY(_window->isVisible());

        _service->setPreventClose(false);
        _service->close();
        // Still 2: closeRequested is sent only when the guard holds a close back, not when the
        // window really closes.
        QCOMPARE(requested.count(), 2);
        QVERIFY(!_window->isVisible());
        QVERIFY(!_service->isVisible());
        // A close only hides the window; the object lives on and can be shown again.
        _service->show(false);
        QVERIFY(_window->isVisible());
    }

    void minimiseAndShowAgain() {
        _service->minimize();
        QTRY_VERIFY(_service->isMinimized());
        // Minimised counts as not visible for the app.
        QVERIFY(!_service->isVisible());
        _service->show(true);
        QTRY_VERIFY(!_service->isMinimized());
        QVERIFY(_service->isVisible());
    }

    // destroy() lifts the guard and ends the event loop.
    void destroyEndsTheEventLoop() {
        _service->setPreventClose(true);
        QSignalSpy requested(_service, &WindowManagerService::closeRequested);
        // Started from a timer so that it runs inside exec(); a quit requested before the loop
        // starts would have no effect.
        QTimer::singleShot(0, _service, [this] { _service->destroy(); });
        // Should destroy() fail to end the loop, this ends it with 7, so the test fails on the
        // comparison with 0 and does not hang.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(7); });
        QCOMPARE(QCoreApplication::exec(), 0);
        // The guard was on when destroy() was called, yet the app is not asked: no closeRequested
        // may be sent on this path.
        QCOMPARE(requested.count(), 0);
        QVERIFY(!_service->isPreventClose());
        QVERIFY(!_window->isVisible());
    }

    void launcherProgressOnTheSessionBus() {
        if (_bus->address().isEmpty())
            QSKIP("no dbus-daemon to run a private session bus");
        // A connection of its own, so the updates really travel over the bus before the watcher
        // gets them.
        QDBusConnection watcherBus = QDBusConnection::connectToBus(_bus->address(), QStringLiteral("watcher"));
        QVERIFY(watcherBus.isConnected());
        LauncherWatcher watcher;
        // The empty service and path match any sender and any object; interface and signal name
        // alone select the updates.
        QVERIFY(watcherBus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                   QStringLiteral("Update"), &watcher,
                                   SLOT(onUpdate(QString, QVariantMap))));
        QGuiApplication::setDesktopFileName(QStringLiteral("tarvo"));

        _service->setProgressBar(0.25);
        // Delivery needs the event loop, so each step waits for its update to arrive before
        // reading the entry by index.
        QTRY_COMPARE(watcher.updates.size(), 1);
        QCOMPARE(watcher.updates[0].first, QStringLiteral("application://tarvo.desktop"));
        QCOMPARE(watcher.updates[0].second.value(QStringLiteral("progress")).toDouble(), 0.25);
        QCOMPARE(watcher.updates[0].second.value(QStringLiteral("progress-visible")).toBool(), true);

        _service->setProgressBar(1.5); // shown full
        QTRY_COMPARE(watcher.updates.size(), 2);
        // Values above 1 are limited on the way out, so 1.5 is sent as 1.0.
        QCOMPARE(watcher.updates[1].second.value(QStringLiteral("progress")).toDouble(), 1.0);

        _service->setProgressBar(-1); // removes the bar
        QTRY_COMPARE(watcher.updates.size(), 3);
        QCOMPARE(watcher.updates[2].second.value(QStringLiteral("progress-visible")).toBool(), false);
        // The service still reports the -1 it was given, though the bar is only hidden on the bus.
        QCOMPARE(_service->progressBar(), -1.0);
        // Qt keeps a named connection until it is told to drop it, so the name is released here.
        QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
    }

    // Without a window the null form keeps the values and the guard logic.
    void nullFormKeepsValues() {
        // The base class itself is the null form; it is built directly, without the registry or a
        // window.
        WindowManagerService null;
        QVERIFY(!null.available());
        null.setSize(QSizeF(440, 600));
        QCOMPARE(null.size(), QSizeF(440, 600));
        QSignalSpy requested(&null, &WindowManagerService::closeRequested);
        null.setPreventClose(true);
        null.close();
        // The guard works on stored state alone: the close is reported and the form still counts
        // as visible. With the guard off, the same call below makes it invisible.
        QCOMPARE(requested.count(), 1);
        QVERIFY(null.isVisible());
        null.setPreventClose(false);
        null.close();
        QVERIFY(!null.isVisible());
    }
};

QTEST_MAIN(TestWindowManagerPlugin)
#include "tst_window_manager_plugin.moc"
