/*
 * Runs delayed calls on single-shot Qt timers and lets another clock object stand in for the real
 * one. A scheduled call gets an id and sits in a shared table until it fires, is cancelled or
 * loses its context. The repeating timer is built from such one-shot calls and arms itself again
 * through whichever clock is installed.
 */
#include "clock.h"

#include <QHash>
#include <QTimer>
#include <limits>

namespace {
Clock *g_clock = nullptr;

// Qt timers for the real clock, by id, so that a call can be cancelled.
QHash<Clock::Id, QPointer<QTimer>> &realTimers() {
    static QHash<Clock::Id, QPointer<QTimer>> timers;
    return timers;
}
Clock::Id g_nextRealId = 1;
} // namespace

Clock::~Clock() = default;

Clock *Clock::instance() {
    static Clock real;
    return g_clock ? g_clock : &real;
}

void Clock::setInstance(Clock *clock) { g_clock = clock; }

qint64 Clock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

Clock::Id Clock::schedule(qint64 delayMs, QObject *context, std::function<void()> fn) {
    const Id id = g_nextRealId++;
    auto *timer = new QTimer();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    const bool hasContext = context != nullptr;
    QPointer<QObject> guard(context);
    QObject::connect(timer, &QTimer::timeout, timer, [id, timer, hasContext, guard, fn = std::move(fn)] {
        realTimers().remove(id);
        timer->deleteLater();
        if (hasContext && !guard)
            return;
        fn();
    });
    if (context)
        QObject::connect(context, &QObject::destroyed, timer, [id, timer] {
            realTimers().remove(id);
            timer->deleteLater();
        });
    realTimers().insert(id, timer);
    // QTimer takes an int, so a longer delay is cut to about 24.8 days, and a negative one runs as
    // zero.
    timer->start(int(qBound<qint64>(qint64(0), delayMs, qint64(std::numeric_limits<int>::max()))));
    return id;
}

void Clock::cancel(Id id) {
    if (QPointer<QTimer> timer = realTimers().take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

ClockTimer::ClockTimer(QObject *parent) : QObject(parent) {}

ClockTimer::~ClockTimer() { stop(); }

void ClockTimer::start(qint64 intervalMs) {
    stop();
    _interval = intervalMs;
    arm();
}

void ClockTimer::stop() {
    if (_id) {
        Clock::instance()->cancel(_id);
        _id = 0;
    }
}

void ClockTimer::arm() {
    _id = Clock::instance()->schedule(_interval, this, [this] {
        // The id is cleared and the next call armed before the signal goes out, so a slot that
        // calls stop() or start() acts on the new call.
        _id = 0;
        if (!_singleShot)
            arm();
        Q_EMIT timeout();
    });
}
