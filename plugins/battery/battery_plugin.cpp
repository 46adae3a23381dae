/*
 * Adds the UPower battery service, on the system bus, to the registrar.
 */
#include "battery_plugin.h"

#include <QDBusConnection>

#include "plugin_registry.h"
#include "upower_battery_service.h"

void RegisterBatteryPlugin(PluginRegistrar *registrar) {
    registrar->addService(new UPowerBatteryService(QDBusConnection::systemBus()));
}
