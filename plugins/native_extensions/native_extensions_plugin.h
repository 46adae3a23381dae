/*
 * Declares the call that adds the native extensions service to a registrar.
 */
#pragma once

class PluginRegistrar;

void RegisterNativeExtensionsPlugin(PluginRegistrar *registrar);
