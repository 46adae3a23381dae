/*
 * Builds the tray icon and its menu and turns their events into window and page actions. Menu
 * entries carry string keys, and the tray service hands the chosen key back to onMenuItem, while
 * clicks on the icon itself go to onTrayEvent. The services are looked up in the registry at each
 * use, and where one is not found the steps that need it are skipped.
 */
#include "system_tray.h"

#include <QPointer>

#include "global.h"
#include "localization/better_localization.h"
#include "plugin_registry.h"
#include "system_tray_service.h"
#include "window_manager_service.h"

namespace {

WindowManagerService *windowManager() { return PluginRegistry::instance()->find<WindowManagerService>(); }
SystemTrayService *tray() { return PluginRegistry::instance()->find<SystemTrayService>(); }

// Shows the window and makes it one logical pixel wider, which makes the
// desktop lay it out afresh after it was hidden.
void showAndNudge(bool activate) {
    WindowManagerService *window = windowManager();
    if (!window)
        return;
    window->show(activate);
    const QSizeF size = window->size();
    window->setSize(QSizeF(size.width() + 1, size.height()));
}

// The pointer turns null when the service is destroyed, so a later service is seen as new and gets
// its own connections.
QPointer<SystemTrayService> &connectedTray() {
    static QPointer<SystemTrayService> service;
    return service;
}

} // namespace

namespace SystemTrayMenu {

void onMenuItem(const QString &key) {
    WindowManagerService *window = windowManager();
    if (key == QLatin1String(kShow)) {
        showAndNudge(false);
    } else if (key == QLatin1String(kQuit)) {
        if (!window)
            return;
        // The guard has to go before the close, or the close would be held back as a request that
        // may merely hide the window.
        window->setPreventClose(false);
        window->close();
        window->destroy();
    } else if (key == QLatin1String("scene") || key == QLatin1String("schedule") ||
               key == QLatin1String("statistic") || key == QLatin1String("me")) {
        if (window)
            window->show(true);
        // The key doubles as the page name, so these strings must match the menu entries built in
        // initSystemTray. The page changes even when there is no window service.
        Global::changePage(key);
    }
}

void onTrayEvent(const QString &event) {
    if (event == QLatin1String("click")) {
        showAndNudge(true);
    } else if (event == QLatin1String("right-click")) {
        if (SystemTrayService *service = tray())
            service->popUpContextMenu();
    }
}

} // namespace SystemTrayMenu

QCoro::Task<> initSystemTray() {
    SystemTrayService *service = tray();
    if (!service)
        co_return;
    service->setIcon(QString::fromLatin1(SystemTrayMenu::kLogoAsset));
    service->setTitle(QString());
    service->setToolTip(QString());

    using Entry = SystemTrayService::MenuEntry;
    // Labels are translated at the moment of this call; the keys stay the same in any language.
    service->setContextMenu({
        Entry::item(QString::fromLatin1(SystemTrayMenu::kShow), i18n(QStringLiteral("打开主界面"))),
        Entry::separatorLine(),
        Entry::item(QStringLiteral("scene"), i18n(QStringLiteral("场景"))),
        Entry::item(QStringLiteral("schedule"), i18n(QStringLiteral("日程"))),
        Entry::item(QStringLiteral("statistic"), i18n(QStringLiteral("统计"))),
        Entry::item(QStringLiteral("me"), i18n(QStringLiteral("我的"))),
        Entry::separatorLine(),
        Entry::item(QString::fromLatin1(SystemTrayMenu::kQuit), i18n(QStringLiteral("退出"))),
    });

    // Connects once per service. Without this check a repeated call would make one click act
    // twice.
    if (connectedTray() != service) {
        connectedTray() = service;
        QObject::connect(service, &SystemTrayService::trayEvent, service, &SystemTrayMenu::onTrayEvent);
        QObject::connect(service, &SystemTrayService::menuItemClicked, service, &SystemTrayMenu::onMenuItem);
    }
    co_return;
}

// Repeats just the icon, title and tooltip steps of initSystemTray and leaves menu and connections
// alone.
QCoro::Task<> SystemTrayMenu::resetIcon() {
    if (SystemTrayService *service = tray()) {
        service->setIcon(QString::fromLatin1(SystemTrayMenu::kLogoAsset));
        service->setTitle(QString());
        service->setToolTip(QString());
    }
    co_return;
}
