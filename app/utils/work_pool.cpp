#include "work_pool.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace {

// Called by the application object's destructor: every job still queued or
// running ends there, while the statics the jobs use are all still there.
void waitForWorkPool();

struct WorkPoolThreads {
    QThreadPool threads;
    WorkPoolThreads() {
        threads.setObjectName(QStringLiteral("WorkPool"));
        qAddPostRoutine(waitForWorkPool);
    }
};

Q_GLOBAL_STATIC(WorkPoolThreads, workPoolThreads)

void waitForWorkPool() {
    if (WorkPoolThreads *p = workPoolThreads())
        p->threads.waitForDone();
}

} // namespace

QThreadPool *WorkPool::instance() {
    WorkPoolThreads *p = workPoolThreads();
    return p ? &p->threads : nullptr;
}

void WorkPool::start(std::function<void()> job) {
    if (QThreadPool *threads = instance())
        threads->start(std::move(job));
    else
        job();
}
