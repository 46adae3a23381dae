/*
 * Declares the function that registers the screen information and keep-screen-on services.
 */
#pragma once

class PluginRegistrar;

void RegisterScreenInfoPlugin(PluginRegistrar *registrar);
