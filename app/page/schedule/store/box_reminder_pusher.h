#pragma once

#include <QString>

// Where the item store sends the push notifications of item reminders: the
// server schedules a push for an item (by uuid) and cancels it. The process
// has one; until the server endpoints are plugged in it sends nothing.
class BoxReminderPusher {
public:
    virtual ~BoxReminderPusher();

    static BoxReminderPusher *instance();
    // Installs `pusher` (not owned); nullptr restores the one that sends nothing.
    static void setInstance(BoxReminderPusher *pusher);

    // Asks the server to push `text` under `title` at `startTimeSeconds`
    // (0: the server's own choice) for the item `uuid`. Not waited for.
    virtual void schedule(qint64 startTimeSeconds, const QString &text, const QString &title, const QString &uuid);
    // Asks the server to drop the push of the item `uuid`. Not waited for.
    virtual void cancel(const QString &uuid);
};
