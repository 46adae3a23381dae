/*
 * Declares the function that adds the battery service to a registrar.
 */
#pragma once

class PluginRegistrar;

void RegisterBatteryPlugin(PluginRegistrar *registrar);
