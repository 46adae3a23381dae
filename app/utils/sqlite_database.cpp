/*
 * Wraps the SQLite C interface so that failures surface as DatabaseError and handles are released
 * by destructors. SqliteDatabase owns a connection: execute and select pass through prepare, which
 * compiles the text and binds JSON arguments, and a StatementGuard finalises the result even when
 * a step throws. SqlStatement is the reusable counterpart: bind, step until it returns false, read
 * columns between steps, then reset before the next run. It borrows the connection and does not
 * close it.
 */
#include "sqlite_database.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace {

// Finalises a statement when it leaves scope.
struct StatementGuard {
    sqlite3_stmt *stmt;
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

// Maps the storage class of this particular value, not the declared column type, so one column can
// give different JSON types in different rows.
SqliteDatabase::Json columnValue(sqlite3_stmt *stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return static_cast<long long>(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, column);
    case SQLITE_NULL:
        return nullptr;
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(stmt, column));
        // SQLite returns a null pointer for a zero-length blob, which becomes an empty string
        // here, not JSON null.
        return std::string(bytes ? bytes : "", size_t(sqlite3_column_bytes(stmt, column)));
    }
    default: {
        // The text is fetched before its byte count: fetching may convert the value to UTF-8, and
        // the count must describe the converted form. Taking the length from SQLite also keeps
        // embedded zero bytes.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        return std::string(text ? text : "", size_t(sqlite3_column_bytes(stmt, column)));
    }
    }
}

} // namespace

SqliteDatabase::~SqliteDatabase() { close(); }

SqliteDatabase::SqliteDatabase(SqliteDatabase &&other) noexcept
    : _db(other._db), _transactionDepth(other._transactionDepth) {
    // The source gives up its handle so that its destructor does not close the connection now
    // owned here. The transaction depth travels along because an open transaction belongs to the
    // connection.
    other._db = nullptr;
    other._transactionDepth = 0;
}

SqliteDatabase &SqliteDatabase::operator=(SqliteDatabase &&other) noexcept {
    if (this != &other) {
        close();
        _db = other._db;
        _transactionDepth = other._transactionDepth;
        other._db = nullptr;
        other._transactionDepth = 0;
    }
    return *this;
}

