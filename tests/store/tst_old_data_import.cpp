/*
 * Puts rows into the old ActionRecord, Event and Action tables and checks the box items that the
 * import makes of them. A case goes from fillOldTables() or insert() in the settings database,
 * through BoxDatabaseHelper, to the items that BoxDataTool reads back. The import runs either
 * inside BoxDatabaseHelper::init(), as at a start of the app, or table by table through the import
 * functions. The settings keys hasImportV3 and token carry state from one start to the next, and
 * the restart cases depend on that. init() and cleanup() give each case its own databases and a
 * fixed clock.
 */
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include "app_globals.h"
#include "fake_clock.h"
#include "store_test_support.h"
#include "utils/database_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "utils/uuid_helper.h"
#include "wait_for.h"

using Json = nlohmann::ordered_json;

namespace {

// Far from the row times used below (500 to 3000), so a changeTime equal to it can only come from
// the clock and not from a row.
constexpr qint64 kNow = 1742000000000;

QString documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

Settings *settings() { return Tests::appSettings(); }

void insert(const char *table, const Json &row) { DatabaseHelper::insert(QString::fromLatin1(table), row); }

// The old tables as a version-4 file holds them.
void fillOldTables() {
    // The data column holds JSON as text. The import has to parse it, since the item expected
    // later carries it as a nested object.
    insert("ActionRecord", Json{{"id", 1}, {"name", "读书"}, {"sceneid", 1}, {"actionname", "番茄计时"}, {"actionid", 7},
                                {"data", R"({"focusProcess":[{"type":"work","time":1000}]})"}, {"createtime", 1000},
                                {"finishtime", 2000}});
    // Differs from row 1 only in its id.
    insert("ActionRecord", Json{{"id", 2}, {"name", "读书"}, {"sceneid", 1}, {"actionname", "番茄计时"}, {"actionid", 7},
                                {"data", R"({"focusProcess":[{"type":"work","time":1000}]})"}, {"createtime", 1000},
                                {"finishtime", 2000}});
    // The null in data counts too: the row text from which the uuid is made contains "data":null.
    insert("Event", Json{{"id", 1}, {"position", 0}, {"type", 0}, {"name", "买菜"}, {"state", "done"}, {"data", nullptr},
                         {"createtime", 3000}});
    // This sceneid is the one whose modes are imported. The icon is text here and comes out as
    // null in the item.
    insert("Action", Json{{"id", 3}, {"position", 0}, {"sceneid", "AA0000001"}, {"name", "专注"}, {"info", "i"},
                          {"style", R"({"color":"#fff","icon":"book"})"}, {"data", R"({"a":1})"},
                          {"actionname", "番茄计时"}, {"createtime", 500}});
    // Has another sceneid, so it must not turn into an item. That is why five old rows give four
    // items.
    insert("Action", Json{{"id", 4}, {"position", 1}, {"sceneid", "BB0000002"}, {"name", "别的"}, {"info", ""},
                          {"style", "{}"}, {"data", "{}"}, {"actionname", "正计时"}, {"createtime", 600}});
}

// Keeps the order of getAll() and does not fold equal uuids, so callers sort before comparing
// lists and can use the size as a count of items.
QStringList importedUuids(const QString &type) {
    QStringList uuids;
    for (const BoxData &item : BoxDataTool::getAll(true))
        if (item.type == type)
            uuids << item.uuid;
    return uuids;
}

} // namespace

class TestOldDataImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first init(). With the file backend, cleanup() can drop a case's
    // secrets by deleting one folder.
    void initTestCase() { SecretStore::setBackend(SecretStore::Backend::File); }

    // The clock is fixed before a database is opened, so times taken during an import read kNow.
    // The settings are loaded after the database is open.
    void init() {
        _clock = std::make_unique<FakeClock>(kNow);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(settings()->init());
    }

    // Qt Test calls this after a failed case too, so nothing leaks into the next one. Both
    // databases are closed before their files are deleted, because an open file cannot be removed
    // on every platform. The documents folder is made again because the next case needs it to
    // exist.
    void cleanup() {
        BoxDatabaseHelper::instance()->close();
        DatabaseHelper::close();
        QDir(documents()).removeRecursively();
        QDir().mkpath(documents());
        QDir(SecretStore::fileFolder()).removeRecursively();
        _clock.reset();
    }

