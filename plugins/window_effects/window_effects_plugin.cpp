#include "window_effects_plugin.h"

#include "plugin_registry.h"
#include "window_effects_service.h"

// No blur-behind protocol that every desktop speaks: the null form serves.
void RegisterWindowEffectsPlugin(PluginRegistrar *registrar) { registrar->addService(new WindowEffectsService()); }
