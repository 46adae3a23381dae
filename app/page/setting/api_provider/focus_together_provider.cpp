/*
 * Sends the calls of a shared room: get and join name it by secret code, while start, quit and
 * set_data use its numeric id. All but set_data are GET requests with any values in the query.
 * Replies are returned unread and nothing is remembered, so the caller has to keep the code or id
 * for later calls.
 */
#include "focus_together_provider.h"

#include "http_api.h"

QCoro::Task<ApiReply> FocusTogetherProvider::focusTogetherCreate() {
    return HttpApi::get(QStringLiteral("/cloud_table/focus_together/create"));
}

QCoro::Task<ApiReply> FocusTogetherProvider::focusTogetherGet(QString secretCode) {
    return HttpApi::get(QStringLiteral("/cloud_table/focus_together/get"), {{"secret_code", secretCode}});
}

QCoro::Task<ApiReply> FocusTogetherProvider::focusTogetherJoin(QString secretCode) {
    return HttpApi::get(QStringLiteral("/cloud_table/focus_together/join"), {{"secret_code", secretCode}});
}

QCoro::Task<ApiReply> FocusTogetherProvider::focusTogetherStart(int focusTogetherId) {
    return HttpApi::get(QStringLiteral("/cloud_table/focus_together/start"),
                        {{"focus_together_id", QString::number(focusTogetherId)}});
}

QCoro::Task<ApiReply> FocusTogetherProvider::focusTogetherQuit(int focusTogetherId) {
    return HttpApi::get(QStringLiteral("/cloud_table/focus_together/quit"),
                        {{"focus_together_id", QString::number(focusTogetherId)}});
}

QCoro::Task<ApiReply> FocusTogetherProvider::focusTogetherSetData(QString data, int focusTogetherId) {
    // The id travels in the query because the data text takes up the whole body. The content type
    // is given explicitly, since HttpApi would label a text body "application/json" by default.
    return HttpApi::request(QStringLiteral("/cloud_table/focus_together/set_data"),
                            HttpApiOptions()
                                .post()
                                .withParams({{"focus_together_id", QString::number(focusTogetherId)}})
                                .withData(RequestBody::fromText(data.toUtf8()))
                                .withContentType(QStringLiteral("application/x-www-form-urlencoded")));
}
