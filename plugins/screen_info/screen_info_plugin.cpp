/*
 * Offers the desktop's screens as a service and relays Qt's separate screen signals as the single
 * screensChanged(). Each query reads Qt afresh, so there is no list to keep in step; without a
 * screen the base class answers instead. Registration chooses the live service or the base class,
 * and adds the keep-screen-on service either way.
 */
#include "screen_info_plugin.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include "plugin_registry.h"
#include "screen_info_service.h"
#include "screen_saver_keep_screen_on.h"

namespace {

ScreenInfoService::Screen describe(const QScreen *screen) {
    return {QRectF(screen->geometry()), QRectF(screen->availableGeometry()), screen->devicePixelRatio()};
}

// The desktop's screens as Qt sees them, followed while the program runs.
class ScreenInfoPluginService : public ScreenInfoService {
public:
    explicit ScreenInfoPluginService(QWindow *window) : _window(window) {
        // Used for the screens present now and for those added later. The screenAdded handler
        // copies it, since it runs long after this constructor has returned.
        auto watch = [this](QScreen *screen) {
            connect(screen, &QScreen::geometryChanged, this, &ScreenInfoService::screensChanged);
            connect(screen, &QScreen::availableGeometryChanged, this, &ScreenInfoService::screensChanged);
        };
        for (QScreen *screen : QGuiApplication::screens())
            watch(screen);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen *screen) {
            watch(screen);
            Q_EMIT screensChanged();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenInfoService::screensChanged);
        setAvailable(QGuiApplication::primaryScreen() != nullptr);
    }

    QList<Screen> screens() const override {
        QList<Screen> list;
        for (QScreen *screen : QGuiApplication::screens())
            list << describe(screen);
        return list.isEmpty() ? ScreenInfoService::screens() : list;
    }
    Screen primaryScreen() const override {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            return describe(screen);
        return ScreenInfoService::primaryScreen();
    }
    Screen windowScreen() const override {
        // The window may be null or already destroyed, which QPointer turns into null; the primary
        // screen then stands in.
        if (_window && _window->screen())
            return describe(_window->screen());
        return primaryScreen();
    }

private:
    QPointer<QWindow> _window;
};

} // namespace

void RegisterScreenInfoPlugin(PluginRegistrar *registrar) {
    // The live service connects to the application object, so it needs one to exist.
    if (qGuiApp)
        registrar->addService(new ScreenInfoPluginService(registrar->window()));
    else
        registrar->addService(new ScreenInfoService());
    // Keeping the screen on is the screen saver's business, asked over the session bus.
    registrar->addService(new ScreenSaverKeepScreenOn());
}
