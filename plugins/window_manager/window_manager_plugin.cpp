#include "window_manager_plugin.h"

#include <QGuiApplication>

#include "plugin_registry.h"

namespace {

bool WindowManagerAvailable() {
    return QGuiApplication::platformName() != QLatin1String("minimal");
}

class WindowManagerService : public PlatformService {
public:
    WindowManagerService() : PlatformService(QStringLiteral("window_manager")) { setAvailable(WindowManagerAvailable()); }
};

} // namespace

void RegisterWindowManagerPlugin(PluginRegistrar *registrar) { registrar->addService(new WindowManagerService()); }
