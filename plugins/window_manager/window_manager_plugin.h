#pragma once

class PluginRegistrar;

// Registers window management for the host window: size, position, centring,
// always-on-top, full screen, the frameless window the app draws its own
// caption into, the close guard, dragging, and launcher progress through the
// com.canonical.Unity.LauncherEntry signal on the session bus.
void RegisterWindowManagerPlugin(PluginRegistrar *registrar);
