/*
 * Controls one QWindow for the app: geometry, visibility, window states, title bar style, closing
 * and launcher progress. Setters first record the request in the base class and then act on the
 * window; most getters read the window itself and fall back to the base class when there is none.
 * Geometry is expressed as the visible rectangle, without the shadow margin, and passes through
 * animateTo() and apply(), which adds the margin back. An event filter on the window reports state
 * changes, enforces the close guard and turns the border of a frameless window into resize
 * handles.
 */
#include "window_manager_plugin.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QEasingCurve>
#include <QEvent>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVariantAnimation>
#include <QWindow>

#include "plugin_registry.h"
#include "window_manager_service.h"
#include "window_shadow.h"

namespace {

constexpr int kAnimationMs = 200;
// The frameless window's resize border, in logical pixels.
constexpr int kResizeBorder = 6;

// The corners are compared first because the left/right test below would match them too. Expects
// at least one edge: an empty set would fall through to the vertical cursor.
Qt::CursorShape cursorFor(Qt::Edges edges) {
    if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
        return Qt::SizeFDiagCursor;
    if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge))
        return Qt::SizeBDiagCursor;
    if (edges & (Qt::LeftEdge | Qt::RightEdge))
        return Qt::SizeHorCursor;
    return Qt::SizeVerCursor;
}

// The launcher entry of this program, as the desktop file names it.
QString launcherAppUri() {
    QString desktop = QGuiApplication::desktopFileName();
    if (desktop.isEmpty())
        desktop = QStringLiteral("tarvo");
    if (!desktop.endsWith(QLatin1String(".desktop")))
        desktop += QLatin1String(".desktop");
    return QStringLiteral("application://") + desktop;
}

class WindowManagerPluginService : public WindowManagerService {
public:
    explicit WindowManagerPluginService(QWindow *window) : _window(window) {
        // The filter feeds closeRequested(), windowStateChanged() and the resize border; without a
        // window the service stays unavailable and works on the base class state.
        if (_window)
            _window->installEventFilter(this);
        setAvailable(_window && QGuiApplication::platformName() != QLatin1String("minimal"));
    }

    // A negative value hides the bar and a value above 1 is sent as 1.0, so 1.5 shows as full. The
    // signal is a broadcast that expects no reply, so a desktop without a listener simply shows
    // nothing.
    void setProgressBar(double progress) override {
        WindowManagerService::setProgressBar(progress);
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        const QString uri = launcherAppUri();
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/com/canonical/unity/launcherentry/%1").arg(qHash(uri)),
            QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
        QVariantMap properties;
        if (progress < 0) {
            properties.insert(QStringLiteral("progress-visible"), false);
        } else {
            properties.insert(QStringLiteral("progress"), qMin(progress, 1.0));
            properties.insert(QStringLiteral("progress-visible"), true);
        }
        signal << uri << properties;
        bus.send(signal);
    }

    // Size and position are of the visible window: the frameless window's
    // shadow margin is not part of them.
    QSizeF size() const override {
        return _window ? QSizeF(visibleGeometry().size()) : WindowManagerService::size();
    }
    void setSize(const QSizeF &size, bool animate) override {
        WindowManagerService::setSize(size, animate);
        if (!_window)
            return;
        // The top-left corner stays fixed, so the window grows or shrinks to the right and
        // downwards.
        animateTo(QRect(visibleGeometry().topLeft(), size.toSize()), animate);
    }

    QPointF position() const override {
        return _window ? QPointF(visibleGeometry().topLeft()) : WindowManagerService::position();
    }
    void setPosition(const QPointF &position, bool animate) override {
        WindowManagerService::setPosition(position, animate);
        if (!_window)
            return;
        animateTo(QRect(position.toPoint(), visibleGeometry().size()), animate);
    }

