/*
 * Declares the call that adds the hot key service to a registrar.
 */
#pragma once

class PluginRegistrar;

void RegisterHotKeyPlugin(PluginRegistrar *registrar);
