/*
 * Adds the NetworkManager connectivity service, on the system bus, to the registrar.
 */
#include "connectivity_plugin.h"

#include <QDBusConnection>

#include "network_manager_connectivity.h"
#include "plugin_registry.h"

void RegisterConnectivityPlugin(PluginRegistrar *registrar) {
    registrar->addService(new NetworkManagerConnectivity(QDBusConnection::systemBus()));
}