    void center(bool animate) override {
        WindowManagerService::center(animate);
        if (!_window)
            return;
        QScreen *screen = _window->screen() ? _window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        // Centre the size the window is heading for, not the one it passes
        // through while a resize animates.
        const QSize visibleSize = _animation && _animation->state() == QAbstractAnimation::Running
                                      ? _animationTarget.size()
                                      : visibleGeometry().size();
        // The frame position is what gets set in the end, so the frame has to count in the
        // centring. On a free area of 1920x1080 at the origin, an 800x600 window without a frame
        // goes to (560, 240).
        const QMargins frame = _window->frameMargins();
        const QSize outer = visibleSize.grownBy(frame);
        const QRect area = screen->availableGeometry();
        const QPoint topLeft(area.x() + (area.width() - outer.width()) / 2,
                             area.y() + (area.height() - outer.height()) / 2);
        animateTo(QRect(topLeft, visibleSize), animate);
    }

    // A minimised window counts as not visible here, although QWindow still reports it as visible.
    bool isVisible() const override {
        return _window ? _window->isVisible() && !(_window->windowStates() & Qt::WindowMinimized)
                       : WindowManagerService::isVisible();
    }
    void show(bool activate) override {
        WindowManagerService::show(activate);
        if (!_window)
            return;
        // Only the minimised bit is cleared, so a window that was maximised before it was
        // minimised comes back maximised.
        const Qt::WindowStates states = _window->windowStates();
        if (states & Qt::WindowMinimized)
            _window->setWindowStates(states & ~Qt::WindowMinimized);
        _window->setVisible(true);
        if (activate) {
            _window->raise();
            _window->requestActivate();
        }
    }
    void hide() override {
        WindowManagerService::hide();
        if (_window)
            _window->hide();
    }
    void focus() override {
        if (_window) {
            _window->raise();
            _window->requestActivate();
        }
    }

    bool isMinimized() const override {
        return _window ? bool(_window->windowStates() & Qt::WindowMinimized) : WindowManagerService::isMinimized();
    }
    void minimize() override {
        WindowManagerService::minimize();
        if (_window)
            _window->showMinimized();
    }
    void restore() override {
        WindowManagerService::restore();
        if (!_window)
            return;
        // Unlike show(true), this neither raises the window nor asks for the focus.
        _window->setWindowStates(_window->windowStates() & ~Qt::WindowMinimized);
        _window->setVisible(true);
    }
    bool isMaximized() const override {
        return _window ? bool(_window->windowStates() & Qt::WindowMaximized) : WindowManagerService::isMaximized();
    }
    void maximize() override {
        if (_window)
            _window->showMaximized();
        // Recorded at once, and also without a window; the event filter sets it again from the
        // real window state when that changes.
        setMaximizedState(true);
    }
    void unmaximize() override {
        if (_window)
            _window->showNormal();
        setMaximizedState(false);
    }

    bool isFullScreen() const override {
        return _window ? bool(_window->windowStates() & Qt::WindowFullScreen) : WindowManagerService::isFullScreen();
    }
    void setFullScreen(bool fullScreen) override {
        WindowManagerService::setFullScreen(fullScreen);
        // isFullScreen() reads the window, not the value just recorded, so a repeated request
        // stops here and cannot overwrite the remembered maximised state.
        if (!_window || fullScreen == isFullScreen())
            return;
        if (fullScreen) {
            // Has to be read before showFullScreen() changes the state; leaving full screen uses
            // it to choose between maximised and normal.
            _maximizedBeforeFullScreen = isMaximized();
            _window->showFullScreen();
        } else if (_maximizedBeforeFullScreen) {
            _window->showMaximized();
        } else {
            _window->showNormal();
        }
    }

    bool isAlwaysOnTop() const override {
        return _window ? _window->flags().testFlag(Qt::WindowStaysOnTopHint) : WindowManagerService::isAlwaysOnTop();
    }
    void setAlwaysOnTop(bool onTop) override {
        WindowManagerService::setAlwaysOnTop(onTop);
        if (_window && isAlwaysOnTop() != onTop)
            _window->setFlag(Qt::WindowStaysOnTopHint, onTop);
    }

