#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "database_worker.h"
#include "sqlite_database.h"

// Owner of the settings database "tarvo.db" (folder "database" under the
// documents folder): opens it once per process, creates or upgrades its
// schema (version 4), seeds TableSync, and offers the thin row operations
// that the settings store, the focus-record writer and the import of older
// data use. Also the home of the data-folder paths and of the gzip text
// codec. Static members only.
//
// The file keeps SQLite's rollback journal (files of every earlier build
// open unchanged). Two connections use it: the UI thread's, which opens,
// checks and upgrades the file at start-up (that work runs on the worker's
// thread; the connection is then handed to the UI thread), and the worker's
// (onWorker), on a thread of its own, which does every read and write of the
// running app.
// The worker runs its jobs one after another in the order they came, so a
// read handed to it sees every write handed to it before.
//
// Row operations throw DatabaseError on failure, including when the database
// is not open. Those without a connection argument use the UI thread's
// connection and run at once (start-up and tests); jobs on the worker pass
// the connection they are given. `where` texts are fixed SQL written in code
// with "?" placeholders; every value goes in through whereArgs / values as a
// bound parameter.
class DatabaseHelper {
public:
    using Json = nlohmann::ordered_json;
    using Row = nlohmann::ordered_json;

    static constexpr int schemaVersion = 4;

    // Opens the file (once per process) and checks it (PRAGMA quick_check,
    // the tables an existing file must have). A failed open is tried again a
    // few times with a growing pause (on the process Clock), unless the file
    // is damaged; completes with false when it failed (lastOpenError() says
    // why), true when open. The file work runs on the worker's thread, so the
    // task completes on a later turn of the event loop; one call at a time.
    static QCoro::Task<bool> initDatabase();
    static bool isInitialized();
    static QString lastOpenError();
    // Whether the last failed open found the file damaged (not a database,
    // failing SQLite's quick check, or without its tables). A damaged file
    // is not opened again by the retries.
    static bool lastOpenDamaged();
    // Whether an error met while reading a file that opened and passed its
    // check says the file itself is damaged. A busy, locked or full file, a
    // failing disk or a lack of memory says nothing of the file: it may well
    // read again on the next start. Anything else from the file (a damaged
    // page, a table or column missing, content that cannot be decoded) does.
    static bool readErrorMeansDamage(const std::exception &error);
    // Moves the file (and SQLite's side files) aside to
    // "tarvo.db.damaged-<time>", untouched, so the next initDatabase starts
    // a fresh file. Returns the new path, "" when it could not be moved.
    static QString setDamagedFileAside(QString *error = nullptr);
    // Renames the SQLite file `path` and its side files ("-wal", "-shm",
    // "-journal") to `path` + ".damaged-<time>" (+ the same suffixes),
    // bytes untouched. Returns the new path of the file, "" (with `error`)
    // when one could not be renamed.
    static QString setFileAside(const QString &path, QString *error = nullptr);

    // documents/database/tarvo.db
    static QString getDatabasePath();
    // documents/Tarvo/focus_layout/ (not created here)
    static QString getFocusLayoutPath();
    // documents/Tarvo/cache/ (not created here)
    static QString getCachePath();

    // All columns of the matching rows, in table order.
    static std::vector<Row> query(SqliteDatabase &db, const QString &table, const QString &where = {},
                                  const Json &whereArgs = Json::array());
    // Inserts one row; returns its row id. A conflict fails the insert.
    static long long insert(SqliteDatabase &db, const QString &table, const Json &values);
    // Sets `values` on the rows matching where; returns the changed count.
    static int update(SqliteDatabase &db, const QString &table, const Json &values, const QString &where,
                      const Json &whereArgs = Json::array());
    // Deletes the rows matching where; returns the deleted count.
    static int remove(SqliteDatabase &db, const QString &table, const QString &where,
                      const Json &whereArgs = Json::array());

    // The same on the UI thread's connection.
    static std::vector<Row> query(const QString &table, const QString &where = {},
                                  const Json &whereArgs = Json::array()) {
        return query(openDatabase(), table, where, whereArgs);
    }
    static long long insert(const QString &table, const Json &values) { return insert(openDatabase(), table, values); }
    static int update(const QString &table, const Json &values, const QString &where,
                      const Json &whereArgs = Json::array()) {
        return update(openDatabase(), table, values, where, whereArgs);
    }
    static int remove(const QString &table, const QString &where, const Json &whereArgs = Json::array()) {
        return remove(openDatabase(), table, where, whereArgs);
    }

    // Runs fn in one transaction on the UI thread's connection.
    template <typename Fn> static auto transaction(Fn &&fn) -> decltype(fn()) {
        return openDatabase().transaction(std::forward<Fn>(fn));
    }

    // Runs job(connection) on the settings database's worker thread, after
    // every job handed over before it, and completes on the UI thread with
    // the job's result or exception. `connection` is the worker's own
    // connection to the file; what a job writes there outside a transaction,
    // or in one it committed, is on disk when the task completes. The job
    // touches nothing of the UI thread and is a named variable (see
    // DatabaseWorker::run). Throws DatabaseError at once while the database
    // is not open.
    template <typename F> static auto onWorker(F &job) -> QCoro::Task<std::invoke_result_t<F &, SqliteDatabase &>>;

    // The built-in settings, in their fixed order.
    static const std::vector<std::pair<QString, QString>> &defaultConfig();
    static bool hasDefault(const QString &key);
    static QString defaultValue(const QString &key);

    // Bytes of assets/image/transparent.webp (empty until initDatabase ran
    // or when the asset is missing).
    static const QByteArray &transparentImageData();

    // Gzip text: UTF-8 bytes, one gzip member (RFC 1952), base64url with "="
    // padding.
    static QString gzipEncode(const QString &text);
    // Accepts the URL-safe and the standard base64 alphabet; padding is
    // required. Throws std::runtime_error for bad base64, gzip or UTF-8.
    static QString gzipDecode(const QString &value);
    static std::optional<QString> gzipDecode(const std::optional<QString> &value);

    // The UI thread's open connection (throws DatabaseError when not open).
    static SqliteDatabase &openDatabase();
    // Runs the worker's queued jobs to their end (their tasks complete),
    // closes both connections and clears the initialised flag, so the next
    // initDatabase opens the file again (tests, swapping the file, and the
    // end of the process, where it runs on its own).
    static void close();

    // The CREATE TABLE statements of a new file, in order.
    static const std::vector<const char *> &createStatements();

    // The worker's connection; touched only on the worker thread.
    struct WorkerConnection {
        SqliteDatabase db;
        std::string openError;
    };

private:
    // Starts the worker (opening its connection there) when it is not
    // running; throws DatabaseError when the database is not open.
    static DatabaseWorker &worker(std::shared_ptr<WorkerConnection> *connection);
    static void stopWorker();
};

template <typename F>
auto DatabaseHelper::onWorker(F &job) -> QCoro::Task<std::invoke_result_t<F &, SqliteDatabase &>> {
    std::shared_ptr<WorkerConnection> connection;
    DatabaseWorker &thread = worker(&connection);
    auto bound = [connection, work = job]() mutable {
        if (!connection->db.isOpen())
            throw DatabaseError("the settings database's worker cannot open the file: " + connection->openError);
        return work(connection->db);
    };
    return thread.run(bound);
}
