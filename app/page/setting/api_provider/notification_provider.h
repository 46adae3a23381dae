#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include "api_reply.h"

// Server-side reminders of todos under "/notification/umeng/". No state.
class NotificationProvider {
public:
    // startTime in whole seconds since the epoch.
    static QCoro::Task<ApiReply> notificationUmengSend(qint64 startTime, QString text, QString title, QString uuid);
    static QCoro::Task<ApiReply> notificationUmengCancel(QString uuid);
    static QCoro::Task<ApiReply> notificationUmengList();
};