    void firstStartImportsTheThreeTables() {
        fillOldTables();
        Tests::waitFor(settings()->set("token", "old-token"));
        Tests::waitFor(BoxDatabaseHelper::instance()->init());

        // The uuid is a v5 hash of a table prefix plus the row written as JSON in column order.
        // The text must therefore match byte for byte: another key order, a space or a number
        // written as text would give another uuid, and get() would find nothing.
        const QString recordRow = QStringLiteral(
            "{\"id\":1,\"name\":\"读书\",\"sceneid\":1,\"actionname\":\"番茄计时\",\"actionid\":7,"
            "\"data\":\"{\\\"focusProcess\\\":[{\\\"type\\\":\\\"work\\\",\\\"time\\\":1000}]}\","
            "\"createtime\":1000,\"finishtime\":2000}");
        const std::optional<BoxData> record = BoxDataTool::get(UuidHelper::v5("action_record " + recordRow));
        QVERIFY(record);
        QCOMPARE(record->type, QStringLiteral("focusRecord"));
        // The id, the sceneid and the two times are left out of data. The id moves to the metadata
        // as text, and createtime and finishtime become startTime and endTime.
        QCOMPARE(record->data, QStringLiteral("{\"name\":\"读书\",\"actionName\":\"番茄计时\",\"actionId\":7,"
                                              "\"data\":{\"focusProcess\":[{\"type\":\"work\",\"time\":1000}]}}"));
        QCOMPARE(record->metadata, QStringLiteral("{\"focusRecordId\":\"1\"}"));
        QCOMPARE(record->startTime, std::optional<qint64>(1000));
        QCOMPARE(record->endTime, std::optional<qint64>(2000));
        // The change time is the moment of the import, not a time from the row.
        QCOMPARE(record->changeTime, kNow);
        QVERIFY(record->timelapseId.isEmpty() && record->vid.isEmpty() && !record->timelineTime && !record->location);
        // Rows differing only in their id get different uuids.
        const QStringList records = importedUuids("focusRecord");
        // Both rows must survive although their content is equal, which works because the id is
        // part of the hashed text.
        QCOMPARE(records.size(), 2);
        QVERIFY(records[0] != records[1]);

        const QString eventRow = QStringLiteral(
            "{\"id\":1,\"position\":0,\"type\":0,\"name\":\"买菜\",\"state\":\"done\",\"data\":null,\"createtime\":3000}");
        const std::optional<BoxData> todo = BoxDataTool::get(UuidHelper::v5("event " + eventRow));
        QVERIFY(todo);
        // The old name becomes content and the old state becomes status.
        QCOMPARE(todo->data, QStringLiteral("{\"status\":\"done\",\"content\":\"买菜\"}"));
        QCOMPARE(todo->metadata, QStringLiteral("{\"todoId\":\"1\"}"));
        QCOMPARE(todo->startTime, std::optional<qint64>(3000));
        QCOMPARE(todo->endTime, std::optional<qint64>(3000));

        const QString actionRow = QStringLiteral(
            "{\"id\":3,\"position\":0,\"sceneid\":\"AA0000001\",\"name\":\"专注\",\"info\":\"i\","
            "\"style\":\"{\\\"color\\\":\\\"#fff\\\",\\\"icon\\\":\\\"book\\\"}\",\"data\":\"{\\\"a\\\":1}\","
            "\"actionname\":\"番茄计时\",\"createtime\":500}");
        const std::optional<BoxData> mode = BoxDataTool::get(UuidHelper::v5("focus_mode " + actionRow));
        QVERIFY(mode);
        // The style and data texts become nested objects, sceneid and createtime change their
        // spelling, and the icon "book" is replaced by null while the colour stays.
        QCOMPARE(mode->data, QStringLiteral("{\"id\":3,\"position\":0,\"name\":\"专注\",\"sceneId\":\"AA0000001\","
                                            "\"actionName\":\"番茄计时\",\"style\":{\"color\":\"#fff\",\"icon\":null},"
                                            "\"data\":{\"a\":1},\"info\":\"i\",\"createTime\":500}"));
        QCOMPARE(mode->metadata, QStringLiteral("{\"focusModeId\":\"3\"}"));
        QCOMPARE(mode->startTime, std::optional<qint64>(500));
        // Only the local scene's modes come over.
        QCOMPARE(importedUuids("focusMode").size(), 1);

        QCOMPARE(BoxDataTool::getAll().size(), 4);
        QCOMPARE(settings()->get("hasImportV3"), QStringLiteral("true"));
        // The first import signs the user out: the token set before init() is gone afterwards.
        QCOMPARE(settings()->get("token"), QString());
    }

    // With empty old tables the import still marks itself done, so later starts skip it, and it
    // hands nothing to the sync. The RecordingSync is created before init() so that it would see a
    // hand-over.
    void freshInstallWritesNothing() {
        RecordingSync sync;
        Tests::waitFor(BoxDatabaseHelper::instance()->init());
        QVERIFY(BoxDataTool::getAll(true).isEmpty());
        QCOMPARE(settings()->get("hasImportV3"), QStringLiteral("true"));
        QVERIFY(sync.handOvers.isEmpty());
    }

