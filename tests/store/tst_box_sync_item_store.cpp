/*
 * Checks how items received from sync reach the local item store, and how stored items are read
 * back in the form used for sending. Incoming texts go through YjsSyncManager::saveToLocal, which
 * works on BoxSyncItemStore, and the results are read through BoxDataTool and the box underneath
 * it. A temporary store and a recording sync are set up anew around each test, so a test can also
 * assert that nothing was handed over for sending.
 */
#include <QSignalSpy>
#include <QTest>

#include "page/schedule/store/box_sync_item_store.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "store_test_support.h"

namespace {

// The metadata is assigned after construction, so a malformed value such as "[1]" gets into the
// text as it stands and decode is the one to refuse it.
QString envelope(const QString &uuid, qint64 changeTime, const QString &data, const QString &metadata = QStringLiteral("{}")) {
    BoxData item(uuid, QStringLiteral("todo"), changeTime, data);
    item.metadata = metadata;  // as sent, checked or not
    item.id = 77;              // another device's row id
    return QString::fromStdString(item.toJsonText());
}

} // namespace

class TestBoxSyncItemStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        _store = std::make_unique<TemporaryItemStore>();
        _sync = std::make_unique<RecordingSync>();
    }
    void cleanup() {
        // Taken down in the reverse order of init, so the store still exists while the recording
        // sync goes.
        _sync.reset();
        _store.reset();
    }

    void decodeIsStrict_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("not json") << QStringLiteral("{");
        QTest::newRow("array") << QStringLiteral("[]");
        QTest::newRow("no uuid") << QStringLiteral("{\"id\":1}");
        QTest::newRow("bad metadata") << envelope("u", 1, "{}", "[1]");
    }
    void decodeIsStrict() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(std::exception, BoxSyncItemStore::instance()->decode(text));
    }

    void receivedItemsAreStoredOnceAndNotSentBack() {
        QList<BoxData> stored{makeItem("known", "todo", "{}", "{\"v\":\"old\"}")};
        waitTask(BoxDataTool::setMany(stored, false));
        YjsSyncManager manager;
        manager.setItemStore(BoxSyncItemStore::instance());
        QObject owner;
        BoxDataWatch *watch = BoxDataTool::watch({}, &owner);
        // Delivers the notices still pending from the setup, so the spy counts only the change
        // made by saveToLocal.
        QCoreApplication::processEvents();
        QSignalSpy changes(watch, &BoxDataWatch::changed);

        waitTask(manager.saveToLocal({{"known", envelope("known", 500, "{\"v\":\"cloud\"}")},
                                      {"fresh", envelope("fresh", 600, "{\"v\":\"new\"}", "{\"<~deleted~>\":true}")}},
                                     false, false));
        const std::optional<BoxData> known = BoxDataTool::get("known");
        QVERIFY(known);
        QCOMPARE(known->id, 1);  // the local row, not the sender's id
        QCOMPARE(known->data, QStringLiteral("{\"v\":\"cloud\"}"));
        QCOMPARE(known->changeTime, 500);
        // The deletion mark sits in the metadata and the row stays stored: the plain get hides it,
        // and passing true brings it back.
        QCOMPARE(BoxDataTool::get("fresh", true)->changeTime, 600);
        QVERIFY(!BoxDataTool::get("fresh"));
        // Counts rows below the gateway, so the deleted one is included.
        QCOMPARE(BoxDatabaseHelper::instance()->boxDataBox().count(), 2);
        QVERIFY(_sync->handOvers.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(changes.size(), 1);  // one batch, one commit

        const SyncItemStore::ItemMap all = BoxSyncItemStore::instance()->everything();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].first, QStringLiteral("known"));
        QCOMPARE(BoxData::fromJson(BoxData::Json::parse(all[1].second.toStdString())).uuid, QStringLiteral("fresh"));
    }

    void fullLoadKeepsANewerLocalItem() {
        BoxData local = makeItem("u", "todo", "{}", "{\"v\":\"local\"}");
        // 900 is later than the incoming 800, so the full load leaves the local data as it is.
        local.changeTime = 900;
        QList<BoxData> list{local};
        waitTask(BoxDataTool::setMany(list, false));
        YjsSyncManager manager;
        manager.setItemStore(BoxSyncItemStore::instance());
        waitTask(manager.saveToLocal({{"u", envelope("u", 800, "{\"v\":\"older\"}")}}, false, true));
        QCOMPARE(BoxDataTool::get("u")->data, QStringLiteral("{\"v\":\"local\"}"));
        const std::optional<SyncItemStore::Item> found = BoxSyncItemStore::instance()->find("u");
        QVERIFY(found);
        QCOMPARE(found->changeTimeMs, 900);
        QCOMPARE(BoxSyncItemStore::instance()->encode(*found), QString::fromStdString(BoxDataTool::get("u")->toJsonText()));
    }

private:
    std::unique_ptr<TemporaryItemStore> _store;
    std::unique_ptr<RecordingSync> _sync;
};

QTEST_GUILESS_MAIN(TestBoxSyncItemStore)
#include "tst_box_sync_item_store.moc"
