/*
 * Declares the function that adds the connectivity service to a registrar.
 */
#pragma once

class PluginRegistrar;

void RegisterConnectivityPlugin(PluginRegistrar *registrar);
