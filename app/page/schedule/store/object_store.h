#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <coroutine>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>
#include <qcoro/qcorotask.h>

#include "page/schedule/store/object_model.h"
#include "utils/database_worker.h"
#include "utils/sqlite_database.h"

class QTimer;
class VectorIndex;

// A typed object store over one SQLite file (WAL, full sync): a table per
// entity, the model's ids and uids recorded in the store's own schema
// tables, write transactions that tell listeners after they commit, HNSW
// indexes for float-vector properties and a worker on the event loop for
// large removals. A write that returned has reached the disk: it survives
// the process being killed.
//
// The store lives on the thread that opened it (the UI thread), where small
// reads and writes run at once. Bulk work goes to the store's worker thread
// (onWorker), which has a connection of its own; WAL lets the UI thread's
// connection read meanwhile.
// The data file of a store is damaged: it does not read as a database, fails
// SQLite's check, or is not a store. Nothing has been written to it.
class StoreDamaged : public DatabaseError {
public:
    StoreDamaged(QString file, const std::string &reason);
    const QString &file() const { return _file; }

private:
    QString _file;
};

class ObjectStore : public QObject {
    Q_OBJECT
public:
    // The SQLite file inside the store folder.
    static constexpr const char *fileName = "objects.db";

    // Opens the store in `directory` (created when missing) and binds it to
    // `model`: a new store gets the model's tables; an existing one must
    // carry the same entity and property uids (renamed properties and new
    // ones are brought in). Throws DatabaseError.
    static std::unique_ptr<ObjectStore> open(const QString &directory, const ObjectModel &model);

    // Reads the data file `dataFile` without writing to it (a read-only
    // connection, which never folds a log into the file): SQLite's quick
    // check of its pages and indexes, and the store's own schema tables.
    // Returns why the file is damaged, or "" when it is intact. A missing or
    // empty file, or a database without tables, is a new store, not a
    // damaged one, unless `requireStore` asks for a store's tables.
    static QString damage(const QString &dataFile, bool requireStore = false);
    ~ObjectStore() override;

    // Finishes queued background work, folds the log into the main file and
    // closes. Later calls fail with DatabaseError.
    void close();
    bool isOpen() const { return _db.isOpen(); }
    QString directory() const { return _directory; }
    const ObjectModel &model() const { return _model; }
    // Throws DatabaseError for an entity outside the model.
    const EntityDef &entity(int entityId) const;

    // Runs fn in one write transaction (joining the one already running) and
    // commits; `committed` is emitted for each changed entity after the
    // commit. An exception from fn rolls the transaction back and is rethrown.
    template <class F> auto write(F &&fn) -> std::invoke_result_t<F>;
    bool inWrite() const { return _writeDepth > 0; }
    // The running write changed rows of this entity.
    void touch(int entityId) { _touched.insert(entityId); }

    // A prepared statement for `sql`, reset when the lease ends.
    class Lease {
    public:
        Lease(SqlStatement *statement, std::unique_ptr<SqlStatement> owned);
        Lease(Lease &&other) noexcept;
        ~Lease();
        SqlStatement *operator->() const { return _statement; }
        SqlStatement &operator*() const { return *_statement; }

    private:
        SqlStatement *_statement;
        std::unique_ptr<SqlStatement> _owned;
    };
    Lease statement(const QString &sql);

    // SQL texts of one entity. Column lists hold the id first, then the
    // other properties in model order.
    struct EntitySql {
        QString table;
        QString selectColumns;
        QString insert;  // without id
        QString upsert;  // with id: insert or update in place
        QString removeById;
        QString existsById;
        QList<const PropertyDef *> valueProperties;  // every property but the id, in column order
    };
    const EntitySql &entitySql(int entityId) const;

    // Row id of the last insert on this store.
    qint64 lastInsertId() const;
    // Removes one row by id; false when there was none.
    bool removeRow(int entityId, qint64 id);
    // Records a vector written (or, when null, taken away) by the running
    // write; applied to a built index after the commit.
    void noteVector(int entityId, int propertyId, qint64 id, const std::vector<float> *vector);
    // The index of a float-vector property, built from the table on first use.
    VectorIndex &vectorIndex(int entityId, int propertyId);

