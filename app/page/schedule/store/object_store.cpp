/*
 * Keeps model-defined entities in SQLite tables and turns writes into commit notifications.
 * Opening goes in a fixed order: connectTo makes the connection, bindSchema brings the tables in
 * line with the model, and prepareEntitySql builds the SQL texts that later calls look up. While a
 * write runs, changed entities and vectors gather in _touched and _pendingVectors; commitWrite
 * applies them to the built indexes and emits committed only once COMMIT has succeeded, and a
 * rollback drops them. There are two kinds of deferred work: _worker is a timer that removes rows
 * in chunks on this thread, while _databaseWorker is a thread with a second ObjectStore of its
 * own. Closing drains both before the statements and the connection go.
 */
#include "object_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <sqlite3.h>

#include "page/schedule/store/store_log.h"
#include "page/schedule/store/vector_index.h"
#include "utils/database_worker.h"
#include "utils/private_files.h"

namespace {

// Rows removed per transaction by the background worker.
constexpr int kBackgroundChunk = 500;
// Compared with the stored value in bindSchema, so changing it makes stores recorded with the old
// value fail to open.
constexpr const char *kFormatVersion = "1";

// Dates share the integer column type with Long, and a text list takes a single TEXT column rather
// than a table of its own.
QString columnType(const PropertyDef &property) {
    switch (property.type) {
    case PropertyType::Long:
    case PropertyType::Date:
        return QStringLiteral("INTEGER");
    case PropertyType::Text:
    case PropertyType::TextList:
        return QStringLiteral("TEXT");
    case PropertyType::FloatVector:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("BLOB");
}

// The id column is an alias of SQLite's rowid, which is why lastInsertId can return it.
// AUTOINCREMENT keeps the ids of deleted rows from being given out again.
QString columnDefinition(const PropertyDef &property) {
    if (property.isId())
        return SqliteDatabase::quotedName(property.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    return SqliteDatabase::quotedName(property.name) + QLatin1Char(' ') + columnType(property);
}

void execSql(SqliteDatabase &db, const QString &sql) { db.executeScript(sql.toStdString()); }

// Thrown while bindSchema's transaction is open, so table changes made before the mismatch was
// found are rolled back too.
[[noreturn]] void mismatch(const QString &what) {
    throw DatabaseError(("the store's schema does not match the model: " + what).toStdString());
}

} // namespace

// Carries SQLITE_CORRUPT as its code, so a handler that only knows DatabaseError can still tell
// damage from other failures.
StoreDamaged::StoreDamaged(QString file, const std::string &reason)
    : DatabaseError(reason, SQLITE_CORRUPT), _file(std::move(file)) {}

QString ObjectStore::damage(const QString &dataFile, bool requireStore) {
    const QFileInfo info(dataFile);
    if (!info.exists())
        return requireStore ? QStringLiteral("the data file is missing") : QString();
    if (!info.isFile())
        return QStringLiteral("the data file is not a file");
    // SQLite treats a zero-length file as an empty database, so unless a store is required this
    // counts as a new one.
    if (info.size() == 0 && !requireStore)
        return {};
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(dataFile);
    const int opened = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    auto errorText = [db] { return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"); };
    if (opened != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close. A failed open can
        // still leave a handle behind, which is why it is closed here as well.
        const QString error = errorText();
        sqlite3_close_v2(db);
        return QStringLiteral("the data file cannot be read: %1").arg(error);
    }
    // The first value of a statement's first row; "" with `failed` set when
    // the statement fails.
    auto single = [db](const char *sql, bool *failed) -> QString {
        sqlite3_stmt *statement = nullptr;
        QString value;
        int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            // Only one step is taken, so later rows are ignored. A statement that ends without a
            // row gives "" and does not count as failed.
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW)
                value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        }
        *failed = rc != SQLITE_ROW && rc != SQLITE_DONE && rc != SQLITE_OK;
        sqlite3_finalize(statement);
        return value;
    };
    QString damage;
    bool failed = false;
    const QString check = single("PRAGMA quick_check", &failed);
    if (failed || check != QLatin1String("ok")) {
        // The check's first finding (its lines start with a banner that
        // names the database).
        QString finding = check.section(QLatin1Char('\n'), 0, 0);
        if (finding.startsWith(QLatin1String("***")))
            finding = check.section(QLatin1Char('\n'), 1, 1);
        damage = QStringLiteral("the data file is damaged: %1").arg(failed ? errorText() : finding.left(200));
    } else {
        const QString tables = single("SELECT count(*) FROM sqlite_master WHERE type = 'table'", &failed);
        // Both schema tables must be there, hence the comparison with "2". A database with 5
        // tables of which 1 matches is refused; one with 0 tables passes as new unless
        // requireStore is set.
        const QString storeTables = single("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                           "('_store_entity', '_store_property')",
                                           &failed);
        if (failed)
            damage = QStringLiteral("the data file is damaged: %1").arg(errorText());
        else if (storeTables != QLatin1String("2") && (requireStore || tables != QLatin1String("0")))
            damage = QStringLiteral("the data file is not a box store");
    }
    sqlite3_close_v2(db);
    return damage;
}

// Marks the statement busy, which is what makes statement() hand out a separate one to a nested
// user of the same SQL.
ObjectStore::Lease::Lease(SqlStatement *statement, std::unique_ptr<SqlStatement> owned)
    : _statement(statement), _owned(std::move(owned)) {
    _statement->setInUse(true);
}

ObjectStore::Lease::Lease(Lease &&other) noexcept : _statement(other._statement), _owned(std::move(other._owned)) {
    // Leaves the moved-from lease empty, so the statement is reset and released once, by the lease
    // that now holds it.
    other._statement = nullptr;
}

ObjectStore::Lease::~Lease() {
    if (_statement) {
        // The reset ends the read or write the statement still has open and readies it for the
        // next user. It runs before _owned is destroyed, so a privately owned statement is still
        // alive here.
        _statement->reset();
        _statement->setInUse(false);
    }
}

ObjectStore::ObjectStore(QString directory, const ObjectModel &model)
    : _directory(std::move(directory)), _model(model) {
    _worker = new QTimer(this);
    _worker->setSingleShot(true);
    // With a zero interval and a single shot, each chunk runs on a later turn of the event loop,
    // and runBackgroundChunk starts the timer again while jobs remain.
    _worker->setInterval(0);
    connect(_worker, &QTimer::timeout, this, &ObjectStore::runBackgroundChunk);
}

// An exception leaving a destructor would end the program, so a failed close is only logged.
// Callers that need to know about the failure call close() themselves first.
ObjectStore::~ObjectStore() {
    try {
        close();
    } catch (const std::exception &error) {
        qCWarning(lcStore, "closing the object store failed: %s", error.what());
    }
}

std::unique_ptr<ObjectStore> ObjectStore::open(const QString &directory, const ObjectModel &model) {
    if (!QDir().mkpath(directory))
        throw DatabaseError(("cannot create the store folder " + directory).toStdString());
    std::unique_ptr<ObjectStore> store = connectTo(directory, model);
    store->bindSchema();
    store->prepareEntitySql();
    return store;
}

std::unique_ptr<ObjectStore> ObjectStore::connectTo(const QString &directory, const ObjectModel &model) {
    std::unique_ptr<ObjectStore> store(new ObjectStore(QDir(directory).absolutePath(), model));
    // The user's alone: the data file and its log 0600 in a 0700 folder.
    PrivateFiles::makeFolderPrivate(directory);
    PrivateFiles::makeDatabasePrivate(QDir(directory).filePath(QString::fromLatin1(fileName)));
    // One connection used by one thread: no locking inside SQLite.
    store->_db = SqliteDatabase::open(QDir(directory).filePath(QString::fromLatin1(fileName)),
                                      SqliteDatabase::Threading::singleThread, 5000);
    SqliteDatabase &db = store->_db;
    {
        SqlStatement journal(db.handle(), QStringLiteral("PRAGMA journal_mode=WAL"));
        if (!journal.step() || journal.text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            throw DatabaseError("the store cannot use a write-ahead log");
    }
    // Every commit is synced to the disk before the write returns.
    execSql(db, QStringLiteral("PRAGMA synchronous=FULL"));
    execSql(db, QStringLiteral("PRAGMA foreign_keys=OFF"));
    // Lists of tens of thousands of items are read from memory, not through
    // a read call per page.
    execSql(db, QStringLiteral("PRAGMA cache_size=-32768"));
    execSql(db, QStringLiteral("PRAGMA mmap_size=268435456"));
    execSql(db, QStringLiteral("PRAGMA temp_store=MEMORY"));
    return store;
}

void ObjectStore::requireOpen() const {
    if (!_db.isOpen())
        throw DatabaseError("the object store is closed");
}

const EntityDef &ObjectStore::entity(int entityId) const {
    const EntityDef *entity = _model.entity(entityId);
    if (!entity)
        throw DatabaseError("no such entity in the model: " + std::to_string(entityId));
    return *entity;
}

// Everything runs in one transaction, and SQLite's table changes are transactional, so a store
// that does not fit the model is left as it was found. IMMEDIATE takes the write lock before the
// schema is read, so no other connection can change it between the checks and the changes.
void ObjectStore::bindSchema() {
    execSql(_db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        execSql(_db, QStringLiteral(
                         "CREATE TABLE IF NOT EXISTS \"_store_meta\"(\"key\" TEXT PRIMARY KEY, \"value\" TEXT);"
                         "CREATE TABLE IF NOT EXISTS \"_store_entity\"(\"id\" INTEGER PRIMARY KEY, "
                         "\"uid\" INTEGER NOT NULL UNIQUE, \"name\" TEXT NOT NULL, \"flags\" INTEGER NOT NULL, "
                         "\"lastPropertyId\" INTEGER NOT NULL, \"lastPropertyUid\" INTEGER NOT NULL);"
                         "CREATE TABLE IF NOT EXISTS \"_store_property\"(\"entityId\" INTEGER NOT NULL, "
                         "\"id\" INTEGER NOT NULL, \"uid\" INTEGER NOT NULL UNIQUE, \"name\" TEXT NOT NULL, "
                         "\"type\" INTEGER NOT NULL, \"flags\" INTEGER NOT NULL, \"indexId\" INTEGER, "
                         "\"indexUid\" INTEGER, PRIMARY KEY(\"entityId\", \"id\"));"));
        // A new store has no such key and passes. The check comes before the entities are bound,
        // so a store of another format does not have its entity tables altered.
        const std::optional<QString> format = metaValue(QStringLiteral("formatVersion"));
        if (format && *format != QLatin1String(kFormatVersion))
            throw DatabaseError(("the store has format " + *format + ", this program reads " + kFormatVersion).toStdString());
        for (const EntityDef &entity : _model.entities)
            bindEntity(entity);
        setMetaValue(QStringLiteral("formatVersion"), QString::fromLatin1(kFormatVersion));
        setMetaValue(QStringLiteral("lastEntityId"), QString::number(_model.lastEntityId));
        setMetaValue(QStringLiteral("lastEntityUid"), QString::number(_model.lastEntityUid));
        setMetaValue(QStringLiteral("lastIndexId"), QString::number(_model.lastIndexId));
        setMetaValue(QStringLiteral("lastIndexUid"), QString::number(_model.lastIndexUid));
        setMetaValue(QStringLiteral("lastRelationId"), QString::number(_model.lastRelationId));
        setMetaValue(QStringLiteral("lastRelationUid"), QString::number(_model.lastRelationUid));
        execSql(_db, QStringLiteral("COMMIT"));
    } catch (...) {
        _db.rollbackQuietly();
        throw;
    }
}

// Builds texts only and does not touch the database, so the worker's connection can call it
// without bindSchema.
void ObjectStore::prepareEntitySql() {
    for (const EntityDef &entity : _model.entities) {
        EntitySql sql;
        sql.table = SqliteDatabase::quotedName(entity.name);
        QStringList columns;
        QStringList marks;
        QStringList updates;
        QString idColumn;
        for (const PropertyDef &property : entity.properties) {
            if (property.isId()) {
                idColumn = SqliteDatabase::quotedName(property.name);
                continue;
            }
            const QString column = SqliteDatabase::quotedName(property.name);
            columns << column;
            marks << QStringLiteral("?");
            updates << column + QStringLiteral(" = excluded.") + column;
            // These pointers lead into _model, which therefore must not change after this. The
            // order is also the parameter order: the value at position i binds to i + 1 in insert
            // and to i + 2 in upsert, where the id comes first.
            sql.valueProperties << &property;
        }
        sql.selectColumns = idColumn + (columns.isEmpty() ? QString() : QStringLiteral(", ") + columns.join(QStringLiteral(", ")));
        // Passing the strings in one arg call replaces the markers in a single pass, so a percent
        // sign inside a name is not taken for another marker.
        sql.insert = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(sql.table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        sql.upsert = QStringLiteral("INSERT INTO %1(%2, %3) VALUES(?, %4) ON CONFLICT(%2) DO UPDATE SET %5")
                         .arg(sql.table, idColumn, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                              updates.join(QStringLiteral(", ")));
        sql.removeById = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(sql.table, idColumn);
        sql.existsById = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(sql.table, idColumn);
        _entitySql.insert(entity.id, sql);
    }
}

// Entities and properties are recognised by uid; a name may change, an id may not. For example,
// uid 70 stored as "Task" and now named "Event" in the model renames the table and keeps its rows.
// Columns the model no longer has are left in place.
void ObjectStore::bindEntity(const EntityDef &entity) {
    const QString table = SqliteDatabase::quotedName(entity.name);
    bool created = false;
    {
        SqlStatement byUid(_db.handle(), QStringLiteral("SELECT \"id\", \"name\" FROM \"_store_entity\" WHERE \"uid\" = ?"));
        byUid.bindInt64(1, qint64(entity.uid));
        if (byUid.step()) {
            if (byUid.int64(0) != entity.id)
                mismatch(QStringLiteral("entity %1 has id %2 in the store").arg(entity.name).arg(byUid.int64(0)));
            const QString storedName = byUid.text(1);
            if (storedName != entity.name) {
                execSql(_db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(SqliteDatabase::quotedName(storedName), table));
                // The upsert further down leaves the name alone when the row exists, so the new
                // name has to be recorded here; otherwise the next open would try the same rename
                // again.
                SqlStatement rename(_db.handle(), QStringLiteral("UPDATE \"_store_entity\" SET \"name\" = ? WHERE \"id\" = ?"));
                rename.bindText(1, entity.name);
                rename.bindInt64(2, entity.id);
                rename.exec();
            }
        } else {
            // The uid is unknown, so the entity must be new. An id already taken by another uid,
            // or a table of this name that the schema does not record, stops the opening instead
            // of being adopted.
            SqlStatement byId(_db.handle(), QStringLiteral("SELECT \"uid\" FROM \"_store_entity\" WHERE \"id\" = ?"));
            byId.bindInt64(1, entity.id);
            if (byId.step())
                mismatch(QStringLiteral("entity id %1 belongs to uid %2 in the store").arg(entity.id).arg(quint64(byId.int64(0))));
            SqlStatement tableExists(_db.handle(), QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
            tableExists.bindText(1, entity.name);
            if (tableExists.step())
                mismatch(QStringLiteral("table %1 exists outside the recorded schema").arg(entity.name));
            QStringList columns;
            for (const PropertyDef &property : entity.properties)
                columns << columnDefinition(property);
            execSql(_db, QStringLiteral("CREATE TABLE %1(%2)").arg(table, columns.join(QStringLiteral(", "))));
            // The new table already has a column for each property, so the loop below only records
            // them and adds none.
            created = true;
        }
    }
    {
        SqlStatement record(_db.handle(), QStringLiteral(
                                     "INSERT INTO \"_store_entity\"(\"id\", \"uid\", \"name\", \"flags\", \"lastPropertyId\", "
                                     "\"lastPropertyUid\") VALUES(?, ?, ?, ?, ?, ?) ON CONFLICT(\"id\") DO UPDATE SET "
                                     "\"lastPropertyId\" = excluded.\"lastPropertyId\", "
                                     "\"lastPropertyUid\" = excluded.\"lastPropertyUid\", \"flags\" = excluded.\"flags\""));
        record.bindInt64(1, entity.id);
        record.bindInt64(2, qint64(entity.uid));
        record.bindText(3, entity.name);
        record.bindInt64(4, entity.flags);
        record.bindInt64(5, entity.lastPropertyId);
        record.bindInt64(6, qint64(entity.lastPropertyUid));
        record.exec();
    }

    for (const PropertyDef &property : entity.properties) {
        SqlStatement byUid(_db.handle(), QStringLiteral("SELECT \"entityId\", \"id\", \"name\", \"type\" FROM \"_store_property\" WHERE \"uid\" = ?"));
        byUid.bindInt64(1, qint64(property.uid));
        if (byUid.step()) {
            if (byUid.int64(0) != entity.id || byUid.int64(1) != property.id)
                mismatch(QStringLiteral("property %1.%2 has another id in the store").arg(entity.name, property.name));
            // Stored values are not converted, so a property that changes type needs a new uid and
            // id.
            if (byUid.int64(3) != qint64(property.type))
                mismatch(QStringLiteral("property %1.%2 has another type in the store").arg(entity.name, property.name));
            const QString storedName = byUid.text(2);
            if (storedName != property.name)
                execSql(_db, QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                                 .arg(table, SqliteDatabase::quotedName(storedName), SqliteDatabase::quotedName(property.name)));
        } else {
            SqlStatement byId(_db.handle(), QStringLiteral("SELECT \"uid\" FROM \"_store_property\" WHERE \"entityId\" = ? AND \"id\" = ?"));
            byId.bindInt64(1, entity.id);
            byId.bindInt64(2, property.id);
            if (byId.step())
                mismatch(QStringLiteral("property id %1 of %2 belongs to another uid in the store").arg(property.id).arg(entity.name));
            if (!created) {
                // SQLite cannot add a primary key column to an existing table, so the id property
                // has to keep the uid it was created with.
                if (property.isId())
                    mismatch(QStringLiteral("the id property of %1 changed").arg(entity.name));
                // The column has no default, so rows written before it existed read as NULL there.
                execSql(_db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, columnDefinition(property)));
            }
        }
        SqlStatement record(_db.handle(), QStringLiteral(
                                     "INSERT INTO \"_store_property\"(\"entityId\", \"id\", \"uid\", \"name\", \"type\", \"flags\", "
                                     "\"indexId\", \"indexUid\") VALUES(?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(\"entityId\", \"id\") "
                                     "DO UPDATE SET \"name\" = excluded.\"name\", \"flags\" = excluded.\"flags\", "
                                     "\"indexId\" = excluded.\"indexId\", \"indexUid\" = excluded.\"indexUid\""));
        record.bindInt64(1, entity.id);
        record.bindInt64(2, property.id);
        record.bindInt64(3, qint64(property.uid));
        record.bindText(4, property.name);
        record.bindInt64(5, qint64(property.type));
        record.bindInt64(6, property.flags);
        // Parameters left unbound are stored as NULL, which marks a property without an index and
        // clears the index ids of one that used to have it.
        if (property.indexId) {
            record.bindInt64(7, property.indexId);
            record.bindInt64(8, qint64(property.indexUid));
        }
        record.exec();
    }

    // Indexes are made after the property loop, when the columns have their current names. Entity
    // "Task" with property "kind" gives the index "Task_kind".
    for (int propertyId : entity.lookupProperties) {
        const PropertyDef *property = entity.property(propertyId);
        if (!property)
            continue;
        execSql(_db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                         .arg(SqliteDatabase::quotedName(entity.name + QLatin1Char('_') + property->name), table,
                              SqliteDatabase::quotedName(property->name)));
    }

    if (!entity.derivedColumns.isEmpty()) {
        QSet<QString> present;
        {
            // table_xinfo also lists generated columns, which table_info leaves out; without them
            // the next open would try to add the same column again.
            SqlStatement columns(_db.handle(), QStringLiteral("SELECT \"name\" FROM pragma_table_xinfo(?)"));
            columns.bindText(1, entity.name);
            while (columns.step())
                present.insert(columns.text(0));
        }
        // ALTER TABLE can add a generated column only as VIRTUAL. Its value is computed when read,
        // so existing rows need no rewriting.
        for (const EntityDef::DerivedColumn &column : entity.derivedColumns)
            if (!present.contains(column.name))
                execSql(_db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER GENERATED ALWAYS AS (%3) VIRTUAL")
                                 .arg(table, SqliteDatabase::quotedName(column.name), column.expression));
    }
    // Comes after the derived columns because an index may name one of them. The order of the
    // names is the order of the index's columns, which decides the lookups it can serve.
    for (const QStringList &columns : entity.lookupIndexes) {
        QStringList quoted;
        for (const QString &column : columns)
            quoted << SqliteDatabase::quotedName(column);
        execSql(_db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                         .arg(SqliteDatabase::quotedName(entity.name + QLatin1Char('_') + columns.join(QLatin1Char('_'))), table,
                              quoted.join(QStringLiteral(", "))));
    }
}

void ObjectStore::analyze(int entityId) {
    requireOpen();
    // A sample per index is enough for the planner and keeps this quick on
    // large tables.
    execSql(_db, QStringLiteral("PRAGMA analysis_limit=1000"));
    execSql(_db, QStringLiteral("ANALYZE %1").arg(entitySql(entityId).table));
}

void ObjectStore::startWorker() {
    if (_databaseWorker)
        return;
    _databaseWorker = new DatabaseWorker(QStringLiteral("item store"), this);
    _workerConnection = std::make_shared<WorkerConnection>();
    DatabaseWorker *relay = _databaseWorker;
    // The directory and the model are copied into the job, so the worker thread does not read this
    // object's members. Being posted first, the job opens the connection before any job from
    // onWorker needs it.
    _databaseWorker->post([connection = _workerConnection, directory = _directory, model = _model, relay, this] {
        try {
            // Built on the worker thread because the SQLite connection is opened for use by a
            // single thread and the QObject belongs to the thread that creates it. The schema is
            // already bound by the connection of the opening thread.
            connection->store = connectTo(directory, model);
            connection->store->prepareEntitySql();
            // Through the worker object, so a commit's signal reaches the UI
            // thread before the completion of the job that made it.
            QObject::connect(connection->store.get(), &ObjectStore::committed, relay,
                             [this](int entityId) { workerCommitted(entityId); }, Qt::QueuedConnection);
        } catch (const std::exception &error) {
            connection->store.reset();
            // Kept rather than thrown, since nobody awaits this job; each later onWorker job finds
            // no store and throws this text to its own caller.
            connection->openError = error.what();
        }
    });
}

void ObjectStore::stopWorker() {
    if (!_databaseWorker)
        return;
    // The worker's connection is closed on its own thread, after its jobs.
    _databaseWorker->post([connection = _workerConnection] { connection->store.reset(); });
    _databaseWorker->stop();
    delete _databaseWorker;
    _databaseWorker = nullptr;
    // Gives up this side's share only. Jobs hold their own shared pointer to the connection
    // record, so it lives until the last of them is gone.
    _workerConnection.reset();
}

// Reached through a queued signal on the relay's thread. The indexes are dropped before listeners
// are told, so a listener that searches gets one rebuilt with the new rows. A reference from
// vectorIndex() must therefore not be kept across turns of the event loop.
void ObjectStore::workerCommitted(int entityId) {
    // A built vector index does not know the worker's rows: it is read
    // from the table again on its next use.
    for (auto it = _vectorIndexes.begin(); it != _vectorIndexes.end();) {
        if (it->first.first == entityId)
            it = _vectorIndexes.erase(it);
        else
            ++it;
    }
    Q_EMIT committed(entityId);
}

void ObjectStore::close() {
    if (!_db.isOpen())
        return;
    stopWorker();
    // Runs the remaining removals right here, without the event loop. Each pass advances the front
    // job or, on an error, ends it. The connection must still be open, so this comes before the
    // statements are deleted.
    while (!_jobs.empty())
        runBackgroundChunk();
    _worker->stop();
    // Prepared statements belong to the connection and have to be finalized before it closes.
    for (SqlStatement *statement : std::as_const(_statements))
        delete statement;
    _statements.clear();
    _vectorIndexes.clear();
    // Fold the log into the main file, so the folder can be copied as it is.
    _db.checkpoint();
    _db.close();
}

// The SQL text is the cache key and entries stay until close(), so values should be bound as
// parameters; pasting them into the text would add a new statement for each value.
ObjectStore::Lease ObjectStore::statement(const QString &sql) {
    requireOpen();
    auto it = _statements.find(sql);
    if (it == _statements.end())
        it = _statements.insert(sql, new SqlStatement(_db.handle(), sql));
    if (it.value()->inUse()) {
        // The cached one is busy (a query running inside another's loop).
        auto owned = std::make_unique<SqlStatement>(_db.handle(), sql);
        SqlStatement *raw = owned.get();
        return Lease(raw, std::move(owned));
    }
    return Lease(it.value(), nullptr);
}

const ObjectStore::EntitySql &ObjectStore::entitySql(int entityId) const {
    requireOpen();
    auto it = _entitySql.constFind(entityId);
    if (it == _entitySql.constEnd())
        throw DatabaseError("no such entity in the model: " + std::to_string(entityId));
    return it.value();
}

qint64 ObjectStore::lastInsertId() const { return _db.lastInsertRowId(); }

bool ObjectStore::removeRow(int entityId, qint64 id) {
    const EntitySql &sql = entitySql(entityId);
    Lease remove = statement(sql.removeById);
    remove->bindInt64(1, id);
    remove->step();
    // The count refers to the latest change on the connection, so it is read before anything else
    // runs. When no row matched it is 0, and the entity is not reported as changed.
    const bool removed = _db.changes() > 0;
    if (removed) {
        touch(entityId);
        for (const PropertyDef &property : entity(entityId).properties)
            if (property.vectorIndex)
                noteVector(entityId, property.id, id, nullptr);
    }
    return removed;
}

// Meant to be called inside write(): beginWrite clears the list and commitWrite applies it. The
// vector is copied because the caller's may be gone by the commit; an empty optional stands for
// removal.
void ObjectStore::noteVector(int entityId, int propertyId, qint64 id, const std::vector<float> *vector) {
    if (_vectorIndexes.find({entityId, propertyId}) == _vectorIndexes.end())
        return;  // not built yet: it will be read from the table
    PendingVector pending{entityId, propertyId, id, std::nullopt};
    if (vector)
        pending.vector = *vector;
    _pendingVectors.push_back(std::move(pending));
}

VectorIndex &ObjectStore::vectorIndex(int entityId, int propertyId) {
    requireOpen();
    auto it = _vectorIndexes.find({entityId, propertyId});
    if (it != _vectorIndexes.end())
        return *it->second;
    const EntityDef &def = entity(entityId);
    const PropertyDef *property = def.property(propertyId);
    if (!property || !property->vectorIndex)
        throw DatabaseError("the property has no vector index");
    auto index = std::make_unique<VectorIndex>(*property->vectorIndex);
    const PropertyDef *idProperty = nullptr;
    for (const PropertyDef &candidate : def.properties)
        if (candidate.isId())
            idProperty = &candidate;
    Lease scan = statement(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL")
                               .arg(SqliteDatabase::quotedName(idProperty->name), SqliteDatabase::quotedName(property->name), SqliteDatabase::quotedName(def.name)));
    while (scan->step()) {
        int bytes = 0;
        const void *data = scan->blob(1, &bytes);
        // A partial value at the end is dropped: 1538 bytes give 384 floats of 4 bytes and leave 2
        // unused. The bytes are copied because SQLite's buffer is valid only until the next step
        // and need not be aligned for floats.
        std::vector<float> vector(size_t(bytes) / sizeof(float));
        if (!vector.empty())
            memcpy(vector.data(), data, vector.size() * sizeof(float));
        index->upsert(scan->int64(0), vector);
    }
    VectorIndex &ref = *index;
    // The index enters the map only after a complete scan, so an error halfway leaves none behind
    // and the next call starts over. The reference stays valid because the move hands over the
    // pointer, not the object.
    _vectorIndexes.emplace(std::make_pair(entityId, propertyId), std::move(index));
    return ref;
}

// Only the outermost write opens a transaction; nested ones just raise the depth. If BEGIN fails
// the depth stays 0, and write() makes this call outside its try block, so no abort follows.
void ObjectStore::beginWrite() {
    requireOpen();
    if (_writeDepth == 0) {
        execSql(_db, QStringLiteral("BEGIN IMMEDIATE"));
        _rollbackOnly = false;
        _touched.clear();
        _pendingVectors.clear();
    }
    ++_writeDepth;
}

void ObjectStore::abortWrite() {
    if (--_writeDepth > 0) {
        // A nested write has no savepoint, so its changes cannot be undone alone. If the outer
        // code catches the error and carries on, this flag turns its commit into a rollback and an
        // exception.
        _rollbackOnly = true;
        return;
    }
    _db.rollbackQuietly();
    _touched.clear();
    _pendingVectors.clear();
    _rollbackOnly = false;
}

void ObjectStore::commitWrite() {
    if (--_writeDepth > 0)
        return;
    if (_rollbackOnly) {
        // The depth is already 0 here; raising it to 1 lets abortWrite count it down again and
        // take its full rollback path.
        ++_writeDepth;
        abortWrite();
        throw DatabaseError("a nested write failed; the transaction was rolled back");
    }
    try {
        _db.executeScript("COMMIT");
    } catch (const DatabaseError &error) {
        ++_writeDepth;
        abortWrite();
        throw DatabaseError(std::string("commit failed: ") + error.what(), error.code());
    }
    // Applied in the order noted, so for an id written and then removed in the same transaction
    // the removal wins.
    for (PendingVector &pending : _pendingVectors) {
        auto it = _vectorIndexes.find({pending.entityId, pending.propertyId});
        if (it == _vectorIndexes.end())
            continue;
        if (pending.vector)
            it->second->upsert(pending.id, *pending.vector);
        else
            it->second->remove(pending.id);
    }
    _pendingVectors.clear();
    // Taken out before any signal, because a listener may start a write of its own, which clears
    // _touched. Sorting gives listeners a fixed order, as a QSet has none.
    const QSet<int> touched = std::exchange(_touched, {});
    QList<int> entities(touched.begin(), touched.end());
    std::sort(entities.begin(), entities.end());
    for (int entityId : entities)
        Q_EMIT committed(entityId);
}

QCoro::Task<> ObjectStore::removeInBackground(int entityId, QList<qint64> ids) {
    auto state = std::make_shared<JobState>();
    requireOpen();
    // Called for its check alone: an unknown entity throws before a job is queued.
    entitySql(entityId);
    _jobs.push_back(Job{entityId, std::move(ids), 0, state});
    if (!_worker->isActive())
        _worker->start();
    JobAwaiter awaiter{state};
    // The state is shared with the job and outlives its removal from the queue. After resuming,
    // only the state is used and no member, since the store may be gone by then.
    co_await awaiter;
    if (state->error)
        std::rethrow_exception(state->error);
}

void ObjectStore::runBackgroundChunk() {
    if (_jobs.empty())
        return;
    // The reference stays valid even if a listener queues another job during the write, as adding
    // to the end of a deque does not move its elements.
    Job &job = _jobs.front();
    try {
        write([&] {
            // 1200 ids take three transactions, covering positions 0 to 499, 500 to 999 and 1000
            // to 1199. An empty list finishes on its first turn.
            const qsizetype end = std::min(job.ids.size(), job.next + kBackgroundChunk);
            for (; job.next < end; ++job.next)
                removeRow(job.entityId, job.ids[job.next]);
        });
    } catch (...) {
        // The failing chunk is rolled back and the rest of the job is skipped, but chunks
        // committed earlier stay removed. The awaiting code gets the exception.
        job.state->error = std::current_exception();
        job.next = job.ids.size();
    }
    if (job.next >= job.ids.size()) {
        // The awaiting code may close or destroy the store.
        QPointer<ObjectStore> self(this);
        finishJob();
        if (!self)
            return;
    }
    if (!_jobs.empty() && _db.isOpen() && !_worker->isActive())
        _worker->start();
}

// The job leaves the queue before its waiter runs, because the resumed code may queue jobs or
// close the store, and close() would otherwise find the finished job again. The state is copied
// first, since removing the job destroys its share.
void ObjectStore::finishJob() {
    std::shared_ptr<JobState> state = _jobs.front().state;
    _jobs.pop_front();
    state->done = true;
    if (std::coroutine_handle<> waiter = std::exchange(state->waiter, {}))
        waiter.resume();
}

// An absent key gives nullopt, which callers can tell apart from a key stored with an empty text.
std::optional<QString> ObjectStore::metaValue(const QString &key) {
    Lease read = statement(QStringLiteral("SELECT \"value\" FROM \"_store_meta\" WHERE \"key\" = ?"));
    read->bindText(1, key);
    if (!read->step())
        return std::nullopt;
    return read->text(0);
}

// Joins a running transaction, or commits by itself when there is none. It marks no entity as
// touched, so committed is not emitted for it.
void ObjectStore::setMetaValue(const QString &key, const QString &value) {
    Lease put = statement(QStringLiteral("INSERT INTO \"_store_meta\"(\"key\", \"value\") VALUES(?, ?) "
                                         "ON CONFLICT(\"key\") DO UPDATE SET \"value\" = excluded.\"value\""));
    put->bindText(1, key);
    put->bindText(2, value);
    put->step();
}
