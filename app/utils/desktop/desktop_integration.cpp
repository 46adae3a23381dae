/*
 * Forwards to the colour singleton and the tray menu, whose task callers await.
 */
#include "desktop_integration.h"

#include "dynamic_color.h"
#include "system_tray.h"

void DesktopIntegration::updateDynamicColor(bool onlyColor) { DynamicColor::instance()->update(onlyColor); }

QCoro::Task<> DesktopIntegration::resetSystemTrayIcon() { return SystemTrayMenu::resetIcon(); }
