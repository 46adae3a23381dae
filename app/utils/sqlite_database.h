#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A failed database call, for the settings database and the item store
// alike: the error text and the SQLite result code (1, SQLITE_ERROR, for
// failures found by our own checks: a closed database, a schema that does
// not match, a bad name).
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const std::string &message, int code = 1) : std::runtime_error(message), _code(code) {}
    int code() const { return _code; }

private:
    int _code;
};

// A value bound to a statement parameter.
using SqlValue = std::variant<std::monostate, qint64, QString, QByteArray>;

// One prepared statement, kept for reuse (the item store caches them per SQL
// text). Values are only ever bound, never spliced into the SQL text.
class SqlStatement {
public:
    SqlStatement(sqlite3 *db, const QString &sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    // Parameters count from 1.
    void bindNull(int index);
    void bindInt64(int index, qint64 value);
    void bindText(int index, const QString &value);
    void bindUtf8(int index, const QByteArray &value);
    void bindBlob(int index, const void *data, int bytes);
    void bind(int index, const SqlValue &value);

    // Runs one step: true when a row is ready. Throws DatabaseError.
    bool step();
    // Runs a statement that returns no rows, then resets it.
    void exec();
    // Ready for a new run: rewinds and clears bindings.
    void reset();

    // Columns count from 0.
    bool isNull(int column) const;
    qint64 int64(int column) const;
    QString text(int column) const;
    QByteArray utf8(int column) const;
    // The column's UTF-8 bytes, valid until the next step or reset.
    QByteArrayView utf8View(int column) const;
    const void *blob(int column, int *bytes) const;

    bool inUse() const { return _inUse; }
    void setInUse(bool inUse) { _inUse = inUse; }
    sqlite3_stmt *handle() const { return _stmt; }

private:
    [[noreturn]] void fail(int code) const;

    sqlite3 *_db;
    sqlite3_stmt *_stmt = nullptr;
    bool _inUse = false;
};

// One open SQLite connection. Every statement goes through prepare + bind:
// values are always bound parameters, never pasted into SQL text. Rows come
// back as ordered JSON objects with the columns in their SELECT order
// (integer, real, text, null; blobs as text of their bytes).
class SqliteDatabase {
public:
    using Json = nlohmann::ordered_json;

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;
    SqliteDatabase(SqliteDatabase &&other) noexcept;
    SqliteDatabase &operator=(SqliteDatabase &&other) noexcept;

    // How the connection is used: by several threads (SQLite serialises
    // the calls), or by one thread at a time (no locking inside SQLite).
    enum class Threading { serialized, singleThread };

    // Opens (creating when missing) the file and reads it once, so a file
    // that is not a database fails here; a locked file is waited for up to
    // busyTimeoutMs. Throws DatabaseError.
    static SqliteDatabase open(const QString &path, Threading threading = Threading::serialized,
                               int busyTimeoutMs = 2000);

    bool isOpen() const { return _db != nullptr; }
    void close();
    // The raw connection, for prepared statements (SqlStatement).
    sqlite3 *handle() const { return _db; }

    // Runs one statement with its bound arguments; returns the changed row count.
    int execute(const std::string &sql, const Json &args = Json::array());
    // Runs one statement and returns its rows.
    std::vector<Json> select(const std::string &sql, const Json &args = Json::array());
    // Runs several statements without arguments (schema scripts).
    void executeScript(const std::string &sql);
    long long lastInsertRowId() const;
    // Rows changed by the last statement.
    int changes() const;
    // Rolls back the open transaction, if any; never throws.
    void rollbackQuietly();
    // Folds the write-ahead log into the main file and empties it.
    void checkpoint();

    // PRAGMA user_version: the schema version the file was written with.
    int userVersion();
    void setUserVersion(int version);

    // Runs fn inside BEGIN IMMEDIATE / COMMIT; any exception rolls back and
    // is rethrown. Nested calls join the outer transaction.
    template <typename Fn> auto transaction(Fn &&fn) -> decltype(fn()) {
        const bool outer = _transactionDepth == 0;
        if (outer)
            executeScript("BEGIN IMMEDIATE");
        ++_transactionDepth;
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                --_transactionDepth;
                if (outer)
                    executeScript("COMMIT");
            } else {
                auto result = fn();
                --_transactionDepth;
                if (outer)
                    executeScript("COMMIT");
                return result;
            }
        } catch (...) {
            --_transactionDepth;
            if (outer)
                rollbackQuietly();
            throw;
        }
    }

    // A valid SQL identifier for a table, column or index name built from
    // code: letters, digits and "_", not starting with a digit; quoted for
    // SQL. Throws DatabaseError for anything else.
    static std::string quoteIdentifier(const QString &name);
    static QString quotedName(const QString &name);

private:
    explicit SqliteDatabase(sqlite3 *db) : _db(db) {}
    sqlite3_stmt *prepare(const std::string &sql, const Json &args);
    [[noreturn]] void fail(const std::string &what, int code) const;

    sqlite3 *_db = nullptr;
    int _transactionDepth = 0;
};
