// Plugs the desktop integration into the start-up: notifications in the
// first step of Global::init, then the window, the tray and the accent
// colour from the app's main.
#include <QtGlobal>

#include "desktop_notifications.h"
#include "dynamic_color.h"
#include "global.h"
#include "init_window.h"
#include "system_tray.h"

namespace {

void installDesktopStartupHooks() {
    Global::StartupHooks &hooks = Global::startupHooks();
    hooks.initNotifications = [](PlatformService *) { DesktopNotifications::install(); };
    hooks.initWindow = [] { return initWindow(); };
    // Not awaited: the tray comes up while the app root starts.
    hooks.initSystemTray = [] { initSystemTray(); };
    hooks.initDynamicColorUpdater = [] { initDynamicColorUpdater(); };
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(installDesktopStartupHooks)
