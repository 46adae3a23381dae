#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <time.h>

// Measures whether the UI thread keeps answering: a timer (10 ms unless
// told) on the thread's event loop that remembers the longest wait between
// two of its ticks, and how much of the thread's own processor time went by in the
// busiest of those waits. A busy stretch much longer than the interval means
// the thread itself held the loop (parsing, a busy loop); unlike the wait,
// it does not grow when a loaded machine simply gives the process no turn.
class Heartbeat : public QObject {
public:
    // A wait can be up to one interval longer than the stall in it (a stall
    // that starts right before a tick is due); a 1 ms interval measures the
    // stall itself to within a millisecond, at the cost of a busier loop.
    explicit Heartbeat(QObject *parent = nullptr) : Heartbeat(10, parent) {}
    explicit Heartbeat(int intervalMs, QObject *parent = nullptr) : QObject(parent) {
        _timer.setInterval(intervalMs);
        _timer.setTimerType(Qt::PreciseTimer);
        connect(&_timer, &QTimer::timeout, this, [this] {
            _longestMs = qMax(_longestMs, _sinceLast.restart());
            const qint64 cpu = threadCpuMs();
            _busiestMs = qMax(_busiestMs, cpu - _cpuAtLast);
            _cpuAtLast = cpu;
            ++_ticks;
        });
        _sinceLast.start();
        _cpuAtLast = threadCpuMs();
        _timer.start();
    }
    // The longest wait so far, counting the wait since the last tick.
    qint64 longestWaitMs() const { return qMax(_longestMs, _sinceLast.elapsed()); }
    // The most processor time the UI thread spent between two ticks (counting
    // the time since the last tick; call it on the UI thread).
    qint64 longestBusyMs() const { return qMax(_busiestMs, threadCpuMs() - _cpuAtLast); }
    int ticks() const { return _ticks; }

private:
    static qint64 threadCpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
    }

    QTimer _timer;
    QElapsedTimer _sinceLast;
    qint64 _longestMs = 0;
    qint64 _cpuAtLast = 0;
    qint64 _busiestMs = 0;
    int _ticks = 0;
};
