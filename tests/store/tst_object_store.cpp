/*
 * Exercises the object store from schema and queries to nearest-neighbour search, worker jobs and
 * durability. Tests open a store in a temporary directory, write through ObjectCollection and
 * often read the same file through a second SQLite connection, so that they assert what is
 * committed and not just what the store's own connection sees. Two tests start this executable
 * again as a child process, which main sends to a writer function before the test runner looks at
 * the arguments. One child is killed while writing and the other quits with work still queued; the
 * parent then checks the file left behind.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/schedule/store/object_collection.h"
#include "page/schedule/store/object_store.h"
#include "store_test_support.h"
#include "wait_for.h"

namespace {

// Rows of `sql` read through a second connection: what another process
// would see on the disk.
QList<QStringList> diskRows(const QString &directory, const QString &sql) {
    // Errors come back as ordinary rows holding a message, so a comparison in the calling test
    // fails and shows the reason. A caller therefore has to compare contents or expect no rows,
    // since a non-empty result alone does not mean success.
    sqlite3 *db = nullptr;
    const QByteArray path = (directory + QLatin1Char('/') + QLatin1String(ObjectStore::fileName)).toUtf8();
    QList<QStringList> rows;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed all
        // the same; closing a null handle does nothing.
        sqlite3_close(db);
        return {{QStringLiteral("cannot open")}};
    }
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            // Values are compared as text, whatever their column type. SQL NULL gets a word of its
            // own because a null text pointer would otherwise look the same as an empty string.
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                row << (sqlite3_column_type(statement, i) == SQLITE_NULL
                            ? QStringLiteral("NULL")
                            : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i))));
            rows << row;
        }
    } else {
        rows << QStringList{QString::fromUtf8(sqlite3_errmsg(db))};
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // unfinalized statements. Finalizing the null statement of a failed prepare does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Writes behind the store's back, which lets a test create rows that ObjectCollection would not
// produce. The message is copied before SQLite's buffer is freed, and the connection is closed
// before QFAIL, because QFAIL returns from this helper at once. It does not end the calling test
// function.
void diskExec(const QString &directory, const QString &sql) {
    sqlite3 *db = nullptr;
    const QByteArray path = (directory + QLatin1Char('/') + QLatin1String(ObjectStore::fileName)).toUtf8();
    sqlite3_open(path.constData(), &db);
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        sqlite3_close(db);
        QFAIL(qPrintable(message));
    }
    sqlite3_close(db);
}

// The change time is fixed at 1, and no row id is given, so the first put assigns one.
BoxData item(const QString &uuid, const QString &type, const QString &data, std::optional<qint64> start,
             std::optional<qint64> end, const QString &metadata = QStringLiteral("{}")) {
    return BoxData(uuid, type, 1, data, metadata, start, end);
}

// The change is applied to a copy, so BoxModel::model() stays usable as the reference in the same
// test.
ObjectModel modelWith(const std::function<void(ObjectModel &)> &change) {
    ObjectModel model = BoxModel::model();
    change(model);
    return model;
}

// Returns a reference into the model's own list, so edits take effect in place; it is valid only
// while that list is not resized. The lookup goes by entity id, so fetch the reference before
// changing the id.
EntityDef &boxDataOf(ObjectModel &model) {
    for (EntityDef &entity : model.entities)
        if (entity.id == BoxModel::boxDataEntity)
            return entity;
    Q_UNREACHABLE();
}

// A vector of the store's 1024 dimensions along one axis.
std::vector<float> unitVector(int axis) {
    // The axis must lie in 0..1023. Two such vectors have cosine distance 0 on the same axis and 1
    // on different axes, which makes the expected nearest row obvious.
    std::vector<float> vector(1024, 0.0f);
    vector[size_t(axis)] = 1.0f;
    return vector;
}

// The task is taken by value so that the coroutine frame owns it while waiting. The flag is set
// only if the task finishes without an exception, and it must outlive the coroutine, which holds
// nothing but a pointer to it.
QCoro::Task<> awaitThenMark(QCoro::Task<> task, bool *done) {
    co_await std::move(task);
    *done = true;
}

// Child mode of the kill test: writes items through the gateway as fast as
// it can and prints "ack <uuid>" after each write has returned.
int writeUntilKilled(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    BoxDatabaseHelper::instance()->bindStore(BoxDatabaseHelper::openStore(QString::fromLocal8Bit(argv[2])));
    for (int i = 0; i < 200000; ++i) {
        QList<BoxData> written;
        // One round in seven writes 60 items together and the other six write one each, so seven
        // rounds give 66 acknowledgements. The 400 lines the parent waits for are reached in round
        // 42, after seven bulk writes and 36 single ones.
        if (i % 7 == 0) {
            // Bulk writes commit on the store's worker thread: large enough
            // that the kill often lands inside one.
            QList<BoxData> batch;
            for (int j = 0; j < 60; ++j)
                batch << BoxData(QStringLiteral("batch-%1-%2").arg(i).arg(j), QStringLiteral("todo"), i,
                                 QStringLiteral("{\"n\":%1}").arg(i));
            Tests::waitFor(BoxDataTool::setMany(batch));
            // Copied after the write has returned, because setMany fills in the row ids that are
            // printed below.
            written = batch;
            // The UI thread's next read sees the worker's write.
            const std::optional<BoxData> last = BoxDataTool::get(batch.last().uuid);
            // Both presence and id are compared with what the write reported. A mismatch is only
            // printed here; the parent fails the test when it finds the word in the output.
            if (!last || last->id != batch.last().id)
                std::printf("unseen %s\n", qPrintable(batch.last().uuid));
        } else {
            BoxData one(QStringLiteral("one-%1").arg(i), QStringLiteral("todo"), i, QStringLiteral("{\"n\":%1}").arg(i));
            Tests::waitFor(BoxDataTool::set(one));
            written << one;
        }
        for (const BoxData &done : written)
            std::printf("ack %s %lld\n", qPrintable(done.uuid), static_cast<long long>(done.id));
        // Output to a pipe is normally buffered in full, so without the flush finished
        // acknowledgements would sit in this process and vanish with the kill.
        std::fflush(stdout);
    }
    return 0;
}

// Queues bulk writes on the store's worker and ends the application at
// once, before any of them is acknowledged.
int quitWithQueuedWrites(int argc, char **argv) {
    std::vector<QCoro::Task<>> writes;  // outlives the application object
    // Sized in advance and declared outside the loop: setMany puts ids into the list it was given,
    // so the lists have to stay in place while the writes are pending. Like the tasks, they are
    // destroyed after the application object.
    QList<QList<BoxData>> batches(8);
    QCoreApplication app(argc, argv);
    BoxDatabaseHelper::instance()->bindStore(BoxDatabaseHelper::openStore(QString::fromLocal8Bit(argv[2])));
    for (int i = 0; i < batches.size(); ++i) {
        for (int j = 0; j < 500; ++j)
            batches[i] << BoxData(QStringLiteral("queued-%1-%2").arg(i).arg(j), QStringLiteral("todo"), i, QStringLiteral("{}"));
        // Kept without being awaited. Eight lists of 500 items make the 4000 rows the parent
        // expects to find in the file.
        writes.push_back(BoxDataTool::setMany(batches[i], false));
    }
    // Counts tasks that have not completed yet. The parent insists on 8, which shows that no write
    // had been acknowledged when the function returned and that the rows were stored during
    // shutdown.
    std::printf("%d queued\n", int(std::count_if(writes.begin(), writes.end(), [](const auto &w) { return !w.isReady(); })));
    return 0;
}

} // namespace

// Tests here declare the temporary directory before the store, so on leaving the scope the store
// is closed before its directory is deleted. Keep that order when adding a test.
class TestObjectStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void schemaRecordsTheModelIdsAndUids() {
        QTemporaryDir dir;
        // The store stays open during the checks, so the second connection reads the schema tables
        // while the first is in use.
        auto store = ObjectStore::open(dir.path(), BoxModel::model());
        // The ids and uids are written out here instead of being taken from BoxModel, so an
        // accidental change to the model makes the test fail.
        const auto entities = diskRows(dir.path(), QStringLiteral(
                                                       "SELECT id, uid, name, lastPropertyId, lastPropertyUid FROM _store_entity ORDER BY id"));
        QCOMPARE(entities, (QList<QStringList>{
                               {"2", "7994717239846701659", "Timelapse", "8", "3754931081528585985"},
                               {"3", "5335046330990105168", "BoxData", "13", "4334835807067473289"},
                               {"4", "5217453977320714371", "VectorData", "6", "405372996946321703"},
                               {"5", "7363306036845821166", "Changelog", "5", "1449132626166249413"},
                           }));
        const auto boxProperties = diskRows(dir.path(), QStringLiteral(
                                                            "SELECT id, name, uid, flags, indexId, indexUid FROM _store_property "
                                                            "WHERE entityId = 3 ORDER BY id"));
        QCOMPARE(boxProperties.size(), 12);  // 1..13 without 11
        QCOMPARE(boxProperties.first(), (QStringList{"1", "id", "9164583895932910421", "1", "NULL", "NULL"}));
        QCOMPARE(boxProperties.last(), (QStringList{"13", "location", "4334835807067473289", "8", "2", "6327275684195977182"}));
        // Property 11 has no row although the entity's last property id is 13: a gap in the ids is
        // kept and the later properties are not renumbered.
        QVERIFY(!diskRows(dir.path(), QStringLiteral("SELECT 1 FROM _store_property WHERE entityId = 3 AND id = 11")).size());
        QCOMPARE(diskRows(dir.path(), QStringLiteral("SELECT indexId, indexUid FROM _store_property WHERE entityId = 4 AND id = 3")),
                 (QList<QStringList>{{"1", "1106524260782700929"}}));
        // Sorting by key puts lastEntityUid before lastIndexId, so the uid comes first and the
        // index id second. The value 2 agrees with the index recorded for location, the higher of
        // the two index ids checked above.
        QCOMPARE(diskRows(dir.path(), QStringLiteral("SELECT value FROM _store_meta WHERE key IN ('lastEntityUid', 'lastIndexId') ORDER BY key")),
                 (QList<QStringList>{{"7363306036845821166"}, {"2"}}));
    }

    void reopenKeepsRowsAndFollowsRenamesAndNewProperties() {
        QTemporaryDir dir;
        {
            // The inner scope closes the first store, so the second open has to work from what is
            // in the file.
            auto store = ObjectStore::open(dir.path(), BoxModel::model());
            ObjectCollection<BoxData> box(store.get());
            BoxData first = item(QStringLiteral("u1"), QStringLiteral("todo"), QStringLiteral("kept"), 5, std::nullopt);
            box.put(first);
        }
        // The same uid under another name is the same property.
        const ObjectModel renamed = modelWith([](ObjectModel &model) {
            EntityDef &entity = boxDataOf(model);
            for (PropertyDef &property : entity.properties)
                if (property.id == BoxModel::BoxDataProperty::data)
                    property.name = QStringLiteral("content");
            PropertyDef extra;
            // Follows 13, the last property id of this entity, and so does not clash with an id
            // already recorded.
            extra.id = 14;
            extra.uid = 1234567890123456789ULL;
            extra.name = QStringLiteral("note");
            extra.type = PropertyType::Text;
            entity.properties.append(extra);
        });
        auto store = ObjectStore::open(dir.path(), renamed);
        ObjectCollection<BoxData> box(store.get());
        // The first row put into a new store gets id 1.
        const std::optional<BoxData> read = box.get(1);
        QVERIFY(read);
        QCOMPARE(read->data, QStringLiteral("kept"));
        QCOMPARE(read->startTime, std::optional<qint64>(5));
        // Reads the columns by their new names. The old text is found under content, so the column
        // was renamed with its values, and the row written before note existed has NULL there.
        QCOMPARE(diskRows(dir.path(), QStringLiteral("SELECT content, note FROM BoxData")), (QList<QStringList>{{"kept", "NULL"}}));
    }

    void storeWithAnotherSchemaDoesNotOpen_data() {
        QTest::addColumn<int>("change");
        QTest::newRow("entity uid") << 0;
        QTest::newRow("property uid") << 1;
        QTest::newRow("property type") << 2;
        QTest::newRow("entity id") << 3;
    }
    void storeWithAnotherSchemaDoesNotOpen() {
        QFETCH(int, change);
        QTemporaryDir dir;
        // The returned store is dropped at once, which leaves a closed file carrying the original
        // schema.
        ObjectStore::open(dir.path(), BoxModel::model());
        const ObjectModel other = modelWith([change](ObjectModel &model) {
            // The reference is fetched before the switch because case 3 changes the very id it is
            // found by. The subscript in cases 1 and 2 is a position in the property list, not a
            // property id.
            EntityDef &entity = boxDataOf(model);
            switch (change) {
            case 0: entity.uid = 42; break;
            case 1: entity.properties[1].uid = 43; break;
            case 2: entity.properties[1].type = PropertyType::Long; break;
            case 3: entity.id = 9; break;
            }
        });
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ObjectStore::open(dir.path(), other));
        // The store is untouched and still opens with its own model.
        QVERIFY(ObjectStore::open(dir.path(), BoxModel::model()));
    }

    void fileThatIsNotAStoreDoesNotOpen() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QLatin1String(ObjectStore::fileName)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A SQLite file starts with a fixed header, which these bytes lack. The content matters:
        // SQLite takes a file of zero length for a new, empty database, so an empty file would not
        // test the refusal.
        file.write(QByteArray(4096, 'x'));
        file.close();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ObjectStore::open(dir.path(), BoxModel::model()));
    }

    void absentStoredValuesReadAsDefaults() {
        QTemporaryDir dir;
        auto store = ObjectStore::open(dir.path(), BoxModel::model());
        // Columns that are not named are left NULL. In BoxData the row raw gets id 1 and bad gets
        // id 2; the Timelapse row has id 1 in its own table.
        diskExec(dir.path(), QStringLiteral("INSERT INTO BoxData(uuid, type, metadata) VALUES('raw', 'todo', '');"
                                            "INSERT INTO Timelapse(uuid) VALUES('t');"
                                            "INSERT INTO BoxData(uuid, type, metadata) VALUES('bad', 'todo', '[1]');"));
        ObjectCollection<BoxData> box(store.get());
        const std::optional<BoxData> raw = box.get(1);
        QVERIFY(raw);
        QCOMPARE(raw->changeTime, 0);
        // The optional fields keep the difference between absent and zero, unlike changeTime,
        // which reads as 0 when its column is NULL.
        QVERIFY(!raw->startTime && !raw->endTime && !raw->timelineTime && !raw->location);
        QCOMPARE(raw->data, QString());
        QVERIFY(raw->timelapseId.isEmpty() && raw->vid.isEmpty());
        // The stored metadata is an empty text and not a JSON object, yet it reads as an empty
        // map. Only the row holding an array is refused below.
        QVERIFY(raw->metadataMap.empty());
        const std::optional<Timelapse> timelapse = ObjectCollection<Timelapse>(store.get()).get(1);
        QVERIFY(timelapse);
        QCOMPARE(timelapse->startTime, 0);
        QCOMPARE(timelapse->changeTime, 0);
        // A row whose metadata is not an object cannot be read.
        QVERIFY_THROWS_EXCEPTION(BoxDataError, box.get(2));
    }

    void putInsertsReplacesAndNeverReusesIds() {
        QTemporaryDir dir;
        auto store = ObjectStore::open(dir.path(), BoxModel::model());
        ObjectCollection<BoxData> box(store.get());
        BoxData a = item(QStringLiteral("a"), QStringLiteral("todo"), QStringLiteral("1"), std::nullopt, std::nullopt);
        BoxData b = item(QStringLiteral("b"), QStringLiteral("todo"), QStringLiteral("2"), std::nullopt, std::nullopt);
        QCOMPARE(box.put(a), 1);
        QCOMPARE(box.put(b), 2);
        // put writes the new id back into the object. That is what turns the second put of a into
        // a replacement: it returns 1 again and the count stays at 2.
        QCOMPARE(a.id, 1);
        a.data = QStringLiteral("changed");
        a.location = std::vector<float>{1, 2, 3};
        QCOMPARE(box.put(a), 1);
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.get(1)->data, QStringLiteral("changed"));
        QCOMPARE(box.get(1)->location, a.location);
        QVERIFY(box.remove(2));
        // Removing a row that is already gone reports false and does not throw.
        QVERIFY(!box.remove(2));
        BoxData c = item(QStringLiteral("c"), QStringLiteral("todo"), QString(), std::nullopt, std::nullopt);
        // Row 2 had the highest id when it was removed. A plain SQLite rowid would be handed out
        // again at this point, so getting 3 shows that the store remembers ids already used.
        QCOMPARE(box.put(c), 3);
        // A put with an id that has no row stores it under that id.
        BoxData d = item(QStringLiteral("d"), QStringLiteral("todo"), QString(), std::nullopt, std::nullopt);
        d.id = 10;
        box.put(d);
        QCOMPARE(box.get(10)->uuid, QStringLiteral("d"));
        // Ids come back in ascending order, and the gap between 3 and 10 stays.
        QCOMPARE(box.query().findIds(), (QList<qint64>{1, 3, 10}));
    }

    // The names refer to the five rows built in conditions(), put in the order a to e, and the
    // expected lists are in id order. A condition is tried through find and through count, so both
    // have to agree.
    void conditions_data() {
        QTest::addColumn<QueryCondition>("condition");
        QTest::addColumn<QStringList>("expected");
        using B = BoxData_;
        QTest::newRow("everything") << QueryCondition() << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("equals is case-sensitive") << B::type.equals("todo") << QStringList{"a", "d"};
        QTest::newRow("not equals") << B::type.notEquals("todo") << QStringList{"b", "c", "e"};
        QTest::newRow("contains is case-sensitive") << B::data.contains("milk") << QStringList{"a", "c"};
        QTest::newRow("contains empty") << B::data.contains("") << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("one of") << B::type.oneOf({"todo", "countdown"}) << QStringList{"a", "c", "d"};
        QTest::newRow("one of nothing") << B::type.oneOf({}) << QStringList{};
        // Row a starts at 100 and d at 50, exactly on the two ends. Rows e at 20 and b at 300 fall
        // outside, and c has no start time.
        QTest::newRow("between includes both ends") << B::startTime.between(50, 100) << QStringList{"a", "d"};
        // Date-times are compared as milliseconds since the epoch: a and e end at 200, c at 150, d
        // at 100, and b has no end.
        QTest::newRow("between date-times")
            << B::endTime.between(QDateTime::fromMSecsSinceEpoch(150), QDateTime::fromMSecsSinceEpoch(200))
            << QStringList{"a", "c", "e"};
        // Row a is left out because 100 is not less than 100. Row c has no start time, and an
        // absent value does not count as small.
        QTest::newRow("less than") << B::startTime.lessThan(100) << QStringList{"d", "e"};
        QTest::newRow("start is none") << B::startTime.isNull() << QStringList{"c"};
        QTest::newRow("end is none") << B::endTime.isNull() << QStringList{"b"};
        QTest::newRow("all of") << (B::type.equals("todo") & B::startTime.lessThan(100)) << QStringList{"d"};
        QTest::newRow("any of") << (B::type.equals("countdown") | B::endTime.isNull()) << QStringList{"b", "c"};
        // The inner group lets a, d and e through, the last by its empty type. None of their
        // metadata contains red, and their start times 100, 50 and 20 are within 0..1000.
        QTest::newRow("nested")
            << QueryCondition::all({QueryCondition::any({B::type.equals("todo"), B::type.equals("")}),
                                    B::metadata.notContains("red"), B::startTime.between(0, 1000)})
            << QStringList{"a", "d", "e"};
        // With no parts to fail, all holds for any row; with no parts to succeed, any holds for
        // none, just as oneOf does for an empty list.
        QTest::newRow("empty all") << QueryCondition::all({}) << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("empty any") << QueryCondition::any({}) << QStringList{};
    }
    void conditions() {
        QFETCH(QueryCondition, condition);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        auto store = ObjectStore::open(dir.path(), BoxModel::model());
        ObjectCollection<BoxData> box(store.get());
        // Start times fall while ids rise, so id order differs from time order.
        QList<BoxData> rows{
            item("a", "todo", "Buy milk", 100, 200),
            item("b", "Todo", "buy MILK", 300, std::nullopt, QStringLiteral("{\"color\":\"red\"}")),
            item("c", "countdown", "milk", std::nullopt, 150),
            item("d", "todo", "", 50, 100),
            item("e", "", "x", 20, 200),
        };
        box.putMany(rows);
        QCOMPARE(uuidsOf(box.query(condition).find()), expected);
        QCOMPARE(box.query(condition).count(), qint64(expected.size()));
    }

    void textsMatchLiterallyWhateverTheyHold() {
        QTemporaryDir dir;
        auto store = ObjectStore::open(dir.path(), BoxModel::model());
        ObjectCollection<BoxData> box(store.get());
        // Holds quotes, LIKE wildcards, SQL parameter markers, JSON brackets and non-ASCII
        // letters. Each text serves as both uuid and data of its row.
        const QStringList texts{
            "a' OR '1'='1", "x\"); DROP TABLE \"BoxData\"; --", "100%", "a_b", "back\\slash", "?1", ":name", "$x",
            "@p", "]", "\"]", "[\"x\"]", "%", "_", "'", "''", "名字 \u00e9",
        };
        QList<BoxData> rows;
        for (const QString &text : texts)
            rows << item(text, "inj", text, std::nullopt, std::nullopt);
        box.putMany(rows);
        using B = BoxData_;
        // Each text has to find exactly its own row. Treating % or _ as a wildcard would bring in
        // more rows, and mishandled quoting would give an error or a different result.
        for (const QString &text : texts) {
            QCOMPARE(uuidsOf(box.query(B::uuid.equals(text)).find()), QStringList{text});
            QCOMPARE(uuidsOf(box.query(B::data.equals(text) & B::type.equals("inj")).find()), QStringList{text});
        }
        // Pasted into a statement, these texts would turn the condition into one that is true for
        // other rows. As plain values they equal no stored uuid, so nothing is found.
        QVERIFY(box.query(B::uuid.equals("' OR 1=1 --")).find().isEmpty());
        QVERIFY(box.query(B::uuid.equals("x' OR 'x'='x")).find().isEmpty());
        QCOMPARE(uuidsOf(box.query(B::data.contains("%")).find()), (QStringList{"100%", "%"}));
        QCOMPARE(uuidsOf(box.query(B::data.contains("_")).find()), (QStringList{"a_b", "_"}));
        QCOMPARE(uuidsOf(box.query(B::data.contains("'")).find()), (QStringList{"a' OR '1'='1", "'", "''"}));
        // The result follows the order in which the rows were put, not the order of the list given
        // to oneOf, and the unknown uuid adds nothing.
        QCOMPARE(uuidsOf(box.query(B::uuid.oneOf({"\"]", "[\"x\"]", "back\\slash", "no such"})).find()),
                 (QStringList{"back\\slash", "\"]", "[\"x\"]"}));
        QCOMPARE(uuidsOf(box.query(B::uuid.notEquals("%") & B::uuid.contains("%")).find()), QStringList{"100%"});
        QCOMPARE(box.count(), qint64(texts.size()));
        QCOMPARE(diskRows(dir.path(), QStringLiteral("SELECT count(*) FROM BoxData")), (QList<QStringList>{{QString::number(texts.size())}}));
    }

    void conditionOfAnotherEntityIsRefused() {
        QTemporaryDir dir;
        auto store = ObjectStore::open(dir.path(), BoxModel::model());
        ObjectCollection<Timelapse> timelapses(store.get());
        // Timelapse has a uuid column too, so a matching name is not enough: the condition belongs
        // to the entity it was built from.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, timelapses.query(BoxData_::uuid.equals("x")).find());
    }

    void listenersSeeTheCommittedState() {
        QTemporaryDir dir;
        auto store = ObjectStore::open(dir.path(), BoxModel::model());
        ObjectCollection<BoxData> box(store.get());
        QList<QList<QStringList>> seen;
        // The listener reads through another connection, which sees committed rows only. If the
        // signal were sent before the commit, the new row would be absent from the list it
        // records.
        connect(store.get(), &ObjectStore::committed, this, [&](int entityId) {
            QCOMPARE(entityId, BoxModel::boxDataEntity);
            seen << diskRows(dir.path(), QStringLiteral("SELECT uuid FROM BoxData ORDER BY id"));
        });
        BoxData a = item("a", "todo", "", std::nullopt, std::nullopt);
        box.put(a);
        // Two puts in one write: one commit.
        store->write([&] {
            BoxData b = item("b", "todo", "", std::nullopt, std::nullopt);
            BoxData c = item("c", "todo", "", std::nullopt, std::nullopt);
            box.put(b);
            box.put(c);
        });
        // The first entry comes from the single put. The two puts inside write add only one more
        // entry, which already holds both rows, so a put joins the write around it and does not
        // commit by itself. No event loop runs in between: the signal arrives before the write
        // returns.
        QCOMPARE(seen, (QList<QList<QStringList>>{{{"a"}}, {{"a"}, {"b"}, {"c"}}}));
        // A failed write leaves nothing and tells nobody.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, store->write([&] {
            BoxData d = item("d", "todo", "", std::nullopt, std::nullopt);
            box.put(d);
            // Thrown after the put has succeeded, so the row has to be rolled back. The exception
            // itself still reaches the caller of write.
            throw std::runtime_error("stop");
        }));
        QCOMPARE(seen.size(), 2);
        QCOMPARE(box.count(), 3);
        // A read-only transaction on another connection does not make writes fail later.
        QCOMPARE(box.query(BoxData_::uuid.equals("d")).count(), 0);
    }

    void backgroundRemovalCompletesLater() {
        QTemporaryDir dir;
        auto store = ObjectStore::open(dir.path(), BoxModel::model());
        ObjectCollection<BoxData> box(store.get());
        QList<BoxData> rows;
        for (int i = 0; i < 1200; ++i)
            rows << item(QString::number(i), "todo", "", i, std::nullopt);
        box.putMany(rows);
        QSignalSpy commits(store.get(), &ObjectStore::committed);
        QList<qint64> ids = box.query().findIds();
        ids << 99999;  // already gone: passed over
        QCoro::Task<> removal = box.removeManyInBackground(ids);
        // Nothing has been removed when the call returns; the work proceeds while waitFor runs
        // below.
        QCOMPARE(box.count(), 1200);
        QCOMPARE(commits.size(), 0);
        Tests::waitFor(std::move(removal));
        QCOMPARE(box.count(), 0);
        // The 1201 ids, counting the missing one, split into 500, 500 and 201, and each chunk
        // commits separately. Other code can therefore see a removal that is partly done.
        QCOMPARE(commits.size(), 3);  // chunks of 500
    }

    void closingFinishesQueuedRemovals() {
        QTemporaryDir dir;
        auto store = ObjectStore::open(dir.path(), BoxModel::model());
        ObjectCollection<BoxData> box(store.get());
        QList<BoxData> rows{item("a", "todo", "", 1, 1), item("b", "todo", "", 1, 1)};
        box.putMany(rows);
        bool done = false;
        // The returned task is dropped on purpose: the coroutine runs on by itself, and done shows
        // when the removal has resumed it.
        awaitThenMark(box.removeManyInBackground({1}), &done);
        QVERIFY(!done);
        // close has to finish the queued removal and resume the code awaiting it before it
        // returns, since no event loop is run between here and the check.
        store->close();
        QVERIFY(done);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, box.count());
        // Row 1 was a, so only b is left in the file. The store itself can no longer be asked, as
        // it refuses calls after close.
        QCOMPARE(diskRows(dir.path(), QStringLiteral("SELECT uuid FROM BoxData")), (QList<QStringList>{{"b"}}));
    }

    void nearestLocations() {
        QTemporaryDir dir;
        {
            auto store = ObjectStore::open(dir.path(), BoxModel::model());
            ObjectCollection<BoxData> box(store.get());
            QList<BoxData> rows;
            for (float v : {0.0f, 1.0f, 2.0f, 5.0f}) {
                BoxData row = item(QStringLiteral("p%1").arg(v), "todo", "", std::nullopt, std::nullopt);
                // Equal components make distances easy to work out: three times the squared
                // difference between v and the query's 1.9.
                row.location = std::vector<float>{v, v, v};
                rows << row;
            }
            rows << item("none", "todo", "", std::nullopt, std::nullopt);
            BoxData flat = item("flat", "todo", "", std::nullopt, std::nullopt);
            flat.location = std::vector<float>{1.9f, 1.9f};  // not three floats: stored, not indexed
            rows << flat;
            box.putMany(rows);
            const std::vector<float> query{1.9f, 1.9f, 1.9f};
            const auto nearestUuids = [&](int count) {
                QStringList uuids;
                for (const auto &[found, distance] : box.nearest(BoxModel::BoxDataProperty::location, query, count))
                    uuids << found.uuid;
                return uuids;
            };
            // The squared distances are 0.03 for p2, 2.43 for p1, 10.83 for p0 and 28.83 for p5,
            // so the three nearest leave out p5.
            QCOMPARE(nearestUuids(3), (QStringList{"p2", "p1", "p0"}));
            const auto first = box.nearest(BoxModel::BoxDataProperty::location, query, 1);
            QVERIFY(qAbs(first.first().second - 0.03f) < 1e-4f);  // squared Euclidean distance

            // The index follows writes after they commit.
            BoxData far = *box.query(BoxData_::uuid.equals("p5")).findFirst();
            // Moves p5 from the farthest place to a squared distance of 0.01 from the query, ahead
            // of p0.
            far.location = std::vector<float>{1.9f, 1.9f, 2.0f};
            box.put(far);
            box.remove(box.query(BoxData_::uuid.equals("p2")).findFirstId().value());
            BoxData one = *box.query(BoxData_::uuid.equals("p1")).findFirst();
            one.location.reset();
            box.put(one);
            // Ten are asked for and two come back: p2 is removed, p1 has lost its location, and
            // none and flat were never indexed. A row that lingered in the index would show up
            // here.
            QCOMPARE(nearestUuids(10), (QStringList{"p5", "p0"}));
            // A query vector must have as many components as the property, three here; a shorter
            // one is refused and not padded.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, box.nearest(BoxModel::BoxDataProperty::location, {1, 2}, 1));
        }
        // A reopened store builds its index from the table.
        auto store = ObjectStore::open(dir.path(), BoxModel::model());
        ObjectCollection<BoxData> box(store.get());
        const auto found = box.nearest(BoxModel::BoxDataProperty::location, {0, 0, 0}, 10);
        // Only p0 and p5 still have an indexable location in the table. From the origin p0 is at
        // distance 0 and so comes first.
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.first().first.uuid, QStringLiteral("p0"));
    }

    void nearestVectorsByCosine() {
        QTemporaryDir dir;
        auto store = ObjectStore::open(dir.path(), BoxModel::model());
        ObjectCollection<VectorData> box(store.get());
        const auto axis = [](std::initializer_list<std::pair<int, float>> parts) {
            // Components that are not listed stay 0, so the angles between the vectors depend on
            // axes 0 and 1 alone.
            std::vector<float> vector(1024, 0.0f);
            for (auto [index, value] : parts)
                vector[size_t(index)] = value;
            return vector;
        };
        QList<VectorData> rows;
        // Relative to the query along axis 0 these are the same direction, 45 degrees away, a
        // right angle and the opposite direction. The lengths differ so that a distance depending
        // on length would give other numbers.
        const QList<std::vector<float>> vectors{axis({{0, 1}}), axis({{0, 1}, {1, 1}}), axis({{1, 7}}), axis({{0, -2}})};
        for (qsizetype i = 0; i < vectors.size(); ++i) {
            VectorData row;
            row.vid = QStringLiteral("v%1").arg(i);
            row.vector = vectors[i];
            rows << row;
        }
        box.putMany(rows);
        const auto found = box.nearest(BoxModel::VectorDataProperty::vector, axis({{0, 3}}), 4);
        QStringList order;
        for (const auto &[row, distance] : found)
            order << row.vid;
        QCOMPARE(order, (QStringList{"v0", "v1", "v2", "v3"}));
        QVERIFY(qAbs(found[0].second) < 1e-5f);
        // The distance is 1 minus the cosine: 0 for v0, 1 - 0.7071 = 0.2929 for v1, 1 for v2 and 2
        // for v3, whatever the lengths.
        QVERIFY(qAbs(found[1].second - (1.0f - float(M_SQRT1_2))) < 1e-4f);
        QVERIFY(qAbs(found[2].second - 1.0f) < 1e-4f);
        QVERIFY(qAbs(found[3].second - 2.0f) < 1e-4f);
        // The row keeps the vector as it was given, with its length of 7, even though the distance
        // ignores length.
        QCOMPARE(box.get(found[2].first.id)->vector, vectors[2]);
    }

    // Jobs run one after another on one thread that is not the UI thread,
    // through a connection of their own; the UI thread hears of each commit
    // once, before the awaiting code resumes, and its reads see the rows.
    void workerJobsRunInOrderOffTheUiThread() {
        QTemporaryDir dir;
        auto store = ObjectStore::open(dir.path(), BoxModel::model());
        ObjectCollection<VectorData> vectors(store.get());
        QList<VectorData> first{VectorData{0, QStringLiteral("x"), unitVector(0), {}, 1}};
        vectors.putMany(first);
        // Built now, on the UI thread, from the one row there is.
        QCOMPARE(vectors.nearest(BoxModel::VectorDataProperty::vector, unitVector(1), 1).first().first.vid, QStringLiteral("x"));

        QList<int> committed;
        QList<QThread *> committedOn;
        connect(store.get(), &ObjectStore::committed, this, [&](int entityId) {
            committed << entityId;
            committedOn << QThread::currentThread();
        });
        // A job gets the worker's connection as its argument and must use that, not the store
        // captured from the UI thread. The two collections are written separately, which gives two
        // commits, vectors first.
        auto write = [](ObjectStore &connection) {
            QList<VectorData> rows{VectorData{0, QStringLiteral("y"), unitVector(1), {}, 2}};
            ObjectCollection<VectorData>(&connection).putMany(rows);
            Timelapse span;
            span.uuid = QStringLiteral("t");
            ObjectCollection<Timelapse>(&connection).put(span);
            return QThread::currentThread();
        };
        // The exception leaves write and then the job, and is delivered to whoever awaits the
        // task. The read queued behind it still has to run.
        auto fail = [](ObjectStore &connection) -> QThread * {
            connection.write([] { throw DatabaseError("the job gave up"); });
            return nullptr;
        };
        auto read = [](ObjectStore &connection) {
            return std::make_pair(ObjectCollection<VectorData>(&connection).count(), QThread::currentThread());
        };
        // Handed over together: they still run in this order.
        QCoro::Task<QThread *> writing = store->onWorker(write);
        QCoro::Task<QThread *> failing = store->onWorker(fail);
        QCoro::Task<std::pair<qint64, QThread *>> reading = store->onWorker(read);
        // A job does not complete inside onWorker; its result comes through the task later.
        QVERIFY(!writing.isReady());
        QThread *writer = Tests::waitFor(std::move(writing));
        // Both signals have arrived by the time the first task is done. The order matches the two
        // commits in the write job.
        QCOMPARE(committed, (QList<int>{BoxModel::vectorDataEntity, BoxModel::timelapseEntity}));
        QCOMPARE(Tests::waitForException<DatabaseError>(std::move(failing)), QStringLiteral("the job gave up"));
        const auto [count, reader] = Tests::waitFor(std::move(reading));

        QVERIFY(writer != QThread::currentThread());
        QCOMPARE(reader, writer);
        // Counts x and y, so the read ran after the write and the failed job in between did not
        // disturb it.
        QCOMPARE(count, 2);
        // Still two entries after the last job, so the failed write was not announced.
        QCOMPARE(committedOn, (QList<QThread *>{QThread::currentThread(), QThread::currentThread()}));
        QCOMPARE(ObjectCollection<Timelapse>(store.get()).count(), 1);
        // The UI thread's vector index knows the worker's row.
        QCOMPARE(vectors.nearest(BoxModel::VectorDataProperty::vector, unitVector(1), 1).first().first.vid, QStringLiteral("y"));

        store->close();
        // The refusal comes from the call itself, so no task has to be awaited to notice it.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, store->onWorker(read));
    }

    void acknowledgedWritesSurviveAKill() {
        QTemporaryDir dir;
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-until-killed"), dir.path()});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        // Counts lines as they come in, so the kill falls at an arbitrary point of the child's
        // work. The time limit applies to each wait for more output, not to the whole loop.
        while (output.count('\n') < 400) {
            QVERIFY2(child.waitForReadyRead(20000), "the writer stopped acknowledging");
            output += child.readAllStandardOutput();
        }
        child.kill();  // SIGKILL: no chance to flush or close anything
        QVERIFY(child.waitForFinished(20000));
        // Acknowledgements already in the pipe when the child died count as well: they were
        // printed after their writes had returned.
        output += child.readAllStandardOutput();
        // A killed process is reported as crashed. A normal exit would mean that the child had
        // finished by itself and that nothing was interrupted.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QHash<QString, qint64> acknowledged;
        for (const QByteArray &line : output.split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            // Skips the empty piece after the last newline and any line of another form. The uuids
            // contain no spaces, so a complete acknowledgement has exactly three parts.
            if (parts.size() == 3 && parts[0] == "ack")
                acknowledged.insert(QString::fromUtf8(parts[1]), parts[2].toLongLong());
        }
        QVERIFY(acknowledged.size() >= 400);
        QVERIFY2(!output.contains("unseen"), output.constData());
        // Both paths were acknowledged before the kill.
        QVERIFY(acknowledged.contains(QStringLiteral("batch-0-59")));
        QVERIFY(acknowledged.contains(QStringLiteral("one-1")));

        TemporaryItemStore reopened;
        // Points the gateway at the child's directory, so BoxDataTool::get below reads the file
        // that the killed process left. Opening it is also when SQLite recovers committed changes
        // from the write-ahead log.
        BoxDatabaseHelper::instance()->bindStore(BoxDatabaseHelper::openStore(dir.path()));
        for (auto it = acknowledged.cbegin(); it != acknowledged.cend(); ++it) {
            const std::optional<BoxData> found = BoxDataTool::get(it.key());
            QVERIFY2(found, qPrintable(it.key()));
            // The id must match too: an item found under another row id would not be the write
            // that was acknowledged.
            QCOMPARE(found->id, it.value());
        }
        // SQLite answers with a single row, ok, when it finds no damage; otherwise the rows
        // describe the problems and show up in the comparison.
        QCOMPARE(diskRows(dir.path(), QStringLiteral("PRAGMA integrity_check")), (QList<QStringList>{{"ok"}}));
    }

    // Quitting while bulk writes still wait on the worker: they are stored
    // before the process ends, and the log is folded into the file.
    void queuedWritesReachTheFileAtQuit() {
        QTemporaryDir dir;
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--quit-with-queued-writes"), dir.path()});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QByteArray output = child.readAllStandardOutput();
        // Makes sure the case was really tested: with fewer than 8 pending, some writes would have
        // completed before the child began to quit.
        QVERIFY2(output.startsWith("8 queued"), output.constData());

        // QFileInfo gives size 0 for a file that does not exist, so a log that was emptied and one
        // that was deleted both pass. This is checked before diskRows, because opening the
        // database can create the log file again.
        QCOMPARE(QFileInfo(QDir(dir.path()).filePath(QLatin1String(ObjectStore::fileName) + QStringLiteral("-wal"))).size(), 0);
        QCOMPARE(diskRows(dir.path(), QStringLiteral("SELECT count(*) FROM BoxData")), (QList<QStringList>{{"4000"}}));
    }
};

// The child modes are looked for first, since QTest would reject their arguments and each of them
// creates its own application object. They need argc of at least 3 because argv[2] is the store
// directory.
int main(int argc, char **argv) {
    if (argc >= 3 && qstrcmp(argv[1], "--write-until-killed") == 0)
        return writeUntilKilled(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "--quit-with-queued-writes") == 0)
        return quitWithQueuedWrites(argc, argv);
    QCoreApplication app(argc, argv);
    TestObjectStore test;
    // qExec returns 0 when no test failed, and that becomes the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_object_store.moc"
