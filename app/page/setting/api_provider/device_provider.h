/*
 * Declares static coroutines that each stand for one request; a failed request is reported in the
 * ApiReply they complete with.
 */
#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include "api_reply.h"

// Login devices under "/device/". No state.
class DeviceProvider {
public:
    static QCoro::Task<ApiReply> deviceList();
    static QCoro::Task<ApiReply> deviceOnline(QString deviceName, QString deviceUuid, QString platform);
    static QCoro::Task<ApiReply> deviceOffline(QString deviceUuid);
    static QCoro::Task<ApiReply> deviceDelete(QString deviceUuid);
};
