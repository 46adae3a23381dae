/*
 * Adapts BoxDataTool to the sync bridge by carrying each BoxData type-erased in an Item's value.
 * wrap puts the box in, and encode and storeReceived cast it back out, so an Item holding another
 * type makes them throw std::bad_any_cast. The merge and the full read don't build Items here;
 * they pass BoxDataTool's results on.
 */
#include "box_data_sync_store.h"

#include <QHash>

#include "page/schedule/store/box_data.h"
#include "page/schedule/store/box_data_tool.h"

namespace {
SyncItemStore::Item wrap(BoxData item) {
    // The uuid and change time are copied out first, because the next line moves the box away.
    SyncItemStore::Item wrapped{item.uuid, item.changeTime, {}};
    wrapped.value = std::move(item);
    return wrapped;
}
} // namespace

SyncItemStore::Item BoxDataSyncStore::decode(const QString &jsonText) {
    return wrap(BoxData::fromJson(BoxData::Json::parse(toStdUtf8(jsonText))));
}

std::optional<SyncItemStore::Item> BoxDataSyncStore::find(const QString &uuid) {
    std::optional<BoxData> item = BoxDataTool::get(uuid, true);
    if (!item)
        return std::nullopt;
    return wrap(std::move(*item));
}

QString BoxDataSyncStore::encode(const Item &item) {
    return fromStdUtf8(std::any_cast<const BoxData &>(item.value).toJsonText());
}

QCoro::Task<> BoxDataSyncStore::storeReceived(QList<Item> items) {
    QList<BoxData> boxes;
    boxes.reserve(items.size());
    // The list is this coroutine's own parameter, so its boxes can be moved out without changing
    // the caller's list.
    for (Item &item : items)
        boxes.append(std::any_cast<BoxData>(std::move(item.value)));
    co_await BoxDataTool::setMany(boxes, false);
}

QCoro::Task<SyncItemStore::Merged> BoxDataSyncStore::mergeReceived(QStringList texts, bool gzipped) {
    BoxDataTool::Arrival arrival = co_await BoxDataTool::storeArrival(std::move(texts), gzipped);
    Merged merged;
    merged.stored = arrival.stored;
    merged.sendBack = std::move(arrival.newerStored);
    merged.skipped = std::move(arrival.skipped);
    merged.storeError = arrival.storeError;
    co_return merged;
}

QCoro::Task<SyncItemStore::ItemMap> BoxDataSyncStore::everything() {
    ItemMap map = co_await BoxDataTool::readAllTexts();
    co_return map;
}
