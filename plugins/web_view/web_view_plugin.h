/*
 * Registers the service that tells whether web views can start.
 */
#pragma once

class PluginRegistrar;

void RegisterWebViewPlugin(PluginRegistrar *registrar);
