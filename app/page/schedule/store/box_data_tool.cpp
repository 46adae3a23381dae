/*
 * Reads and writes box items through BoxDatabaseHelper's store and passes local changes to the
 * sync bridge. A write finds the first stored row of the item's uuid, hands the item over and then
 * puts it; the id comes first because it decides which row is replaced and is part of the text
 * handed over. Single-item writes stay on the calling thread, while the larger task-based
 * operations send a job to the store's worker, which uses the connection given to it. Soft
 * deletion is a normal write of an item whose metadata carries a mark that default reads filter
 * out.
 */
#include "box_data_tool.h"

#include <QHash>
#include <QSet>

#include "page/schedule/store/box_database_helper.h"
#include "page/schedule/store/object_collection.h"
#include "page/schedule/store/store_log.h"
#include "page/setting/sync_manager/sync_limits.h"
#include "utils/database_helper.h"
#include "utils/gzip_text.h"

namespace {

using Json = BoxData::Json;

// A function-local static exists from its first use, whatever order other globals are initialised
// in. Callers get a reference to the one shared function, so setSyncHandOver changes where later
// hand-overs go.
BoxDataTool::SyncHandOver &customHandOver() {
    static BoxDataTool::SyncHandOver handOver;
    return handOver;
}

BoxDatabaseHelper &helper() { return *BoxDatabaseHelper::instance(); }

// Rows removed per transaction by clear().
constexpr qsizetype kClearChunk = 2000;

QueryCondition unmarked() { return BoxData_::notDeleted(); }

QCoro::Task<> completed() { co_return; }

// The co_return is not reached, but it makes this a coroutine: the exception is kept in the
// returned task and thrown where the caller awaits it, not at the call.
QCoro::Task<> failed(std::exception_ptr error) {
    std::rethrow_exception(error);
    co_return;
}

// The failure goes to the caller's task; it is also printed, for callers
// that do not wait.
QCoro::Task<> failedWrite(const char *operation, std::exception_ptr error) {
    // Rethrowing is how the message inside an exception_ptr is reached; the second handler covers
    // thrown values that do not derive from std::exception.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        qCWarning(lcStore, "BoxDataTool::%s failed: %s", operation, e.what());
    } catch (...) {
        qCWarning(lcStore, "BoxDataTool::%s failed", operation);
    }
    return failed(error);
}

struct StoredRow {
    qint64 id = 0;
    qint64 changeTime = 0;
};

// The first row (lowest id) of each item's uuid, soft-deleted ones
// included, in one query: its id and change time.
QHash<QString, StoredRow> firstRowsOf(ObjectStore &store, const QList<BoxData> &items) {
    // The uuids travel as one JSON array in one bound parameter, so the statement text is the same
    // for 3 items or 3000 and SQLite's limit on bound parameters does not matter. A uuid listed
    // twice does no harm inside IN.
    nlohmann::json uuids = nlohmann::json::array();
    for (const BoxData &item : items)
        uuids.push_back(toStdUtf8(item.uuid));
    ObjectStore::Lease select = store.statement(
        QStringLiteral("SELECT \"uuid\", \"id\", \"changeTime\" FROM %1 WHERE \"uuid\" IN (SELECT value FROM json_each(?)) "
                       "ORDER BY \"id\"")
            .arg(store.entitySql(BoxModel::boxDataEntity).table));
    select->bindUtf8(1, QByteArray::fromStdString(uuids.dump()));
    QHash<QString, StoredRow> rows;
    rows.reserve(items.size());
    while (select->step()) {
        const QString uuid = select->text(0);
        // Rows come in ascending id, so the first one seen for a uuid is kept: of ids 4 and 9, 4
        // stays. A null changeTime is read as 0, so in storeArrival such a row gives way to an
        // arrival whose time is 0 or more.
        if (!rows.contains(uuid))
            rows.insert(uuid, {select->int64(1), select->isNull(2) ? 0 : select->int64(2)});
    }
    return rows;
}

} // namespace

