#pragma once

#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <utility>

class QThreadPool;

// The app's own worker threads for its background jobs: reading and
// decoding files, building the schedule's lists, freeing large lists, and
// the like. Qt's global pool is left to Qt: the raster paint engine fills a
// large area of a frame in parallel there, and a frame that waits for a
// pool full of the app's long jobs leaves the window standing still.
//
// The pool is made at its first use. When the application object goes, it
// waits for the jobs still running (as it does for Qt's global pool), so
// that no job outlives the statics it uses; the pool itself goes with the
// program's statics.
namespace WorkPool {

// nullptr once the program's statics are gone.
QThreadPool *instance();

// QtConcurrent::run on the pool. Once the pool is gone the future is
// cancelled and the job never runs.
template <typename Function, typename... Args> auto run(Function &&function, Args &&...args) {
    return QtConcurrent::run(instance(), std::forward<Function>(function), std::forward<Args>(args)...);
}

// Starts `job` on the pool, or runs it in place once the pool is gone
// (freeing what it holds, mostly). `job` must not throw.
void start(std::function<void()> job);

} // namespace WorkPool
