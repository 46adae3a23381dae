/*
 * Turns task calls into GET requests whose numbers are written as decimal text. The reply goes
 * back unread.
 */
#include "task_provider.h"

#include "http_api.h"

QCoro::Task<ApiReply> TaskProvider::taskGetStatus(int groupId) {
    return HttpApi::get(QStringLiteral("/task/get_status"), {{"group_id", QString::number(groupId)}});
}

QCoro::Task<ApiReply> TaskProvider::taskUpdateStatus(int groupId, int taskId) {
    return HttpApi::get(QStringLiteral("/task/update_status"),
                        {{"group_id", QString::number(groupId)}, {"task_id", QString::number(taskId)}});
}

QCoro::Task<ApiReply> TaskProvider::taskGetHistory(int start) {
    // A start of 20 gives the query "group_id&start=20&max_count=10"; the count is fixed here, so
    // callers choose only the start.
    return HttpApi::get(QStringLiteral("/task/get_history"),
                        {{"group_id", std::nullopt}, {"start", QString::number(start)}, {"max_count", QStringLiteral("10")}});
}
