/*
 * Opens the settings database, creates or upgrades its schema, and offers small SQL helpers,
 * default settings and a gzip text coding. initDatabase() runs the opening on a worker thread,
 * retries it with pauses, and hands the connection to one shared state object that the other
 * database methods use. worker() adds a second connection that belongs to the worker thread alone.
 * The file must be open before openDatabase() or worker() is called, and close() stops the worker
 * before it closes the main connection. The gzip functions share none of this state.
 */
#include "database_helper.h"
#include "gzip_text.h"
#include "private_files.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QStringDecoder>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <sqlite3.h>
#include <zlib.h>

#include "app_host.h"
#include "clock.h"
#include "core_log.h"

namespace {

// One instance serves the whole process, through state(). It has no lock: the jobs given to the
// worker here work on their own connection or return a result, and never touch these fields.
struct HelperState {
    SqliteDatabase database;
    DatabaseWorker *worker = nullptr;
    // Shared with the jobs posted to the worker, so the connection object outlives a reset() here
    // until the last job is gone.
    std::shared_ptr<DatabaseHelper::WorkerConnection> workerConnection;
    bool closeAtExitRegistered = false;
    bool initialized = false;
    QString lastOpenError;
    bool lastOpenDamaged = false;
    QByteArray transparentImage;
};

HelperState &state() {
    static HelperState s;
    return s;
}

// Pauses between open attempts; one more attempt than pauses.
constexpr qint64 kOpenRetryPausesMs[] = {100, 200, 400, 800};

QString documentsPath() {
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        path = QDir::home().filePath(QStringLiteral("Documents"));
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The finish time of an older focus record: the "time" of the last entry of
// the "focusProcess" list in its data (a list, or the JSON text of one).
std::optional<long long> finishTimeFromRecordData(const DatabaseHelper::Json &dataField) {
    if (!dataField.is_string())
        return std::nullopt;
    // With exceptions switched off, text that is not JSON gives a discarded value, which fails the
    // is_object() test and so counts as no finish time.
    const auto data = DatabaseHelper::Json::parse(dataField.get<std::string>(), nullptr, false);
    if (!data.is_object() || !data.contains("focusProcess"))
        return std::nullopt;
    DatabaseHelper::Json process = data["focusProcess"];
    if (process.is_string())
        process = DatabaseHelper::Json::parse(process.get<std::string>(), nullptr, false);
    if (!process.is_array() || process.empty() || !process.back().is_object())
        return std::nullopt;
    // A missing "time" comes back as null, which passes none of the number tests below and gives
    // nullopt. A fraction is cut off: 12.9 becomes 12.
    const auto &time = process.back()["time"];
    if (time.is_number_integer() || time.is_number_unsigned())
        return time.get<long long>();
    if (time.is_number_float())
        return static_cast<long long>(time.get<double>());
    return std::nullopt;
}

bool hasColumn(SqliteDatabase &db, const char *table, const char *column) {
    for (const auto &row : db.select("SELECT name FROM pragma_table_info(?)", {table}))
        if (row["name"] == column)
            return true;
    return false;
}

void createSchema(SqliteDatabase &db) {
    for (const char *statement : DatabaseHelper::createStatements())
        db.executeScript(statement);
}

// Brings an older file up to date in steps, guarded by the version that lacked them. Version 1
// runs them all; version 3 skips the first two and goes straight to clearing finishtime and adding
// the Diary columns.
void upgradeSchema(SqliteDatabase &db, int oldVersion) {
    if (oldVersion < 2)
        db.executeScript("ALTER TABLE ActionTemplate ADD COLUMN display TEXT");
    if (oldVersion < 3)
        db.executeScript("ALTER TABLE ActionRecord ADD COLUMN finishtime integer");
    // Must come before the loop at the end: that loop writes the finish times it finds, and
    // clearing afterwards would wipe them.
    if (oldVersion < 4)
        db.execute("UPDATE ActionRecord SET finishtime = ?", {""});
    // Every upgrade adds these Diary columns. A file that already has one
    // (written by a build that added it earlier) keeps it: adding it again
    // would fail the whole open.
    for (const char *column : {"position integer", "type TEXT", "data TEXT", "title TEXT"}) {
        const std::string definition = column;
        const std::string name = definition.substr(0, definition.find(' '));
        if (!hasColumn(db, "Diary", name.c_str()))
            db.executeScript("ALTER TABLE Diary ADD COLUMN " + definition);
    }
    if (oldVersion < 3) {
        // Older records get their finish time from their own data. A record without a readable one
        // keeps the empty value set above.
        for (const auto &row : db.select("SELECT id, data FROM ActionRecord")) {
            if (const auto finish = finishTimeFromRecordData(row["data"]))
                db.execute("UPDATE ActionRecord SET finishtime = ? WHERE id=?", {*finish, row["id"]});
        }
    }
}

// Gives the tables their rows in TableSync. INSERT OR IGNORE leaves rows that are already there,
// and their versions, untouched, so this can run at every open. A failure is logged and does not
// fail the open.
void seedTableSync(SqliteDatabase &db) {
    try {
        db.transaction([&db] {
            for (const auto &row : db.select("select name from sqlite_master where type='table' order by name;")) {
                const std::string name = row["name"].get<std::string>();
                if (name == "TableSync" || name == "sqlite_sequence" || name == "Config")
                    continue;
                db.execute("INSERT OR IGNORE INTO TableSync(table_name,version) VALUES(?, '0')", {name});
            }
        });
    } catch (const std::exception &e) {
        qCWarning(lcCore).noquote() << "TableSync seeding failed:" << e.what();
    }
}

bool isDamage(int code) {
    // Extended SQLite codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and
    // 267 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A file that opens is checked before it is used: SQLite's quick check of
// its pages and indexes, and the tables that an existing file must have.
void checkIntact(SqliteDatabase &db) {
    // A sound file answers with the single row "ok"; otherwise the rows describe problems, and the
    // first goes into the error text. No row at all counts as damage too.
    const std::vector<SqliteDatabase::Json> rows = db.select("PRAGMA quick_check");
    std::string verdict = "no answer";
    if (!rows.empty() && !rows.front().empty() && rows.front().begin()->is_string())
        verdict = rows.front().begin()->get<std::string>();
    if (verdict != "ok")
        throw DatabaseError("the file is damaged (" + verdict + ")", SQLITE_CORRUPT);
    // Version 0 means the schema has not been written yet, so the required tables cannot be
    // expected.
    if (db.userVersion() == 0)
        return;
    for (const char *table : {"Config", "ActionRecord"}) {
        if (db.select("SELECT name FROM sqlite_master WHERE type='table' AND name=?", {table}).empty())
            throw DatabaseError(std::string("the file is damaged (the table ") + table + " is missing)", SQLITE_CORRUPT);
    }
}

// One open, on the worker thread: the file, its schema and version, and the
// TableSync rows. Returns the open connection for the UI thread (serialized
// mode, so it may change threads).
SqliteDatabase openOnce() {
    const QString path = DatabaseHelper::getDatabasePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw DatabaseError("cannot create the folder " + folder.toStdString());
    // The user's alone: 0600 in a 0700 folder, older files included.
    PrivateFiles::makeFolderPrivate(folder);
    PrivateFiles::makeDatabasePrivate(path);
    SqliteDatabase db = SqliteDatabase::open(path);
    // Checked before the transaction below, so a damaged file is refused before the schema code
    // writes to it.
    checkIntact(db);
    db.transaction([&db] {
        // The version number is set in the same transaction as the schema, so the two are
        // committed together. A file with a higher version than schemaVersion is neither upgraded
        // nor given a lower number.
        const int version = db.userVersion();
        if (version == 0)
            createSchema(db);
        else if (version < DatabaseHelper::schemaVersion)
            upgradeSchema(db, version);
        if (version < DatabaseHelper::schemaVersion)
            db.setUserVersion(DatabaseHelper::schemaVersion);
    });
    seedTableSync(db);
    return db;
}

// The worker's thread, started by the first open; its connection is opened
// by worker() once the file is open.
DatabaseWorker &workerThread() {
    HelperState &s = state();
    if (!s.worker) {
        s.worker = new DatabaseWorker(QStringLiteral("settings database"));
        // Writes still queued when the application ends reach the file.
        if (!s.closeAtExitRegistered) {
            s.closeAtExitRegistered = true;
            qAddPostRoutine([] { DatabaseHelper::close(); });
        }
    }
    return *s.worker;
}

void loadTransparentImage() {
    QFile file(QDir(AppHost::assetsDir()).filePath(QStringLiteral("image/transparent.webp")));
    if (file.open(QIODevice::ReadOnly))
        state().transparentImage = file.readAll();
    else
        qCWarning(lcCore).noquote() << "placeholder image missing:" << file.fileName();
}

QByteArray gzipCompress(const QByteArray &input) {
    z_stream zs{};
    // windowBits 15 + 16: a gzip wrapper (RFC 1952) around raw deflate.
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: deflateInit failed");
    QByteArray out;
    // deflateBound() gives an upper limit for the packed size, so one deflate() call with Z_FINISH
    // has room for everything. Any result but Z_STREAM_END therefore means failure.
    out.resize(qsizetype(deflateBound(&zs, uLong(input.size())) + 32));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    zs.avail_in = uInt(input.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    const auto written = qsizetype(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("gzip: deflate failed");
    out.truncate(written);
    return out;
}

// Inflates one gzip member of `input` into `out` (of `outSize` bytes), or,
// with `out` null, into a scratch buffer that is thrown away; the size of
// the content. With `maxBytes` >= 0, GzipTooLarge as soon as the content
// passes it.
qint64 gzipInflate(const QByteArray &input, qint64 maxBytes, char *out, qint64 outSize) {
    // zlib counts its input in 32 bits, so a larger size would be cut off when it is stored in
    // avail_in.
    if (quint64(input.size()) > std::numeric_limits<uInt>::max())
        throw std::runtime_error("gzip: the data is too large to read");
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) // gzip only
        throw std::runtime_error("gzip: inflateInit failed");
    // The loop below leaves by exception in several places; the guard frees zlib's state on each
    // of those ways out.
    const auto end = qScopeGuard([&zs] { inflateEnd(&zs); });
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    zs.avail_in = uInt(input.size());
    constexpr qint64 kScratch = 256 * 1024;
    constexpr qint64 kStep = 1LL << 30; // avail_out is 32 bits
    std::unique_ptr<char[]> scratch(out ? nullptr : new char[kScratch]);
    char spare = 0; // once `out` is full: where a byte too many would go
    qint64 total = 0;
    int rc = Z_OK;
    // Each round offers inflate() some output room and counts what it used. The loop ends with the
    // first gzip member; bytes after it are not looked at.
    while (rc != Z_STREAM_END) {
        qint64 room = kScratch;
        if (!out) {
            zs.next_out = reinterpret_cast<Bytef *>(scratch.get());
        } else if (total < outSize) {
            room = std::min(outSize - total, kStep);
            zs.next_out = reinterpret_cast<Bytef *>(out + total);
        } else {
            // Full: the member's trailer may still be unread.
            room = 1;
            // A buffer of exactly the right size can be full before zlib has read the checksum at
            // the end. The one spare byte lets it go on: for 5 bytes of content total stays 5,
            // while a sixth byte would make it 6 and trip the maxBytes test in the second pass.
            zs.next_out = reinterpret_cast<Bytef *>(&spare);
        }
        zs.avail_out = uInt(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        // Z_BUF_ERROR lands here too, which is how empty input is refused: inflate() can make no
        // progress with it.
        if (rc != Z_OK && rc != Z_STREAM_END)
            throw std::runtime_error("gzip: the data is not valid gzip");
        total += room - qint64(zs.avail_out);
        // Tested after every round, so the measuring pass goes at most one scratch buffer, 256
        // KiB, beyond the cap before it stops.
        if (maxBytes >= 0 && total > maxBytes)
            throw GzipTooLarge("gzip: the content is larger than " + std::to_string(maxBytes) + " bytes");
        // All input is used and output room is left, yet the end was not reached: the data is cut
        // short. With no room left zlib may still hold output, so the loop goes on.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)
            throw std::runtime_error("gzip: the data ends early");
    }
    return total;
}

// The content of one gzip member; with `maxBytes` >= 0, GzipTooLarge as
// soon as it would grow past that. The content is inflated twice: once to
// learn its size (and that it is whole and within the cap) without keeping
// it, then into a buffer of exactly that size. A growing buffer copied
// itself again and again (seconds of copying for 128 MiB) and held up to
// twice the content; a bomb past the cap now costs no memory at all.
QByteArray gzipDecompress(const QByteArray &input, qint64 maxBytes = -1) {
    const qint64 size = gzipInflate(input, maxBytes, nullptr, 0);
    if (size > std::numeric_limits<qsizetype>::max() / 2)
        throw std::runtime_error("gzip: the content is too large to hold");
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    // The first pass's size serves as the cap here. Content of 0 bytes needs no second pass, as
    // the first has already read it to the end.
    if (size > 0 && gzipInflate(input, size, out.data(), size) != size)
        throw std::runtime_error("gzip: the content changed between two reads");
    return out;
}

} // namespace

QCoro::Task<bool> DatabaseHelper::initDatabase() {
    if (state().initialized)
        co_return true;
    // Four pauses make five attempts, with 100 + 200 + 400 + 800 = 1500 ms of pauses at the most.
    const int attempts = int(std::size(kOpenRetryPausesMs)) + 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        try {
            // The file is opened, checked and (on a first start) given its
            // schema on the worker's thread; the UI thread goes on meanwhile.
            auto open = [] { return openOnce(); };
            SqliteDatabase db = co_await workerThread().run(open);
            state().database = std::move(db);
            state().initialized = true;
            state().lastOpenError.clear();
            state().lastOpenDamaged = false;
            break;
        } catch (const DatabaseError &e) {
            state().database.close();
            state().lastOpenError = QString::fromStdString(e.what());
            state().lastOpenDamaged = isDamage(e.code());
            qCWarning(lcCore).noquote() << "opening the settings database failed (attempt" << attempt + 1 << "of"
                                 << attempts << "):" << state().lastOpenError;
        } catch (const std::exception &e) {
            state().database.close();
            state().lastOpenError = QString::fromStdString(e.what());
            state().lastOpenDamaged = false;
            qCWarning(lcCore).noquote() << "opening the settings database failed (attempt" << attempt + 1 << "of"
                                 << attempts << "):" << state().lastOpenError;
        }
        // A damaged file stays damaged: trying again cannot help.
        if (state().lastOpenDamaged)
            break;
        // The last attempt is followed by no pause. The wait stands outside the handlers because
        // C++ does not allow co_await in a catch block.
        if (attempt + 1 < attempts)
            co_await Clock::sleep(kOpenRetryPausesMs[attempt]);
    }
    loadTransparentImage();
    co_return state().initialized;
}

bool DatabaseHelper::isInitialized() { return state().initialized; }

QString DatabaseHelper::lastOpenError() { return state().lastOpenError; }

bool DatabaseHelper::lastOpenDamaged() { return state().lastOpenDamaged; }

// Decides whether a failed read is put down to the file's content. Memory shortage, locks, and
// disk or permission trouble say nothing about the content and give false; any other error, one
// without an SQLite code included, gives true.
bool DatabaseHelper::readErrorMeansDamage(const std::exception &error) {
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return false;
    const auto *database = dynamic_cast<const DatabaseError *>(&error);
    if (!database)
        return true;
    switch (database->code() & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:
        return false;
    default:
        return true;
    }
}

QString DatabaseHelper::setDamagedFileAside(QString *error) {
    // Both connections must be closed before the rename: an open SQLite connection would go on
    // using the moved file, and Windows may refuse the rename. Even when the rename fails, the
    // database stays closed until initDatabase() runs again.
    close();
    const QString aside = setFileAside(getDatabasePath(), error);
    if (aside.isEmpty())
        return {};
    state().lastOpenError.clear();
    state().lastOpenDamaged = false;
    return aside;
}

QString DatabaseHelper::setFileAside(const QString &path, QString *error) {
    QString aside = path + QStringLiteral(".damaged-") +
                    Clock::instance()->now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // A file set aside earlier in the same second keeps its name.
    const QString stamped = aside;
    // The second file of the same second ends in -2, the next in -3, up to -999. Should all be
    // taken, the exists test below refuses the rename.
    for (int n = 2; QFileInfo::exists(aside) && n < 1000; ++n)
        aside = stamped + QLatin1Char('-') + QString::number(n);
    // SQLite's side files go with it, under the names SQLite pairs with it.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        // The empty suffix comes first, so the database file itself is moved before its side
        // files. Files that do not exist are skipped.
        if (!QFileInfo::exists(path + suffix))
            continue;
        if (QFileInfo::exists(aside + suffix) || !QFile::rename(path + suffix, aside + suffix)) {
            if (error)
                *error = QStringLiteral("cannot rename %1 to %2").arg(path + suffix, aside + suffix);
            return {};
        }
    }
    return aside;
}

QString DatabaseHelper::getDatabasePath() {
    return documentsPath() + QDir::separator() + QStringLiteral("database") + QDir::separator() +
           QStringLiteral("tarvo.db");
}

QString DatabaseHelper::getFocusLayoutPath() { return documentsPath() + QStringLiteral("/Tarvo/focus_layout/"); }

QString DatabaseHelper::getCachePath() { return documentsPath() + QStringLiteral("/Tarvo/cache/"); }

// The reference is to the shared state object: after close() it names a closed connection, so
// callers do better to ask again than to keep it.
SqliteDatabase &DatabaseHelper::openDatabase() {
    if (!state().database.isOpen())
        throw DatabaseError("the settings database is not open");
    return state().database;
}

void DatabaseHelper::close() {
    // The worker goes first, so the writes still queued on it are finished before the main
    // connection closes.
    stopWorker();
    state().database.close();
    state().initialized = false;
}

// The connection pointer must not be null. What it receives may not be open yet, as the opening is
// itself a queued job; work posted afterwards runs behind it and has to look at openError first.
DatabaseWorker &DatabaseHelper::worker(std::shared_ptr<WorkerConnection> *connection) {
    HelperState &s = state();
    if (!s.initialized || !s.database.isOpen())
        throw DatabaseError("the settings database is not open");
    DatabaseWorker &thread = workerThread();
    if (!s.workerConnection) {
        s.workerConnection = std::make_shared<WorkerConnection>();
        // The connection is opened on the worker thread and used only there.
        thread.post([connection = s.workerConnection, path = getDatabasePath()] {
            try {
                connection->db = SqliteDatabase::open(path, SqliteDatabase::Threading::singleThread);
            } catch (const std::exception &e) {
                connection->openError = e.what();
            }
        });
    }
    *connection = s.workerConnection;
    return thread;
}

void DatabaseHelper::stopWorker() {
    HelperState &s = state();
    if (!s.worker)
        return;
    // The connection is closed on its own thread, after the queued jobs.
    if (s.workerConnection)
        s.worker->post([connection = s.workerConnection] { connection->db.close(); });
    s.worker->stop();
    delete s.worker;
    s.worker = nullptr;
    // Without this the next worker() call would hand out the closed connection instead of opening
    // a new one.
    s.workerConnection.reset();
}

// The table name is quoted as an identifier, but the condition goes into the SQL as written:
// values belong in whereArgs, one for each ? in it.
std::vector<DatabaseHelper::Row> DatabaseHelper::query(SqliteDatabase &db, const QString &table, const QString &where,
                                                       const Json &whereArgs) {
    std::string sql = "SELECT * FROM " + SqliteDatabase::quoteIdentifier(table);
    if (!where.isEmpty())
        sql += " WHERE " + where.toStdString();
    return db.select(sql, whereArgs);
}

long long DatabaseHelper::insert(SqliteDatabase &db, const QString &table, const Json &values) {
    if (!values.is_object() || values.empty())
        throw DatabaseError("insert needs a map of column values");
    std::string columns, marks;
    Json args = Json::array();
    // Columns, marks and values grow together, so they stay in step: a map with name and position
    // gives two columns, two marks and two arguments in that order.
    for (const auto &[column, value] : values.items()) {
        if (!columns.empty()) {
            columns += ",";
            marks += ",";
        }
        columns += SqliteDatabase::quoteIdentifier(QString::fromStdString(column));
        marks += "?";
        args.push_back(value);
    }
    db.execute("INSERT INTO " + SqliteDatabase::quoteIdentifier(table) + " (" + columns + ") VALUES (" + marks + ")",
               args);
    return db.lastInsertRowId();
}

int DatabaseHelper::update(SqliteDatabase &db, const QString &table, const Json &values, const QString &where,
                           const Json &whereArgs) {
    if (!values.is_object() || values.empty())
        throw DatabaseError("update needs a map of column values");
    std::string assignments;
    Json args = Json::array();
    for (const auto &[column, value] : values.items()) {
        if (!assignments.empty())
            assignments += ",";
        assignments += SqliteDatabase::quoteIdentifier(QString::fromStdString(column)) + " = ?";
        args.push_back(value);
    }
    std::string sql = "UPDATE " + SqliteDatabase::quoteIdentifier(table) + " SET " + assignments;
    if (!where.isEmpty())
        sql += " WHERE " + where.toStdString();
    // The ? marks of SET come before those of WHERE in the statement, so the condition's values go
    // last: two columns and "id = ?" give three arguments, the id as the third.
    for (const Json &arg : whereArgs)
        args.push_back(arg);
    return db.execute(sql, args);
}

int DatabaseHelper::remove(SqliteDatabase &db, const QString &table, const QString &where, const Json &whereArgs) {
    std::string sql = "DELETE FROM " + SqliteDatabase::quoteIdentifier(table);
    // An empty condition deletes every row of the table; update() likewise changes them all.
    if (!where.isEmpty())
        sql += " WHERE " + where.toStdString();
    return db.execute(sql, whereArgs);
}

// These statements have no IF NOT EXISTS, so they fail on a table that is already there;
// createSchema() is called only for a file of version 0.
const std::vector<const char *> &DatabaseHelper::createStatements() {
    static const std::vector<const char *> statements = {
        R"(CREATE TABLE "Action" ("id" integer NOT NULL PRIMARY KEY AUTOINCREMENT,"position" integer,"sceneid" text,"name" TEXT,"info" TEXT,"style" TEXT,"data" TEXT,"actionname" TEXT,"createtime" integer);)",
        R"(CREATE TABLE "ActionRecord" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,"name" TEXT,"sceneid" INTEGER,"actionname" TEXT,"actionid" INTEGER,"data" TEXT,"createtime" integer,"finishtime" integer);)",
        R"(CREATE TABLE "Diary" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,"content" TEXT,"createtime" integer);)",
        R"(CREATE TABLE "Event" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,"position" integer,"type" integer,"name" TEXT,"state" TEXT,"data" TEXT,"createtime" integer);)",
        R"(CREATE TABLE "SceneData" ("id" INTEGER NOT NULL,"sceneid" text,"app" TEXT,"createtime" integer,PRIMARY KEY ("id"));)",
        R"(CREATE TABLE "ActionTemplate" ("id" INTEGER NOT NULL,"sceneid" integer,"name" TEXT,"display" TEXT,"info" TEXT,"style" TEXT,"data" TEXT,"createtime" integer,PRIMARY KEY ("id"));)",
        R"(CREATE TABLE "Config" ("id" INTEGER NOT NULL,"key" TEXT,"value" TEXT,PRIMARY KEY ("id"));)",
        R"(CREATE TABLE "EventList" ("id" INTEGER NOT NULL,"position" integer,"name" TEXT,"data" TEXT,"createtime" integer,PRIMARY KEY ("id"));)",
        R"(CREATE TABLE "TableSync" ("table_name" TEXT,"version" integer DEFAULT 0,PRIMARY KEY ("table_name"));)",
        R"(CREATE TABLE "CloudTable" ("id" integer,"data" TEXT,"version" integer,PRIMARY KEY ("id"));)",
    };
    return statements;
}

// All values are text, numbers, switches and JSON included, so whoever reads a setting converts
// it. The look-ups below walk the list from the start, so of two equal keys the first would win.
const std::vector<std::pair<QString, QString>> &DatabaseHelper::defaultConfig() {
    static const std::vector<std::pair<QString, QString>> defaults = {
        {"darkMode", "system"},
        {"workVibrate", "true"},
        {"restVibrate", "true"},
        {"finishVibrate", "true"},
        {"focusNotificationSound", R"({"type":"system"})"},
        {"restNotificationSound", R"({"type":"system"})"},
        {"finishNotificationSound", R"({"type":"system"})"},
        {"autoMoveOnRestPeriod", "true"},
        {"autoMoveOnFocusPeriod", "true"},
        {"saveRecordLessThanAMinute", "false"},
        {"24HourSystem", "true"},
        {"isAutoDND", "false"},
        {"focusCardFontIndex", "0"},
        {"username", ""},
        {"token", ""},
        {"doNotShowConfirmExitFocusDialog", "false"},
        {"strictMode", "false"},
        {"strictModeWhiteList", ""},
        {"current_action_record", ""},
        {"skip_last_rest", "true"},
        {"showFocusPause", "true"},
        {"showFocusUpperRightWidgetTodayRemainTime", "true"},
        {"showFocusUpperRightWidgetTodayRemainTimeAlways", "false"},
        {"hideSignInCard", "false"},
        {"textScaleFactor", "1.0"},
        {"useSystemFont", "false"},
        {"settingFocusBackgroundAlpha", "0"},
        {"settingFocusListColumnSingle", "false"},
        {"focusCardTint", "2"},
        {"recentQuickFocus", "[]"},
        {"focusTheme", "zzz66d35-8048-46c8-8627-ac8d89a80ce9"},
        {"removeTextAfterSuggestion", "true"},
        {"useCurrentTimelapseForNewBoxData", "true"},
        {"autoAODMode", "true"},
        {"lastUpdateDialogVersion", "0"},
        {"fixedThemeColor", ""},
        {"flipIntoFocus", "false"},
        {"flipIntoFocusVibration", "true"},
        {"flipIntoFocusZData", "-10"},
        {"showFocusFinishNotification", "true"},
        {"showWorkStartNotification", "true"},
        {"showRestStartNotification", "true"},
        {"showLunar", "true"},
        {"showCalendarLoop", "true"},
        {"onlineConfigVersion", "{}"},
        {"onlineConfigs", "{}"},
        {"useRandomTodoColor", "false"},
        {"useRandomRecordColor", "false"},
        {"enableCloudSync", "false"},
        {"showV4WelcomePage", "false"},
        {"acceptAgreement", "false"},
        {"overrideHomePageBackgroundColor", "false"},
        {"hasImportV3", "false"},
        {"isFirstSync", "true"},
        {"qvkInstalledVersion", "0"},
        {"enhanceFocusStatusBackgroundMusic", "false"},
        {"isAutoKeepScreenOn", "false"},
        {"calendarViewMode", "lite"},
        {"calendarEventViewShowType", "todo,todoRepeat,focusRecord,countdown"},
        {"hideSchedule", "false"},
        {"lastCheckInTime", "0"},
        {"hasFocusAssistantIntroCardDisplayed", "false"},
        {"countdownShowDone", "false"},
        {"focusDaySplitHour", "0"},
        {"monthViewMode", "calendar"},
        {"weekViewMode", "calendar"},
        {"alwaysShowSideBar", "false"},
        {"scenePageUseTwoColumnLayout", "false"},
        {"eventDayAndWeekHeightPerMinute", "1.0"},
        {"boldMoreUI", "false"},
        {"statisticAllRecordCardShowType", "0"},
        {"forceUseCloudSync", "false"},
        {"statisticClassifiedMode", "name and color"},
        {"rangeFocusTimeIsBarView", "false"},
        {"accountCardOnlyAvatar", "false"},
        {"todayFocusTimeIsShowTotal", "false"},
        {"deleteFocusModeWithoutArchive", "false"},
        {"autoDeleteTodoAfterFinishNextDay", "false"},
        {"locale", ""},
        {"todoMiniCard", "false"},
        {"lastHomeOpenPage", "scene"},
        {"devRecentProjectList", "[]"},
        {"rangeActionDistributionShowLegend", "true"},
        {"scheduleLiteViewCardIndex", "0"},
        {"useSmallerFocusFloatingWindow", "false"},
        {"autoBackupToCloudWeekly", "true"},
        {"autoBackupToCloudWeeklyLastTime", "0"},
        {"lastAppVersion", "0"},
        {"backupToCloudReminderLastTime", "0"},
        {"hasShownPermissionRequestCard", "false"},
        {"iosFocusToHealth", "false"},
        {"scheduleLiteViewCardShow", "true"},
    };
    return defaults;
}

// Needed beside defaultValue(), which gives an empty text both for an unknown key and for a key
// whose default is empty.
bool DatabaseHelper::hasDefault(const QString &key) {
    for (const auto &entry : defaultConfig())
        if (entry.first == key)
            return true;
    return false;
}

QString DatabaseHelper::defaultValue(const QString &key) {
    for (const auto &entry : defaultConfig())
        if (entry.first == key)
            return entry.second;
    return {};
}

const QByteArray &DatabaseHelper::transparentImageData() { return state().transparentImage; }

QString DatabaseHelper::gzipEncode(const QString &text) {
    const QByteArray packed = gzipCompress(text.toUtf8());
    // The = padding is kept, and decoding relies on it: gzipTextBytes() wants a length that is a
    // multiple of four. 20 packed bytes give 28 characters.
    return QString::fromLatin1(packed.toBase64(QByteArray::Base64UrlEncoding));
}

namespace {

// The gzip bytes that gzip text carries.
QByteArray gzipTextBytes(const QString &value) {
    const QByteArray ascii = value.toLatin1();
    if (ascii.size() % 4 != 0)
        throw std::runtime_error("gzip text: base64 length is not a multiple of four");
    // The URL-safe alphabet and the standard one are both accepted.
    QByteArray normal = ascii;
    normal.replace('-', '+').replace('_', '/');
    const auto decoded = QByteArray::fromBase64Encoding(normal, QByteArray::AbortOnBase64DecodingErrors);
    // toLatin1() replaces characters it cannot hold, so turning the bytes back and comparing shows
    // whether the text had any.
    if (!decoded || QString::fromLatin1(ascii) != value)
        throw std::runtime_error("gzip text: not valid base64");
    return *decoded;
}

} // namespace

QByteArray GzipText::decodeBounded(const QString &value, qint64 maxBytes) {
    return gzipDecompress(gzipTextBytes(value), maxBytes);
}

namespace {
QString gzipContentText(const QByteArray &bytes) {
    // Stateless makes a sequence that is cut off at the end count as an error; otherwise the
    // decoder would wait for the rest and report none.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        throw std::runtime_error("gzip text: not valid UTF-8");
    return text;
}
} // namespace

QString GzipText::decodeTextBounded(const QString &value, qint64 maxBytes, qint64 *bytes) {
    const QByteArray content = decodeBounded(value, maxBytes);
    // Set before the UTF-8 check, so the caller learns the size even when that check throws. It
    // counts bytes, not characters.
    if (bytes)
        *bytes = content.size();
    return gzipContentText(content);
}

QString DatabaseHelper::gzipDecode(const QString &value) { return gzipContentText(gzipDecompress(gzipTextBytes(value))); }

std::optional<QString> DatabaseHelper::gzipDecode(const std::optional<QString> &value) {
    if (!value)
        return std::nullopt;
    return gzipDecode(*value);
}
