#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <any>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

// What the sync bridge needs of the local item store: decode an item that
// arrived from the sync document, look up the stored item of a uuid, store
// received items without handing them back (or a whole received batch at
// once, which a store may do away from the UI thread), and list every item
// for a full upload. The app uses the item gateway; tests may put a fake in place.
class SyncItemStore {
public:
    struct Item {
        QString uuid;
        qint64 changeTimeMs = 0;
        std::any value; // the store's own item object
    };
    using ItemMap = QList<QPair<QString, QString>>;

    virtual ~SyncItemStore() = default;

    // Builds an item from the JSON text of its envelope; throws
    // std::exception when the text is not a valid item.
    virtual Item decode(const QString &jsonText) = 0;
    // The stored item of a uuid, soft-deleted ones included.
    virtual std::optional<Item> find(const QString &uuid) = 0;
    // The compact JSON text of an item's envelope.
    virtual QString encode(const Item &item) = 0;
    // Stores received items in one batch, keeping their changeTime and
    // without handing them to the sync bridge again. A failed write fails
    // the task.
    virtual QCoro::Task<> storeReceived(QList<Item> items) = 0;
    // Every stored item (soft-deleted ones included) as uuid -> JSON text,
    // in id order. A store may read them away from the UI thread.
    virtual QCoro::Task<ItemMap> everything() = 0;

    // What a received batch came to.
    struct Merged {
        int stored = 0;   // items written
        ItemMap sendBack; // stored items newer than what came, as uuid -> JSON text, in the batch's order
        QStringList skipped; // why each text that is not a valid item was left out
        std::exception_ptr storeError; // the write failed: nothing of the batch was stored
    };
    // Takes a batch that came from the sync document: each text (a gzip text
    // when `gzipped`) is decoded; an item whose stored item (soft-deleted
    // ones included) has a later changeTime is not stored, that stored item
    // goes to sendBack instead (the newer edit wins); the others are stored
    // in one batch as storeReceived does. The batch is checked against the
    // store as it was before the batch. The default does all of it here,
    // through decode, find, encode and storeReceived.
    virtual QCoro::Task<Merged> mergeReceived(QStringList texts, bool gzipped);
};
