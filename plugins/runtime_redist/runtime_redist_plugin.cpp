#include "runtime_redist_plugin.h"



#include "plugin_registry.h"

namespace {

bool RuntimeRedistAvailable() {
    return true; // the Qt runtime ships with the program's packages
}

class RuntimeRedistService : public PlatformService {
public:
    RuntimeRedistService() : PlatformService(QStringLiteral("runtime_redist")) { setAvailable(RuntimeRedistAvailable()); }
};

} // namespace

void RegisterRuntimeRedistPlugin(PluginRegistrar *registrar) { registrar->addService(new RuntimeRedistService()); }
