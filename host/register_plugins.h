#pragma once

class PluginRegistry;

// Registers the platform plug-ins with the registry, in their fixed order.
void RegisterPlugins(PluginRegistry *registry);
