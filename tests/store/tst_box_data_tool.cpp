/*
 * Tests BoxDataTool, the gateway for reading, writing, deleting and watching items, against a real
 * store in a temporary folder. The usual path is: look up the row by uuid, hand the text to the
 * sync bridge, write, then announce the commit to the watches. Recorders for sync, reminders and
 * the UI stand at the edges, so a test can check both the rows and what went out. Bulk writes run
 * on a worker and are awaited through the event loop; their tests count commits at the moment the
 * caller resumes. The last tests cover the folders, start-up and damaged data files.
 */
#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "app_globals.h"
#include "fake_clock.h"
#include "page/schedule/store/box_month_data_set.h"
#include "page/schedule/store/box_reminder_text.h"
#include "page/schedule/store/chainable_sort.h"
#include "page/schedule/store/object_store.h"
#include "page/setting/sync_manager/box_data_sync_store.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "recording_ui_bridge.h"
#include "store_test_support.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "wait_for.h"

namespace {

// The fake clock starts here and moves only when a test advances it, so stamps can be compared
// exactly. The month folders (2025-03) and the countdown reminder text are expected to match this
// date.
constexpr qint64 kNow = 1742000000000;  // 2025-03-15, local time Asia/Shanghai

// Reads with deleted rows included, since the rows of interest are often marked. A uuid with no
// row at all makes value() throw, which fails the test.
QString marked(const QString &uuid) {
    return BoxDataTool::get(uuid, true).value().metadata;
}

// Counts physical rows, so soft-deleted rows and rows without a type are in it although getAll()
// leaves them out. Tests use it to tell an update in place from a second row.
qint64 rowCount() { return BoxDatabaseHelper::instance()->boxDataBox().count(); }

// Stores an item as it is (no hand-over, no stamping), as a sync arrival does.
BoxData stored(BoxData item) {
    // _putMany writes the new row id back into the list, so the returned copy has it. No row is
    // looked up by uuid: an item with id 0 becomes a new row even when its uuid is already stored.
    QList<BoxData> list{item};
    BoxDatabaseHelper::instance()->_putMany(list);
    return list.first();
}

// What a caller of setMany reads right after it: every item, and how many
// commits the watches had been told of when it resumed.
QCoro::Task<QList<BoxData>> writeThenRead(QList<BoxData> &items, bool needSync, const int &commits,
                                          int &commitsAtResume) {
    // The coroutine keeps references to items, commits and commitsAtResume, so the caller's
    // variables must outlive the task. Both the count and the read happen straight after the
    // await, with no further turn of the event loop in between.
    co_await BoxDataTool::setMany(items, needSync);
    commitsAtResume = commits;
    co_return BoxDataTool::getAll();
}


// The sync bridge's newer-edit check and write done item by item on the UI
// thread (decode, find, storeReceived), as the bridge did it before the
// store took whole batches on its worker.
class PerItemSyncStore : public BoxDataSyncStore {
public:
    // The qualified call skips the batch override of BoxDataSyncStore and runs the base class's
    // item-by-item merge, while find and store still come from BoxDataSyncStore.
    QCoro::Task<Merged> mergeReceived(QStringList texts, bool gzipped) override {
        return SyncItemStore::mergeReceived(std::move(texts), gzipped);
    }
};

// Every stored row, deleted ones included, as comparable text.
QStringList storeContent() {
    // The row id is part of the text, so two stores compare equal only if the same rows were
    // updated, not merely the same uuids. Start and end times are left out.
    QStringList rows;
    for (const BoxData &item : BoxDataTool::getAll(true))
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                    .arg(item.id)
                    .arg(item.uuid, item.type, item.data, item.metadata)
                    .arg(item.changeTime);
    return rows;
}

// Like makeItem, but with the change time chosen by the caller, since the merge tests are decided
// by comparing those times.
BoxData edited(const QString &uuid, qint64 changeTime, const QString &data, const QString &type = QStringLiteral("todo"),
               const QString &metadata = QStringLiteral("{}")) {
    return BoxData(uuid, type, changeTime, data, metadata);
}

// Used both for a row that was deleted locally and for an arriving edit that deletes one.
const QString kDeletedMetadata = QStringLiteral("{\"<~deleted~>\":true}");

// What is stored before the arrival: items older, newer and as old as what
// arrives, a deleted one that is newer, one the arrival deletes, a uuid with
// two rows.
void storeBeforeArrival() {
    stored(edited("older", 100, "{\"v\":\"local\"}"));
    stored(edited("newer", 900, "{\"v\":\"local\"}"));
    // The tie case: with both sides at 500 the arriving text is the one kept.
    stored(edited("equal", 500, "{\"v\":\"local\"}"));
    stored(edited("deleted-newer", 900, "{\"v\":\"local\"}", "todo", kDeletedMetadata));
    stored(edited("to-delete", 100, "{\"v\":\"local\"}"));
    // stored() does no uuid lookup, so this uuid gets two rows. An arrival at 500 is newer than
    // both, yet it may change just the first; the second must keep its text and its time of 300.
    stored(edited("twice", 100, "{\"v\":\"first row\"}"));
    stored(edited("twice", 300, "{\"v\":\"second row\"}"));
}

// The arrival: every edit at 500, one changing its kind, one deleting, one
// new item, and two texts that are no item.
QStringList arrivalTexts(bool gzipped) {
    const QString cloud = QStringLiteral("{\"v\":\"cloud\"}");
    const QList<BoxData> items{edited("older", 500, cloud, "countdown"), edited("newer", 500, cloud),
                               edited("equal", 500, cloud),           edited("deleted-newer", 500, cloud),
                               edited("to-delete", 500, cloud, "todo", kDeletedMetadata),
                               edited("twice", 500, cloud),           edited("new", 500, cloud)};
    // Of the seven valid items, five are to be stored (older, equal, to-delete, twice, new), while
    // newer and deleted-newer lose to the local rows at 900.
    QStringList texts;
    for (const BoxData &item : items)
        texts << fromStdUtf8(item.toJsonText());
    // Placed in the middle so that valid items follow it: one unreadable text must not end the
    // batch.
    texts.insert(3, QStringLiteral("{not json"));
    // An item with bad metadata cannot be constructed, so a valid one is serialised and its
    // metadata text replaced. The result is well-formed JSON that fails only when the item is
    // built from it.
    BoxData badMetadata = edited("bad-metadata", 500, cloud);
    texts << fromStdUtf8(badMetadata.toJsonText()).replace(QStringLiteral("\"metadata\":\"{}\""),
                                                           QStringLiteral("\"metadata\":\"nope\""));
    // The two broken texts are compressed as well. They unpack without trouble and fail at the
    // later step, just as in the plain run, so both runs expect two skipped texts.
    if (gzipped)
        for (QString &text : texts)
            text = DatabaseHelper::gzipEncode(text);
    return texts;
}

// A sync arrival, then a read by the same caller: what it read and how many
// commits the store had announced when it resumed.
QCoro::Task<SyncItemStore::Merged> mergeThenRead(SyncItemStore &store, QStringList texts, bool gzipped,
                                                 const int &commits, int &commitsAtResume, QStringList &read) {
    // The store, commits, commitsAtResume and read are references used after the suspension, so
    // they have to stay alive until the task is done. texts is taken by value and moved on.
    SyncItemStore::Merged merged = co_await store.mergeReceived(std::move(texts), gzipped);
    commitsAtResume = commits;
    read = storeContent();
    co_return merged;
}

// Which job bulkWorkThenRead does. The data table carries it as an int, cast back in the test.
enum class BulkWork { delMany, clear, readAfterWrites };

// A bulk job on the worker, then reads by the same caller: the read rows
// (readAll, deleted ones included, as the UI thread's getAll and the
// worker's readAll see them) and how many commits had been announced when
// the caller resumed.
QCoro::Task<QStringList> bulkWorkThenRead(BulkWork work, QList<BoxData> &items, const int &commits,
                                          int &commitsAtResume, QStringList &readOnWorker) {
    // Plain statements: GCC 12 mishandles co_await inside a switch.
    const bool deleting = work == BulkWork::delMany;
    const bool clearing = work == BulkWork::clear;
    if (deleting)
        co_await BoxDataTool::delMany(items);
    if (clearing)
        co_await BoxDataTool::clear();
    // Two separate commits: the batch on the worker, then a single write. The reads that follow
    // have to show both.
    if (!deleting && !clearing) {
        co_await BoxDataTool::setMany(items, false);
        BoxData single = makeItem("single", "todo");
        co_await BoxDataTool::set(single);
    }
    // Taken before the reads are awaited. Those awaits may let the event loop run, and a commit
    // announced that late would otherwise be counted as if it had been on time.
    commitsAtResume = commits;
    // readType leaves deleted rows out, while readAll(true) lists them. After delMany the first
    // list is therefore empty and the second one full, with the suffix showing which rows carry
    // the mark.
    const QList<BoxData> todos = co_await BoxDataTool::readType(BoxDataType::todo);
    const QList<BoxData> all = co_await BoxDataTool::readAll(true);
    for (const BoxData &item : all)
        readOnWorker << item.uuid + (item.hasDeletedMark() ? QStringLiteral(" (deleted)") : QString());
    co_return uuidsOf(todos);
}

} // namespace

