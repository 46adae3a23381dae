/*
 * Registers a name-only service that is available from construction on, because its check is a
 * constant and asks the system nothing.
 */
#include "permissions_plugin.h"



#include "plugin_registry.h"

namespace {

bool PermissionsAvailable() {
    return true; // desktop Linux asks for no run-time permissions
}

class PermissionsService : public PlatformService {
public:
    PermissionsService() : PlatformService(QStringLiteral("permissions")) { setAvailable(PermissionsAvailable()); }
};

} // namespace

void RegisterPermissionsPlugin(PluginRegistrar *registrar) { registrar->addService(new PermissionsService()); }
