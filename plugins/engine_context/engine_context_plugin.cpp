/*
 * Registers a service that adds nothing to its base beyond a name and an availability that is true
 * everywhere.
 */
#include "engine_context_plugin.h"



#include "plugin_registry.h"

namespace {

bool EngineContextAvailable() {
    return true;
}

class EngineContextService : public PlatformService {
public:
    EngineContextService() : PlatformService(QStringLiteral("engine_context")) { setAvailable(EngineContextAvailable()); }
};

} // namespace

void RegisterEngineContextPlugin(PluginRegistrar *registrar) { registrar->addService(new EngineContextService()); }