// The members are rebuilt for each test function and each data row, so row ids start at 1 and the
// recorders start empty. Several tests rely on this when they expect literal ids.
class TestBoxDataTool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The clock comes first so that whatever is built or written later already sees the fixed
    // time. The store and the recorders install themselves process-wide in their constructors,
    // which is why there may be only one set at a time.
    void init() {
        _clock = std::make_unique<FakeClock>(kNow);
        _store = std::make_unique<TemporaryItemStore>();
        _sync = std::make_unique<RecordingSync>();
        _pusher = std::make_unique<RecordingReminderPusher>();
        _ui = std::make_unique<RecordingUiBridge>();
    }
    // Undone in reverse order: the recorders are uninstalled while the store is still bound, and
    // the clock goes last.
    void cleanup() {
        _ui.reset();
        _pusher.reset();
        _sync.reset();
        _store.reset();
        _clock.reset();
    }

    // The mark is found as text anywhere in the metadata, not by parsing it. A mark set to false
    // hides a row, and so does the marker appearing as the value of some other key.
    void readsHideMarkedRows_data() {
        QTest::addColumn<QString>("metadata");
        QTest::newRow("mark true") << QStringLiteral("{\"<~deleted~>\":true}");
        QTest::newRow("mark false") << QStringLiteral("{\"<~deleted~>\":false}");
        QTest::newRow("mark as a value") << QStringLiteral("{\"note\":\"<~deleted~>\"}");
    }
    void readsHideMarkedRows() {
        QFETCH(QString, metadata);
        stored(makeItem("hidden", "todo", metadata));
        stored(makeItem("shown", "todo"));
        // Each way of reading is tried in turn. Hiding is the default everywhere, and only passing
        // true brings the marked row back.
        QVERIFY(!BoxDataTool::get("hidden"));
        QCOMPARE(BoxDataTool::get("hidden", true)->metadata, metadata);
        QCOMPARE(uuidsOf(BoxDataTool::getAll()), QStringList{"shown"});
        QCOMPARE(uuidsOf(BoxDataTool::getAll(true)), (QStringList{"hidden", "shown"}));
        QCOMPARE(uuidsOf(BoxDataTool::getMany(BoxData_::type.equals("todo"))), QStringList{"shown"});
        QCOMPARE(uuidsOf(BoxDataTool::getType(BoxDataType::todo)), QStringList{"shown"});
    }

    // A write through set() carries the time it was made (so that the newest
    // edit wins in sync), del() included as it goes through set(); a list
    // stored or deleted as one batch (sync arrivals, imports, the batch
    // deletes) keeps the time each item carries.
    void userWritesStampTheChangeTime_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("set") << QStringLiteral("set") << true;
        QTest::newRow("setNow") << QStringLiteral("setNow") << true;
        QTest::newRow("del") << QStringLiteral("del") << true;
        QTest::newRow("delMany") << QStringLiteral("delMany") << false;
        QTest::newRow("delManyNow") << QStringLiteral("delManyNow") << false;
        QTest::newRow("sync arrival") << QStringLiteral("setMany") << false;
    }
    void userWritesStampTheChangeTime() {
        QFETCH(QString, write);
        QFETCH(bool, stamped);
        // The row starts at 1000, the clock then stands at kNow + 5000. A stamped write ends at
        // 1742000005000, an unstamped one keeps the 1000 carried by the item that was read.
        stored(makeItem("a")); // changeTime 1000
        _clock->advance(5000);
        BoxData item = *BoxDataTool::get("a");
        item.data = QStringLiteral("{\"content\":\"edited\"}");
        QList<BoxData> list{item};
        if (write == QLatin1String("set"))
            Tests::waitFor(BoxDataTool::set(item));
        else if (write == QLatin1String("setNow"))
            BoxDataTool::setNow(item);
        else if (write == QLatin1String("del"))
            QVERIFY(BoxDataTool::del(item));
        else if (write == QLatin1String("delMany"))
            Tests::waitFor(BoxDataTool::delMany(list));
        else if (write == QLatin1String("delManyNow"))
            BoxDataTool::delManyNow(list);
        else
            Tests::waitFor(BoxDataTool::setMany(list, false));
        // Three of the writes mark the row as deleted, so it has to be read with deleted rows
        // included. The edited data must be there in those cases too: a delete stores the item it
        // was given, not just the mark.
        const BoxData after = *BoxDataTool::get("a", true);
        QCOMPARE(after.data, QStringLiteral("{\"content\":\"edited\"}"));
        QCOMPARE(after.changeTime, stamped ? kNow + 5000 : 1000);
    }

    // The derived deletion column the queries test follows the stored mark
    // through a delete, a re-set without the mark, and a synced arrival with
    // and without it.
    void deletionMarkFollowsTheMetadata() {
        BoxData item = makeItem("a", "todo", QStringLiteral("{\"color\":\"#fff\"}"));
        Tests::waitFor(BoxDataTool::set(item));
        QCOMPARE(uuidsOf(BoxDataTool::getType(BoxDataType::todo)), QStringList{"a"});
        QVERIFY(BoxDataTool::del(item));
        QVERIFY(BoxDataTool::getType(BoxDataType::todo).isEmpty());
        QVERIFY(!BoxDataTool::get("a"));
        // A fresh item with id 0 and no mark. Setting it has to find the marked row by uuid and
        // revive it; the count of 1 afterwards rules out a new row beside the old one.
        BoxData again = makeItem("a", "todo", QStringLiteral("{\"color\":\"#000\"}"));
        Tests::waitFor(BoxDataTool::set(again));
        QCOMPARE(uuidsOf(BoxDataTool::getType(BoxDataType::todo)), QStringList{"a"});
        QCOMPARE(rowCount(), 1);
        // A synced arrival lands on the item's row.
        const auto arrival = [](const char *metadata) {
            // The id is copied from the stored row because stored() does not search by uuid; with
            // id 0 the arrival would be inserted as a second row.
            BoxData item = makeItem("a", "todo", QString::fromLatin1(metadata));
            item.id = BoxDataTool::get("a", true)->id;
            stored(item);
        };
        arrival("{\"<~deleted~>\":true}");
        QVERIFY(!BoxDataTool::get("a"));
        QVERIFY(BoxDataTool::getMany(BoxData_::type.equals("todo")).isEmpty());
        arrival("{}");
        QCOMPARE(uuidsOf(BoxDataTool::getMany(BoxData_::type.equals("todo"))), QStringList{"a"});
        // The column agrees with the text on every row.
        ObjectStore &store = BoxDatabaseHelper::instance()->store();
        // Counts the rows where the column and the metadata text disagree. instr gives a position,
        // so the comparison with 0 turns it into the 0 or 1 the column holds; a result of 0 means
        // that no row is out of step.
        ObjectStore::Lease check = store.statement(QStringLiteral(
            "SELECT count(*) FROM \"BoxData\" WHERE \"_deleted\" <> (instr(\"metadata\", '<~deleted~>') > 0)"));
        QVERIFY(check->step());
        QCOMPARE(check->int64(0), 0);
    }

    // A kind with a time range is answered through a kind-and-time index,
    // the deletion test included, not by scanning every row of the kind.
    void kindAndTimeQueriesUseTheIndexes_data() {
        // The property is passed as an int because that is what the query property's constructor
        // takes, and QtTest needs no registration for it.
        QTest::addColumn<int>("property");
        QTest::addColumn<QString>("index");
        QTest::newRow("start") << int(BoxModel::BoxDataProperty::startTime) << QStringLiteral("BoxData_type__deleted_startTime");
        QTest::newRow("end") << int(BoxModel::BoxDataProperty::endTime) << QStringLiteral("BoxData_type__deleted_endTime");
    }
    void kindAndTimeQueriesUseTheIndexes() {
        QFETCH(int, property);
        QFETCH(QString, index);
        const DateQueryProperty time(BoxModel::boxDataEntity, property);
        // Equality on the type and on the deletion column plus a range on the time: this is the
        // column order of the expected indexes, which lets SQLite narrow by all three.
        const QueryCondition condition = BoxData_::type.equals("focusRecord") & time.between(0, 1000) & BoxData_::notDeleted();
        ObjectStore &store = BoxDatabaseHelper::instance()->store();
        const QueryCondition::Compiled compiled = condition.compile(store.entity(BoxModel::boxDataEntity));
        // The condition is compiled to SQL and its plan requested, so the real query text is
        // tested rather than a copy of it. SQLite numbers parameters from 1, hence i + 1 for the
        // list index.
        ObjectStore::Lease plan = store.statement(QStringLiteral("EXPLAIN QUERY PLAN SELECT \"id\" FROM \"BoxData\" WHERE ") + compiled.sql);
        for (int i = 0; i < compiled.params.size(); ++i)
            plan->bind(i + 1, compiled.params[i]);
        QString details;
        // Column 3 of EXPLAIN QUERY PLAN is the readable detail text. It must name the index and
        // also show _deleted=?, which appears when the deletion test is part of the index search
        // and not a filter applied to each row found.
        while (plan->step())
            details += plan->text(3) + QLatin1Char('\n');
        QVERIFY2(details.contains(index) && details.contains(QLatin1String("_deleted=?")), qPrintable(details));
    }

    void setReusesTheRowOfItsUuid_data() {
        QTest::addColumn<QString>("storedMetadata");
        QTest::newRow("stored row") << QStringLiteral("{}");
        QTest::newRow("soft-deleted row") << QStringLiteral("{\"<~deleted~>\":true}");
    }
    void setReusesTheRowOfItsUuid() {
        QFETCH(QString, storedMetadata);
        // An unrelated row comes first, so the wanted row is not simply the first in the table and
        // a lookup that ignores the uuid would be caught.
        stored(makeItem("other"));
        const BoxData old = stored(makeItem("u", "todo", storedMetadata, "{\"content\":\"old\"}"));
        BoxData fresh = makeItem("u", "todo", "{}", "{\"content\":\"new\"}");
        // The fresh item knows nothing of the stored row. set() finds the id by uuid and writes it
        // back into the caller's item, which the next checks rely on.
        QCOMPARE(fresh.id, 0);
        Tests::waitFor(BoxDataTool::set(fresh));
        QCOMPARE(fresh.id, old.id);
        QCOMPARE(rowCount(), 2);
        const std::optional<BoxData> read = BoxDataTool::get("u");
        QVERIFY(read);  // visible again: the new metadata has no mark
        QCOMPARE(read->id, old.id);
        QCOMPARE(read->data, QStringLiteral("{\"content\":\"new\"}"));
    }

    void setHandsOverFirstThenStampsAndStores() {
        const BoxData old = stored(makeItem("u", "todo", "{}", "{\"content\":\"old\"}"));
        QString storedDuringHandOver;
        // Runs in the middle of set(), at the hand-over, and notes what the store holds then.
        // Seeing the old text proves that the bridge is told before the row is written.
        _sync->onHandOver = [&](const YjsSyncManager::ItemMap &) {
            storedDuringHandOver = BoxDataTool::get("u")->data;
        };
        BoxData item = makeItem("u", "todo", "{}", "{\"content\":\"new\"}");
        // A time that differs from the clock's, so the text sent and the row stored can be told
        // apart: 5 goes to the bridge, kNow ends up in the store and in the caller's item.
        item.changeTime = 5;
        Tests::waitFor(BoxDataTool::set(item));

        QCOMPARE(storedDuringHandOver, QStringLiteral("{\"content\":\"old\"}"));
        QCOMPARE(_sync->handOvers.size(), 1);
        QCOMPARE(_sync->handOvers[0].size(), 1);
        QCOMPARE(_sync->handOvers[0][0].first, QStringLiteral("u"));
        const BoxData sent = BoxData::fromJson(BoxData::Json::parse(_sync->handOvers[0][0].second.toStdString()));
        QCOMPARE(sent.changeTime, 5);  // the caller's time, not the store's
        // The row id has already been looked up at the hand-over; the item was passed in with id
        // 0.
        QCOMPARE(sent.id, old.id);
        QCOMPARE(item.changeTime, kNow);
        QCOMPARE(BoxDataTool::get("u")->changeTime, kNow);
    }

    void setManyKeepsTimesAndSendsTheLaterText() {
        QList<BoxData> items{makeItem("twin", "todo", "{}", "{\"n\":1}"), makeItem("single"),
                             makeItem("twin", "todo", "{}", "{\"n\":2}")};
        // Only the first twin gets time 11; the others keep 1000. get() returns the first row of a
        // uuid, so reading 11 shows both which row it picked and that setMany did not stamp it.
        items[0].changeTime = 11;
        Tests::waitFor(BoxDataTool::setMany(items));
        // No row existed for either twin when the ids were looked up: two rows.
        QCOMPARE(uuidsOf(BoxDataTool::getAll()), (QStringList{"twin", "single", "twin"}));
        QCOMPARE(BoxDataTool::get("twin")->changeTime, 11);
        QCOMPARE(_sync->handOvers.size(), 1);
        // The map has one entry per uuid, placed where the uuid first appeared but holding the
        // text of its last item: twin stays at index 0 with n = 2, and single follows.
        const YjsSyncManager::ItemMap &map = _sync->handOvers[0];
        QCOMPARE(map.size(), 2);
        QCOMPARE(map[0].first, QStringLiteral("twin"));
        QVERIFY(map[0].second.contains(QStringLiteral("{\\\"n\\\":2}")));
        QCOMPARE(map[1].first, QStringLiteral("single"));

        // Items from the sync bridge update their rows and are not sent back.
        QList<BoxData> arrived{makeItem("single", "todo", "{}", "{\"from\":\"cloud\"}")};
        Tests::waitFor(BoxDataTool::setMany(arrived, false));
        QCOMPARE(_sync->handOvers.size(), 1);
        QCOMPARE(rowCount(), 3);
        QCOMPARE(BoxDataTool::get("single")->data, QStringLiteral("{\"from\":\"cloud\"}"));
    }

    void longListsFindTheirRowsToo() {
        // Two rows of one uuid: writes go to the first.
        QList<BoxData> twins{makeItem("twin", "todo", "{}", "{\"n\":1}"), makeItem("twin", "todo", "{}", "{\"n\":2}")};
        Tests::waitFor(BoxDataTool::setMany(twins, false));
        stored(makeItem("kept"));
        QList<BoxData> items;
        // 40 new items come first, so the two that already have rows sit at index 40 and 41. The
        // twins took ids 1 and 2 and kept took 3; those three rows are updated or left alone, and
        // the total becomes 43.
        for (int i = 0; i < 40; ++i)
            items << makeItem(QStringLiteral("new-%1").arg(i));
        items << makeItem("twin", "todo", "{}", "{\"n\":3}") << makeItem("kept", "todo", "{}", "{\"n\":4}");
        Tests::waitFor(BoxDataTool::setMany(items));
        QCOMPARE(items[40].id, twins[0].id);
        QCOMPARE(items[41].id, 3);
        QCOMPARE(rowCount(), 3 + 40);
        QCOMPARE(BoxDataTool::get("twin")->data, QStringLiteral("{\"n\":3}"));

        // These items are built anew and have no ids, so delMany has to find all 40 rows by uuid.
        // The row count stays at 43 because deletion marks rows in place.
        QList<BoxData> gone;
        for (int i = 0; i < 40; ++i)
            gone << makeItem(QStringLiteral("new-%1").arg(i));
        Tests::waitFor(BoxDataTool::delMany(gone));
        QCOMPARE(rowCount(), 3 + 40);
        QCOMPARE(uuidsOf(BoxDataTool::getAll()), (QStringList{"twin", "twin", "kept"}));
    }

    // A bulk write goes to the store's worker thread: setMany returns with
    // the task still running, and once the same caller resumes, the UI
    // thread's reads see every row with the ids written back, and the
    // watches have been told of the one commit, on the UI thread.
    void setManyIsSeenByTheNextReadOfItsCaller_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("needSync");
        QTest::newRow("a few, handed over") << 3 << true;
        QTest::newRow("a long list from the sync bridge") << 1500 << false;
    }
    void setManyIsSeenByTheNextReadOfItsCaller() {
        QFETCH(int, count);
        QFETCH(bool, needSync);
        // The first half (and one more) is stored already: those rows are updated.
        QList<BoxData> before;
        // With a count of 3 this stores items 0 and 1, with 1500 it stores 0 to 750. The batch
        // under test thus mixes updates with inserts, and the updated ones must keep the ids they
        // got here.
        for (int i = 0; i <= count / 2; ++i)
            before << makeItem(QStringLiteral("item-%1").arg(i), "todo", "{}", "{\"v\":0}");
        Tests::waitFor(BoxDataTool::setMany(before, false));
        QList<BoxData> items;
        for (int i = 0; i < count; ++i)
            items << makeItem(QStringLiteral("item-%1").arg(i), "todo", "{}", "{\"v\":1}");

        int commits = 0;
        bool committedOnUiThread = true;
        // The context object of the connection. When it goes out of scope the connection ends, so
        // the lambda cannot run later with references to variables that are gone.
        QObject listener;
        connect(BoxDatabaseHelper::instance(), &BoxDatabaseHelper::boxDataCommitted, &listener, [&] {
            ++commits;
            committedOnUiThread = committedOnUiThread && QThread::currentThread() == qApp->thread();
        });
        // Starts at -1, a value no count can have, so a coroutine that never got past its write is
        // not mistaken for one that saw no commits.
        int commitsAtResume = -1;
        QCoro::Task<QList<BoxData>> caller = writeThenRead(items, needSync, commits, commitsAtResume);
        // The task must still be pending here. If the write had been done on this thread it would
        // be finished already, and the checks on resuming would prove nothing.
        QVERIFY(!caller.isReady());
        const QList<BoxData> read = Tests::waitFor(std::move(caller));

        QCOMPARE(commitsAtResume, 1);
        QVERIFY(committedOnUiThread);
        QCOMPARE(read.size(), count);
        for (qsizetype i = 0; i < read.size(); ++i) {
            QCOMPARE(read[i].uuid, items[i].uuid);
            QCOMPARE(read[i].id, items[i].id);
            QCOMPARE(read[i].data, QStringLiteral("{\"v\":1}"));
        }
        for (qsizetype i = 0; i < before.size(); ++i)
            QCOMPARE(items[i].id, before[i].id);
        QCOMPARE(_sync->handOvers.size(), needSync ? 1 : 0);
        // A last turn of the event loop, so that a commit announced twice would show up as a count
        // of 2.
        QCoreApplication::processEvents();
        QCOMPARE(commits, 1);
    }

    // A single write right after a bulk one lands on the bulk write's row.
    void setAfterSetManyKeepsOneRowPerUuid() {
        QList<BoxData> items{makeItem("a"), makeItem("b")};
        Tests::waitFor(BoxDataTool::setMany(items, false));
        // Has id 0 again, so set() must look the row up, and it has to see the row the worker has
        // just committed.
        BoxData again = makeItem("b", "todo", "{}", "{\"n\":2}");
        Tests::waitFor(BoxDataTool::set(again));
        QCOMPARE(again.id, items[1].id);
        QCOMPARE(rowCount(), 2);
        QCOMPARE(BoxDataTool::get("b")->data, QStringLiteral("{\"n\":2}"));
    }

    void delOfNothingStoredReturnsFalse_data() {
        QTest::addColumn<bool>("storeDeleted");
        QTest::newRow("not stored") << false;
        QTest::newRow("already deleted") << true;
    }
    void delOfNothingStoredReturnsFalse() {
        QFETCH(bool, storeDeleted);
        if (storeDeleted)
            stored(makeItem("u", "todo", "{\"<~deleted~>\":true,\"color\":\"red\"}"));
        const qint64 rowsBefore = rowCount();
        BoxData item = makeItem("u", "todo", "{\"color\":\"blue\"}");
        QVERIFY(!BoxDataTool::del(item));
        // The caller's item is marked even though nothing is stored. The mark is appended to its
        // own metadata, so blue stays in place, and the stored row keeps red.
        QCOMPARE(item.metadata, QStringLiteral("{\"color\":\"blue\",\"<~deleted~>\":true}"));
        QVERIFY(_sync->handOvers.isEmpty());
        QCOMPARE(rowCount(), rowsBefore);
        if (storeDeleted)
            QCOMPARE(marked("u"), QStringLiteral("{\"<~deleted~>\":true,\"color\":\"red\"}"));
    }

    void delMarksAndStores() {
        stored(makeItem("u", "todo", "{\"color\":\"red\"}"));
        // Built without an id; del() finds row 1 by uuid and fills it in.
        BoxData item = makeItem("u", "todo", "{\"color\":\"red\"}");
        QVERIFY(BoxDataTool::del(item));
        QCOMPARE(item.id, 1);
        QCOMPARE(marked("u"), QStringLiteral("{\"color\":\"red\",\"<~deleted~>\":true}"));
        QCOMPARE(BoxDataTool::get("u", true)->changeTime, kNow);
        QVERIFY(!BoxDataTool::get("u"));
        // del() changes the metadata text alone. The parsed map of the same item does not show the
        // mark, so code that checks the map after a delete would miss it.
        QVERIFY(!item.metadataMap.contains(BoxData::deletedMark));
        QCOMPARE(_sync->handOvers.size(), 1);
        QVERIFY(_sync->handOvers[0][0].second.contains(QStringLiteral("<~deleted~>")));
        QCOMPARE(rowCount(), 1);
    }

    void deletingBadMetadataStoresNothing() {
        stored(makeItem("a"));
        stored(makeItem("b"));
        BoxData bad = makeItem("b");
        // Assigning the text after construction gets past the constructor's check, so the error
        // surfaces when the delete tries to add its mark.
        bad.metadata = QStringLiteral("[1]");
        // del() throws directly, whereas delMany() reports the same error through its task and
        // logs a warning.
        QVERIFY_THROWS_EXCEPTION(BoxDataError, BoxDataTool::del(bad));
        // The good item comes first. That a is still listed afterwards shows that the batch is all
        // or nothing: no item is marked when a later one cannot be.
        QList<BoxData> items{makeItem("a"), bad};
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("BoxDataTool::delMany failed"));
        QVERIFY(!Tests::waitForException<BoxDataError>(BoxDataTool::delMany(items)).isNull());
        QCOMPARE(uuidsOf(BoxDataTool::getAll()), (QStringList{"a", "b"}));
        QVERIFY(_sync->handOvers.isEmpty());
    }

    void delManyFindsRowsByUuid() {
        stored(makeItem("a"));
        stored(makeItem("b"));
        // An item without a stored row is not skipped by delMany, unlike by del(): it is inserted
        // as a marked row and handed over with the others, so the deletion can reach other
        // devices.
        QList<BoxData> items{makeItem("a"), makeItem("b"), makeItem("never stored")};
        // Shows that the batch keeps the time each item carries: 7 is what the row must hold
        // afterwards, not the clock's time.
        items[0].changeTime = 7;
        Tests::waitFor(BoxDataTool::delMany(items));
        QCOMPARE(items[0].id, 1);
        QCOMPARE(items[1].id, 2);
        QCOMPARE(uuidsOf(BoxDataTool::getAll(true)), (QStringList{"a", "b", "never stored"}));
        QVERIFY(BoxDataTool::getAll().isEmpty());
        QCOMPARE(BoxDataTool::get("a", true)->changeTime, 7);
        QCOMPARE(_sync->handOvers.size(), 1);
        QCOMPARE(_sync->handOvers[0].size(), 3);
    }

    void rowsWithoutTypeAreNeverListedAndSurviveClear() {
        stored(makeItem("typeless", ""));
        // Half of the rows have a kind outside the known names. They are listed and cleared like
        // the rest; what keeps a row out of both is having no type at all.
        for (int i = 0; i < 700; ++i)
            stored(makeItem(QString::number(i), i % 2 ? "todo" : "someday-kind"));
        QCOMPARE(BoxDataTool::getAll().size(), 700);
        QVERIFY(BoxDataTool::get("typeless"));
        QCoro::Task<> clearing = BoxDataTool::clear();
        QVERIFY(!clearing.isReady());  // removal runs on the worker; the task completes on the event loop
        Tests::waitFor(std::move(clearing));
        QVERIFY(BoxDataTool::getAll(true).isEmpty());
        // clear() removes rows for real, where a delete would leave them marked: the typeless row
        // is all that remains. Nothing is handed to the sync bridge.
        QCOMPARE(rowCount(), 1);
        QVERIFY(BoxDataTool::get("typeless"));
        QVERIFY(_sync->handOvers.isEmpty());
    }

    void watchFiresOnSubscribeAndAfterEveryCommit() {
        QObject owner;
        BoxDataWatch *watch = BoxDataTool::watch(BoxData_::type.equals("countdown"), &owner);
        QSignalSpy spy(watch, &BoxDataWatch::changed);
        // The first event is queued, so a listener attached right after watch() returns does not
        // miss it.
        QCOMPARE(spy.size(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(spy.size(), 1);  // nothing written yet

        QStringList seenByListener;
        connect(watch, &BoxDataWatch::changed, this, [&] { seenByListener = uuidsOf(BoxDataTool::getAll()); });
        BoxData todo = makeItem("todo-1");
        Tests::waitFor(BoxDataTool::set(todo));  // does not match the condition
        QCOMPARE(spy.size(), 1);                 // delivered on the event loop, not inside set
        QCoreApplication::processEvents();
        QCOMPARE(spy.size(), 2);
        QCOMPARE(seenByListener, QStringList{"todo-1"});

        QList<BoxData> many{makeItem("c1", "countdown"), makeItem("c2", "countdown")};
        Tests::waitFor(BoxDataTool::setMany(many));
        BoxDataTool::del(many[0]);
        QCoreApplication::processEvents();
        QCOMPARE(spy.size(), 4);  // one per commit
        QCOMPARE(uuidsOf(watch->find()), (QStringList{"c1", "c2"}));  // marked rows included

        // Deleting the watch ends its subscription; the next commit must leave the count at 4.
        delete watch;
        Tests::waitFor(BoxDataTool::set(todo));
        QCoreApplication::processEvents();
        QCOMPARE(spy.size(), 4);
    }

    // Each commit names the kinds it wrote (set, setMany, del), and a
    // watch with kinds fires only for commits that wrote one of them.
    void watchWithKindsFiresOnlyForThoseKinds() {
        QObject owner;
        // An empty condition, so setKinds alone decides which commits reach changed. committed
        // fires regardless and carries the kinds.
        BoxDataWatch *watch = BoxDataTool::watch({}, &owner);
        watch->setKinds({QStringLiteral("todo"), QStringLiteral("countdown")});
        QSignalSpy changed(watch, &BoxDataWatch::changed);
        QSignalSpy committed(watch, &BoxDataWatch::committed);
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 1);  // the first event, as every watch has
        changed.clear();
        committed.clear();

        // Runs one write and returns the kinds its commit named, sorted because their order is not
        // fixed. Both spies are cleared first, so a later size of 1 means this write and not a
        // running total. If the number of commits is not 1, the returned text fails the comparison
        // and shows the number.
        const auto commit = [&](auto write) {
            changed.clear();
            committed.clear();
            write();
            QCoreApplication::processEvents();
            if (committed.size() != 1)
                return QStringList{QStringLiteral("%1 commits").arg(committed.size())};
            QStringList kinds = committed.at(0).at(0).toStringList();
            kinds.sort();
            return kinds;
        };
        BoxData record = makeItem("record", "focusRecord");
        QCOMPARE(commit([&] { Tests::waitFor(BoxDataTool::set(record)); }), QStringList{"focusRecord"});
        QCOMPARE(changed.size(), 0);
        BoxData data = makeItem("app-data", "appData");
        QCOMPARE(commit([&] { Tests::waitFor(BoxDataTool::set(data)); }), QStringList{"appData"});
        QCOMPARE(changed.size(), 0);

        // Two kinds in one commit, one of them watched. The watch fires once for the commit, not
        // once per item.
        QList<BoxData> mixed{makeItem("t1", "todo"), makeItem("r2", "focusRecord")};
        QCOMPARE(commit([&] { Tests::waitFor(BoxDataTool::setMany(mixed)); }), (QStringList{"focusRecord", "todo"}));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(commit([&] { QVERIFY(BoxDataTool::del(mixed[0])); }), QStringList{"todo"});
        QCOMPARE(changed.size(), 1);
        // An item that changes kind names both.
        BoxData retyped = makeItem("record", "countdown");
        QCOMPARE(commit([&] { Tests::waitFor(BoxDataTool::set(retyped)); }), (QStringList{"countdown", "focusRecord"}));
        QCOMPARE(changed.size(), 1);
        // So does a bulk write of one, on the store's worker or on this
        // thread, and a sync arrival: the lists of its old kind let it go.
        QList<BoxData> toTodo{makeItem("record", "todo")};
        QCOMPARE(commit([&] { Tests::waitFor(BoxDataTool::setMany(toTodo)); }), (QStringList{"countdown", "todo"}));
        QList<BoxData> toData{makeItem("record", "appData")};
        QCOMPARE(commit([&] { BoxDataTool::setManyNow(toData, false); }), (QStringList{"appData", "todo"}));
        QCOMPARE(changed.size(), 1);
        BoxData arriving = makeItem("record", "focusRecord");
        // One more than the stored time, so that the arrival wins the newer-edit check and is
        // written.
        arriving.changeTime = BoxDataTool::get("record")->changeTime + 1;
        const QStringList arrival{QString::fromStdString(arriving.toJsonText())};
        QCOMPARE(commit([&] { QCOMPARE(Tests::waitFor(BoxDataTool::storeArrival(arrival, false)).stored, 1); }),
                 (QStringList{"appData", "focusRecord"}));
        // Both kinds of this commit, the old appData and the new focusRecord, are outside the
        // watched set.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(BoxDataTool::get("record")->type, QStringLiteral("focusRecord"));
        // A removal that does not say what it removed: kinds unknown, so
        // every watch fires.
        QCOMPARE(commit([&] { Tests::waitFor(BoxDataTool::clear()); }), QStringList());
        QCOMPARE(changed.size(), 1);
    }

    void clearDuplicateUuidDataKeepsFirstRows() {
        QList<BoxData> rows{
            makeItem("dup", "todo", "{}", "{\"v\":1}"),        // 1 stays
            makeItem("x", "todo", "{\"c\":1}", "same"),       // 2 stays
            makeItem("dup", "todo", "{}", "{\"v\":2}"),        // 3 repeats uuid
            makeItem("y", "todo", "{\"c\":1}", "same"),       // 4 repeats 2's content
            makeItem("z", "todo", "{\"<~deleted~>\":true}"),  // 5 stays, deleted
            makeItem("w", "todo", "{\"<~deleted~>\":true}"),  // 6 repeats 5's content
            makeItem("", "todo", "{}", "{\"v\":1}"),           // 7 no uuid: not touched
        };
        // Rows 2 and 4 get the same start time, so that type, data, metadata and time all agree
        // and differ only in the uuid.
        rows[1].startTime = 10;
        rows[3].startTime = 10;
        // Stored as one batch into an empty table, so the ids are 1 to 7 in list order, as the
        // comments on the rows assume. Repeated uuids do not merge, because none had a row when
        // the ids were looked up.
        Tests::waitFor(BoxDataTool::setMany(rows, false));
        BoxDataTool::clearDuplicateUuidData();
        QCOMPARE(BoxDatabaseHelper::instance()->boxDataBox().query().findIds(), (QList<qint64>{1, 2, 5, 7}));
        // The rows that were kept are handed over in one go, in row order. The row without a uuid
        // is among them, under an empty key.
        QCOMPARE(_sync->handOvers.size(), 1);
        QStringList sent;
        for (const auto &[uuid, text] : _sync->handOvers[0])
            sent << uuid;
        QCOMPARE(sent, (QStringList{"dup", "x", "z", ""}));
    }

    void syncImportAllSendsLaterRowTextOfAUuid() {
        // Two rows share a uuid but the map has room for one entry, so the row with the higher id
        // supplies the text.
        QList<BoxData> rows{makeItem("a", "todo", "{}", "{\"v\":1}"), makeItem("a", "todo", "{}", "{\"v\":2}")};
        Tests::waitFor(BoxDataTool::setMany(rows, false));
        BoxDataTool::syncImportAllBoxData();
        QCOMPARE(_sync->handOvers.size(), 1);
        QCOMPARE(_sync->handOvers[0].size(), 1);
        QCOMPARE(BoxData::fromJson(BoxData::Json::parse(_sync->handOvers[0][0].second.toStdString())).id, 2);
    }

    void chainableSortOrdersByLargerKeysNoneLast() {
        struct E {
            QString name;
            std::optional<int> a;
            std::optional<int> b;
        };
        QList<E> list{{"a", 3, {}}, {"b", {}, {}}, {"c", 5, {}}};
        const auto names = [](const QList<E> &l) {
            QStringList n;
            for (const E &e : l)
                n << e.name;
            return n;
        };
        // Larger keys come first, and an element without a key goes behind those that have one: 5,
        // 3, none.
        QCOMPARE(names(ChainableSort::order(list, [](const E &e) { return e.a; })), (QStringList{"c", "a", "b"}));

        // Chained: the last key is the main order, earlier keys break its ties.
        QList<E> chain{{"p", 1, 2}, {"q", 2, 2}, {"r", 3, {}}, {"s", {}, 9}, {"t", 4, 2}};
        // The inner call gives t, r, q, p, s by the first key. The outer one then moves s (9) to
        // the front and r (none) to the end, while t, q and p tie at 2 and keep their order. This
        // works only as long as the sort is stable.
        ChainableSort::order(ChainableSort::order(chain, [](const E &e) { return e.a; }), [](const E &e) { return e.b; });
        QCOMPARE(names(chain), (QStringList{"s", "t", "q", "p", "r"}));
    }

    void reminders_data() {
        QTest::addColumn<QString>("oldMetadata");  // "none": no stored row
        QTest::addColumn<QString>("newMetadata");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("storedMetadata");
        // Two specific entries around a start entry. The last specific one decides, and its 120000
        // ms become the 120 seconds of the expected push.
        const QString r60 = QStringLiteral("[{\"mode\":\"specific\",\"duration\":60000},{\"mode\":\"start\",\"duration\":0},"
                                           "{\"mode\":\"specific\",\"duration\":120000}]");
        const QString rStart = QStringLiteral("[{\"mode\":\"start\",\"duration\":300000}]");
        const QString oldWith = QStringLiteral("{\"reminder\":%1}").arg(rStart);
        QTest::newRow("no reminders") << "{}" << "{\"a\":1}" << QStringList{} << QStringList{} << "{\"a\":1}";
        QTest::newRow("empty list, nothing before")
            << "none" << "{\"reminder\":[],\"a\":1}" << QStringList{} << QStringList{} << "{\"a\":1}";
        // An empty list counts as having no reminder: the key is dropped from the stored metadata,
        // and the old push is cancelled without telling the user.
        QTest::newRow("empty list cancels the old push without a toast")
            << oldWith << "{\"reminder\":[]}" << QStringList{} << QStringList{"cancel"} << "{}";
        // An unchanged list causes no push traffic, so editing other parts of an item leaves its
        // scheduled reminder alone.
        QTest::newRow("same list") << oldWith << oldWith << QStringList{} << QStringList{} << oldWith;
        QTest::newRow("new: last specific wins")
            << "none" << QStringLiteral("{\"reminder\":%1}").arg(r60) << QStringList{"已设置新提醒"}
            << QStringList{"schedule 120"} << QStringLiteral("{\"reminder\":%1}").arg(r60);
        // Without a specific entry the push is scheduled with start time 0, for an item that has
        // no start time of its own; the duration of 300000 does not enter into it.
        QTest::newRow("new: start only") << "{}" << QStringLiteral("{\"reminder\":%1}").arg(rStart)
                                         << QStringList{"已设置新提醒"} << QStringList{"schedule 0"}
                                         << QStringLiteral("{\"reminder\":%1}").arg(rStart);
        // null is not treated like an empty list: it counts as a new reminder, is scheduled with 0
        // and stays in the metadata.
        QTest::newRow("null without old row") << "none" << "{\"reminder\":null}" << QStringList{"已设置新提醒"}
                                              << QStringList{"schedule 0"} << "{\"reminder\":null}";
        // The old push is cancelled before the new one is scheduled; both use the same uuid, so in
        // the reverse order the cancel would take the new push with it. 1500 ms are rounded up to
        // 2 seconds.
        QTest::newRow("changed") << oldWith << "{\"reminder\":[{\"mode\":\"specific\",\"duration\":1500}]}"
                                 << QStringList{"已更新提醒时间"} << QStringList{"cancel", "schedule 2"}
                                 << "{\"reminder\":[{\"mode\":\"specific\",\"duration\":1500}]}";
        // 2499 ms are 2.499 seconds and round down to 2, the counterpart of the 1500 ms above.
        QTest::newRow("rounds to nearest second") << "none" << "{\"reminder\":[{\"mode\":\"specific\",\"duration\":2499}]}"
                                                  << QStringList{"已设置新提醒"} << QStringList{"schedule 2"}
                                                  << "{\"reminder\":[{\"mode\":\"specific\",\"duration\":2499}]}";
        QTest::newRow("removed") << oldWith << "{\"a\":1}" << QStringList{"已取消提醒"} << QStringList{"cancel"}
                                 << "{\"a\":1}";
    }
    void reminders() {
        QFETCH(QString, oldMetadata);
        QFETCH(QString, newMetadata);
        QFETCH(QStringList, toasts);
        QFETCH(QStringList, calls);
        QFETCH(QString, storedMetadata);
        if (oldMetadata != QLatin1String("none"))
            stored(makeItem("u", "todo", oldMetadata, "{\"content\":\"牛奶\"}"));
        // The content differs from the stored row's, so the push text shows which of the two it
        // was taken from: it must be the new one.
        BoxData item = makeItem("u", "todo", newMetadata, "{\"content\":\"买牛奶\"}");
        Tests::waitFor(BoxDataTool::set(item));

        QStringList shown;
        for (const auto &[text, duration] : _ui->toasts) {
            shown << text;
            QCOMPARE(duration, 2000);
        }
        QCOMPARE(shown, toasts);
        // Flattens the recorded calls into short texts, so that kind, order and time can be
        // compared in one go with the table.
        QStringList made;
        for (const RecordingReminderPusher::Call &call : _pusher->calls) {
            QCOMPARE(call.uuid, QStringLiteral("u"));
            if (call.kind == QLatin1String("schedule")) {
                made << QStringLiteral("schedule %1").arg(call.startTimeSeconds);
                QCOMPARE(call.text, QStringLiteral("买牛奶"));
                QCOMPARE(call.title, QStringLiteral("Tarvo 通知提醒"));
            } else {
                made << call.kind;
            }
        }
        QCOMPARE(made, calls);
        // The reminder step may rewrite the metadata, for instance by dropping an empty list. The
        // caller's item has to show the result as well, or saving it again would bring the old
        // text back.
        QCOMPARE(item.metadata, storedMetadata);
        QCOMPARE(BoxDataTool::get("u")->metadata, storedMetadata);
    }

    void reminderTextByKind_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("expected");
        QTest::newRow("todo") << "todo" << "{\"content\":\"写报告\",\"status\":\"undone\"}" << "写报告";
        QTest::newRow("focus mode") << "focusMode" << "{\"name\":\"阅读\"}" << "阅读";
        // A name that is a number is turned into text, and a null name gives an empty text.
        QTest::newRow("focus record") << "focusRecord" << "{\"name\":12}" << "12";
        QTest::newRow("null name") << "focusMode" << "{\"name\":null}" << "";
        // The date is the end time given in the test, kNow, written in local time after the name.
        QTest::newRow("countdown") << "countdown" << "{\"name\":\"考试\"}" << "考试 2025-03-15";
        QTest::newRow("local scene") << "scene" << "{\"name\":\"家\",\"type\":\"local\"}" << "家 本地场景";
        // Without a type in its data a scene is described as a cloud one; only "local" is tested
        // for the other wording.
        QTest::newRow("cloud scene") << "scene" << "{\"name\":\"组\"}" << "组 云桌";
        // Kinds without a wording of their own, and data that cannot be parsed, give an empty text
        // instead of an error.
        QTest::newRow("anniversary") << "anniversary" << "{\"name\":\"x\"}" << "";
        QTest::newRow("kind from elsewhere") << "html" << "{\"name\":\"x\"}" << "";
        QTest::newRow("data not json") << "todo" << "{" << "";
    }
    void reminderTextByKind() {
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(QString, expected);
        BoxData item(QStringLiteral("u"), type, 1, data, QStringLiteral("{}"), std::nullopt, kNow);
        QCOMPARE(boxReminderText(item), expected);
    }

    void badMetadataFailsSetAfterTheHandOver() {
        BoxData item = makeItem("u");
        // Set after construction, so the text is first parsed inside set(). By then the hand-over
        // has happened: the bridge has the item while the store has no row for it.
        item.metadata = QStringLiteral("nope");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("BoxDataTool::set failed: metadata is not JSON"));
        QVERIFY(!Tests::waitForException<BoxDataError>(BoxDataTool::set(item)).isNull());
        QCOMPARE(rowCount(), 0);
        QCOMPARE(_sync->handOvers.size(), 1);
    }

    // delMany and clear run on the worker, and large reads can: a read
    // after the caller's write sees it, the watches were told once per
    // commit on the UI thread before the caller resumed.
    void bulkWorkIsSeenByTheNextReadOfItsCaller_data() {
        QTest::addColumn<int>("work");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expectedCommits");
        QTest::newRow("delMany, a few") << int(BulkWork::delMany) << 3 << 1;
        QTest::newRow("delMany, a long list") << int(BulkWork::delMany) << 1500 << 1;
        // 4500 rows go in three commits, so watches hear of a long removal in stages, and the
        // caller resumes after the last one.
        QTest::newRow("clear, in chunks") << int(BulkWork::clear) << 4500 << 3;
        QTest::newRow("setMany and set, then worker reads") << int(BulkWork::readAfterWrites) << 1500 << 2;
    }
    void bulkWorkIsSeenByTheNextReadOfItsCaller() {
        QFETCH(int, work);
        QFETCH(int, count);
        QFETCH(int, expectedCommits);
        const auto bulk = BulkWork(work);
        QList<BoxData> items;
        for (int i = 0; i < count; ++i)
            items << makeItem(QStringLiteral("item-%1").arg(i), i % 3 ? "todo" : "countdown");
        // The rows to delete or clear are stored before the commit listener is connected, so that
        // this write is not counted. In the third case the coroutine does the writing itself.
        if (bulk != BulkWork::readAfterWrites) {
            Tests::waitFor(BoxDataTool::setMany(items, false));
            for (BoxData &item : items)
                item.id = 0;  // delMany finds the rows by uuid
        }
        // Present in every run and expected in none of the lists; it also accounts for the extra
        // row in the count after delMany.
        stored(makeItem("typeless", ""));
        int commits = 0;
        bool onUiThread = true;
        QObject listener;
        connect(BoxDatabaseHelper::instance(), &BoxDatabaseHelper::boxDataCommitted, &listener, [&] {
            ++commits;
            onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
        });
        int commitsAtResume = -1;
        QStringList all;
        QCoro::Task<QStringList> caller = bulkWorkThenRead(bulk, items, commits, commitsAtResume, all);
        QVERIFY(!caller.isReady());
        const QStringList todos = Tests::waitFor(std::move(caller));
        QCOMPARE(commitsAtResume, expectedCommits);
        QVERIFY(onUiThread);
        QCoreApplication::processEvents();
        QCOMPARE(commits, expectedCommits);

        QStringList expectedTodos, expectedAll;
        for (const BoxData &item : std::as_const(items)) {
            if (bulk == BulkWork::delMany)
                expectedAll << item.uuid + QStringLiteral(" (deleted)");
            else if (bulk == BulkWork::readAfterWrites)
                expectedAll << item.uuid;
            if (bulk == BulkWork::readAfterWrites && item.type == QLatin1String("todo"))
                expectedTodos << item.uuid;
        }
        // The single write came after the batch and got the highest id, so it ends both lists.
        if (bulk == BulkWork::readAfterWrites) {
            expectedAll << QStringLiteral("single");
            expectedTodos << QStringLiteral("single");
        }
        QCOMPARE(todos, expectedTodos);
        QCOMPARE(all, expectedAll);  // rows without a kind are never listed
        QVERIFY(BoxDataTool::get("typeless"));
        if (bulk == BulkWork::delMany) {
            QCOMPARE(rowCount(), count + 1);  // marked in place, no second row
            QCOMPARE(_sync->handOvers.size(), 1);
            QCOMPARE(_sync->handOvers[0].size(), count);
        }
    }

    // A sync arrival handed to the store as a whole (decoded, checked and
    // written on its worker) leaves the store as the item-by-item check on
    // the UI thread did: the newer edit wins, deletion marks arrive and
    // stay, the first row of a uuid is the one updated; the caller's next
    // read sees it and the watches were told once, with the kinds written.
    void syncArrivalStoresWhatThePerItemCheckStored_data() {
        QTest::addColumn<bool>("gzipped");
        QTest::newRow("gzip texts (first load)") << true;
        QTest::newRow("plain texts (later changes)") << false;
    }
    void syncArrivalStoresWhatThePerItemCheckStored() {
        QFETCH(bool, gzipped);
        storeBeforeArrival();
        // The item-by-item merge runs first, and its result is the reference for the batch merge
        // of the same texts.
        PerItemSyncStore perItem;
        const SyncItemStore::Merged expected = Tests::waitFor(perItem.mergeReceived(arrivalTexts(gzipped), gzipped));
        const QStringList expectedContent = storeContent();

        // The old store must be gone before the new one is built. Its destructor closes the
        // process-wide helper, so with the assignment alone the new store would be bound first and
        // then closed again by the old one.
        _store.reset();
        _store = std::make_unique<TemporaryItemStore>();
        // The same rows in the same order give the same ids, which the comparison with the first
        // run needs because storeContent() includes them.
        storeBeforeArrival();
        int commits = 0;
        bool onUiThread = true;
        QStringList kinds;
        QObject listener;
        connect(BoxDatabaseHelper::instance(), &BoxDatabaseHelper::boxDataCommitted, &listener,
                [&](const QStringList &written) {
                    ++commits;
                    kinds = written;
                    onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
                });
        BoxDataSyncStore whole;
        int commitsAtResume = -1;
        QStringList read;
        QCoro::Task<SyncItemStore::Merged> caller =
            mergeThenRead(whole, arrivalTexts(gzipped), gzipped, commits, commitsAtResume, read);
        QVERIFY(!caller.isReady());
        const SyncItemStore::Merged merged = Tests::waitFor(std::move(caller));

        // Compared twice: what the caller read at the moment it resumed, and what the store holds
        // now. A difference between them would mean that the task finished before its write was
        // visible.
        QCOMPARE(read, expectedContent);
        QCOMPARE(storeContent(), expectedContent);
        QCOMPARE(merged.stored, expected.stored);
        QCOMPARE(merged.sendBack, expected.sendBack);
        QCOMPARE(merged.skipped.size(), expected.skipped.size());
        QVERIFY(!merged.storeError && !expected.storeError);
        QCOMPARE(commitsAtResume, 1);
        QVERIFY(onUiThread);
        kinds.sort();
        QCOMPARE(kinds, (QStringList{"countdown", "todo"}));
        QCoreApplication::processEvents();
        QCOMPARE(commits, 1);

        // What both ways stored, item by item.
        QCOMPARE(merged.stored, 5);
        QCOMPARE(merged.skipped.size(), 2);
        // Listed by row: "older" keeps its first place although it changed kind, "twice" still has
        // two rows, and the two deleted items are hidden.
        QCOMPARE(uuidsOf(BoxDataTool::getAll()), (QStringList{"older", "newer", "equal", "twice", "twice", "new"}));
        QCOMPARE(BoxDataTool::get("older")->type, QStringLiteral("countdown"));
        QCOMPARE(BoxDataTool::get("older")->changeTime, 500);
        QCOMPARE(BoxDataTool::get("newer")->data, QStringLiteral("{\"v\":\"local\"}"));
        QCOMPARE(BoxDataTool::get("equal")->data, QStringLiteral("{\"v\":\"cloud\"}"));
        QCOMPARE(BoxDataTool::get("deleted-newer", true)->changeTime, 900);
        QCOMPARE(BoxDataTool::get("to-delete", true)->changeTime, 500);
        const QList<BoxData> twice = BoxDataTool::getMany(BoxData_::uuid.equals("twice"));
        QCOMPARE(twice[0].data, QStringLiteral("{\"v\":\"cloud\"}"));
        QCOMPARE(twice[1].data, QStringLiteral("{\"v\":\"second row\"}"));
        // The local edits at 900 beat the arriving 500 and are returned so that the other side can
        // catch up. That includes a deletion, whose mark must be in the text. The tie is not sent
        // back, since the arriving version was taken.
        QCOMPARE(merged.sendBack.size(), 2);
        QCOMPARE(merged.sendBack[0].first, QStringLiteral("newer"));
        QCOMPARE(merged.sendBack[1].first, QStringLiteral("deleted-newer"));
        QVERIFY(merged.sendBack[1].second.contains(QStringLiteral("<~deleted~>")));
        QVERIFY(_sync->handOvers.isEmpty());
    }

    // A write that fails on the worker reaches the caller, with the newer
    // stored items still listed; the bridge reports it and counts nothing
    // stored. A closed store fails the task.
    void syncArrivalWriteFailureReachesTheCaller() {
        stored(edited("newer", 900, "{}"));
        // The trigger makes SQLite refuse an insert with one particular uuid, so the write fails
        // on the worker in the middle of a batch that has passed all earlier checks.
        BoxDatabaseHelper::instance()
            ->store()
            .statement(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.\"uuid\" = 'refused' "
                                      "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")
                           .arg(BoxDatabaseHelper::instance()->store().entitySql(BoxModel::boxDataEntity).table))
            ->exec();
        const auto text = [](const QString &uuid) { return fromStdUtf8(edited(uuid, 500, "{}").toJsonText()); };
        BoxDataSyncStore store;
        // "fine" comes before "refused" and would be stored on its own. The batch is one
        // transaction, so it is rolled back too and stored stays 0, while the list to send back,
        // worked out by comparing times, is still delivered.
        const SyncItemStore::Merged merged =
            Tests::waitFor(store.mergeReceived({text("fine"), text("newer"), text("refused")}, false));
        QVERIFY(merged.storeError);
        QCOMPARE(merged.stored, 0);
        QCOMPARE(merged.sendBack.size(), 1);
        QCOMPARE(merged.sendBack[0].first, QStringLiteral("newer"));
        QVERIFY(!BoxDataTool::get("fine"));

        YjsSyncManager bridge(nullptr);
        bridge.setItemStore(&store);
        QSignalSpy storedSpy(&bridge, &YjsSyncManager::itemsStored);
        // The bridge turns the store error into a warning, and the awaited task ends normally. The
        // pattern also asks for the trigger's text, so the underlying cause must be part of the
        // message.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("storing received items failed: .*refused by the test"));
        Tests::waitFor(bridge.saveToLocal({{QStringLiteral("refused"), text("refused")}}, false));
        QCOMPARE(storedSpy.size(), 0);
        // The trigger is still in place but does not apply to this uuid: a failed batch leaves the
        // store and the bridge usable, and itemsStored fires for this write alone.
        Tests::waitFor(bridge.saveToLocal({{QStringLiteral("fine"), text("fine")}}, false));
        QCOMPARE(storedSpy.size(), 1);
        QVERIFY(BoxDataTool::get("fine"));

        // With the store closed there is nothing to merge into, and storeArrival passes the error
        // on as a failed task.
        BoxDatabaseHelper::instance()->close();
        QVERIFY(!Tests::waitForException<DatabaseError>(BoxDataTool::storeArrival({text("late")}, false)).isNull());
    }

    void closedStoreFailsEveryOperation() {
        BoxDatabaseHelper::instance()->close();
        BoxData item = makeItem("u");
        // Both messages are registered up front; QtTest fails the test if an expected message does
        // not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("BoxDataTool::set failed: the item store is not open"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("BoxDataTool::clear failed: the item store is not open"));
        QVERIFY(!Tests::waitForException<DatabaseError>(BoxDataTool::set(item)).isNull());
        // get() is synchronous and throws at the call, while set() and clear() deliver the same
        // error type through their tasks.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, BoxDataTool::get("u"));
        QVERIFY(!Tests::waitForException<DatabaseError>(BoxDataTool::clear()).isNull());
        // The closed store is noticed before the hand-over, so the bridge is not told of an item
        // that was not stored.
        QVERIFY(_sync->handOvers.isEmpty());
    }

    void folders() {
        const QString root = QDir::homePath() + QStringLiteral("/Documents/Tarvo/box/");
        QCOMPARE(BoxDatabaseHelper::getBoxRootPath(), root);
        QVERIFY(QDir(root).exists());
        QCOMPARE(BoxDatabaseHelper::getPath(), QDir::homePath() + QStringLiteral("/Documents/Tarvo/webview2/"));
        QVERIFY(QDir(BoxDatabaseHelper::getPath()).exists());

        // The last minute of January still belongs to 2025-01. Asking for the path only names the
        // folder and does not create it.
        const BoxMonthDataSet january(QDateTime(QDate(2025, 1, 31), QTime(23, 59)));
        QCOMPARE(january.monthPath(), root + QStringLiteral("2025-01/"));
        QVERIFY(!QDir(january.monthPath()).exists());

        // Start-up opens the store in the box root and makes this month's folders.
        Tests::appSettings()->setValue(QStringLiteral("hasImportV3"), QStringLiteral("true"));
        // The fake clock stands in March 2025, which is why the 2025-03 folders are expected.
        Tests::waitFor(BoxDatabaseHelper::instance()->init());
        QVERIFY(QFile::exists(root + QLatin1String(ObjectStore::fileName)));
        QVERIFY(QDir(root + QStringLiteral("2025-03/image")).exists());
        QVERIFY(QDir(root + QStringLiteral("2025-03/file")).exists());
        BoxData item = makeItem("u");
        Tests::waitFor(BoxDataTool::set(item));
        // Id 1 shows that init() bound a new, empty store in place of the temporary one.
        QCOMPARE(BoxDataTool::get("u")->id, 1);
    }

    // A damaged data file in the box root is noticed before anything writes
    // to it: start-up's init fails with StoreDamaged and the file keeps its
    // bytes (no log mode, no schema written in). Set aside, it keeps them
    // under its new name and the next init opens an empty store.
    void damagedStoreIsNoticedAndKeptAside_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a database") << "garbage" << "not a database";
        QTest::newRow("broken pages") << "pages" << "damaged";
        QTest::newRow("another database") << "foreign" << "not a box store";
    }
    void damagedStoreIsNoticedAndKeptAside() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        // The temporary store is closed first because this test works on the store in the box
        // root, which init() opens.
        BoxDatabaseHelper::instance()->close();
        const QString root = BoxDatabaseHelper::getBoxRootPath();
        const QString dataFile = root + QLatin1String(ObjectStore::fileName);
        // Clears out what earlier runs left there, including hidden files and SQLite's side files;
        // a leftover log next to a new data file would spoil the setup.
        for (const QString &name : QDir(root).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(root + name);
        // Returns no bytes when the file cannot be opened, so two unreadable files would compare
        // equal. The check that the damaged content is not empty rules that out.
        auto readAll = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        if (damage == QLatin1String("garbage")) {
            QFile file(dataFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'x'));
        } else if (damage == QLatin1String("foreign")) {
            // A healthy SQLite file that lacks the store's own tables. Opening it as a store must
            // fail instead of adding a schema to someone else's data.
            SqliteDatabase db = SqliteDatabase::open(dataFile);
            db.executeScript("CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes(text) VALUES('x');");
        } else {
            {
                std::unique_ptr<ObjectStore> store = BoxDatabaseHelper::openStore(root);
                BoxDatabaseHelper::instance()->bindStore(std::move(store));
                QList<BoxData> items;
                // 300 items with titles of 200 characters make the file many times larger than
                // 4096 bytes, so the loop below has blocks to overwrite.
                for (int i = 0; i < 300; ++i)
                    items << makeItem(QStringLiteral("u%1").arg(i), QStringLiteral("todo"), QStringLiteral("{}"),
                                      QStringLiteral("{\"title\":\"%1\"}").arg(QString(200, QLatin1Char('t'))));
                Tests::waitFor(BoxDataTool::setMany(items));
                // Closed before the file is touched, so the contents are on disk and no open
                // connection can write over the damage.
                BoxDatabaseHelper::instance()->close();
            }
            QFile file(dataFile);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Starts at offset 4096 and leaves the first block alone, so the file still has a
            // valid SQLite header and opens. The damage is found only when the later pages are
            // examined.
            for (qint64 page = 1; page * 4096 < file.size(); ++page) {
                file.seek(page * 4096);
                file.write(QByteArray(16, char(0x7f)));
            }
        }
        const QByteArray damaged = readAll(dataFile);
        QVERIFY(!damaged.isEmpty());

        Tests::appSettings()->setValue(QStringLiteral("hasImportV3"), QStringLiteral("true"));
        const QString error = Tests::waitForException<StoreDamaged>(BoxDatabaseHelper::instance()->init());
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(!BoxDatabaseHelper::instance()->isOpen());
        // Byte for byte the same: the failed start must not have altered what might still be
        // recovered.
        QCOMPARE(readAll(dataFile), damaged);

        QString asideError;
        // Returns the new path, or an empty string with the reason in the argument.
        const QString aside = BoxDatabaseHelper::setDamagedStoreAside(&asideError);
        QVERIFY2(!aside.isEmpty(), qPrintable(asideError));
        QCOMPARE(readAll(aside), damaged);
        QVERIFY(!QFile::exists(dataFile));
        Tests::waitFor(BoxDatabaseHelper::instance()->init());
        QVERIFY(BoxDataTool::getAll(true).isEmpty());
        // A second damage within the same second keeps both files.
        BoxDatabaseHelper::instance()->close();
        // The file moved here is the empty store just opened, not a damaged one: the call moves
        // whatever data file it finds. The first file must survive a second move under a clashing
        // name.
        QVERIFY(!BoxDatabaseHelper::setDamagedStoreAside().isEmpty());
        QCOMPARE(readAll(aside), damaged);
        QStringList dataFiles = QDir(root).entryList({QStringLiteral("objects.db.damaged-*")}, QDir::Files);
        // SQLite's log and shared-memory files may have been moved along with their data file.
        // They match the pattern too and are dropped before counting.
        dataFiles.removeIf([](const QString &name) { return name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")); });
        QCOMPARE(dataFiles.size(), 2);
    }

    // A data file that is empty (made ready before its first open) is a new
    // store, not a damaged one.
    void emptyDataFileIsANewStore() {
        BoxDatabaseHelper::instance()->close();
        const QString root = BoxDatabaseHelper::getBoxRootPath();
        for (const QString &name : QDir(root).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(root + name);
        QFile file(root + QLatin1String(ObjectStore::fileName));
        // Opening for writing creates the file, and closing it at once leaves it with zero bytes,
        // so there is no SQLite header to check.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Tests::appSettings()->setValue(QStringLiteral("hasImportV3"), QStringLiteral("true"));
        Tests::waitFor(BoxDatabaseHelper::instance()->init());
        BoxData item = makeItem("u");
        // Writing and reading an item shows that the schema was created in the empty file, not
        // merely that init() accepted it.
        Tests::waitFor(BoxDataTool::set(item));
        QVERIFY(BoxDataTool::get("u"));
    }

private:
    // Held by pointer so that init() and cleanup() decide when each one installs and uninstalls
    // itself, and so that a test can replace the store halfway through.
    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<TemporaryItemStore> _store;
    std::unique_ptr<RecordingSync> _sync;
    std::unique_ptr<RecordingReminderPusher> _pusher;
    std::unique_ptr<RecordingUiBridge> _ui;
};

// A QCoreApplication is enough here: the tests need an event loop for queued signals and tasks,
// but no windows.
QTEST_GUILESS_MAIN(TestBoxDataTool)
#include "tst_box_data_tool.moc"
