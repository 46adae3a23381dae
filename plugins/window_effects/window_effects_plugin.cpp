#include "window_effects_plugin.h"



#include "plugin_registry.h"

namespace {

bool WindowEffectsAvailable() {
    return false; // no blur-behind protocol that every desktop speaks
}

class WindowEffectsService : public PlatformService {
public:
    WindowEffectsService() : PlatformService(QStringLiteral("window_effects")) { setAvailable(WindowEffectsAvailable()); }
};

} // namespace

void RegisterWindowEffectsPlugin(PluginRegistrar *registrar) { registrar->addService(new WindowEffectsService()); }