    // Removes the rows with these ids on the store's worker: in chunks, each
    // its own transaction, on later turns of the event loop. Rows already
    // gone are passed over. Completes when every id is done.
    QCoro::Task<> removeInBackground(int entityId, QList<qint64> ids);
    int pendingBackgroundJobs() const { return int(_jobs.size()); }

    // Runs job(connection) on the store's worker thread, one job after
    // another in the order they came, and completes on the UI thread with
    // the job's result or exception. `connection` is a store over the same
    // file with a SQLite connection of its own, living on the worker thread;
    // what a job writes there has reached the disk when the task completes,
    // and `committed` has been emitted on this store, on the UI thread, once
    // for each of its commits, before the awaiting code resumes. The job
    // touches nothing of the UI thread; it is a named variable (see
    // DatabaseWorker::run). Throws DatabaseError while the store is closed.
    template <class F> auto onWorker(F &job) -> QCoro::Task<std::invoke_result_t<F &, ObjectStore &>>;

    // Refreshes the query planner's statistics of one entity's table and
    // indexes (after bulk loads, so the kind-and-time indexes are chosen).
    void analyze(int entityId);
    // Store-level key/values (format version, one-time job marks).
    std::optional<QString> metaValue(const QString &key);
    void setMetaValue(const QString &key, const QString &value);

Q_SIGNALS:
    // A write transaction that changed rows of `entityId` has committed.
    void committed(int entityId);

private:
    ObjectStore(QString directory, const ObjectModel &model);
    // Opens a connection to the file with the store's settings; the schema
    // is neither checked nor written.
    static std::unique_ptr<ObjectStore> connectTo(const QString &directory, const ObjectModel &model);
    void requireOpen() const;
    void bindSchema();
    void prepareEntitySql();
    void startWorker();
    void stopWorker();
    void workerCommitted(int entityId);
    void bindEntity(const EntityDef &entity);
    void beginWrite();
    void commitWrite();
    void abortWrite();
    void runBackgroundChunk();
    void finishJob();

    struct JobState {
        bool done = false;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
    };
    struct JobAwaiter {
        std::shared_ptr<JobState> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
        void await_resume() const noexcept {}
    };
    struct Job {
        int entityId;
        QList<qint64> ids;
        qsizetype next = 0;
        std::shared_ptr<JobState> state;
    };
    struct PendingVector {
        int entityId;
        int propertyId;
        qint64 id;
        std::optional<std::vector<float>> vector;
    };

    // The worker thread's store; touched only on that thread.
    struct WorkerConnection {
        std::unique_ptr<ObjectStore> store;
        std::string openError;
    };

    QString _directory;
    ObjectModel _model;
    DatabaseWorker *_databaseWorker = nullptr;
    std::shared_ptr<WorkerConnection> _workerConnection;
    SqliteDatabase _db;
    QHash<QString, SqlStatement *> _statements;
    QHash<int, EntitySql> _entitySql;
    int _writeDepth = 0;
    bool _rollbackOnly = false;
    QSet<int> _touched;
    std::vector<PendingVector> _pendingVectors;
    std::map<std::pair<int, int>, std::unique_ptr<VectorIndex>> _vectorIndexes;
    std::deque<Job> _jobs;
    QTimer *_worker = nullptr;
};

template <class F> auto ObjectStore::onWorker(F &job) -> QCoro::Task<std::invoke_result_t<F &, ObjectStore &>> {
    requireOpen();
    startWorker();
    auto bound = [connection = _workerConnection, work = job]() mutable {
        if (!connection->store)
            throw DatabaseError("the store's worker cannot open the store: " + connection->openError);
        return work(*connection->store);
    };
    return _databaseWorker->run(bound);
}

template <class F> auto ObjectStore::write(F &&fn) -> std::invoke_result_t<F> {
    beginWrite();
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
        try {
            fn();
        } catch (...) {
            abortWrite();
            throw;
        }
        commitWrite();
    } else {
        std::optional<std::invoke_result_t<F>> result;
        try {
            result.emplace(fn());
        } catch (...) {
            abortWrite();
            throw;
        }
        commitWrite();
        return std::move(*result);
    }
}
