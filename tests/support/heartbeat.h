#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <time.h>

// Measures whether the UI thread keeps answering: a timer (10 ms unless
// told) on the thread's event loop that remembers the longest wait between
// two of its ticks, and how much of the thread's own processor time went by in the
// busiest of those waits. A busy stretch much longer than the interval means
// the thread itself held the loop (parsing, a busy loop); unlike the wait,
// it does not grow when a loaded machine simply gives the process no turn.
// It beats from its construction; restart() forgets what it saw.
class Heartbeat : public QObject {
public:
    // A wait can be up to one interval longer than the stall in it (a stall
    // that starts right before a tick is due); a 1 ms interval measures the
    // stall itself to within a millisecond, at the cost of a busier loop.
    explicit Heartbeat(QObject *parent = nullptr) : Heartbeat(10, parent) {}
    explicit Heartbeat(int intervalMs, QObject *parent = nullptr) : QObject(parent) {
        _timer.setInterval(intervalMs);
        _timer.setTimerType(Qt::PreciseTimer);
        connect(&_timer, &QTimer::timeout, this, [this] { beat(); });
        restart();
    }
    // Starts over from now, with nothing seen.
    void restart() {
        _longestNs = 0;
        _longestEndNs = 0;
        _busiestNs = 0;
        _busiestStartNs = 0;
        _busiestEndNs = 0;
        _ticks = 0;
        _sinceLast.start();
        _cpuAtLast = threadCpuNs();
        _timer.start();
    }
    // Ends the measure here: the figures keep the wait up to now.
    void stop() {
        beat();
        _timer.stop();
    }
    // The longest wait so far, in milliseconds, counting the wait since the
    // last tick while it beats.
    double longestWaitMs() const {
        return double(std::max(_longestNs, _timer.isActive() ? _sinceLast.nsecsElapsed() : 0)) / 1e6;
    }
    // The most processor time the UI thread spent between two ticks, in
    // milliseconds (counting the time since the last tick while it beats;
    // call it on the UI thread).
    double longestBusyMs() const {
        return double(std::max(_busiestNs, _timer.isActive() ? threadCpuNs() - _cpuAtLast : 0)) / 1e6;
    }
    int ticks() const { return _ticks; }
    // Where the longest wait lay, as CLOCK_MONOTONIC seconds (its start and
    // end), to find it again in a profile recorded on that clock
    // (`perf record -k CLOCK_MONOTONIC`, then `perf script --time a,b`).
    double longestWaitStartS() const { return double(_longestEndNs - _longestNs) / 1e9; }
    double longestWaitEndS() const { return double(_longestEndNs) / 1e9; }
    // Where the busiest stretch (longestBusyMs) lay, the same way.
    double busiestStartS() const { return double(_busiestStartNs) / 1e9; }
    double busiestEndS() const { return double(_busiestEndNs) / 1e9; }

private:
    static qint64 monotonicNs() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }
    static qint64 threadCpuNs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }
    void beat() {
        const qint64 waited = _sinceLast.nsecsElapsed();
        if (waited > _longestNs) {
            _longestNs = waited;
            _longestEndNs = monotonicNs();
        }
        _sinceLast.restart();
        const qint64 cpu = threadCpuNs();
        if (cpu - _cpuAtLast > _busiestNs) {
            _busiestNs = cpu - _cpuAtLast;
            _busiestEndNs = monotonicNs();
            _busiestStartNs = _busiestEndNs - waited;
        }
        _cpuAtLast = cpu;
        ++_ticks;
    }

    QTimer _timer;
    QElapsedTimer _sinceLast;
    qint64 _longestNs = 0;
    qint64 _longestEndNs = 0;
    qint64 _cpuAtLast = 0;
    qint64 _busiestNs = 0;
    qint64 _busiestStartNs = 0;
    qint64 _busiestEndNs = 0;
    int _ticks = 0;
};
