#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include "api_reply.h"

// Cloud backup of the item data, the one file "box_full" per account. No state.
class SyncProvider {
public:
    // Reply `content`: gzip text of a JSON list of sync items, or null.
    static QCoro::Task<ApiReply> syncSyncPull();
    // Sends the gzip text of `json` as the bare body (not a quoted JSON string).
    static QCoro::Task<ApiReply> syncSyncPush(QString json);
};
