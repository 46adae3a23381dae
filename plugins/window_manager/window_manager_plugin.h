#pragma once

class PluginRegistrar;

void RegisterWindowManagerPlugin(PluginRegistrar *registrar);
