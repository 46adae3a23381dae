#pragma once

#include <QString>

class PluginRegistrar;

// Registers the notification-area icon (QSystemTrayIcon with its context
// menu). Needs a QApplication; without one, or without a tray host on the
// desktop, the null form is registered.
void RegisterSystemTrayPlugin(PluginRegistrar *registrar);

namespace SystemTray {
// The file an icon asset path names: absolute paths as they are, others
// relative to the app's data folder ($TARVO_DATA_DIR, else data/ beside the
// program).
QString resolveAsset(const QString &assetPath);
} // namespace SystemTray