    void reimportLeavesOneItemPerRowAndKeepsTheUsersItems() {
        fillOldTables();
        Tests::waitFor(BoxDatabaseHelper::instance()->init());
        // Taken before the user's items are stored, so it holds the imported uuids alone.
        const QStringList firstTodos = importedUuids("todo");
        // The user's own items, among them a timer-made record that names
        // the same old row.
        QList<BoxData> own{makeItem(UuidHelper::v4(), "todo"),
                           makeItem(UuidHelper::v4(), "focusRecord", "{\"focusRecordId\":\"1\"}"),
                           makeItem(UuidHelper::v4(), "countdown")};
        Tests::waitFor(BoxDataTool::setMany(own));

        // Each table again with clean-up: one item per old row, same uuids.
        for (int round = 0; round < 2; ++round) {
            Tests::waitFor(BoxDatabaseHelper::instance()->importFocusRecord(true));
            Tests::waitFor(BoxDatabaseHelper::instance()->importTodo(true));
            Tests::waitFor(BoxDatabaseHelper::instance()->importFocusMode(true));
        }
        QStringList todos = importedUuids("todo");
        QStringList expectedTodos = QStringList(firstTodos) << own[0].uuid;
        todos.sort();
        expectedTodos.sort();
        QCOMPARE(todos, expectedTodos);
        // The two imported records plus own[1]. A clean-up that went by focusRecordId alone would
        // have deleted own[1], which names old row 1 as well.
        QCOMPARE(importedUuids("focusRecord").size(), 3);
        QCOMPARE(importedUuids("focusMode").size(), 1);
        for (const BoxData &item : own)
            QVERIFY(BoxDataTool::get(item.uuid));

        // Set back to "false", the start-up import finds every table in.
        settings()->setValue("hasImportV3", "false");
        // Closing first lets init() go through the whole start-up path again in the same process.
        BoxDatabaseHelper::instance()->close();
        Tests::waitFor(BoxDatabaseHelper::instance()->init());
        // Four imported items and the user's three: the repeated start-up import must not double
        // anything.
        QCOMPARE(BoxDataTool::getAll().size(), 7);
        QCOMPARE(settings()->get("hasImportV3"), QStringLiteral("true"));

        // The settings page's re-import adds rows; the clean-up that follows
        // it leaves one per uuid.
        Tests::waitFor(BoxDatabaseHelper::instance()->importSQLDatabase(false));
        // Without clean-up the four imported rows are stored a second time under the same uuids, 7
        // + 4 = 11, and removing the duplicates brings the count back to 7.
        QCOMPARE(BoxDataTool::getAll().size(), 11);
        BoxDataTool::clearDuplicateUuidData();
        QCOMPARE(BoxDataTool::getAll().size(), 7);
    }

    // One unreadable row rejects its whole table while the other tables are imported. The flag
    // then stays "false", and that makes the next start try again.
    void failedTableIsTriedAgainAtTheNextStart() {
        fillOldTables();
        // The text in createtime is what breaks the import. Rows 1 and 2 of the same table are
        // good and still must not appear.
        insert("ActionRecord", Json{{"id", 9}, {"name", "x"}, {"data", "{}"}, {"createtime", "yesterday"}, {"finishtime", 1}});
        Tests::waitFor(settings()->set("token", "old-token"));
        // Has to be announced before init() logs it. Qt Test also fails the case if the message
        // does not come.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("importing the older table ActionRecord failed"));
        Tests::waitFor(BoxDatabaseHelper::instance()->init());
        QVERIFY(importedUuids("focusRecord").isEmpty());  // nothing of the failed table
        QCOMPARE(importedUuids("todo").size(), 1);
        QCOMPARE(importedUuids("focusMode").size(), 1);
        QCOMPARE(settings()->get("hasImportV3"), QStringLiteral("false"));
        // The sign-out happens at the first attempt even though one table failed. The retry below
        // must not repeat it.
        QCOMPARE(settings()->get("token"), QString());

        // The user signs in again and the row gets mended; the next start
        // imports the missing table only and keeps the new login.
        Tests::waitFor(settings()->set("token", "new-token"));
        // Only createtime is mended. The rest of row 9 was readable already, so all three records
        // can come in now.
        DatabaseHelper::update("ActionRecord", Json{{"createtime", 900}}, "id=?", Json::array({9}));
        BoxDatabaseHelper::instance()->close();
        Tests::waitFor(BoxDatabaseHelper::instance()->init());
        QCOMPARE(importedUuids("focusRecord").size(), 3);
        // Still one, so the retry did not store the finished table a second time.
        QCOMPARE(importedUuids("todo").size(), 1);
        QCOMPARE(settings()->get("hasImportV3"), QStringLiteral("true"));
        QCOMPARE(settings()->get("token"), QStringLiteral("new-token"));
    }

