#pragma once

#include <QObject>
#include <functional>

#include "utils/clock.h"

// Coalesces requests for a refresh that reads the store (or anything else
// that changes in bursts), on the process clock. A request when nothing ran
// lately refreshes at once and opens a window of `windowMs`; requests inside
// the window add nothing but one refresh when it closes (which opens the next
// window), so the last change is always applied and refreshes are at least
// `windowMs` apart.
//
// While the gate is hidden (setShown(false)) requests only note that a
// refresh is owed (and an open window closes without one); showing it again
// runs that one refresh at once.
class RefreshGate : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultWindowMs = 250;

    explicit RefreshGate(std::function<void()> refresh, QObject *parent = nullptr, qint64 windowMs = kDefaultWindowMs);
    ~RefreshGate() override;

    // Asks for a refresh: now, or at the end of the open window (or when
    // shown again).
    void request();
    // Runs an owed refresh now (closing the window), if one is owed.
    void flush();
    // Forgets an owed refresh (the caller refreshed by itself).
    void cancel();
    void setShown(bool shown);
    bool isShown() const { return _shown; }
    // A refresh is owed: a window is open, or a request came while hidden.
    bool isPending() const { return _pending; }
    bool isWindowOpen() const { return _window != 0; }
    qint64 windowMs() const { return _windowMs; }
    // How many times the gate ran the refresh.
    int runCount() const { return _runs; }

private:
    void run();
    void openWindow();

    std::function<void()> _refresh;
    qint64 _windowMs;
    Clock::Id _window = 0;
    bool _pending = false;
    bool _shown = true;
    int _runs = 0;
};
