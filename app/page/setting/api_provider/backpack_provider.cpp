/*
 * Maps the backpack calls to GET requests and returns their replies unread; only the single item
 * lookup has an answer of its own.
 */
#include "backpack_provider.h"

#include "http_api.h"

QCoro::Task<ApiReply> BackpackProvider::backpackGetBackpack() {
    return HttpApi::get(QStringLiteral("/backpack/get_backpack"));
}

QCoro::Task<ApiReply> BackpackProvider::backpackGetBackpackItem(int itemType) {
    if (!HttpApi::hasSignedInUser()) {
        // `error` keeps its default None, so isCode200() holds and callers can treat this like a
        // real reply with no items.
        ApiReply empty;
        empty.status = 200;
        empty.data = {{"code", 200}, {"backpack", nlohmann::ordered_json::array()}};
        co_return empty;
    }
    QueryParams params;
    params.append({QStringLiteral("item_type"), QString::number(itemType)});
    co_return co_await HttpApi::get(QStringLiteral("/backpack/get_backpack_item"), std::move(params));
}

QCoro::Task<ApiReply> BackpackProvider::backpackUse(int itemType) {
    return HttpApi::get(QStringLiteral("/backpack/use"), {{"item_type", QString::number(itemType)}});
}

QCoro::Task<ApiReply> BackpackProvider::backpackHistory(int start) {
    // The page size is fixed at 10; the caller moves through the history by `start`.
    return HttpApi::get(QStringLiteral("/backpack/history"),
                        {{"start", QString::number(start)}, {"max_count", QStringLiteral("10")}});
}
