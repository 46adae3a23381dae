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

namespace {

constexpr int kAnimationMs = 200;
// The frameless window's resize border, in logical pixels.
constexpr int kResizeBorder = 6;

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
        if (_window)
            _window->installEventFilter(this);
        setAvailable(_window && QGuiApplication::platformName() != QLatin1String("minimal"));
    }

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

    QSizeF size() const override { return _window ? QSizeF(_window->size()) : WindowManagerService::size(); }
    void setSize(const QSizeF &size, bool animate) override {
        WindowManagerService::setSize(size, animate);
        if (!_window)
            return;
        animateTo(QRect(_window->framePosition(), size.toSize()), animate);
    }

    QPointF position() const override {
        return _window ? QPointF(_window->framePosition()) : WindowManagerService::position();
    }
    void setPosition(const QPointF &position, bool animate) override {
        WindowManagerService::setPosition(position, animate);
        if (!_window)
            return;
        animateTo(QRect(position.toPoint(), _window->size()), animate);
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
        const QSize clientSize =
            _animation && _animation->state() == QAbstractAnimation::Running ? _animationTarget.size() : _window->size();
        const QMargins frame = _window->frameMargins();
        const QSize outer = clientSize.grownBy(frame);
        const QRect area = screen->availableGeometry();
        const QPoint topLeft(area.x() + (area.width() - outer.width()) / 2,
                             area.y() + (area.height() - outer.height()) / 2);
        animateTo(QRect(topLeft, clientSize), animate);
    }

    bool isVisible() const override {
        return _window ? _window->isVisible() && !(_window->windowStates() & Qt::WindowMinimized)
                       : WindowManagerService::isVisible();
    }
    void show(bool activate) override {
        WindowManagerService::show(activate);
        if (!_window)
            return;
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
        _window->setWindowStates(_window->windowStates() & ~Qt::WindowMinimized);
        _window->setVisible(true);
    }
    bool isMaximized() const override {
        return _window ? bool(_window->windowStates() & Qt::WindowMaximized) : WindowManagerService::isMaximized();
    }
    void maximize() override {
        if (_window)
            _window->showMaximized();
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
        if (!_window || fullScreen == isFullScreen())
            return;
        if (fullScreen) {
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
        if (_window && _window->flags().testFlag(Qt::FramelessWindowHint) != frameless)
            _window->setFlag(Qt::FramelessWindowHint, frameless);
    }

    void close() override {
        if (_window)
            _window->close(); // the event filter applies the close guard
        else
            WindowManagerService::close();
    }

    void destroy() override {
        setPreventClose(false);
        if (_window)
            _window->close();
        WindowManagerService::destroy();
    }

    bool startDragging() override { return _window && _window->startSystemMove(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != _window)
            return false;
        switch (event->type()) {
        case QEvent::Close:
            if (isPreventClose()) {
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
        return resizeEdgesAt(_window->size(), position, kResizeBorder);
    }

    void showResizeCursor(Qt::Edges edges) {
        if (edges) {
            _window->setCursor(cursorFor(edges));
            _resizeCursorShown = true;
        } else if (_resizeCursorShown) {
            _window->unsetCursor();
            _resizeCursorShown = false;
        }
    }

    // `target` holds the frame's top-left corner and the client size.
    void animateTo(const QRect &target, bool animate) {
        if (_animation) {
            _animation->stop();
            delete _animation;
        }
        _animationTarget = target;
        if (!animate || !_window->isVisible()) {
            apply(target);
            return;
        }
        _animation = new QVariantAnimation(this);
        _animation->setDuration(kAnimationMs);
        _animation->setEasingCurve(QEasingCurve::OutCubic);
        _animation->setStartValue(QRect(_window->framePosition(), _window->size()));
        _animation->setEndValue(target);
        QObject::connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            if (_window)
                apply(value.toRect());
        });
        _animation->start(QAbstractAnimation::KeepWhenStopped);
    }

    void apply(const QRect &frameAndSize) {
        _window->resize(frameAndSize.size());
        _window->setFramePosition(frameAndSize.topLeft());
    }

    QPointer<QWindow> _window;
    QPointer<QVariantAnimation> _animation;
    QRect _animationTarget;
    bool _resizeCursorShown = false;
    bool _maximizedBeforeFullScreen = false;
};

} // namespace

Qt::Edges resizeEdgesAt(const QSize &size, const QPointF &position, int border) {
    const double x = position.x(), y = position.y();
    if (x < 0 || y < 0 || x >= size.width() || y >= size.height())
        return {};
    const int corner = 2 * border;
    Qt::Edges edges;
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

void RegisterWindowManagerPlugin(PluginRegistrar *registrar) {
    registrar->addService(new WindowManagerPluginService(registrar->window()));
}
