#pragma once

#include <QPointer>
#include <map>

#include "utils/clock.h"

// A clock that stands still until a test moves it. Installs itself as the
// process clock for its lifetime.
class FakeClock : public Clock {
public:
    explicit FakeClock(qint64 startMs = 1'700'000'000'000);
    ~FakeClock() override;

    qint64 nowMs() const override { return _now; }
    Id schedule(qint64 delayMs, QObject *context, std::function<void()> fn) override;
    void cancel(Id id) override;

    // Moves time forward by ms, running every call that falls due, in order
    // of due time, with "now" set to each one's due time.
    void advance(qint64 ms);
    // Moves time forward in steps of stepMs, letting the event loop run
    // between steps (so that work finishing on other threads comes back),
    // until done() holds; false when it still does not after timeoutMs of
    // real time.
    bool advanceUntil(const std::function<bool()> &done, qint64 stepMs = 100, int timeoutMs = 10'000);
    void setNow(qint64 ms) { _now = ms; }
    int pendingCount() const { return int(_pending.size()); }

private:
    struct Pending {
        Id id;
        bool hasContext;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    qint64 _now;
    Id _nextId = 1;
    std::multimap<std::pair<qint64, Id>, Pending> _pending;
};
