#pragma once

#include <qcoro/qcorotask.h>

#include "api_reply.h"

// Item grants for developers. Always sent to the API endpoint itself
// (useRelease). No state.
class AdminProvider {
public:
    static QCoro::Task<ApiReply> backpackAdd(int userId, int itemType, int count);
};
