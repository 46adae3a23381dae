#pragma once

#include "page/setting/sync_manager/sync_item_store.h"

// The item store as the sync bridge sees it: received envelopes become
// BoxData, stored through the gateway without being handed back.
class BoxSyncItemStore : public SyncItemStore {
public:
    static BoxSyncItemStore *instance();

    Item decode(const QString &jsonText) override;
    std::optional<Item> find(const QString &uuid) override;
    QString encode(const Item &item) override;
    void storeReceived(const QList<Item> &items) override;
    ItemMap everything() override;
};
