/*
 * Declares the call that adds the file selector service to a registrar.
 */
#pragma once

class PluginRegistrar;

void RegisterFileSelectorPlugin(PluginRegistrar *registrar);
