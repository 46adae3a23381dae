#include "window_manager_plugin.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QEasingCurve>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVariantAnimation>
#include <QWindow>

#include "plugin_registry.h"
#include "window_manager_service.h"

namespace {

constexpr int kAnimationMs = 200;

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
        default:
            return false;
        }
    }

private:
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
    bool _maximizedBeforeFullScreen = false;
};

} // namespace

void RegisterWindowManagerPlugin(PluginRegistrar *registrar) {
    registrar->addService(new WindowManagerPluginService(registrar->window()));
}
