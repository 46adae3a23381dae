#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <stdexcept>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

// A failure of the object store: the file cannot be opened as a store, the
// schema does not match, or SQLite reported an error.
class ObjectStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value bound to a statement parameter.
using SqlValue = std::variant<std::monostate, qint64, QString, QByteArray>;

// One prepared SQLite statement. Values are only ever bound, never spliced
// into the SQL text.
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

    // Runs one step: true when a row is ready. Throws ObjectStoreError.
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

// Runs SQL without parameters (schema statements, pragmas). Throws.
void execSql(sqlite3 *db, const QString &sql);
// Double-quoted SQL identifier.
QString quoteIdentifier(const QString &name);
