#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include "utils/work_pool.h"

// Every thread of the work pool (or of `pool`) held until release() or the
// end of the scope (a failed check included, so that later cases get the
// pool back): a build on the pool waits meanwhile.
class PoolHold {
public:
    explicit PoolHold(QThreadPool *pool = WorkPool::instance()) : _pool(pool), _threads(_pool->maxThreadCount()) {
        for (int i = 0; i < _threads; ++i)
            _pool->start([this] {
                _held.release();
                _release.acquire();
                _done.release();
            });
        _holding = _held.tryAcquire(_threads, 5000);
    }
    ~PoolHold() {
        release();
        _done.acquire(_threads);
    }
    PoolHold(const PoolHold &) = delete;
    PoolHold &operator=(const PoolHold &) = delete;
    bool holding() const { return _holding; }
    void release() {
        if (_released)
            return;
        _released = true;
        _release.release(_threads);
    }

private:
    QThreadPool *_pool;
    int _threads;
    QSemaphore _held, _release, _done;
    bool _holding = false;
    bool _released = false;
};