    void setTitleBarStyle(TitleBarStyle style, bool windowButtonVisible) override {
        WindowManagerService::setTitleBarStyle(style, windowButtonVisible);
        const bool frameless = style == TitleBarStyle::hidden;
        if (!_window || _window->flags().testFlag(Qt::FramelessWindowHint) == frameless)
            return;
        // The visible window stays where it is while the shadow margin
        // comes or goes around it.
        const QRect visible = visibleGeometry();
        _window->setFlag(Qt::FramelessWindowHint, frameless);
        // The window manager sets the geometry of a maximised or full-screen window, so the
        // rectangle is put back only in the normal state.
        if (!(_window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            apply(visible);
    }

    void setHasShadow(bool hasShadow) override {
        WindowManagerService::setHasShadow(hasShadow);
        if (!_window || WindowShadow::isWanted(_window) == hasShadow)
            return;
        // Read before the wish for a shadow changes, because the margins used to find the visible
        // rectangle may change with it.
        const QRect visible = visibleGeometry();
        WindowShadow::setWanted(_window, hasShadow);
        if (!(_window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            apply(visible);
    }

    void close() override {
        if (_window)
            _window->close(); // the event filter applies the close guard
        else
            WindowManagerService::close();
    }

    void destroy() override {
        // The guard is lifted first; otherwise the event filter would refuse the close event and
        // only emit closeRequested().
        setPreventClose(false);
        if (_window)
            _window->close();
        WindowManagerService::destroy();
    }

    // The window system carries out the move; false means there is no window or the platform
    // cannot do it.
    bool startDragging() override { return _window && _window->startSystemMove(); }

protected:
    // Returning true keeps the event from the window. That happens for a guarded close and for a
    // press that started a resize; other events pass through after being noted.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != _window)
            return false;
        switch (event->type()) {
        case QEvent::Close:
            if (isPreventClose()) {
                // Ignoring the event tells Qt that the close was refused, so the window stays open
                // while closeRequested() lets the app decide.
                event->ignore();
                Q_EMIT closeRequested();
                return true;
            }
            return false;
        case QEvent::WindowStateChange:
            setMaximizedState(bool(_window->windowStates() & Qt::WindowMaximized));
            Q_EMIT windowStateChanged();
            return false;
        case QEvent::Show:
        case QEvent::Hide:
            Q_EMIT windowStateChanged();
            return false;
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The cursor changes only while no button is held, so it stays as it is during a drag.
            if (mouse->buttons() == Qt::NoButton)
                showResizeCursor(resizableEdgesAt(mouse->position()));
            return false;
        }
        case QEvent::Leave:
            showResizeCursor({});
            return false;
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            const Qt::Edges edges = resizableEdgesAt(mouse->position());
            // Taken from the page only when the window manager resizes.
            return edges && _window->startSystemResize(edges);
        }
        default:
            return false;
        }
    }

private:
    // The window draws no frame of its own, so its outermost pixels resize
    // it, except while it is maximised, full screen, or the small floating
    // window kept on top (which keeps the size the app gives it).
    Qt::Edges resizableEdgesAt(const QPointF &position) const {
        if (!_window || !_window->flags().testFlag(Qt::FramelessWindowHint) ||
            _window->flags().testFlag(Qt::WindowStaysOnTopHint) ||
            (_window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return {};
        // The visible window's border and the shadow beyond it resize.
        const QMargins shadow = WindowShadow::margins(_window);
        // Moves the pointer from window to visible coordinates. With a 10-pixel shadow on all
        // sides, a 420x320 window has a visible size of 400x300; a pointer at (5, 150) becomes
        // (-5, 140), which lies in the shadow and still resizes the left edge.
        return resizeEdgesAt(_window->size().shrunkBy(shadow), position - QPointF(shadow.left(), shadow.top()),
                             kResizeBorder, shadow);
    }

    // The visible window: the frame's top-left corner (the client's when
    // frameless) and the client size, without the shadow margin.
    QRect visibleGeometry() const {
        // Needs a window; callers check for one first.
        const QRect window(_window->framePosition(), _window->size());
        return WindowShadow::visibleRect(window, WindowShadow::margins(_window));
    }

    // Takes back only a cursor that was set here, so moving over the page does not disturb a
    // cursor set elsewhere.
    void showResizeCursor(Qt::Edges edges) {
        if (edges) {
            _window->setCursor(cursorFor(edges));
            _resizeCursorShown = true;
        } else if (_resizeCursorShown) {
            _window->unsetCursor();
            _resizeCursorShown = false;
        }
    }

    // `target` is the visible window (see visibleGeometry).
    void animateTo(const QRect &target, bool animate) {
        // A new target replaces the running animation, so two never move the window at once; the
        // next one starts from wherever the window is now.
        if (_animation) {
            _animation->stop();
            delete _animation;
        }
        _animationTarget = target;
        // A hidden window jumps straight to the target, as nobody would see the movement.
        if (!animate || !_window->isVisible()) {
            apply(target);
            return;
        }
        _animation = new QVariantAnimation(this);
        _animation->setDuration(kAnimationMs);
        _animation->setEasingCurve(QEasingCurve::OutCubic);
        _animation->setStartValue(visibleGeometry());
        _animation->setEndValue(target);
        // Each step sets size and position together. The window is checked again because it can be
        // destroyed while the animation runs.
        QObject::connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            if (_window)
                apply(value.toRect());
        });
        // Kept after it stops, so the next animateTo() deletes it, or this service does as its
        // parent.
        _animation->start(QAbstractAnimation::KeepWhenStopped);
    }

    // Adds the current shadow margins around the visible rectangle before setting the geometry.
    // Needs a window, which callers have checked.
    void apply(const QRect &visible) {
        const QRect window = WindowShadow::windowRect(visible, WindowShadow::margins(_window));
        _window->resize(window.size());
        _window->setFramePosition(window.topLeft());
    }

    // Becomes null when the window is destroyed, after which methods fall back to the base class
    // or do nothing.
    QPointer<QWindow> _window;
    QPointer<QVariantAnimation> _animation;
    // The visible rectangle last asked for; center() uses its size while an animation is running.
    QRect _animationTarget;
    bool _resizeCursorShown = false;
    bool _maximizedBeforeFullScreen = false;
};

} // namespace