YjsSyncManager::ItemMap BoxDataTool::jsonMap(const QList<BoxData> &items) {
    YjsSyncManager::ItemMap map;
    // Remembers where each uuid sits in the map, so a repeat is found without a search. Items a,
    // b, a give two entries: a with the third item's text, then b.
    QHash<QString, qsizetype> position;
    map.reserve(items.size());
    for (const BoxData &item : items) {
        QString text = fromStdUtf8(item.toJsonText());
        auto it = position.constFind(item.uuid);
        if (it != position.constEnd()) {
            map[it.value()].second = std::move(text);
        } else {
            position.insert(item.uuid, map.size());
            map.append({item.uuid, std::move(text)});
        }
    }
    return map;
}

namespace {

// Changes just the item passed in; storing it is the caller's step. Metadata that is not a JSON
// object throws in the decoding, before the item has been changed.
void markDeleted(BoxData &item) {
    Json metadata = BoxData::decodeMetadata(item.metadata);
    metadata[BoxData::deletedMark] = true;
    item.metadata = fromStdUtf8(metadata.dump());
}

} // namespace

void BoxDataTool::setSyncHandOver(SyncHandOver handOver) { customHandOver() = std::move(handOver); }

// Asked before the JSON texts are built, so writes do not pay for encoding that nobody would
// receive.
bool BoxDataTool::syncWanted() { return bool(customHandOver()) || YjsSyncManager::instance()->isRunning(); }

void BoxDataTool::handOver(const YjsSyncManager::ItemMap &items) {
    // The condition tests whether the installed function has a target; an empty one leads to the
    // sync manager.
    if (SyncHandOver &handOver = customHandOver())
        handOver(items);
    else
        YjsSyncManager::instance()->syncSetMany(items);
}

// The id is set before the text is built, since the text includes it. A storedId of 0 means that
// no row has this uuid yet.
void BoxDataTool::setNow(BoxData &item, qint64 storedId) {
    item.id = storedId;
    if (syncWanted())
        handOver({{item.uuid, fromStdUtf8(item.toJsonText())}});
    helper()._put(item);
}

qint64 BoxDataTool::storedIdOf(const QString &uuid) { return storedIdOf(helper().store(), uuid); }

qint64 BoxDataTool::storedIdOf(ObjectStore &store, const QString &uuid) {
    // Soft-deleted rows count here, so storing an item under a deleted uuid reuses that row
    // instead of adding a second one.
    return ObjectQuery<BoxData>(&store, BoxData_::uuid.equals(uuid)).findFirstId().value_or(0);
}

// The first stored row's id of each uuid in one query: for long lists, where
// a lookup per item would cost more than the writes.
QHash<QString, qint64> BoxDataTool::storedIdsOf(ObjectStore &store, const QList<BoxData> &items) {
    const QHash<QString, StoredRow> rows = firstRowsOf(store, items);
    QHash<QString, qint64> ids;
    ids.reserve(rows.size());
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        ids.insert(it.key(), it->id);
    return ids;
}

void BoxDataTool::assignStoredIds(QList<BoxData> &items, bool onlyNew) {
    assignStoredIds(helper().store(), items, onlyNew);
}

void BoxDataTool::assignStoredIds(ObjectStore &store, QList<BoxData> &items, bool onlyNew) {
    // Short lists take one lookup per item; from 32 items on, a single query fetches the ids
    // together. With onlyNew an id already carried is kept. Without it the carried id is replaced,
    // even by 0 when the store has no row of that uuid.
    if (items.size() < 32) {
        for (BoxData &item : items)
            if (!onlyNew || item.id == 0)
                item.id = storedIdOf(store, item.uuid);
        return;
    }
    const QHash<QString, qint64> ids = storedIdsOf(store, items);
    for (BoxData &item : items)
        if (!onlyNew || item.id == 0)
            item.id = ids.value(item.uuid, 0);
}

std::optional<BoxData> BoxDataTool::get(const QString &uuid, bool includeDeleted) {
    // The filter is part of the query, so if the first row of a uuid is soft-deleted and a later
    // one is not, the later one is found.
    QueryCondition condition = BoxData_::uuid.equals(uuid);
    if (!includeDeleted)
        condition = condition & unmarked();
    return helper()._query<BoxData>(condition).findFirst();
}

