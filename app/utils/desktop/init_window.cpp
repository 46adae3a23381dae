#include "init_window.h"

#include <QPointer>

#include "hot_key_service.h"
#include "page/home/my_home_page_state.h"
#include "page/scene/focus/focus_state.h"
#include "system_tray_service.h"
#include "plugin_registry.h"
#include "window_effects_service.h"
#include "window_manager_service.h"

QCoro::Task<> initWindow() {
    PluginRegistry *registry = PluginRegistry::instance();
    if (auto *hotKeys = registry->find<HotKeyService>())
        hotKeys->unregisterAll();
    if (auto *effects = registry->find<WindowEffectsService>()) {
        effects->initialize();
        effects->hideWindowControls();
    }
    auto *window = registry->find<WindowManagerService>();
    if (!window)
        co_return;
    window->setSize(QSizeF(820, 600));
    window->setTitleBarStyle(WindowManagerService::TitleBarStyle::hidden, false);
    window->show(true);
    window->setPreventClose(true);
    // The home shell answers close requests by hiding the window; until it
    // is up (or when it is not there at all) the window hides all the same,
    // so a close never leaves a window that does not react.
    static QPointer<WindowManagerService> guarded;
    if (guarded != window) {
        guarded = window;
        QObject::connect(window, &WindowManagerService::closeRequested, window, [window] {
            if (!MyHomePageState::current())
                answerCloseRequest(window);
        });
    }
    co_return;
}

void answerCloseRequest(WindowManagerService *window) {
    if (!window)
        return;
    auto *tray = PluginRegistry::instance()->find<SystemTrayService>();
    if (tray && tray->available()) {
        window->hide();
        return;
    }
    if (FocusState::instance()->isFocusing()) {
        window->minimize();
        return;
    }
    // The tray menu's quit: lift the guard, close, and end the window.
    window->setPreventClose(false);
    window->close();
    window->destroy();
}
