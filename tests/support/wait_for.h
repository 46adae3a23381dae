#pragma once

// Waiting for coroutines in tests. Tests::waitFor(task) runs the event loop
// until the task completes and hands over its value. A task that throws, or
// that has not completed within the time-out (real time; fake-clock timers
// do not run by themselves), fails the running test at the caller's line
// with the exception's text, and waitFor returns a default value so that the
// test can end. Tests::waitForException<E>(task) is the opposite: the text
// of the exception of type E the task ends with, failing the test (and null)
// when it ends normally or with another exception.
// (The namespace keeps QCoro::waitFor, found through the task's type, out of
// the call.)

#include <QByteArray>
#include <QEventLoop>
#include <QString>
#include <QTest>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <source_location>
#include <type_traits>

inline constexpr int kWaitForTimeoutMs = 10'000;

namespace WaitForDetail {

inline QString describe(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an exception that is not a std::exception");
    }
}

inline void fail(const QString &message, const std::source_location &where) {
    const QByteArray text = message.toUtf8();
    if (QTest::currentTestFunction())
        QTest::qFail(text.constData(), where.file_name(), int(where.line()));
    else // a benchmark outside QtTest
        qFatal("%s:%d: %s", where.file_name(), int(where.line()), text.constData());
}

template <typename T> struct State {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::optional<QCoro::Task<>> runner;
};

// Runs `task` to its end on the event loop, or until the time-out. A task
// still running then keeps its state alive (the runner and the state hold
// each other and are leaked), so that it never writes to freed memory when
// it completes later.
template <typename T> std::shared_ptr<State<T>> run(QCoro::Task<T> &&task, int timeoutMs) {
    auto state = std::make_shared<State<T>>();
    state->runner = [](std::shared_ptr<State<T>> s, QCoro::Task<T> t) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
                s->value = true;
            } else {
                s->value = co_await std::move(t);
            }
        } catch (...) {
            s->error = std::current_exception();
        }
        s->done = true;
        s->loop.quit();
    }(state, std::move(task));
    if (!state->done) {
        QTimer::singleShot(timeoutMs, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    if (state->done)
        state->runner.reset();
    return state;
}

} // namespace WaitForDetail

namespace Tests {

template <typename T>
T waitFor(QCoro::Task<T> &&task, int timeoutMs = kWaitForTimeoutMs,
          std::source_location where = std::source_location::current()) {
    const auto state = WaitForDetail::run(std::move(task), timeoutMs);
    if (!state->done)
        WaitForDetail::fail(QStringLiteral("the task did not complete within %1 ms").arg(timeoutMs), where);
    else if (state->error)
        WaitForDetail::fail(QStringLiteral("the task threw: ") + WaitForDetail::describe(state->error), where);
    if constexpr (!std::is_void_v<T>) {
        if (state->value)
            return std::move(*state->value);
        return T{};
    }
}

template <typename T>
T waitFor(QCoro::Task<T> &task, int timeoutMs = kWaitForTimeoutMs,
          std::source_location where = std::source_location::current()) {
    return Tests::waitFor(std::move(task), timeoutMs, where);
}

// The text of the exception of type E that `task` ends with. A task that
// ends normally, throws another kind of exception or hangs fails the test;
// the text is null then.
template <typename E = std::exception, typename T>
QString waitForException(QCoro::Task<T> &&task, int timeoutMs = kWaitForTimeoutMs,
                         std::source_location where = std::source_location::current()) {
    const auto state = WaitForDetail::run(std::move(task), timeoutMs);
    if (!state->done) {
        WaitForDetail::fail(QStringLiteral("the task did not complete within %1 ms").arg(timeoutMs), where);
        return {};
    }
    if (!state->error) {
        WaitForDetail::fail(QStringLiteral("the task completed without the expected exception"), where);
        return {};
    }
    try {
        std::rethrow_exception(state->error);
    } catch (const E &) {
        const QString text = WaitForDetail::describe(state->error);
        return text.isNull() ? QString(QLatin1String("")) : text;
    } catch (...) {
    }
    WaitForDetail::fail(QStringLiteral("the task threw another kind of exception: ") +
                            WaitForDetail::describe(state->error), where);
    return {};
}

template <typename E = std::exception, typename T>
QString waitForException(QCoro::Task<T> &task, int timeoutMs = kWaitForTimeoutMs,
                         std::source_location where = std::source_location::current()) {
    return Tests::waitForException<E>(std::move(task), timeoutMs, where);
}

} // namespace Tests
