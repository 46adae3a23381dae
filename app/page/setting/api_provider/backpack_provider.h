#pragma once

#include <qcoro/qcorotask.h>

#include "api_reply.h"

// The signed-in user's items under "/backpack/". No state.
class BackpackProvider {
public:
    static QCoro::Task<ApiReply> backpackGetBackpack();
    // While nobody is signed in: {"code": 200, "backpack": []} at once, no request.
    static QCoro::Task<ApiReply> backpackGetBackpackItem(int itemType);
    static QCoro::Task<ApiReply> backpackUse(int itemType);
    static QCoro::Task<ApiReply> backpackHistory(int start);
};
