/*
 * Builds the reminder requests and returns the task of HttpApi without reading the reply. Sending
 * is a POST with a JSON body, while cancelling and listing are plain GETs.
 */
#include "notification_provider.h"

#include "http_api.h"

QCoro::Task<ApiReply> NotificationProvider::notificationUmengSend(qint64 startTime, QString text, QString title,
                                                                  QString uuid) {
    // The ordered type keeps the keys in this sequence. The texts go in as UTF-8, and startTime
    // stays a JSON number.
    const nlohmann::ordered_json body = {{"uuid", uuid.toStdString()},
                                         {"title", title.toStdString()},
                                         {"text", text.toStdString()},
                                         {"body", ""},
                                         {"start_time", startTime}};
    return HttpApi::request(QStringLiteral("/notification/umeng/send"),
                            HttpApiOptions()
                                .post()
                                .withData(RequestBody::fromJson(body))
                                .withContentType(QStringLiteral("application/json")));
}

QCoro::Task<ApiReply> NotificationProvider::notificationUmengCancel(QString uuid) {
    // The value passed as "uuid" when sending goes under the key "notification_id" here.
    return HttpApi::get(QStringLiteral("/notification/umeng/cancel"), {{"notification_id", uuid}});
}

QCoro::Task<ApiReply> NotificationProvider::notificationUmengList() {
    return HttpApi::get(QStringLiteral("/notification/umeng/list"));
}
