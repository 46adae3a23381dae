#pragma once

#include "sync_item_store.h"

// The sync bridge's view of the real item store: items are BoxData, read
// and written through the item gateway BoxDataTool.
class BoxDataSyncStore : public SyncItemStore {
public:
    // BoxData::fromJson of the parsed text (throws for bad JSON or a bad item).
    Item decode(const QString &jsonText) override;
    // BoxDataTool::get with soft-deleted items included.
    std::optional<Item> find(const QString &uuid) override;
    QString encode(const Item &item) override;
    // BoxDataTool::setMany with needSync false.
    QCoro::Task<> storeReceived(QList<Item> items) override;
    // BoxDataTool::getAll(includeDeleted true), one text per uuid; read and
    // encoded on the item store's worker thread.
    QCoro::Task<ItemMap> everything() override;
    // BoxDataTool::storeArrival: decoding, the check and the write all on
    // the item store's worker thread.
    QCoro::Task<Merged> mergeReceived(QStringList texts, bool gzipped) override;
};
