/*
 * Transfers the backup as one text: the pull is a GET, the push a POST. Both name the same file in
 * the query, and the caller gets the reply unread.
 */
#include "sync_provider.h"

#include "http_api.h"
#include "utils/database_helper.h"

QCoro::Task<ApiReply> SyncProvider::syncSyncPull() {
    return HttpApi::get(QStringLiteral("/sync/pull"), {{"file", QStringLiteral("box_full")}, {"changes", QStringLiteral("1")}});
}

QCoro::Task<ApiReply> SyncProvider::syncSyncPush(QString json) {
    // The file name travels in the query because the backup text fills the whole body.
    return HttpApi::request(QStringLiteral("/sync/push"),
                            HttpApiOptions()
                                .post()
                                .withParams({{"file", QStringLiteral("box_full")}})
                                .withData(RequestBody::fromText(DatabaseHelper::gzipEncode(json).toUtf8()))
                                .withContentType(QStringLiteral("application/json")));
}
