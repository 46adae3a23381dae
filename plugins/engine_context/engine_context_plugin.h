/*
 * Declares the call that adds the engine context service to a registrar.
 */
#pragma once

class PluginRegistrar;

void RegisterEngineContextPlugin(PluginRegistrar *registrar);
