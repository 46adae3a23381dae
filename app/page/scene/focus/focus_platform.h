#pragma once

#include <QString>

// The desktop side of a running focus: notifications, the tray icon, the
// launcher progress, the system mute and the keep-screen-on request. Each
// call goes to the platform service registered for it and does nothing when
// none is registered (CI, desktops without the service).
namespace FocusPlatform {

// Ids 100 to 129 are reserved for notifications scheduled ahead of time.
inline constexpr int kScheduledIdFirst = 100;
inline constexpr int kScheduledIdCount = 30;
// Every notification of a focus uses this id, so a new one replaces the last.
inline constexpr int kFocusNotificationId = 0;

void showNotification(const QString &title, const QString &body, bool silent, const QString &thirdLine = {});
void cancelScheduledNotifications();

void setTrayIcon(const QString &assetPath);
void setTrayTitle(const QString &title);
void setTrayToolTip(const QString &toolTip);
// The normal icon with an empty title and tooltip.
void resetSystemTrayIcon();

// Negative removes the progress.
void setProgressBar(double progress);

bool isSystemMuted();
void setSystemMuted(bool muted);
void setKeepScreenOn(bool on);

} // namespace FocusPlatform
