#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Measures whether the UI thread keeps answering: a 10 ms timer on the
// thread's event loop that remembers the longest wait between two of its
// ticks. A wait much longer than the interval means something held the
// thread (parsing, disk, a busy loop).
class Heartbeat : public QObject {
public:
    explicit Heartbeat(QObject *parent = nullptr) : QObject(parent) {
        _timer.setInterval(10);
        _timer.setTimerType(Qt::PreciseTimer);
        connect(&_timer, &QTimer::timeout, this, [this] {
            _longestMs = qMax(_longestMs, _sinceLast.restart());
            ++_ticks;
        });
        _sinceLast.start();
        _timer.start();
    }
    // The longest wait so far, counting the wait since the last tick.
    qint64 longestWaitMs() const { return qMax(_longestMs, _sinceLast.elapsed()); }
    int ticks() const { return _ticks; }

private:
    QTimer _timer;
    QElapsedTimer _sinceLast;
    qint64 _longestMs = 0;
    int _ticks = 0;
};
