/*
 * Drives the adapters that put the theme, focus-record and sync interfaces on top of the item
 * store, and checks what they leave in it. The first two tests bind a temporary store; the last
 * lets the helper's own start-up open one and checks which singletons it installs. Items travel as
 * ordered JSON envelopes, built through BoxData so that they carry the full key set. Change
 * signals are delivered by the event loop, so their counts are read after processEvents.
 */
#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "fake_clock.h"
#include "global.h"
#include "page/schedule/store/box_focus_record_store.h"
#include "page/schedule/store/box_sync_item_store.h"
#include "page/schedule/store/box_theme_item_store.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "store_test_support.h"
#include "utils/database_helper.h"
#include "utils/settings.h"

using Json = nlohmann::ordered_json;

namespace {

// The change time of 5 differs from the fake clock's time, so a later read shows whether the store
// stamped the item.
Json envelope(const QString &uuid, const QString &type, const QString &data, std::optional<qint64> end = {}) {
    return BoxData(uuid, type, 5, data, QStringLiteral("{}"), std::nullopt, end).toJson();
}

QStringList uuidsOfEnvelopes(const QList<Json> &items) {
    QStringList uuids;
    for (const Json &item : items)
        uuids << QString::fromStdString(item["uuid"].get<std::string>());
    return uuids;
}

} // namespace

class TestBoxAdapters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void themesReadAndWriteEnvelopes() {
        FakeClock clock(1742000000000);
        TemporaryItemStore store;
        BoxThemeItemStore themes;
        QSignalSpy changed(&themes, &ThemeItemStore::changed);
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 0);  // only commits count

        for (const Json &item : {envelope("a", "todo", "{\"content\":\"100% done\"}", 1000),
                                 envelope("b", "todo", "{\"content\":\"half\"}", 2000),
                                 envelope("c", "countdown", "{\"name\":\"100%\"}", 1500)})
            waitTask(themes.set(item));
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 3);

        const std::optional<Json> a = waitTask(themes.get("a"));
        QVERIFY(a);
        QCOMPARE((*a)["changeTime"].get<qint64>(), 1742000000000);  // stamped by the store
        // Rows come back in the order they were written, not in the order of the requested types.
        QCOMPARE(uuidsOfEnvelopes(waitTask(themes.getByTypes({"countdown", "todo"}))), (QStringList{"a", "b", "c"}));
        QCOMPARE(uuidsOfEnvelopes(waitTask(themes.getByTypeWithDataContaining("todo", "100%"))), QStringList{"a"});
        // The lower bound is inclusive: a ends at exactly 1000. b ends at 2000, outside the range,
        // and c ends at 1500 but is a countdown.
        QCOMPARE(uuidsOfEnvelopes(waitTask(themes.getByTypeEndingBetween("todo", 1000, 1999))), QStringList{"a"});

        QVERIFY(waitTask(themes.del(*a)));
        QVERIFY(!waitTask(themes.get("a")));
        // The same envelope deleted twice: the second call finds no live item and returns false.
        QVERIFY(!waitTask(themes.del(*a)));
        Json broken = envelope("d", "todo", "{}");
        broken.erase("uuid");
        QVERIFY_THROWS_EXCEPTION(BoxDataError, waitTask(themes.set(broken)));
    }

    void focusRecordsGoToBothStores() {
        QVERIFY(waitTask(DatabaseHelper::initDatabase()));
        TemporaryItemStore store;
        BoxFocusRecordStore *records = BoxFocusRecordStore::instance();
        const qint64 row = waitTask(records->insertActionRecord(
            Json{{"name", "读书"}, {"sceneid", 0}, {"actionname", "正计时"}, {"actionid", 1}, {"data", "{}"},
                 {"createtime", 10}, {"finishtime", 20}}));
        QCOMPARE(DatabaseHelper::query("ActionRecord", "id=?", Json::array({row})).size(), size_t(1));
        records->putBoxData(envelope("record", "focusRecord", "{\"name\":\"读书\"}"));
        QCOMPARE(BoxDataTool::get("record")->type, QStringLiteral("focusRecord"));
        // putBoxData logs a bad envelope and returns instead of throwing. The expected message has
        // to be registered before the call that logs it.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("storing the focus record item failed"));
        records->putBoxData(Json{{"uuid", "x"}});
        QVERIFY(!BoxDataTool::get("x"));
        DatabaseHelper::close();
    }

    void startUpInstallsTheAdapters() {
        Global::instance()->settings()->setValue(QStringLiteral("hasImportV3"), QStringLiteral("true"));
        waitTask(BoxDatabaseHelper::instance()->init());
        QCOMPARE(YjsSyncManager::instance()->itemStore(), BoxSyncItemStore::instance());
        QCOMPARE(ThemeItemStore::instance(), BoxThemeItemStore::instance());
        QCOMPARE(FocusRecordStore::instance(), BoxFocusRecordStore::instance());
        BoxDatabaseHelper::instance()->close();
    }
};

QTEST_GUILESS_MAIN(TestBoxAdapters)
#include "tst_box_adapters.moc"