SqliteDatabase SqliteDatabase::open(const QString &path, Threading threading, int busyTimeoutMs) {
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    const int mutex = threading == Threading::serialized ? SQLITE_OPEN_FULLMUTEX : SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | mutex, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails. It holds the error text,
        // so the message is copied before the handle is closed.
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw DatabaseError("cannot open " + file.toStdString() + ": " + message, rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // Ownership is taken before the first read, so a throw from select closes the connection on
    // the way out.
    SqliteDatabase result(db);
    // A file that is not a database only shows itself on the first read.
    result.select("SELECT count(*) FROM sqlite_master");
    return result;
}

void SqliteDatabase::close() {
    if (_db) {
        // With statements still unfinalised, sqlite3_close_v2 defers the real close until the last
        // of them is finalised, so a cached SqlStatement may be destroyed after this call.
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
    _transactionDepth = 0;
}

void SqliteDatabase::fail(const std::string &what, int code) const {
    std::string message = what;
    if (_db)
        message += ": " + std::string(sqlite3_errmsg(_db));
    throw DatabaseError(message, code);
}

// Returns a statement that the caller must finalise; the failure paths after compiling finalise it
// themselves. Only the first statement in the text is compiled, so several at once belong in
// executeScript.
sqlite3_stmt *SqliteDatabase::prepare(const std::string &sql, const Json &args) {
    if (!_db)
        throw DatabaseError("database is not open");
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(_db, sql.c_str(), int(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        fail("prepare failed", rc);
    // JSON null counts as an empty list, as its size is 0. An object is refused because its values
    // have no parameter positions.
    if (!args.is_array() && !args.is_null()) {
        sqlite3_finalize(stmt);
        throw DatabaseError("statement arguments must be a list");
    }
    const int wanted = sqlite3_bind_parameter_count(stmt);
    // SQLite treats an unbound parameter as NULL, so a short list would otherwise run and store
    // NULL unnoticed.
    if (int(args.size()) != wanted) {
        sqlite3_finalize(stmt);
        throw DatabaseError("statement wants " + std::to_string(wanted) + " arguments, got " +
                            std::to_string(args.size()));
    }
    int index = 1;
    for (const Json &arg : args) {
        switch (arg.type()) {
        case Json::value_t::null:
            rc = sqlite3_bind_null(stmt, index);
            break;
        case Json::value_t::boolean:
            rc = sqlite3_bind_int(stmt, index, arg.get<bool>() ? 1 : 0);
            break;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            rc = sqlite3_bind_int64(stmt, index, arg.get<long long>());
            break;
        case Json::value_t::number_float:
            rc = sqlite3_bind_double(stmt, index, arg.get<double>());
            break;
        case Json::value_t::string: {
            const std::string &text = arg.get_ref<const std::string &>();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as the arguments may be gone before
            // the statement is stepped. The JSON text in the default case is a local and needs it
            // too.
            rc = sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Lists and maps are stored as their JSON text.
            const std::string text = arg.dump();
            rc = sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            fail("bind failed", rc);
        }
        ++index;
    }
    return stmt;
}

int SqliteDatabase::execute(const std::string &sql, const Json &args) {
    StatementGuard guard{prepare(sql, args)};
    int rc;
    // Rows are stepped over and dropped, so a statement that returns some still runs to its end.
    while ((rc = sqlite3_step(guard.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail("statement failed", rc);
    // Counts rows of the latest INSERT, UPDATE or DELETE on this connection; other statements
    // leave the earlier count standing.
    return sqlite3_changes(_db);
}

std::vector<SqliteDatabase::Json> SqliteDatabase::select(const std::string &sql, const Json &args) {
    StatementGuard guard{prepare(sql, args)};
    std::vector<Json> rows;
    const int columns = sqlite3_column_count(guard.stmt);
    int rc;
    while ((rc = sqlite3_step(guard.stmt)) == SQLITE_ROW) {
        Json row = Json::object();
        // Columns are keyed by name, so of two with the same name the later value wins. Joins need
        // aliases to keep both.
        for (int c = 0; c < columns; ++c)
            row[sqlite3_column_name(guard.stmt, c)] = columnValue(guard.stmt, c);
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        fail("query failed", rc);
    return rows;
}

// Stops at the first failing statement. Those before it keep their effect unless a surrounding
// transaction is rolled back.
void SqliteDatabase::executeScript(const std::string &sql) {
    if (!_db)
        throw DatabaseError("database is not open");
    char *error = nullptr;
    const int rc = sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // The message is allocated by SQLite, so it is copied and freed before the throw.
        const std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw DatabaseError("statement failed: " + message, rc);
    }
}

long long SqliteDatabase::lastInsertRowId() const { return _db ? sqlite3_last_insert_rowid(_db) : 0; }

int SqliteDatabase::changes() const { return _db ? sqlite3_changes(_db) : 0; }

void SqliteDatabase::checkpoint() {
    // The result is ignored: a checkpoint held up by another connection raises no error.
    if (_db)
        sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

int SqliteDatabase::userVersion() {
    const std::vector<Json> rows = select("PRAGMA user_version");
    return rows.empty() ? 0 : rows.front().begin()->get<int>();
}

void SqliteDatabase::setUserVersion(int version) {
    // PRAGMA takes no bound parameters; the value is an int, never text.
    executeScript("PRAGMA user_version = " + std::to_string(version));
}

void SqliteDatabase::rollbackQuietly() {
    // Autocommit is off only inside a transaction. SQLite ends the transaction itself after some
    // errors, such as a full disk, and then there is nothing left to roll back.
    if (_db && !sqlite3_get_autocommit(_db))
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// The pattern admits no quote mark, so the name needs no escaping: item_2 becomes "item_2" in
// quotes, while 2item throws.
QString SqliteDatabase::quotedName(const QString &name) {
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!valid.match(name).hasMatch())
        throw DatabaseError("not a valid table or column name: " + name.toStdString());
    return QLatin1Char('"') + name + QLatin1Char('"');
}

std::string SqliteDatabase::quoteIdentifier(const QString &name) { return quotedName(name).toStdString(); }

SqlStatement::SqlStatement(sqlite3 *db, const QString &sql) : _db(db) {
    if (!db)
        throw DatabaseError("database is not open");
    const QByteArray text = sql.toUtf8();
    // The persistent flag tells SQLite that the statement will be kept for long and reused. When
    // compiling fails no statement exists, so the throwing constructor leaves nothing to finalise.
    const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &_stmt, nullptr);
    if (rc != SQLITE_OK) {
        _stmt = nullptr;
        throw DatabaseError(std::string("prepare failed: ") + sqlite3_errmsg(db), rc);
    }
}

SqlStatement::~SqlStatement() { sqlite3_finalize(_stmt); }

void SqlStatement::fail(int code) const {
    throw DatabaseError(std::string("statement failed: ") + sqlite3_errmsg(_db), code);
}

void SqlStatement::bindNull(int index) {
    if (int rc = sqlite3_bind_null(_stmt, index); rc != SQLITE_OK)
        fail(rc);
}

void SqlStatement::bindInt64(int index, qint64 value) {
    if (int rc = sqlite3_bind_int64(_stmt, index, value); rc != SQLITE_OK)
        fail(rc);
}

void SqlStatement::bindText(int index, const QString &value) { bindUtf8(index, value.toUtf8()); }

void SqlStatement::bindUtf8(int index, const QByteArray &value) {
    // An empty text is still a text (not NULL).
    const char *data = value.isNull() ? "" : value.constData();
    if (int rc = sqlite3_bind_text(_stmt, index, data, int(value.size()), SQLITE_TRANSIENT); rc != SQLITE_OK)
        fail(rc);
}

void SqlStatement::bindBlob(int index, const void *data, int bytes) {
    // SQLite binds NULL when given a null pointer, so a real address stands in to make an empty
    // blob.
    static const char empty = 0;
    if (int rc = sqlite3_bind_blob(_stmt, index, data ? data : &empty, bytes, SQLITE_TRANSIENT); rc != SQLITE_OK)
        fail(rc);
}

void SqlStatement::bind(int index, const SqlValue &value) {
    if (std::holds_alternative<std::monostate>(value))
        bindNull(index);
    else if (auto *number = std::get_if<qint64>(&value))
        bindInt64(index, *number);
    else if (auto *text = std::get_if<QString>(&value))
        bindText(index, *text);
    else if (auto *bytes = std::get_if<QByteArray>(&value))
        bindBlob(index, bytes->constData(), int(bytes->size()));
}

bool SqlStatement::step() {
    const int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Rewinds the failed statement so that it does not stay active and can be run again.
    sqlite3_reset(_stmt);
    fail(rc);
}

void SqlStatement::exec() {
    step();
    reset();
}

void SqlStatement::reset() {
    // The return value only repeats an error of the last step, which step has already thrown.
    // Rewinding keeps the bindings, hence the separate clear.
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
}

bool SqlStatement::isNull(int column) const { return sqlite3_column_type(_stmt, column) == SQLITE_NULL; }

qint64 SqlStatement::int64(int column) const { return sqlite3_column_int64(_stmt, column); }

// NULL and empty text both come back as a null QString; isNull tells them apart. utf8 keeps the
// difference, as empty text gives an empty but non-null array.
QString SqlStatement::text(int column) const {
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(_stmt, column));
    const int bytes = sqlite3_column_bytes(_stmt, column);
    return data && bytes ? QString::fromUtf8(data, bytes) : QString();
}

QByteArray SqlStatement::utf8(int column) const {
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(_stmt, column));
    const int bytes = sqlite3_column_bytes(_stmt, column);
    return data ? QByteArray(data, bytes) : QByteArray();
}

QByteArrayView SqlStatement::utf8View(int column) const {
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(_stmt, column));
    const int bytes = sqlite3_column_bytes(_stmt, column);
    return data ? QByteArrayView(data, bytes) : QByteArrayView();
}

// The pointer belongs to the statement and ends with the next step or reset. An empty blob gives
// null with 0 bytes.
const void *SqlStatement::blob(int column, int *bytes) const {
    const void *data = sqlite3_column_blob(_stmt, column);
    *bytes = sqlite3_column_bytes(_stmt, column);
    return data;
}
