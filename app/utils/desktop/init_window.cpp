#include "init_window.h"

#include "hot_key_service.h"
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
    co_return;
}
