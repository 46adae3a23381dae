/*
 * Wraps one prepared SQLite statement, from preparing it to finalizing it. A run binds parameters,
 * calls step until it returns false while reading columns after each true, then calls reset before
 * the next binding. SQLite error codes from preparing, binding and stepping become
 * ObjectStoreError. The connection is borrowed and must outlive the statement.
 */
#include "sql_statement.h"

#include <sqlite3.h>

SqlStatement::SqlStatement(sqlite3 *db, const QString &sql) : _db(db) {
    const QByteArray text = sql.toUtf8();
    // The length is in UTF-8 bytes, not QString characters. The persistent flag tells SQLite that
    // the statement will be kept and reused.
    const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &_stmt, nullptr);
    if (rc != SQLITE_OK) {
        _stmt = nullptr;
        throw ObjectStoreError(std::string("cannot prepare statement: ") + sqlite3_errmsg(db));
    }
}

SqlStatement::~SqlStatement() { sqlite3_finalize(_stmt); }

void SqlStatement::fail(int code) const {
    // The message is the connection's latest error, so call this before other work on the
    // connection replaces it.
    throw ObjectStoreError(std::string("store error ") + std::to_string(code) + ": " + sqlite3_errmsg(_db));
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
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; bindText passes a temporary that is
    // gone before the statement runs.
    if (int rc = sqlite3_bind_text(_stmt, index, data, int(value.size()), SQLITE_TRANSIENT); rc != SQLITE_OK)
        fail(rc);
}

void SqlStatement::bindBlob(int index, const void *data, int bytes) {
    static const char empty = 0;
    if (int rc = sqlite3_bind_blob(_stmt, index, data ? data : &empty, bytes, SQLITE_TRANSIENT); rc != SQLITE_OK)
        fail(rc);
}

// Just the monostate alternative becomes NULL; a null QString is bound as empty text.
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
    // Rewinding first leaves the statement ready for another run; SQLite keeps the error message
    // through the reset.
    sqlite3_reset(_stmt);
    fail(rc);
}

void SqlStatement::exec() {
    step();
    reset();
}

void SqlStatement::reset() {
    sqlite3_reset(_stmt);
    // Resetting alone keeps the old values bound. After clearing, a parameter not bound again is
    // NULL.
    sqlite3_clear_bindings(_stmt);
}

// Ask this before reading the column as another type, since SQLite leaves the type undefined after
// a conversion.
bool SqlStatement::isNull(int column) const { return sqlite3_column_type(_stmt, column) == SQLITE_NULL; }

qint64 SqlStatement::int64(int column) const { return sqlite3_column_int64(_stmt, column); }

QString SqlStatement::text(int column) const {
    // The text must be fetched before its length: the call may convert the value to UTF-8, and the
    // byte count has to describe that form.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(_stmt, column));
    const int bytes = sqlite3_column_bytes(_stmt, column);
    // NULL and empty text both give a null QString here; utf8 and isNull can tell them apart.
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

const void *SqlStatement::blob(int column, int *bytes) const {
    // SQLite returns a null pointer for a zero-length blob too, so null data does not prove a NULL
    // column.
    const void *data = sqlite3_column_blob(_stmt, column);
    *bytes = sqlite3_column_bytes(_stmt, column);
    return data;
}

// The text may hold several statements separated by semicolons; they run in order up to the first
// failure.
void execSql(sqlite3 *db, const QString &sql) {
    char *message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db);
        // SQLite allocated the message, so it is copied into text and freed before the throw.
        sqlite3_free(message);
        throw ObjectStoreError("store error: " + text);
    }
}

QString quoteIdentifier(const QString &name) {
    QString quoted = name;
    // Doubling is how SQL escapes a quote inside an identifier: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
