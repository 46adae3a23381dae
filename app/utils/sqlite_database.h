#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A failed SQLite call: the statement's error text and the SQLite result code.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const std::string &message, int code = 1) : std::runtime_error(message), _code(code) {}
    int code() const { return _code; }

private:
    int _code;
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

    // Opens (creating when missing) the file; throws DatabaseError.
    static SqliteDatabase open(const QString &path);

    bool isOpen() const { return _db != nullptr; }
    void close();

    // Runs one statement with its bound arguments; returns the changed row count.
    int execute(const std::string &sql, const Json &args = Json::array());
    // Runs one statement and returns its rows.
    std::vector<Json> select(const std::string &sql, const Json &args = Json::array());
    // Runs several statements without arguments (schema scripts).
    void executeScript(const std::string &sql);
    long long lastInsertRowId() const;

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

    // A valid SQL identifier for a table or column name built from code:
    // letters, digits and "_", not starting with a digit; quoted for SQL.
    // Throws DatabaseError for anything else.
    static std::string quoteIdentifier(const QString &name);

private:
    explicit SqliteDatabase(sqlite3 *db) : _db(db) {}
    sqlite3_stmt *prepare(const std::string &sql, const Json &args);
    [[noreturn]] void fail(const std::string &what, int code) const;
    void rollbackQuietly();

    sqlite3 *_db = nullptr;
    int _transactionDepth = 0;
};
