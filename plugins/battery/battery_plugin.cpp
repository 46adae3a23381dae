#include "battery_plugin.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include "plugin_registry.h"

namespace {

bool BatteryAvailable() {
    QDBusConnection bus = QDBusConnection::systemBus();
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.UPower"));
}

class BatteryService : public PlatformService {
public:
    BatteryService() : PlatformService(QStringLiteral("battery")) { setAvailable(BatteryAvailable()); }
};

} // namespace

void RegisterBatteryPlugin(PluginRegistrar *registrar) { registrar->addService(new BatteryService()); }
