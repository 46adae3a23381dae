/*
 * Sends one item grant with its three numbers as decimal query text and the release switch set,
 * which makes HttpApi reload its base URL before sending.
 */
#include "admin_provider.h"

#include "http_api.h"

QCoro::Task<ApiReply> AdminProvider::backpackAdd(int userId, int itemType, int count) {
    return HttpApi::request(QStringLiteral("/backpack/add"),
                            HttpApiOptions()
                                .withParams({{"user", QString::number(userId)},
                                             {"item_type", QString::number(itemType)},
                                             {"count", QString::number(count)}})
                                .withUseRelease(true));
}
