#include "hot_key_plugin.h"



#include "plugin_registry.h"

namespace {

bool HotKeyAvailable() {
    return true; // in-app shortcuts need no system support
}

class HotKeyService : public PlatformService {
public:
    HotKeyService() : PlatformService(QStringLiteral("hot_key")) { setAvailable(HotKeyAvailable()); }
};

} // namespace

void RegisterHotKeyPlugin(PluginRegistrar *registrar) { registrar->addService(new HotKeyService()); }
