#include "page/scene/focus/focus_platform.h"

#include "global.h"

#include "keep_screen_on_service.h"
#include "notification_service.h"
#include "plugin_registry.h"
#include "system_mute_service.h"
#include "system_tray_service.h"
#include "window_manager_service.h"

namespace FocusPlatform {

namespace {
template <typename T> T *service() { return PluginRegistry::instance()->find<T>(); }
} // namespace

void showNotification(const QString &title, const QString &body, bool silent, const QString &thirdLine) {
    if (auto *s = service<NotificationService>())
        s->show(kFocusNotificationId, title, body, NotificationService::Details{silent, thirdLine});
}

void cancelScheduledNotifications() {
    if (auto *s = service<NotificationService>())
        for (int id = kScheduledIdFirst; id < kScheduledIdFirst + kScheduledIdCount; ++id)
            s->cancel(id);
}

void setTrayIcon(const QString &assetPath) {
    if (auto *s = service<SystemTrayService>())
        s->setIcon(assetPath);
}

void setTrayTitle(const QString &title) {
    if (auto *s = service<SystemTrayService>())
        s->setTitle(title);
}

void setTrayToolTip(const QString &toolTip) {
    if (auto *s = service<SystemTrayService>())
        s->setToolTip(toolTip);
}

void resetSystemTrayIcon() { Global::resetSystemTrayIcon(); }

void setProgressBar(double progress) {
    if (auto *s = service<WindowManagerService>())
        s->setProgressBar(progress);
}

bool isSystemMuted() {
    auto *s = service<SystemMuteService>();
    return s && s->isMuted();
}

void setSystemMuted(bool muted) {
    if (auto *s = service<SystemMuteService>())
        s->setMuted(muted);
}

void setKeepScreenOn(bool on) {
    if (auto *s = service<KeepScreenOnService>())
        s->setKeepScreenOn(on);
}

} // namespace FocusPlatform
