/*
 * Turns each reminder call into a deferred request on a queue, emptied by a single drain()
 * coroutine that is started when none is running.
 */
#include "api_box_reminder_pusher.h"

#include "notification_provider.h"

void ApiBoxReminderPusher::schedule(qint64 startTimeSeconds, const QString &text, const QString &title,
                                    const QString &uuid) {
    // Captures copies, since the request may start long after the caller's strings have gone.
    enqueue([=] { return NotificationProvider::notificationUmengSend(startTimeSeconds, text, title, uuid); });
}

void ApiBoxReminderPusher::cancel(const QString &uuid) {
    enqueue([=] { return NotificationProvider::notificationUmengCancel(uuid); });
}

void ApiBoxReminderPusher::enqueue(std::function<QCoro::Task<ApiReply>()> request) {
    _queue.push_back(std::move(request));
    if (!_running)
        drain();
}

QCoro::Task<> ApiBoxReminderPusher::drain() {
    _running = true;
    while (!_queue.empty()) {
        // Moved out and popped before the wait, so the callable outlives its request and
        // pendingCount() does not count it twice.
        auto next = std::move(_queue.front());
        _queue.pop_front();
        co_await next();
    }
    _running = false;
}