// Coordinates are relative to the visible window, and `outside` is how far beyond it the handles
// reach. Within `border` of a side that edge is chosen, and a corner stretches twice as far along
// it. For a 400x300 window with a border of 6, (3, 10) gives left and top because 10 is below 12,
// (200, 299) gives only bottom, and (200, 150) gives none.
Qt::Edges resizeEdgesAt(const QSize &size, const QPointF &position, int border, const QMargins &outside) {
    const double x = position.x(), y = position.y();
    if (x < -outside.left() || y < -outside.top() || x >= size.width() + outside.right() ||
        y >= size.height() + outside.bottom())
        return {};
    const int corner = 2 * border;
    Qt::Edges edges;
    // Left is chosen over right, and top over bottom, when the window is so small that both
    // borders overlap.
    const bool nearLeft = x < border, nearRight = x >= size.width() - border;
    const bool nearTop = y < border, nearBottom = y >= size.height() - border;
    if (nearLeft || nearRight) {
        edges |= nearLeft ? Qt::LeftEdge : Qt::RightEdge;
        if (y < corner)
            edges |= Qt::TopEdge;
        else if (y >= size.height() - corner)
            edges |= Qt::BottomEdge;
    }
    if (nearTop || nearBottom) {
        edges |= nearTop ? Qt::TopEdge : Qt::BottomEdge;
        if (x < corner)
            edges |= Qt::LeftEdge;
        else if (x >= size.width() - corner)
            edges |= Qt::RightEdge;
    }
    return edges;
}

// The registrar's window may be null; the service then keeps only the base class state.
void RegisterWindowManagerPlugin(PluginRegistrar *registrar) {
    registrar->addService(new WindowManagerPluginService(registrar->window()));
}
