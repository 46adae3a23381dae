/*
 * Adapts BoxData to the generic items of the sync bridge. Items leave here with uuid and change
 * time copied out beside the complete BoxData, which travels in the type-erased value. Encoding
 * and storing cast that value back, so both need items whose value holds a BoxData; any other type
 * makes any_cast throw.
 */
#include "box_sync_item_store.h"

#include "page/schedule/store/box_data_tool.h"

namespace {

SyncItemStore::Item wrap(BoxData item) {
    SyncItemStore::Item wrapped;
    // Both copies must come before the move below, which may leave the strings in item empty.
    wrapped.uuid = item.uuid;
    wrapped.changeTimeMs = item.changeTime;
    wrapped.value = std::move(item);
    return wrapped;
}

} // namespace

BoxSyncItemStore *BoxSyncItemStore::instance() {
    static BoxSyncItemStore store;
    return &store;
}

SyncItemStore::Item BoxSyncItemStore::decode(const QString &jsonText) {
    BoxData::Json envelope;
    try {
        envelope = BoxData::Json::parse(toStdUtf8(jsonText));
    } catch (const BoxData::Json::exception &error) {
        throw BoxDataError(std::string("received item is not JSON: ") + error.what());
    }
    return wrap(BoxData::fromJson(envelope));
}

std::optional<SyncItemStore::Item> BoxSyncItemStore::find(const QString &uuid) {
    std::optional<BoxData> stored = BoxDataTool::get(uuid, true);
    if (!stored)
        return std::nullopt;
    return wrap(std::move(*stored));
}

QString BoxSyncItemStore::encode(const Item &item) {
    return fromStdUtf8(std::any_cast<const BoxData &>(item.value).toJsonText());
}

// Every value is cast before the store call, so one of a wrong type means none of the batch is
// stored.
void BoxSyncItemStore::storeReceived(const QList<Item> &items) {
    QList<BoxData> received;
    received.reserve(items.size());
    for (const Item &item : items)
        received.append(std::any_cast<const BoxData &>(item.value));
    BoxDataTool::setManyNow(received, false);
}

SyncItemStore::ItemMap BoxSyncItemStore::everything() { return BoxDataTool::jsonMap(BoxDataTool::getAll(true)); }
