#pragma once

// What the app's Global holds, for tests that only need the settings, the
// account or backpack manager, the current home page, the accent colour,
// the text scale, the shop list, the connection state or a home or desktop
// shell. Defined in app_globals.cpp, the one test support file that
// includes global.h: global.h changes often, and a change to it then
// rebuilds that file instead of every test that reaches the settings.
// A test of Global's other members (its page list, drag state, start-up
// steps, app links, ...) includes global.h.
#include <QColor>
#include <QString>
#include <QVariantList>

class AccountManager;
class BackpackManager;
class GlobalDesktopShell;
class GlobalHomeShell;
class Settings;

namespace Tests {

// Global::instance()->settings(), accountManager(), backpackManager().
Settings *appSettings();
AccountManager *appAccounts();
BackpackManager *appBackpack();

// Global's current home page name ("scene", "schedule", ...) and its setter
// (Global::setPage: sets the page without switching).
QString appPage();
void setAppPage(const QString &page);

// Global::changePage: the page switch a press in the navigation makes.
void changeAppPage(const QString &name);
// Global::setDynamicColor.
void setAppDynamicColor(const QColor &color);
// Global's text scale (Global::appInfoProvider()->setTextScaleFactor).
void setAppTextScale(double factor);
// Global::setBulbShopList (the shop's bulbs from the online configuration)
// and Global::setIsInternetConnected.
void setAppBulbShopList(const QVariantList &list);
void setAppInternetConnected(bool connected);
// Global::setSystemNoticeList (the notices of the online configuration).
void setAppSystemNoticeList(const QVariantList &list);
// Global's values of the running home shell as at start: no time type
// chosen (currentTimeType -1) and the device info not loaded.
void resetAppShellValues();

// Global::setHomeShell / setDesktopShell (not owned; nullptr removes it).
void setAppHomeShell(GlobalHomeShell *shell);
void setAppDesktopShell(GlobalDesktopShell *shell);

} // namespace Tests
