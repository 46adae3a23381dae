#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <qcoro/qcorotask.h>

#include "api_reply.h"
#include "page/schedule/store/box_reminder_pusher.h"

// Sends the item store's reminder pushes to the server (the reminder
// endpoints of NotificationProvider). Requests go out one after the other, in
// the order asked, so a cancel followed by a new schedule for the same item
// cannot arrive the other way round. Failures were already shown by the API
// client; nothing is retried.
class ApiBoxReminderPusher : public BoxReminderPusher {
public:
    void schedule(qint64 startTimeSeconds, const QString &text, const QString &title, const QString &uuid) override;
    void cancel(const QString &uuid) override;

    // Requests not yet answered (tests).
    int pendingCount() const { return int(_queue.size()) + (_running ? 1 : 0); }

private:
    void enqueue(std::function<QCoro::Task<ApiReply>()> request);
    QCoro::Task<> drain();

    std::deque<std::function<QCoro::Task<ApiReply>()>> _queue;
    bool _running = false;
};
