#pragma once

#include "global_shells.h"

// The home shell's side of Global's page members: what a page switch does
// to the four home pages, the pages' hot-key actions and the quick focus.
class HomePageSwitch : public GlobalHomeShell {
public:
    // Refreshes every home page, puts the new page's floating button in the
    // shell once the switch is drawn, resets the scene selection (or clears
    // the scene colour) and brings the schedule to today.
    void pageSwitched(const QString &name, const QString &previous) override;
    // "schedule": a todo for today; "statistic": a new focus record.
    void runHotKey(const QString &page) override;
    // An ad-hoc focus of "番茄计时" or "正计时" for `minutes`; false when
    // refused (a pomodoro below 5 minutes), true when the focus page opened.
    QCoro::Task<bool> startQuickFocus(const QString &kind, int minutes, std::optional<bool> useStrictMode) override;
};
