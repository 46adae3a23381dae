/*
 * Tests the settings database and the gzip text codec by running them against real files under the
 * Documents location. A database test prepares that folder (nothing in it, an older schema, a
 * blocking file or damaged bytes), starts DatabaseHelper::initDatabase(), waits for its task, then
 * reads back rows, columns and user_version. DatabaseHelper is reached through static calls, so
 * its open connection is shared by whatever runs until cleanup() closes it. The retry tests put a
 * FakeClock in place before starting the task and move time by hand. The gzip tests need no open
 * database.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTest>
#include "wait_for.h"

#include "fake_clock.h"
#include "utils/database_helper.h"
#include "utils/gzip_text.h"
#include <limits>

using Json = nlohmann::ordered_json;

// Comparing dumped text checks the JSON type as well as the value: an empty string dumps as two
// quote marks, null as null and 7 as bare digits, so none of them can pass for another.
static QString js(const Json &value) { return QString::fromStdString(value.dump()); }

namespace {

QString documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

// Blocks until the asynchronous open has finished and hands back its result. Tests that look at
// the time before completion call initDatabase() themselves and keep the task.
bool openDatabase() { return Tests::waitFor(DatabaseHelper::initDatabase()); }

// A file as an older build left it: the tables of its version, the rows
// given, and user_version set.
void writeOldFile(int version, const std::function<void(SqliteDatabase &)> &fill) {
    // SQLite creates a missing file but not a missing folder, and this runs before the helper has
    // opened anything.
    QDir().mkpath(documents() + "/database");
    SqliteDatabase db = SqliteDatabase::open(DatabaseHelper::getDatabasePath());
    // Starts from the current create statements and takes columns away again, so a table added to
    // createStatements() also appears in these old files.
    for (const char *statement : DatabaseHelper::createStatements())
        db.executeScript(statement);
    // The two conditions add up: version 1 loses both finishtime and display, version 2 loses only
    // finishtime, and version 3 keeps both.
    if (version < 3) {
        db.executeScript("ALTER TABLE ActionRecord DROP COLUMN finishtime");
    }
    if (version < 2)
        db.executeScript("ALTER TABLE ActionTemplate DROP COLUMN display");
    // Rows go in after the columns are dropped, so a fill for version 1 or 2 must not name
    // finishtime.
    fill(db);
    // This number tells the later open which upgrade steps the file still needs.
    db.setUserVersion(version);
}

// Lists the columns in table order, so callers can check position as well as presence. It reads
// through the helper's own connection, which means a successful open has to come first.
QStringList columnsOf(const char *table) {
    QStringList names;
    for (const auto &row : DatabaseHelper::openDatabase().select("SELECT name FROM pragma_table_info(?)", {table}))
        names << QString::fromStdString(row["name"].get<std::string>());
    return names;
}

} // namespace

// Each test builds the file state it needs, and Qt Test calls cleanup() after every test function
// and every data row, so nothing carries over from one to the next.
class TestDatabaseHelper : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        // The connection is closed before its file is deleted. The Documents folder is then made
        // again because some tests create a file directly in it without calling mkpath.
        DatabaseHelper::close();
        QDir(documents()).removeRecursively();
        QDir().mkpath(documents());
    }

    void defaultsAreCompleteAndOrdered() {
        const auto &defaults = DatabaseHelper::defaultConfig();
        // The count and the two end keys are fixed here, so adding or removing a default, or
        // putting one at either end, means changing this test too.
        QCOMPARE(int(defaults.size()), 92);
        QCOMPARE(defaults.front().first, QStringLiteral("darkMode"));
        QCOMPARE(defaults.back().first, QStringLiteral("scheduleLiteViewCardShow"));
        // A set drops duplicates, so equal sizes below mean that no key is listed twice.
        QSet<QString> keys;
        for (const auto &[key, value] : defaults)
            keys.insert(key);
        QCOMPARE(int(keys.size()), int(defaults.size()));
        QCOMPARE(DatabaseHelper::defaultValue("focusNotificationSound"), QStringLiteral(R"({"type":"system"})"));
        QCOMPARE(DatabaseHelper::defaultValue("focusTheme"), QStringLiteral("zzz66d35-8048-46c8-8627-ac8d89a80ce9"));
        QCOMPARE(DatabaseHelper::defaultValue("calendarEventViewShowType"),
                 QStringLiteral("todo,todoRepeat,focusRecord,countdown"));
        QVERIFY(!DatabaseHelper::hasDefault("noSuchKey"));
    }

    void freshFileGetsSchemaAndTableSync() {
        QVERIFY(!QFile::exists(DatabaseHelper::getDatabasePath()));
        // The file is made on the worker's thread: the call returns before it
        // is open, and the UI thread's connection is there once it completes.
        auto task = DatabaseHelper::initDatabase();
        QVERIFY(!task.isReady());
        QVERIFY(!DatabaseHelper::isInitialized());
        QVERIFY(Tests::waitFor(task));
        QVERIFY(DatabaseHelper::isInitialized());
        QCOMPARE(DatabaseHelper::getDatabasePath(), documents() + "/database/tarvo.db");
        SqliteDatabase &db = DatabaseHelper::openDatabase();
        QCOMPARE(db.userVersion(), 4);

        QStringList tables;
        // Ordering by rowid gives the tables in the order they were created. SQLite adds
        // sqlite_sequence by itself for AUTOINCREMENT tables, so it is left out.
        for (const auto &row : db.select("SELECT sql FROM sqlite_master WHERE type='table' AND name != 'sqlite_sequence' "
                                         "ORDER BY rowid"))
            tables << QString::fromStdString(row["sql"].get<std::string>());
        // The ten tables exactly as the stored files have them (SQLite keeps
        // the statement's text without the ";").
        const QStringList expected{
            R"(CREATE TABLE "Action" ("id" integer NOT NULL PRIMARY KEY AUTOINCREMENT,"position" integer,"sceneid" text,"name" TEXT,"info" TEXT,"style" TEXT,"data" TEXT,"actionname" TEXT,"createtime" integer))",
            R"(CREATE TABLE "ActionRecord" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,"name" TEXT,"sceneid" INTEGER,"actionname" TEXT,"actionid" INTEGER,"data" TEXT,"createtime" integer,"finishtime" integer))",
            R"(CREATE TABLE "Diary" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,"content" TEXT,"createtime" integer))",
            R"(CREATE TABLE "Event" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,"position" integer,"type" integer,"name" TEXT,"state" TEXT,"data" TEXT,"createtime" integer))",
            R"(CREATE TABLE "SceneData" ("id" INTEGER NOT NULL,"sceneid" text,"app" TEXT,"createtime" integer,PRIMARY KEY ("id")))",
            R"(CREATE TABLE "ActionTemplate" ("id" INTEGER NOT NULL,"sceneid" integer,"name" TEXT,"display" TEXT,"info" TEXT,"style" TEXT,"data" TEXT,"createtime" integer,PRIMARY KEY ("id")))",
            R"(CREATE TABLE "Config" ("id" INTEGER NOT NULL,"key" TEXT,"value" TEXT,PRIMARY KEY ("id")))",
            R"(CREATE TABLE "EventList" ("id" INTEGER NOT NULL,"position" integer,"name" TEXT,"data" TEXT,"createtime" integer,PRIMARY KEY ("id")))",
            R"(CREATE TABLE "TableSync" ("table_name" TEXT,"version" integer DEFAULT 0,PRIMARY KEY ("table_name")))",
            R"(CREATE TABLE "CloudTable" ("id" integer,"data" TEXT,"version" integer,PRIMARY KEY ("id")))",
        };
        // This compares text, not meaning: a changed space, quote mark or letter case in a create
        // statement fails it even when the resulting table would be the same.
        QCOMPARE(tables, expected);

        // Turns each row into text such as "Action=0" and sorts the list, so the order in which
        // rows were seeded does not matter. A table seeded twice would show up as a repeated
        // entry.
        auto syncRows = [] {
            QStringList rows;
            for (const auto &row : DatabaseHelper::query("TableSync"))
                rows << QString::fromStdString(row["table_name"].get<std::string>()) + "=" +
                            QString::number(row["version"].get<int>());
            rows.sort();
            return rows;
        };
        // Eight of the ten tables have a sync row; Config and TableSync itself have none.
        const QStringList seeded{"Action=0",      "ActionRecord=0", "ActionTemplate=0", "CloudTable=0",
                                 "Diary=0",       "Event=0",        "EventList=0",      "SceneData=0"};
        QCOMPARE(syncRows(), seeded);

        // A second start adds nothing and keeps what is there.
        DatabaseHelper::insert("Config", {{"key", "k"}, {"value", "v"}});
        // Without the close, the next call would not be a fresh start on the existing file. The
        // Config row written just before shows that user data survives it.
        DatabaseHelper::close();
        QVERIFY(openDatabase());
        QCOMPARE(syncRows(), seeded);
        QCOMPARE(int(DatabaseHelper::query("Config").size()), 1);
        // The placeholder image of the version-1 theme engine is a transparent picture.
        const QImage placeholder = QImage::fromData(DatabaseHelper::transparentImageData());
        QVERIFY(!placeholder.isNull());
        QCOMPARE(qAlpha(placeholder.pixel(0, 0)), 0);
        // A version-4 file keeps Diary as its create statement wrote it.
        QCOMPARE(columnsOf("Diary"), (QStringList{"id", "content", "createtime"}));
    }

    // Finish times that a version 3 file already holds are replaced by an empty string, not
    // recomputed: the first row has a process entry with time 5, yet its 999 becomes "" and not 5.
    void upgradeFromVersion3ClearsFinishTimes() {
        writeOldFile(3, [](SqliteDatabase &db) {
            db.execute("INSERT INTO ActionRecord (name, data, createtime, finishtime) VALUES (?, ?, ?, ?)",
                       {"a", R"({"focusProcess":[{"type":"work","time":5}]})", 1, 999});
            db.execute("INSERT INTO ActionRecord (name, data, createtime, finishtime) VALUES (?, ?, ?, ?)",
                       {"b", "{}", 2, 1000});
        });
        QVERIFY(openDatabase());
        for (const auto &row : DatabaseHelper::query("ActionRecord"))
            QCOMPARE(js(row["finishtime"]), js(Json("")));
        // ADD COLUMN appends, so an upgraded Diary has its four extra columns after the original
        // three, unlike the table in a fresh file.
        QCOMPARE(columnsOf("Diary"), (QStringList{"id", "content", "createtime", "position", "type", "data", "title"}));
        QCOMPARE(DatabaseHelper::openDatabase().userVersion(), 4);
    }

    // Qt Test runs the function of the same name without _data once for each row added here, with
    // cleanup() in between.
    void upgradeFromVersion1And2BackfillsFinishTimes_data() {
        QTest::addColumn<int>("version");
        QTest::newRow("version 1") << 1;
        QTest::newRow("version 2") << 2;
    }
    void upgradeFromVersion1And2BackfillsFinishTimes() {
        QFETCH(int, version);
        writeOldFile(version, [](SqliteDatabase &db) {
            const char *sql = "INSERT INTO ActionRecord (id, name, data) VALUES (?, ?, ?)";
            // Two entries, with the second one's time expected as the finish time: 1700000000123,
            // not 100. That value does not fit in 32 bits, so it also checks that the number is
            // carried as a 64-bit integer.
            db.execute(sql, {1, "list", R"({"focusProcess":[{"type":"work","time":100},{"type":"finish","time":1700000000123}]})"});
            // The process stored as JSON text inside the data.
            db.execute(sql, {2, "text", Json{{"focusProcess", "[{\"type\":\"work\",\"time\":7}]"}}.dump()});
            // Data without a process and data that is not JSON both end with an empty finish time.
            // Neither may stop the upgrade of the other rows.
            db.execute(sql, {3, "none", R"({"other":1})"});
            db.execute(sql, {4, "broken", "not json"});
        });
        QVERIFY(openDatabase());
        const auto rows = DatabaseHelper::query("ActionRecord");
        QCOMPARE(int(rows.size()), 4);
        // Indexing by position relies on the rows coming back in the order of the ids 1 to 4 given
        // above. Row 2 yields 7 although its only entry is of type "work".
        QCOMPARE(js(rows[0]["finishtime"]), js(Json(1700000000123LL)));
        QCOMPARE(js(rows[1]["finishtime"]), js(Json(7)));
        QCOMPARE(js(rows[2]["finishtime"]), js(Json("")));
        QCOMPARE(js(rows[3]["finishtime"]), js(Json("")));
        QVERIFY(columnsOf("ActionTemplate").contains("display"));
        QVERIFY(columnsOf("Diary").contains("title"));
    }

    void upgradeKeepsDiaryColumnsThatExist() {
        // The file already has title, so the upgrade must add only the other three columns. Adding
        // an existing column is an error in SQLite, and title keeps its place ahead of the new
        // ones.
        writeOldFile(3, [](SqliteDatabase &db) { db.executeScript("ALTER TABLE Diary ADD COLUMN title TEXT"); });
        QVERIFY(openDatabase());
        QCOMPARE(columnsOf("Diary"), (QStringList{"id", "content", "createtime", "title", "position", "type", "data"}));
    }

    void failedOpenRetriesWithGrowingPauseThenGivesUp() {
        {
            // A plain file takes the name of the database folder, so the folder cannot be made and
            // each attempt fails. The inner scope closes the handle and leaves the file in place.
            QFile blocker(documents() + "/database");
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        FakeClock clock(0);
        // Each call accounts for one message, and Qt Test fails the test if an announced message
        // does not arrive, so this also checks that there are exactly five failed attempts.
        for (int i = 0; i < 5; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("opening the settings database failed"));
        auto task = DatabaseHelper::initDatabase();
        // Waits 100, 200, 400 and 800 ms between the five attempts (each
        // attempt runs on the worker; its pause starts when it failed).
        for (qint64 pause : {100, 200, 400, 800}) {
            // The attempt runs on a real thread while the pause runs on the fake clock. Time may
            // move only once the pause is registered, otherwise the advance would be lost and the
            // pause would end later than expected.
            QTRY_COMPARE(clock.pendingCount(), 1);
            // Stops one millisecond short of the end, for example at 99 of 100, where the task
            // must still be waiting. The last millisecond then starts the next attempt.
            clock.advance(pause - 1);
            QVERIFY(!task.isReady());
            clock.advance(1);
        }
        QTRY_VERIFY(task.isReady());
        // The fifth failure sets no further pause; the task just completes with false.
        QCOMPARE(clock.pendingCount(), 0);
        QVERIFY(!Tests::waitFor(task));
        QVERIFY(!DatabaseHelper::isInitialized());
        QVERIFY(!DatabaseHelper::lastOpenError().isEmpty());
        // With no open connection a query throws instead of returning an empty result, so callers
        // can tell "no rows" from "no database".
        QVERIFY_THROWS_EXCEPTION(DatabaseError, DatabaseHelper::query("Config"));
    }

    // A file that is not a database is damaged: no retries (they cannot
    // help), the failure says so, and the file is left as it was.
    void damagedFileFailsAtOnceAndStaysUntouched() {
        QDir().mkpath(documents() + "/database");
        // An SQLite file begins with a fixed header text, and 4096 letters x do not match it, so
        // SQLite rejects the file as not a database.
        const QByteArray garbage(4096, 'x');
        {
            QFile file(DatabaseHelper::getDatabasePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        FakeClock clock(0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("opening the settings database failed"));
        auto task = DatabaseHelper::initDatabase();
        QVERIFY(!Tests::waitFor(task));
        // A retry would have left a pause waiting on the fake clock, which nobody advances here.
        // None pending, together with the single announced warning, shows that there was one
        // attempt.
        QCOMPARE(clock.pendingCount(), 0);
        QVERIFY(DatabaseHelper::lastOpenDamaged());
        QVERIFY2(DatabaseHelper::lastOpenError().contains(QLatin1String("not a database")),
                 qPrintable(DatabaseHelper::lastOpenError()));
        QFile file(DatabaseHelper::getDatabasePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), garbage);
    }

    void openSucceedsOnALaterAttempt() {
        QFile blocker(documents() + "/database");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        // Closed before it is removed further down, because some platforms refuse to delete a file
        // that is still open.
        blocker.close();
        FakeClock clock(0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("opening the settings database failed"));
        auto task = DatabaseHelper::initDatabase();
        QTRY_COMPARE(clock.pendingCount(), 1);
        QVERIFY(!task.isReady());
        // The obstacle goes away during the first pause, so the second attempt, due at 100 ms, can
        // create the folder and the database.
        QVERIFY(QFile::remove(documents() + "/database"));
        clock.advance(100);
        QVERIFY(Tests::waitFor(task));
        QVERIFY(DatabaseHelper::isInitialized());
    }

    // An error met while reading a file that opened: only what the file
    // itself says (a damaged page, a table missing, content that cannot be
    // decoded) counts as damage; a file another connection holds locked, or
    // a lack of memory, says nothing of the file. Each error is the real one.
    void readErrorsThatMeanDamage_data() {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("damage");
        QTest::newRow("locked by another connection") << "locked" << false;
        QTest::newRow("out of memory") << "memory" << false;
        QTest::newRow("damaged pages") << "pages" << true;
        QTest::newRow("table missing") << "table" << true;
        QTest::newRow("content not decodable") << "content" << true;
    }
    void readErrorsThatMeanDamage() {
        QFETCH(QString, cause);
        QFETCH(bool, damage);
        QDir().mkpath(documents() + "/database");
        const QString path = documents() + "/database/read-error.db";
        {
            SqliteDatabase db = SqliteDatabase::open(path);
            db.executeScript("CREATE TABLE Config(key TEXT, value TEXT)");
            // The values alone come to 400 × 40 = 16000 bytes, so the table spreads over several
            // 4096-byte pages and the "pages" case has something to damage beyond the first.
            for (int i = 0; i < 400; ++i)
                db.execute("INSERT INTO Config(key, value) VALUES(?, ?)", {"k" + std::to_string(i), std::string(40, 'v')});
        }
        // Holds the exception past the catch block, so that one check at the end serves all five
        // causes.
        std::exception_ptr error;
        try {
            if (cause == QLatin1String("locked")) {
                // The reader opens before the writer takes the exclusive lock, so it is the select
                // that meets the lock and not the open.
                SqliteDatabase reader = SqliteDatabase::open(path, SqliteDatabase::Threading::serialized, 50);
                SqliteDatabase writer = SqliteDatabase::open(path);
                writer.executeScript("BEGIN EXCLUSIVE");
                reader.select("SELECT key, value FROM Config");
            } else if (cause == QLatin1String("memory")) {
                // Half of the largest size_t is about 9.2 × 10^18 bytes on a 64-bit build. No
                // allocation can meet that, so the constructor throws.
                std::vector<char> tooLarge(std::numeric_limits<std::size_t>::max() / 2);
            } else if (cause == QLatin1String("pages")) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadWrite));
                // Counting starts at 1 to spare the first page, which holds the file header and
                // the schema: the file still opens and the table is still known. Overwriting the
                // first 16 bytes of each later page ruins its b-tree header, so the select fails.
                for (qint64 page = 1; page * 4096 < file.size(); ++page) {
                    file.seek(page * 4096);
                    file.write(QByteArray(16, char(0x7f)));
                }
                file.close();
                SqliteDatabase::open(path).select("SELECT key, value FROM Config");
            } else if (cause == QLatin1String("table")) {
                SqliteDatabase db = SqliteDatabase::open(path);
                db.executeScript("DROP TABLE Config");
                db.select("SELECT key, value FROM Config");
            } else {
                // The text ends where a value should follow, so parse throws as it would for
                // stored content that was cut short.
                const Json cut = Json::parse(std::string("{\"value\": "));
                Q_UNUSED(cut);
            }
        } catch (...) {
            error = std::current_exception();
        }
        // Guards the rethrow below, which must not be given a null exception_ptr, and catches a
        // cause that no longer produces an error.
        QVERIFY2(error, "no error was met");
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            QVERIFY2(DatabaseHelper::readErrorMeansDamage(e) == damage, e.what());
        }
    }

    void rowOperationsBindValues() {
        QVERIFY(openDatabase());
        // Quotes and a semicolon would end the literal and start a second statement if the value
        // were pasted into the SQL. Bound as a parameter, it has to come back unchanged from
        // insert, query, update and remove.
        const QString tricky = QStringLiteral("it's \"quoted\"; DROP TABLE Config; --");
        const long long id = DatabaseHelper::insert("Config", {{"key", tricky.toStdString()}, {"value", "1"}});
        QVERIFY(id > 0);
        auto rows = DatabaseHelper::query("Config", "key=?", {tricky.toStdString()});
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(js(rows[0]["id"]), js(Json(id)));
        // The returned 1 is the number of rows changed; remove() below reports its count in the
        // same way.
        QCOMPARE(DatabaseHelper::update("Config", {{"value", "2"}}, "key=?", {tricky.toStdString()}), 1);
        QCOMPARE(js(DatabaseHelper::query("Config", "key=?", {tricky.toStdString()})[0]["value"]), js(Json("2")));
        // Names that are not plain identifiers are refused before any SQL runs.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, DatabaseHelper::query("Config; DROP TABLE Config"));
        // The quote mark inside the column name would close a quoted identifier early, so column
        // names are held to the same rule as table names.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, DatabaseHelper::insert("Config", {{"key\" TEXT", "x"}}));
        // Columns keep their table order.
        Json first = DatabaseHelper::query("Config")[0];
        QStringList order;
        for (const auto &[k, v] : first.items())
            order << QString::fromStdString(k);
        QCOMPARE(order, (QStringList{"id", "key", "value"}));
        QCOMPARE(DatabaseHelper::remove("Config", "key=?", {tricky.toStdString()}), 1);
        QVERIFY(DatabaseHelper::query("Config").empty());
    }

    void transactionRollsBackOnError() {
        QVERIFY(openDatabase());
        // The insert succeeds before the throw, so an empty table afterwards can only come from
        // the rollback. The exception itself must also reach the caller with its type intact.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, DatabaseHelper::transaction([] {
                                     DatabaseHelper::insert("Config", {{"key", "a"}, {"value", "1"}});
                                     throw std::runtime_error("stop");
                                 }));
        QVERIFY(DatabaseHelper::query("Config").empty());
    }

    void gzipRoundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << QStringLiteral("hello world");
        QTest::newRow("chinese and emoji") << QStringLiteral("专注 25 分钟 🍅👨‍👩‍👧");
        // 16 characters repeated 5000 times make 80000, a long text that compresses very well.
        QTest::newRow("long") << QString(QStringLiteral("0123456789abcdef")).repeated(5000);
    }
    void gzipRoundTrip() {
        QFETCH(QString, text);
        const QString encoded = DatabaseHelper::gzipEncode(text);
        // Even empty text encodes to something, because a gzip member has a header and a trailer
        // of its own.
        QVERIFY(!encoded.isEmpty());
        // The encoder keeps the "=" padding, so the length is a multiple of four, and it uses the
        // URL alphabet, with "-" and "_" in place of "+" and "/".
        QCOMPARE(encoded.size() % 4, 0);
        QVERIFY(!encoded.contains('+') && !encoded.contains('/') && !encoded.contains('\n'));
        QCOMPARE(DatabaseHelper::gzipDecode(encoded), text);
        // The bytes start with the gzip magic 1f 8b.
        const QByteArray raw = QByteArray::fromBase64(encoded.toLatin1(), QByteArray::Base64UrlEncoding);
        QVERIFY(raw.startsWith("\x1f\x8b"));
    }

    void gzipReadsOtherWriters() {
        // Written by another gzip implementation (mtime 0).
        QCOMPARE(DatabaseHelper::gzipDecode(QStringLiteral("H4sIAAAAAAACA3uyd8HTpXt1FEISi8ryFT7M720FAGMKnLASAAAA")),
                 QStringLiteral("你好, Tarvo 🍅"));
        // The same value in the standard alphabet.
        const QString encoded = DatabaseHelper::gzipEncode(QStringLiteral("\?\?>>~~ 专注"));
        QString standard = encoded;
        standard.replace('-', '+').replace('_', '/');
        QCOMPARE(DatabaseHelper::gzipDecode(standard), QStringLiteral("\?\?>>~~ 专注"));
        // An absent value passes through as absent; it is neither an error nor an empty string.
        QCOMPARE(DatabaseHelper::gzipDecode(std::optional<QString>()), std::optional<QString>());
    }

    void gzipDecodeErrors_data() {
        QTest::addColumn<QString>("value");
        const QString good = DatabaseHelper::gzipEncode(QStringLiteral("abc"));
        QString unpadded = good;
        while (unpadded.endsWith('='))
            unpadded.chop(1);
        // Makes sure the sample had padding to lose. If the gzip of "abc" were a multiple of three
        // bytes long, nothing would be stripped and the row would hold a valid value.
        QVERIFY(unpadded.size() % 4 != 0);
        QTest::newRow("padding removed") << unpadded;
        // Four characters long, so the length is fine and only the "*", which is in neither base64
        // alphabet, can cause the refusal.
        QTest::newRow("not base64") << QStringLiteral("ab*d");
        QTest::newRow("base64 but not gzip") << QString::fromLatin1(QByteArray("plain text!!").toBase64());
        // Twelve bytes cover the 10-byte gzip header and two bytes of compressed data, so the
        // stream starts well and then breaks off.
        QTest::newRow("cut gzip") << QString::fromLatin1(
            QByteArray::fromBase64(good.toLatin1(), QByteArray::Base64UrlEncoding).left(12).toBase64());
        QTest::newRow("gzip of bad utf-8") << QStringLiteral("H4sIAAAAAAACA_v_7y8Aba_qCAMAAAA=");
        QTest::newRow("non-ascii") << QStringLiteral("H4sI专注AAAA");
    }
    void gzipDecodeErrors() {
        QFETCH(QString, value);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, DatabaseHelper::gzipDecode(value));
    }

    // Reading with a cap: content at the cap reads whole (also when the
    // member's trailer comes after the last byte of content), a byte past
    // it is refused as too large, and a damaged or cut member is refused as
    // broken whatever the cap, before any of it is handed back.
    void gzipDecodeBounded_data() {
        // A cap of -1 stands for no cap. An empty refusal means the read succeeds with the
        // expected bytes; "large" and "broken" name the two kinds of failure.
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("refusal");
        // Letters that hardly compress: a content larger than the inflate
        // buffers on both sides.
        QByteArray big(3 * 1024 * 1024 + 7, Qt::Uninitialized);
        // The fixed seed gives the same content in every run. The multiplication wraps modulo
        // 2^32, which is well defined for an unsigned type.
        quint32 seed = 12345;
        for (char &c : big) {
            seed = seed * 1103515245u + 12345u;
            // Takes the upper 16 bits, since the low bits of such a generator repeat quickly, and
            // maps them to a to z. Plain ASCII letters are the same bytes in Latin-1 and UTF-8, so
            // the decoded bytes can be compared with this array directly.
            c = char('a' + (seed >> 16) % 26);
        }
        const QString bigText = DatabaseHelper::gzipEncode(QString::fromLatin1(big));
        const QByteArray small("abc");
        const QString smallText = DatabaseHelper::gzipEncode(QString::fromLatin1(small));
        QTest::newRow("large content at the cap") << bigText << qint64(big.size()) << big << QString();
        QTest::newRow("large content without a cap") << bigText << qint64(-1) << big << QString();
        QTest::newRow("large content a byte past the cap") << bigText << qint64(big.size() - 1) << QByteArray() << "large";
        QTest::newRow("small content at the cap") << smallText << qint64(3) << small << QString();
        QTest::newRow("small content a byte past the cap") << smallText << qint64(2) << QByteArray() << "large";
        // Zero is a real cap, not a sign for "no limit": empty content just fits.
        QTest::newRow("empty content, cap 0") << DatabaseHelper::gzipEncode(QString()) << qint64(0) << QByteArray() << QString();
        // The member's trailer holds the content's checksum and size.
        const QByteArray raw = QByteArray::fromBase64(bigText.toLatin1(), QByteArray::Base64UrlEncoding);
        QByteArray badSum = raw;
        // The last eight bytes are the CRC-32 and then the content length, four bytes each with
        // the lowest first, so size() - 8 is the first byte of the checksum.
        badSum[badSum.size() - 8] = char(badSum.at(badSum.size() - 8) ^ 0x55);
        QByteArray badSize = raw;
        // The last byte is the highest of the length. Flipping its lowest bit adds 2^24, so the
        // trailer claims 19922951 bytes where the content has 3145735.
        badSize[badSize.size() - 1] = char(badSize.at(badSize.size() - 1) ^ 0x01);
        auto text = [](const QByteArray &bytes) { return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding)); };
        QTest::newRow("wrong checksum") << text(badSum) << qint64(-1) << QByteArray() << "broken";
        // The content fits the cap exactly, so the false length in the trailer must be reported as
        // broken and not as too large.
        QTest::newRow("wrong size in the trailer") << text(badSize) << qint64(big.size()) << QByteArray() << "broken";
        // All the compressed content is there and only the checksum and length are gone, so a
        // reader that stopped at the end of the content would wrongly accept it.
        QTest::newRow("cut before the trailer") << text(raw.left(raw.size() - 8)) << qint64(-1) << QByteArray() << "broken";
        QTest::newRow("cut half-way") << text(raw.left(raw.size() / 2)) << qint64(big.size()) << QByteArray() << "broken";
    }
    void gzipDecodeBounded() {
        QFETCH(QString, value);
        QFETCH(qint64, cap);
        QFETCH(QByteArray, expected);
        QFETCH(QString, refusal);
        QString thrown;
        QByteArray read;
        try {
            read = GzipText::decodeBounded(value, cap < 0 ? std::numeric_limits<qint64>::max() : cap);
        } catch (const GzipTooLarge &) {
            // The first matching handler wins, so this one stays ahead of the general
            // std::runtime_error handler, which stands for "broken".
            thrown = QStringLiteral("large");
        } catch (const std::runtime_error &) {
            thrown = QStringLiteral("broken");
        }
        // When decodeBounded throws, nothing is assigned to read, so the refused rows expect empty
        // bytes.
        QCOMPARE(thrown, refusal);
        QCOMPARE(read.size(), expected.size());
        QVERIFY(read == expected);
        // Without a cap, the bounded reader and gzipDecode must agree on the same input.
        if (refusal.isEmpty() && cap < 0)
            QCOMPARE(DatabaseHelper::gzipDecode(value).toLatin1(), expected);
    }
};

QTEST_MAIN(TestDatabaseHelper)
#include "tst_database_helper.moc"
