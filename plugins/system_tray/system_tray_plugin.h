#pragma once

class PluginRegistrar;

void RegisterSystemTrayPlugin(PluginRegistrar *registrar);
