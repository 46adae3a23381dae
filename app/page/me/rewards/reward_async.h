#pragma once

#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>

#include "global_error_hook.h"

// Runs a flow of the reward pages to its end without anyone awaiting it. A
// failed request has already been shown by the API client and ends its flow
// quietly; anything else that goes wrong reaches the global error hook, so
// no exception crosses the event loop.
inline void startRewardFlow(QCoro::Task<> task, const char *where) {
    [](QCoro::Task<> t, QString w) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            GlobalErrorHook::reportException(e, w);
        }
    }(std::move(task), QString::fromLatin1(where));
}