    // Cases for rows without a usable finish time, where the end comes from the focusProcess list.
    // With entries at 10 and 70 the expected end is 70, the time of the last entry.
    void recordsWithoutFinishTimeEndWithTheirProcess_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("nullFinish");
        QTest::addColumn<std::optional<qint64>>("end");
        QTest::newRow("process list") << R"({"focusProcess":[{"time":10},{"time":70}]})" << false << std::optional<qint64>(70);
        // Here focusProcess is itself JSON text inside the JSON text, so it has to be parsed twice
        // before the 80 can be found.
        QTest::newRow("process as text") << "{\"focusProcess\":\"[{\\\"time\\\":10},{\\\"time\\\":80}]\"}" << false
                                         << std::optional<qint64>(80);
        // With neither a finish time nor a process the item gets no end at all, rather than 0 or
        // the start time.
        QTest::newRow("no process") << R"({"other":1})" << false << std::optional<qint64>();
        QTest::newRow("null finish time") << R"({"focusProcess":[{"time":90}]})" << true << std::optional<qint64>(90);
    }
    void recordsWithoutFinishTimeEndWithTheirProcess() {
        QFETCH(QString, data);
        QFETCH(bool, nullFinish);
        QFETCH(std::optional<qint64>, end);
        // The missing finish time is stored either as null or as an empty text, and both must lead
        // to the process list.
        insert("ActionRecord", Json{{"id", 1}, {"name", "n"}, {"data", data.toStdString()}, {"createtime", 5},
                                    {"finishtime", nullFinish ? Json(nullptr) : Json("")}});
        // Binds the store directly instead of calling init(), whose start-up import would already
        // have taken the row in.
        BoxDatabaseHelper::instance()->bindStore(BoxDatabaseHelper::openStore(BoxDatabaseHelper::getBoxRootPath()));
        Tests::waitFor(BoxDatabaseHelper::instance()->importFocusRecord(true));
        const QList<BoxData> records = BoxDataTool::getType(BoxDataType::focusRecord);
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].endTime, end);
        QCOMPARE(records[0].startTime, std::optional<qint64>(5));
    }

    // Each row breaks one column: broken JSON, a missing data column, text in a time column, or a
    // style that is valid JSON but a list instead of an object.
    void badRowsStopTheirTable_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("row");
        QTest::newRow("record data not JSON")
            << "ActionRecord" << "{\"id\":5,\"name\":\"n\",\"data\":\"{\",\"createtime\":1,\"finishtime\":2}";
        QTest::newRow("record data null") << "ActionRecord" << R"({"id":5,"name":"n","createtime":1,"finishtime":2})";
        QTest::newRow("record finish text") << "ActionRecord" << R"({"id":5,"name":"n","data":"{}","createtime":1,"finishtime":"late"})";
        QTest::newRow("todo time text") << "Event" << R"({"id":5,"name":"n","state":"undone","createtime":"x"})";
        QTest::newRow("mode style a list")
            << "Action" << R"({"id":5,"position":0,"sceneid":"AA0000001","name":"n","info":"","style":"[1]","data":"{}","actionname":"a","createtime":1})";
    }
    void badRowsStopTheirTable() {
        QFETCH(QString, table);
        QFETCH(QString, row);
        fillOldTables();
        // The bad row joins the good ones from fillOldTables(), so an empty result proves that the
        // good rows were held back too.
        insert(table.toLatin1().constData(), Json::parse(row.toStdString()));
        BoxDatabaseHelper::instance()->bindStore(BoxDatabaseHelper::openStore(BoxDatabaseHelper::getBoxRootPath()));
        BoxDatabaseHelper &helper = *BoxDatabaseHelper::instance();
        const QString type = table == "ActionRecord" ? "focusRecord" : table == "Event" ? "todo" : "focusMode";
        // Called directly, an import function passes its exception on to the caller.
        // importSQLDatabase() below logs the failure instead and continues with the next table.
        QCoro::Task<> import = table == "ActionRecord" ? helper.importFocusRecord(true)
                             : table == "Event"        ? helper.importTodo(true)
                                                       : helper.importFocusMode(true);
        // A non-null text means that the import threw.
        QVERIFY(!Tests::waitForException<std::exception>(std::move(import)).isNull());
        QVERIFY(importedUuids(type).isEmpty());
        // The other tables go on.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("importing the older table " + table + " failed"));
        Tests::waitFor(helper.importSQLDatabase(true));
        QVERIFY(importedUuids(type).isEmpty());
        QCOMPARE(BoxDataTool::getAll().size(), type == "focusRecord" ? 2 : type == "todo" ? 3 : 3);
    }

private:
    // Made anew in init() and released at the end of cleanup(), so no case inherits another's
    // time.
    std::unique_ptr<FakeClock> _clock;
};

QTEST_GUILESS_MAIN(TestOldDataImport)
#include "tst_old_data_import.moc"