QList<BoxData> BoxDataTool::getAll(bool includeDeleted) {
    QueryCondition condition = BoxData_::type.notEquals(QString());
    if (!includeDeleted)
        condition = condition & unmarked();
    return helper()._query<BoxData>(condition).find();
}

QList<BoxData> BoxDataTool::getMany(const QueryCondition &condition) {
    return helper()._query<BoxData>(condition & unmarked()).find();
}

QList<BoxData> BoxDataTool::getType(BoxDataType type) {
    return helper()._query<BoxData>(BoxData_::type.equals(boxDataTypeName(type)) & unmarked()).find();
}

BoxDataWatch *BoxDataTool::watch(const QueryCondition &condition, QObject *parent) {
    return new BoxDataWatch(condition, parent);
}

void BoxDataTool::setNow(BoxData &item) { setNow(item, storedIdOf(item.uuid)); }

// The work is over when this returns; the task just carries the outcome. A caller that drops the
// task learns of a failure from the log alone.
QCoro::Task<> BoxDataTool::set(BoxData &item) {
    try {
        setNow(item, storedIdOf(item.uuid));
    } catch (...) {
        return failedWrite("set", std::current_exception());
    }
    return completed();
}

void BoxDataTool::setManyNow(QList<BoxData> &items, bool needSync) {
    // Carried ids are looked up afresh, so a list with outdated ids still lands on the rows of its
    // uuids.
    assignStoredIds(items, false);
    if (needSync && syncWanted() && !items.isEmpty())
        handOver(jsonMap(items));
    helper()._putMany(items);
}

QCoro::Task<> BoxDataTool::setMany(QList<BoxData> &items, bool needSync) {
    return writeMany(items, needSync, false, "setMany");
}

