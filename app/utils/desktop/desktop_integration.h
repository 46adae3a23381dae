#pragma once

#include "global_shells.h"

// The desktop integration's side of Global's accent colour and tray
// members: the accent colour of the hour and the tray icon.
class DesktopIntegration : public GlobalDesktopShell {
public:
    void updateDynamicColor(bool onlyColor) override;
    QCoro::Task<> resetSystemTrayIcon() override;
};
