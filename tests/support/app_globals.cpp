/*
 * Passes each call straight on to the app's Global and keeps no state of its own, so a value set
 * here stays in Global for the tests that follow in the same process. The managers and settings
 * returned still belong to the app.
 */
#include "app_globals.h"

#include "global.h"

namespace Tests {

Settings *appSettings() { return Global::instance()->settings(); }
AccountManager *appAccounts() { return Global::instance()->accountManager(); }
BackpackManager *appBackpack() { return Global::instance()->backpackManager(); }

QString appPage() { return Global::instance()->page(); }
void setAppPage(const QString &page) { Global::instance()->setPage(page); }

void changeAppPage(const QString &name) { Global::changePage(name); }
void setAppDynamicColor(const QColor &color) { Global::instance()->setDynamicColor(color); }
void setAppTextScale(double factor) { Global::instance()->appInfoProvider()->setTextScaleFactor(factor); }
void setAppBulbShopList(const QVariantList &list) { Global::instance()->setBulbShopList(list); }
void setAppInternetConnected(bool connected) { Global::instance()->setIsInternetConnected(connected); }
void setAppSystemNoticeList(const QVariantList &list) { Global::instance()->setSystemNoticeList(list); }
// Resets just these two values. The page, the lists and the shells set through the other functions
// stay as they are.
void resetAppShellValues() {
    Global::instance()->currentTimeType = -1;
    Global::instance()->setIsDeviceInfoLoaded(false);
}

void setAppHomeShell(GlobalHomeShell *shell) { Global::instance()->setHomeShell(shell); }
void setAppDesktopShell(GlobalDesktopShell *shell) { Global::instance()->setDesktopShell(shell); }

} // namespace Tests
