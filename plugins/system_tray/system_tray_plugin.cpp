#include "system_tray_plugin.h"

#include <QSystemTrayIcon>

#include "plugin_registry.h"

namespace {

bool SystemTrayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

class SystemTrayService : public PlatformService {
public:
    SystemTrayService() : PlatformService(QStringLiteral("system_tray")) { setAvailable(SystemTrayAvailable()); }
};

} // namespace

void RegisterSystemTrayPlugin(PluginRegistrar *registrar) { registrar->addService(new SystemTrayService()); }
