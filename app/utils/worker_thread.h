#pragma once

#include <QObject>
#include <QThread>
#include <coroutine>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

namespace WorkerThreadDetail {

// Starts the thread once the finished signal is connected (so a job that
// ends at once is never missed) and resumes the awaiting coroutine on the
// thread of the QThread object, the UI thread, when the job is over.
struct Finished {
    QThread *thread;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        QObject::connect(thread, &QThread::finished, thread, [awaiting] { awaiting.resume(); },
                         Qt::ConnectionType(Qt::SingleShotConnection | Qt::QueuedConnection));
        thread->start();
    }
    void await_resume() const noexcept {}
};

// Where the job leaves its result.
template <typename R> struct Slot {
    std::optional<R> value;
};
template <> struct Slot<void> {};

template <typename R> QCoro::Task<R> await(QThread *thread, std::shared_ptr<Slot<R>> result) {
    co_await Finished{thread};
    // The QThread object waits in its destructor for a thread still leaving
    // its run; it goes once this event is handled.
    thread->deleteLater();
    if constexpr (!std::is_void_v<R>)
        co_return std::move(*result->value);
}

} // namespace WorkerThreadDetail

// Runs `job` on a thread of its own and completes on the calling (UI)
// thread with its result, so disk work never holds up the event loop. The
// job must touch no QObject of the UI thread and must not throw; it runs on
// a copy of `job`, so what it captures lives as long as it runs.
//
// `job` is a named variable, never a lambda written inside the `co_await`
// expression: GCC 12 destroys such a closure temporary twice, which frees
// its captured strings under the caller.
template <typename F> auto runOnWorkerThread(F &&job) -> QCoro::Task<std::invoke_result_t<std::decay_t<F> &>> {
    static_assert(std::is_lvalue_reference_v<F>,
                  "runOnWorkerThread takes a named job: a closure temporary in a co_await expression is "
                  "destroyed twice by GCC 12");
    using Job = std::decay_t<F>;
    using R = std::invoke_result_t<Job &>;
    auto result = std::make_shared<WorkerThreadDetail::Slot<R>>();
    QThread *thread;
    if constexpr (std::is_void_v<R>)
        thread = QThread::create(Job(job));
    else
        thread = QThread::create([result, run = Job(job)]() mutable { result->value.emplace(run()); });
    return WorkerThreadDetail::await<R>(thread, std::move(result));
}
