#pragma once

#include <QThread>
#include <memory>
#include <optional>
#include <qcoro/qcorothread.h>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

// Runs `fn` on a thread of its own and completes on the calling (UI) thread
// with its result, so disk work never holds up the event loop. `fn` must
// touch no QObject of the UI thread and must not throw.
template <typename F> auto runOnWorkerThread(F fn) -> QCoro::Task<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    if constexpr (std::is_void_v<R>) {
        QThread *thread = QThread::create(std::move(fn));
        thread->start();
        co_await qCoro(thread).waitForFinished();
        // Resumed from within the thread's `finished` signal: the thread
        // object goes once that emission is over.
        thread->deleteLater();
    } else {
        auto result = std::make_shared<std::optional<R>>();
        QThread *thread = QThread::create([result, fn = std::move(fn)]() mutable { result->emplace(fn()); });
        thread->start();
        co_await qCoro(thread).waitForFinished();
        thread->deleteLater();
        co_return std::move(**result);
    }
}
