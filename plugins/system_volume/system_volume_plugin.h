/*
 * Registers two services: audio output detection and muting through pactl.
 */
#pragma once

class PluginRegistrar;

void RegisterSystemVolumePlugin(PluginRegistrar *registrar);
