#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// The two sides of Global that other areas carry out, apart from Global so
// that their implementations need not include global.h (Global names them
// Global::HomeShell and Global::DesktopShell).

// The home shell's side of Global's page members (page/home provides it;
// the composition root hands it over). Without one, Global::changePage only
// sets the page and the stored page, and Global::startQuickFocus refuses.
class GlobalHomeShell {
public:
    virtual ~GlobalHomeShell() = default;
    // After the switch to `name`: refresh the home pages, show the new
    // page's floating button, reset the scene selection, bring the
    // schedule to today.
    virtual void pageSwitched(const QString &name, const QString &previous) = 0;
    // The hot key of `page` ("schedule" or "statistic") was pressed.
    virtual void runHotKey(const QString &page) = 0;
    virtual QCoro::Task<bool> startQuickFocus(const QString &kind, int minutes,
                                              std::optional<bool> useStrictMode) = 0;
};

// The desktop integration's side of Global's accent colour and tray members
// (utils/desktop provides it; the composition root hands it over).
class GlobalDesktopShell {
public:
    virtual ~GlobalDesktopShell() = default;
    virtual void updateDynamicColor(bool onlyColor) = 0;
    virtual QCoro::Task<> resetSystemTrayIcon() = 0;
};
