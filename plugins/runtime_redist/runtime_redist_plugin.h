/*
 * Declares the function that adds the runtime_redist service to a registrar.
 */
#pragma once

class PluginRegistrar;

void RegisterRuntimeRedistPlugin(PluginRegistrar *registrar);
