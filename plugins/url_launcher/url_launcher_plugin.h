/*
 * Registers the service that opens URLs through the desktop.
 */
#pragma once

class PluginRegistrar;

void RegisterUrlLauncherPlugin(PluginRegistrar *registrar);
