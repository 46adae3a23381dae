#pragma once

#include <qcoro/qcorotask.h>

#include "api_reply.h"

// Reward tasks and check-in under "/task/". No state.
class TaskProvider {
public:
    static QCoro::Task<ApiReply> taskGetStatus(int groupId);
    static QCoro::Task<ApiReply> taskUpdateStatus(int groupId, int taskId);
    // History of every group: "group_id" goes as a bare key.
    static QCoro::Task<ApiReply> taskGetHistory(int start);
};
