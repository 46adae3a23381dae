/*
 * Sends each device call as a GET with its values in the query, and returns the reply unread.
 */
#include "device_provider.h"

#include "http_api.h"

QCoro::Task<ApiReply> DeviceProvider::deviceList() { return HttpApi::get(QStringLiteral("/device/list")); }

// The arguments are name, then UUID, both plain strings, so a swapped pair compiles and sends each
// under the other's key.
QCoro::Task<ApiReply> DeviceProvider::deviceOnline(QString deviceName, QString deviceUuid, QString platform) {
    return HttpApi::get(QStringLiteral("/device/online"),
                        {{"device_uuid", deviceUuid}, {"device_name", deviceName}, {"platform", platform}});
}

QCoro::Task<ApiReply> DeviceProvider::deviceOffline(QString deviceUuid) {
    return HttpApi::get(QStringLiteral("/device/offline"), {{"device_uuid", deviceUuid}});
}

QCoro::Task<ApiReply> DeviceProvider::deviceDelete(QString deviceUuid) {
    return HttpApi::get(QStringLiteral("/device/delete"), {{"device_uuid", deviceUuid}});
}
