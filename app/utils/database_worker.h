#pragma once

#include <QObject>
#include <QThread>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

namespace DatabaseWorkerDetail {

// Where a job leaves its result and who waits for it.
template <typename R> struct Completion {
    std::optional<R> value;
    std::exception_ptr error;
    bool done = false;
    std::coroutine_handle<> waiter;
};
template <> struct Completion<void> {
    std::exception_ptr error;
    bool done = false;
    std::coroutine_handle<> waiter;
};

// Holds a plain pointer: the coroutine's own shared pointer keeps the state
// alive, and GCC 12 may destroy an awaiter written inside a co_await
// expression twice, which must not release the state a second time.
template <typename R> struct Awaiter {
    Completion<R> *state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
    void await_resume() const noexcept {}
};

} // namespace DatabaseWorkerDetail

// One long-lived thread for one database: it runs the jobs handed to it one
// after another, in the order they came, so each job sees the writes of the
// jobs before it. A coroutine that hands over a job with run() resumes on the
// thread that owns this object (the UI thread) once the job is done, after
// every signal the job queued for that thread.
class DatabaseWorker : public QObject {
    Q_OBJECT
public:
    explicit DatabaseWorker(const QString &name, QObject *parent = nullptr);
    // Stops the thread (see stop()).
    ~DatabaseWorker() override;

    // Queues fn for the worker thread. fn must not throw.
    void post(std::function<void()> fn);
    // Runs the queued jobs to their end, ends the thread and delivers the
    // completions still on their way, so every waiting coroutine resumes
    // before this returns. Later run() calls fail.
    void stop();
    bool isRunning() const { return _running; }

    // Runs `job` on the worker thread and completes with its result (or its
    // exception) on the UI thread. The job runs on a copy of `job` and must
    // touch no QObject of the UI thread. `job` is a named variable: GCC 12
    // destroys a closure temporary written inside a co_await expression twice.
    template <typename F> auto run(F &job) -> QCoro::Task<std::invoke_result_t<std::decay_t<F> &>> {
        using R = std::invoke_result_t<std::decay_t<F> &>;
        auto state = std::make_shared<DatabaseWorkerDetail::Completion<R>>();
        if (!_running)
            throw std::runtime_error("the database worker has stopped");
        // stop() waits for the thread, so this object outlives every job.
        DatabaseWorker *self = this;
        post([state, self, work = std::decay_t<F>(job)]() mutable {
            try {
                if constexpr (std::is_void_v<R>)
                    work();
                else
                    state->value.emplace(work());
            } catch (...) {
                state->error = std::current_exception();
            }
            // Queued behind the signals the job sent to the UI thread.
            QMetaObject::invokeMethod(
                self,
                [state] {
                    state->done = true;
                    if (std::coroutine_handle<> waiter = std::exchange(state->waiter, {}))
                        waiter.resume();
                },
                Qt::QueuedConnection);
        });
        DatabaseWorkerDetail::Awaiter<R> awaiter{state.get()};
        co_await awaiter;
        if (state->error)
            std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<R>)
            co_return std::move(*state->value);
    }

private:
    QThread _thread;
    QObject *_context = nullptr;  // lives on the worker thread
    bool _running = true;
};
