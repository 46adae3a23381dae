/*
 * Holds calls in a map sorted by due time and runs them only when a test moves the time.
 * schedule() files a call, and advance() takes the due ones out one by one. advanceUntil() repeats
 * advance() in steps while real time passes.
 */
#include "fake_clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

FakeClock::FakeClock(qint64 startMs) : _now(startMs) { Clock::setInstance(this); }

FakeClock::~FakeClock() {
    if (Clock::instance() == this)
        Clock::setInstance(nullptr);
}

Clock::Id FakeClock::schedule(qint64 delayMs, QObject *context, std::function<void()> fn) {
    const Id id = _nextId++;
    // A negative delay counts as 0. At equal due times the lower id sorts first, so calls run in
    // the order they were scheduled.
    _pending.emplace(std::make_pair(_now + std::max<qint64>(0, delayMs), id),
                     Pending{id, context != nullptr, context, std::move(fn)});
    return id;
}

void FakeClock::cancel(Id id) {
    for (auto it = _pending.begin(); it != _pending.end(); ++it)
        if (it->second.id == id) {
            _pending.erase(it);
            return;
        }
}

void FakeClock::advance(qint64 ms) {
    const qint64 target = _now + ms;
    while (!_pending.empty() && _pending.begin()->first.first <= target) {
        // Taken out before it runs, so fn may schedule or cancel freely. From 0, advance(100) runs
        // a call due at 30, then at 80 one which that call scheduled with delay 50.
        auto node = _pending.extract(_pending.begin());
        _now = node.key().first;
        Pending &p = node.mapped();
        // The QPointer turns null when its context is destroyed; hasContext tells that apart from
        // a call scheduled without one.
        if (p.hasContext && !p.context)
            continue;
        p.fn();
        // Let queued work that the call started (signals, coroutines) run.
        QCoreApplication::processEvents();
    }
    _now = target;
}

bool FakeClock::advanceUntil(const std::function<bool()> &done, qint64 stepMs, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
        QCoreApplication::processEvents();
        advance(stepMs);
    }
    return true;
}
