/*
 * Declares the registration call; the registrar needs only a forward declaration.
 */
#pragma once

class PluginRegistrar;

void RegisterEmojiPickerPlugin(PluginRegistrar *registrar);
