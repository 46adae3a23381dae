// The running focus of another device on the focus home: the status entry
// decoded into an item, and everything that is not one showing nothing.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>
#include <nlohmann/json.hpp>

#include "page/scene/scene_page/synced_focus_status.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "utils/database_helper.h"
#include "utils/observable_map.h"

using Json = nlohmann::ordered_json;

namespace {
// Builds the plain JSON text of one focusMode item. The mode is dumped to a string before it goes
// into BoxData, so the item carries JSON inside JSON, and style and data are strings one level
// deeper still. Only the uuid varies, which lets a test tell which entry is showing.
QString itemJson(const QString &uuid) {
    const Json mode{{"name", "阅读"}, {"actionName", "正计时"}, {"style", "{\"color\":\"#4CAF50\"}"}, {"data", "{}"}};
    return QString::fromStdString(
        BoxData(uuid, QStringLiteral("focusMode"), 1000, QString::fromStdString(mode.dump())).toJson().dump());
}
const QString kKey = QString::fromLatin1(YjsSyncManager::kFocusStatusKey);
} // namespace

class TestSyncedFocusStatus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gets one step further than a plain missing value: wrong type, text that does not
    // unpack, text that unpacks to cut-off JSON, then valid JSON that is a list instead of an
    // object.
    void entriesThatAreNoItemShowNothing_data() {
        QTest::addColumn<QVariant>("entry");
        QTest::newRow("no entry") << QVariant();
        QTest::newRow("not text") << QVariant(42);
        QTest::newRow("not base64") << QVariant(QStringLiteral("not gzip text"));
        QTest::newRow("not JSON") << QVariant(DatabaseHelper::gzipEncode(QStringLiteral("{\"uuid\":")));
        QTest::newRow("a list") << QVariant(DatabaseHelper::gzipEncode(QStringLiteral("[1,2]")));
        // 8 MB of blanks pack into some 8 KB: refused once past the limit.
        QTest::newRow("unpacks past the limit") << QVariant(DatabaseHelper::gzipEncode(QString(8 * 1024 * 1024, QLatin1Char(' '))));
    }
    void entriesThatAreNoItemShowNothing() {
        QFETCH(QVariant, entry);
        QElapsedTimer timer;
        // Started after the row is fetched, so packing the 8 MB string, done while the table was
        // built, does not count towards the 2000 ms.
        timer.start();
        QVERIFY(!SyncedFocusStatus::decode(entry));
        // A packed bomb is stopped early, not unpacked whole.
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    }

    void followsTheStatusMap() {
        ObservableMap map;
        SyncedFocusStatus status;
        status.setSource(&map);
        // Attached after setSource, so the counts below cover only changes made through the map.
        QSignalSpy changed(&status, &SyncedFocusStatus::changed);
        QVERIFY(!status.present());

        map.set(kKey, DatabaseHelper::gzipEncode(itemJson(QStringLiteral("remote-1"))));
        QVERIFY(status.present());
        QCOMPARE(status.item().value(QStringLiteral("uuid")).toString(), QStringLiteral("remote-1"));
        QCOMPARE(status.item().value(QStringLiteral("type")).toString(), QStringLiteral("focusMode"));
        QCOMPARE(changed.size(), 1);

        // Other entries of the map leave the card as it is.
        map.set(QStringLiteral("other"), QStringLiteral("x"));
        QCOMPARE(changed.size(), 1);

        // An item is showing at this point, so the checks prove that a bad entry clears it.
        map.set(kKey, QStringLiteral("broken"));
        QVERIFY(!status.present());
        QVERIFY(status.item().isEmpty());
        map.set(kKey, DatabaseHelper::gzipEncode(itemJson(QStringLiteral("remote-2"))));
        QCOMPARE(status.item().value(QStringLiteral("uuid")).toString(), QStringLiteral("remote-2"));
        map.remove(kKey);
        QVERIFY(!status.present());
        // The key was just removed, so remote-3 can only have arrived through assign, which the
        // status must follow as it does set and remove.
        map.assign({{kKey, DatabaseHelper::gzipEncode(itemJson(QStringLiteral("remote-3")))}});
        QCOMPARE(status.item().value(QStringLiteral("uuid")).toString(), QStringLiteral("remote-3"));
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestSyncedFocusStatus)
#include "tst_synced_focus_status.moc"
