#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "page/schedule/store/box_data.h"
#include "page/schedule/store/box_data_watch.h"
#include "page/schedule/store/query_condition.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"

class ObjectStore;

// The one path by which the app reads and writes box items. Reads leave out
// soft-deleted items (metadata text containing "<~deleted~>") unless asked;
// writes keep one stored row per uuid, hand every local change to the sync
// bridge before storing it, and fire the watches. Reads and single writes
// are synchronous on the UI thread; setMany, delMany, clear, storeArrival,
// readAll and readType run on the store's worker thread. Reads throw
// DatabaseError while the store is closed
// (and BoxDataError for a stored row whose metadata does not decode); write
// failures fail the returned task.
class BoxDataTool {
public:
    // Reads (each returns fresh copies, in id order).
    static std::optional<BoxData> get(const QString &uuid, bool includeDeleted = false);
    // Every item with a non-empty type.
    static QList<BoxData> getAll(bool includeDeleted = false);
    // Every item matching the condition; soft-deleted ones always left out.
    static QList<BoxData> getMany(const QueryCondition &condition);
    static QList<BoxData> getType(BoxDataType type);
    // getAll and getType read on the store's worker thread, for large
    // reads: the task completes on the UI thread with the rows; it sees
    // every write that returned (or whose task completed) before the call.
    // Fails with DatabaseError while the store is closed.
    static QCoro::Task<QList<BoxData>> readAll(bool includeDeleted = false);
    static QCoro::Task<QList<BoxData>> readType(BoxDataType type);
    // getMany read on the store's worker thread, as readAll.
    static QCoro::Task<QList<BoxData>> readMany(QueryCondition condition);
    // jsonMap(getAll(true)), read and encoded on the store's worker thread.
    static QCoro::Task<YjsSyncManager::ItemMap> readAllTexts();

    // A watch of the collection, owned by `parent` (see BoxDataWatch).
    static BoxDataWatch *watch(const QueryCondition &condition = {}, QObject *parent = nullptr);

    // Stores one item: id from the first stored row of its uuid (deleted
    // ones included), hand-over to the sync bridge, then BoxDatabaseHelper::_put
    // (reminders, changeTime = now). Changes `item` (id, changeTime, and
    // metadata for an empty reminder list). All work is done on return.
    static QCoro::Task<> set(BoxData &item);
    // set() done on return, for callers that report a failure themselves:
    // throws on failure.
    static void setNow(BoxData &item);
    // Stores a list in one transaction, each with the id of its uuid's row
    // (or 0), changeTime as carried, no reminder handling; hands the items
    // to the sync bridge first unless `needSync` is false (items that came
    // from the sync bridge). The rows are written on the item store's
    // worker thread: the task completes (and writes the ids into `items`,
    // which must outlive it) once they have reached the disk and the
    // watches have been told; a read after it sees them.
    static QCoro::Task<> setMany(QList<BoxData> &items, bool needSync = true);
    // What storing a sync arrival came to (see storeArrival).
    struct Arrival {
        int stored = 0;
        // Stored items with a later changeTime than what arrived for their
        // uuid, as uuid -> JSON text, in arrival order.
        YjsSyncManager::ItemMap newerStored;
        // Why each text that is not a valid item was left out.
        QStringList skipped;
        // The write failed: nothing of the arrival was stored.
        std::exception_ptr storeError;
    };
    // Stores items that came from the sync bridge as their JSON texts (gzip
    // texts when `gzipped`), all of it on the store's worker: each text is
    // decoded and checked against the first stored row of its uuid
    // (soft-deleted ones included), read in one query in the transaction
    // that writes; where that row has a later changeTime it stays and is
    // listed in newerStored, the other items are stored as setMany(items,
    // false) stores them. The rows are checked as they were before the
    // arrival. Completes as setMany does (written, watches told, a read
    // after it sees them); fails only when the store is closed.
    static QCoro::Task<Arrival> storeArrival(QStringList texts, bool gzipped);
    // Soft-deletes: marks the metadata (always, also when nothing is stored)
    // and, when an unmarked row of its uuid exists, writes it through set()
    // and returns true. Throws BoxDataError when metadata is not a JSON object.
    static bool del(BoxData &item);
    // Marks every item, hands them over, and stores them in one transaction
    // (items with id 0 are found by uuid first), on the store's worker as
    // setMany does (`items` must outlive the task), each with its changeTime
    // as carried. Fails at once, storing nothing, when an item's metadata is
    // not a JSON object.
    static QCoro::Task<> delMany(QList<BoxData> &items);
    // delMany() done on return, on this thread: throws on failure.
    static void delManyNow(QList<BoxData> &items);
    // Removes every item with a non-empty type for good, on the store's
    // worker thread, in chunks each committed (and announced) on its own;
    // nothing is handed to the sync bridge. Completes when all are gone.
    static QCoro::Task<> clear();
    // Removes for good every row whose uuid repeats an earlier row's, then
    // every row repeating an earlier row's type, times, data and metadata,
    // then resends all items to the sync bridge. Throws DatabaseError.
    static void clearDuplicateUuidData();
    // Hands every item (deleted ones included) to the sync bridge in one map.
    static void syncImportAllBoxData();
    // uuid -> compact JSON text of each item, in list order; a later item of
    // a uuid replaces the earlier one's text in its place.
    static YjsSyncManager::ItemMap jsonMap(const QList<BoxData> &items);
    // setMany() without the task: throws on failure.
    static void setManyNow(QList<BoxData> &items, bool needSync);

    // Where hand-overs go. The default passes them to
    // YjsSyncManager::syncSetMany (and builds nothing while no sync page
    // runs); tests and tools install their own. An empty function restores
    // the default.
    using SyncHandOver = std::function<void(const YjsSyncManager::ItemMap &)>;
    static void setSyncHandOver(SyncHandOver handOver);

private:
    static bool syncWanted();
    static void handOver(const YjsSyncManager::ItemMap &items);
    // setMany and delMany: `keepIds` keeps the ids items carry (only items
    // without one are looked up by uuid).
    static QCoro::Task<> writeMany(QList<BoxData> &items, bool needSync, bool keepIds, const char *operation);
    static QCoro::Task<QList<BoxData>> readOnWorker(QueryCondition condition);
    // set() without the task: throws.
    static void setNow(BoxData &item, qint64 storedId);
    static qint64 storedIdOf(const QString &uuid);
    static qint64 storedIdOf(ObjectStore &store, const QString &uuid);
    static QHash<QString, qint64> storedIdsOf(ObjectStore &store, const QList<BoxData> &items);
    // The id of the first stored row of each item's uuid (0 for none), read
    // through `store` (the UI thread's store or the worker's connection).
    static void assignStoredIds(QList<BoxData> &items, bool onlyNew);
    static void assignStoredIds(ObjectStore &store, QList<BoxData> &items, bool onlyNew);
};
