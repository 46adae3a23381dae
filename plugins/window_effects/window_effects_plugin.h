/*
 * Registers the window effects service in its null form.
 */
#pragma once

class PluginRegistrar;

void RegisterWindowEffectsPlugin(PluginRegistrar *registrar);