QCoro::Task<> BoxDataTool::writeMany(QList<BoxData> &items, bool needSync, bool keepIds, const char *operation) {
    // C++ does not allow co_await inside a catch handler, so the exception is kept here and
    // awaited after the try block.
    std::exception_ptr error;
    try {
        // A hand-over carries the ids, so they are looked up first, here.
        const bool handOverFirst = needSync && syncWanted() && !items.isEmpty();
        if (handOverFirst) {
            assignStoredIds(items, keepIds);
            handOver(jsonMap(items));
        }
        // The ids are looked up (again, for items still without one: a row
        // of their uuid may have come meanwhile) in the transaction that
        // stores them, on the store's worker.
        auto job = [rows = items, onlyNew = handOverFirst || keepIds, owner = &helper()](ObjectStore &connection) mutable {
            connection.write([&] {
                assignStoredIds(connection, rows, onlyNew);
                // Collected before putMany, because the types the rows had before can be read only
                // until they are overwritten.
                owner->noteKindsFromWorker(BoxDatabaseHelper::writtenKinds(connection, rows));
                BoxDatabaseHelper::putMany(connection, rows);
            });
            BoxDatabaseHelper::analyzeAfterBulkLoad(connection, rows.size());
            return std::move(rows);
        };
        QList<BoxData> stored = co_await helper().store().onWorker(job);
        // Reached only when the job succeeded; after a failure the caller's list stays as it was
        // before the job.
        items = std::move(stored);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        co_await failedWrite(operation, error);
}

QCoro::Task<BoxDataTool::Arrival> BoxDataTool::storeArrival(QStringList texts, bool gzipped) {
    BoxDatabaseHelper *owner = &helper();
    auto job = [texts = std::move(texts), gzipped, owner](ObjectStore &connection) {
        Arrival arrival;
        QList<BoxData> items;
        items.reserve(texts.size());
        // Decoding is done before the transaction opens, so it does not lengthen the write. Each
        // text has its own try: if one of five is malformed, four go on and one message is added
        // to skipped.
        for (const QString &value : texts) {
            try {
                const QString text = gzipped ? GzipText::decodeTextBounded(value, SyncLimits::kMaxItemJsonBytes) : value;
                items.append(BoxData::fromJson(Json::parse(toStdUtf8(text))));
            } catch (const std::exception &e) {
                arrival.skipped.append(QString::fromUtf8(e.what()));
            }
        }
        if (items.isEmpty())
            return arrival;
        try {
            connection.write([&] {
                const QHash<QString, StoredRow> firstRows = firstRowsOf(connection, items);
                QList<BoxData> kept;
                kept.reserve(items.size());
                for (BoxData &item : items) {
                    auto stored = firstRows.constFind(item.uuid);
                    // The stored row wins only when strictly later: stored 200 against arriving
                    // 150 keeps the stored item, while 200 against 200 takes the arrival.
                    if (stored != firstRows.constEnd() && stored->changeTime > item.changeTime) {
                        // The newer stored item is read whole only here; one
                        // that cannot be read costs only its own arrival.
                        try {
                            const std::optional<BoxData> newer =
                                ObjectQuery<BoxData>(&connection, {}).findById(stored->id);
                            if (newer)
                                arrival.newerStored.append({newer->uuid, fromStdUtf8(newer->toJsonText())});
                        } catch (const BoxDataError &e) {
                            arrival.skipped.append(QString::fromUtf8(e.what()));
                        }
                        continue;
                    }
                    // Replaces whatever id the text brought, which need not match a row in this
                    // store: the first row's id to overwrite it, or 0 to add one.
                    item.id = stored != firstRows.constEnd() ? stored->id : 0;
                    kept.append(std::move(item));
                }
                // When the stored rows were all newer nothing is put, and newerStored still goes
                // back to the caller.
                if (kept.isEmpty())
                    return;
                owner->noteKindsFromWorker(BoxDatabaseHelper::writtenKinds(connection, kept));
                BoxDatabaseHelper::putMany(connection, kept);
                arrival.stored = int(kept.size());
            });
            BoxDatabaseHelper::analyzeAfterBulkLoad(connection, arrival.stored);
        } catch (...) {
            // A failed write is reported inside the result and does not fail the task, so the
            // caller still receives the skipped and newerStored lists.
            arrival.stored = 0;
            arrival.storeError = std::current_exception();
        }
        return arrival;
    };
    Arrival arrival = co_await helper().store().onWorker(job);
    co_return arrival;
}

bool BoxDataTool::del(BoxData &item) {
    markDeleted(item);
    // An item that is not stored, or is already soft-deleted, ends here without a hand-over or a
    // write. The caller's copy carries the mark even then.
    if (!helper()._query<BoxData>(BoxData_::uuid.equals(item.uuid) & unmarked()).findFirstId())
        return false;
    try {
        setNow(item, storedIdOf(item.uuid));
    } catch (const std::exception &error) {
        qCCritical(lcStore, "deleting item %s failed: %s", qPrintable(item.uuid), error.what());
    }
    return true;
}

QCoro::Task<> BoxDataTool::delMany(QList<BoxData> &items) {
    try {
        // Marking is finished before anything is handed over or stored. If the third item's
        // metadata is bad the whole call stops, though the first two keep their marks in the
        // caller's list.
        for (BoxData &item : items)
            markDeleted(item);
    } catch (...) {
        return failedWrite("delMany", std::current_exception());
    }
    // An item that never got its row's id is found by its uuid, so the mark
    // lands on the stored row instead of a second one.
    return writeMany(items, true, true, "delMany");
}

void BoxDataTool::delManyNow(QList<BoxData> &items) {
    for (BoxData &item : items)
        markDeleted(item);
    // Looks up ids only for items without one, through the helper's own store on this thread.
    assignStoredIds(items, true);
    if (syncWanted() && !items.isEmpty())
        handOver(jsonMap(items));
    helper()._putMany(items);
}

QCoro::Task<> BoxDataTool::clear() {
    std::exception_ptr error;
    try {
        // Removed on the store's worker, a chunk per transaction, so a write
        // of the UI thread never waits long for the file.
        auto job = [](ObjectStore &connection) {
            // The ids are read once, up front, so rows added while the chunks are being removed
            // are left alone.
            const QList<qint64> ids =
                ObjectQuery<BoxData>(&connection, BoxData_::type.notEquals(QString())).findIds();
            ObjectCollection<BoxData> box(&connection);
            // With 4500 ids the chunks hold 2000, 2000 and 500, since mid() stops at the end of
            // the list.
            for (qsizetype start = 0; start < ids.size(); start += kClearChunk)
                box.removeMany(ids.mid(start, kClearChunk));
        };
        co_await helper().store().onWorker(job);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        co_await failedWrite("clear", error);
}

QCoro::Task<QList<BoxData>> BoxDataTool::readAll(bool includeDeleted) {
    QueryCondition condition = BoxData_::type.notEquals(QString());
    if (!includeDeleted)
        condition = condition & unmarked();
    return readOnWorker(std::move(condition));
}

QCoro::Task<QList<BoxData>> BoxDataTool::readType(BoxDataType type) {
    return readOnWorker(BoxData_::type.equals(boxDataTypeName(type)) & unmarked());
}

QCoro::Task<QList<BoxData>> BoxDataTool::readMany(QueryCondition condition) {
    return readOnWorker(std::move(condition) & unmarked());
}

QCoro::Task<YjsSyncManager::ItemMap> BoxDataTool::readAllTexts() {
    auto job = [](ObjectStore &connection) {
        return jsonMap(ObjectQuery<BoxData>(&connection, BoxData_::type.notEquals(QString())).find());
    };
    return helper().store().onWorker(job);
}

QCoro::Task<QList<BoxData>> BoxDataTool::readOnWorker(QueryCondition condition) {
    // The condition is moved into the job, so it does not depend on the caller's variable still
    // existing when the worker gets to it.
    auto job = [condition = std::move(condition)](ObjectStore &connection) {
        return ObjectQuery<BoxData>(&connection, condition).find();
    };
    return helper().store().onWorker(job);
}

void BoxDataTool::clearDuplicateUuidData() {
    ObjectStore &store = helper().store();
    const ObjectStore::EntitySql &sql = store.entitySql(BoxModel::boxDataEntity);

    // 1. One row per uuid: the first stays.
    {
        QList<qint64> repeated;
        QSet<QString> seen;
        {
        // The lease ends with this inner block, so the select is finished before removeMany
        // changes the table it was reading.
        ObjectStore::Lease rows = store.statement(
            QStringLiteral("SELECT \"id\", \"uuid\" FROM %1 WHERE \"uuid\" <> ? ORDER BY \"id\"").arg(sql.table));
        rows->bindText(1, QString());
        while (rows->step()) {
            const QString uuid = rows->text(1);
            if (seen.contains(uuid))
                repeated.append(rows->int64(0));
            else
                seen.insert(uuid);
        }
        }
        helper().boxDataBox().removeMany(repeated);
    }

    // 2. One row per content: type, times, data and metadata.
    {
        // Runs after the first pass has removed its rows, so the repeats found here are equal
        // contents under different uuids. The lowest id stays again.
        QList<qint64> repeated;
        QSet<QString> seen;
        {
        ObjectStore::Lease rows = store.statement(
            QStringLiteral("SELECT \"id\", \"type\", \"startTime\", \"endTime\", \"data\", \"metadata\" FROM %1 "
                           "WHERE \"uuid\" <> ? ORDER BY \"id\"")
                .arg(sql.table));
        rows->bindText(1, QString());
        // A null time is written as a word, which keeps it apart from a stored 0.
        const auto time = [&](int column) {
            return rows->isNull(column) ? QStringLiteral("null") : QString::number(rows->int64(column));
        };
        while (rows->step()) {
            // Type t, start 5, no end, data d and metadata m give t_5_null_d_m. Metadata is
            // compared as text, so a soft-deleted item and its unmarked twin count as different.
            const QString key = rows->text(1) + QLatin1Char('_') + time(2) + QLatin1Char('_') + time(3) +
                                QLatin1Char('_') + rows->text(4) + QLatin1Char('_') + rows->text(5);
            if (seen.contains(key))
                repeated.append(rows->int64(0));
            else
                seen.insert(key);
        }
        }
        helper().boxDataBox().removeMany(repeated);
    }

    // 3. The cleaned set goes to the cloud again.
    syncImportAllBoxData();
}

void BoxDataTool::syncImportAllBoxData() {
    if (!customHandOver()) {
        YjsSyncManager::instance()->syncImportAllBoxData();
        return;
    }
    // Soft-deleted items are included so that their marks are passed on too.
    const QList<BoxData> items = getAll(true);
    if (!items.isEmpty())
        handOver(jsonMap(items));
}
