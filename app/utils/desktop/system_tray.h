#pragma once

#include <qcoro/qcorotask.h>

class SystemTrayService;
class WindowManagerService;

// The notification-area icon with its menu: "打开主界面", the four home
// pages and "退出". A left click on the icon shows the window, a right click
// opens the menu. Runs in the background at start (not awaited).
QCoro::Task<> initSystemTray();

namespace SystemTrayMenu {
inline constexpr const char *kLogoAsset = "assets/image/tray_icon/logo.ico";
// Keys of the menu entries.
inline constexpr const char *kShow = "show";
inline constexpr const char *kQuit = "quit";
// Acts on a chosen entry / on an event of the icon (exposed for tests).
void onMenuItem(const QString &key);
void onTrayEvent(const QString &event);
// The normal icon with an empty title and tooltip.
QCoro::Task<> resetIcon();
} // namespace SystemTrayMenu
