#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <coroutine>
#include <functional>

class ClockTimer;

// The one source of "now" and of delays for every time rule. The real clock
// uses the system time and Qt timers; tests install a fake one and move time
// forward by hand.
class Clock {
public:
    using Id = quint64;

    virtual ~Clock();

    static Clock *instance();
    // Installs `clock` (not owned) as the process clock; nullptr restores the
    // real one.
    static void setInstance(Clock *clock);

    virtual qint64 nowMs() const;
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

    // Calls fn once after delayMs, unless context (when given) is destroyed
    // first or the call is cancelled.
    virtual Id schedule(qint64 delayMs, QObject *context, std::function<void()> fn);
    virtual void cancel(Id id);

    // One-shot helper with a required context, as every delay must have one.
    static Id singleShot(qint64 delayMs, QObject *context, std::function<void()> fn) {
        return instance()->schedule(delayMs, context, std::move(fn));
    }

    // `co_await Clock::sleep(ms)` inside a coroutine.
    struct SleepAwaiter {
        qint64 ms;
        bool await_ready() const noexcept { return ms < 0; }
        void await_suspend(std::coroutine_handle<> handle) const {
            Clock::instance()->schedule(ms, nullptr, [handle] { handle.resume(); });
        }
        void await_resume() const noexcept {}
    };
    static SleepAwaiter sleep(qint64 ms) { return SleepAwaiter{ms}; }
};

// A timer that runs on the process clock: single-shot or repeating.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    explicit ClockTimer(QObject *parent = nullptr);
    ~ClockTimer() override;

    void setSingleShot(bool singleShot) { _singleShot = singleShot; }
    bool isSingleShot() const { return _singleShot; }
    void start(qint64 intervalMs);
    void stop();
    bool isActive() const { return _id != 0; }
    qint64 interval() const { return _interval; }

Q_SIGNALS:
    void timeout();

private:
    void arm();

    Clock::Id _id = 0;
    qint64 _interval = 0;
    bool _singleShot = false;
};
