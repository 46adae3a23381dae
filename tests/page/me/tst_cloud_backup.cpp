// The cloud backup ("box_full") against the fake API and the real item
// store: the format on the wire, the backup sheet's counts, backup and
// restore, and the weekly check on the fake clock.
#include <QTest>

#include "fake_clock.h"
#include "gzip_bomb.h"
#include "heartbeat.h"
#include "page/me/cloud_backup.h"
#include "page/me/cloud_backup_sheet.h"
#include "page/box/box_type.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/setting/auto_backup_check.h"
#include "page/schedule/store/box_database_helper.h"
#include "sign_in_fixture.h"
#include "utils/database_helper.h"
#include "wait_for.h"

using Json = nlohmann::ordered_json;

namespace {
constexpr qint64 kNow = 1'741'919'400'000; // 2025-03-14 10:30 in Asia/Shanghai
constexpr qint64 kDay = 86'400'000;

BoxData item(const QString &uuid, const QString &type, qint64 changeTime, bool deleted = false) {
    return BoxData(uuid, type, changeTime, QStringLiteral("{\"title\":\"%1\"}").arg(uuid),
                   deleted ? QStringLiteral("{\"<~deleted~>\":true}") : QStringLiteral("{}"));
}
QString backupOf(const QList<BoxData> &items) { return DatabaseHelper::gzipEncode(CloudBackup::buildContent(items)); }
} // namespace

class TestCloudBackup : public QObject {
    Q_OBJECT

    SignInFixture f;

    void store(QList<BoxData> items) { Tests::waitFor(BoxDataTool::setMany(items, false)); }
    void signIn() {
        Tests::waitFor(f.manager()->loginAndWait(QStringLiteral("token-user-1")));
        QVERIFY(f.manager()->user());
        f.server.clearLog();
        f.ui.toasts.clear();
    }
    // The last pushed backup, decoded.
    Json pushed() const {
        const auto pushes = f.server.requestsTo(QStringLiteral("/sync/push"));
        if (pushes.isEmpty())
            return Json();
        return Json::parse(DatabaseHelper::gzipDecode(QString::fromLatin1(pushes.last().body)).toStdString());
    }
    int pushes() const { return f.count(QStringLiteral("/sync/push")); }
    CloudBackupSheetState *openSheet() {
        CloudBackupSheetState::open();
        CloudBackupSheetState *sheet = CloudBackupSheetState::current();
        return sheet;
    }
    void answerAlert(bool confirm) {
        const auto *alert = f.open(QStringLiteral("alert"));
        QVERIFY(alert);
        f.ui.reportEvent(alert->id, QStringLiteral("action"), confirm ? 1 : 0);
    }

private Q_SLOTS:
    void initTestCase() {
        f.start();
        Tests::waitFor(BoxDatabaseHelper::instance()->init());
    }
    void init() {
        f.reset();
        Tests::waitFor(BoxDataTool::clear());
        f.settings()->setValue(QStringLiteral("autoBackupToCloudWeekly"), QStringLiteral("true"));
        f.settings()->setValue(QStringLiteral("autoBackupToCloudWeeklyLastTime"), QStringLiteral("0"));
        f.settings()->setValue(QStringLiteral("backupToCloudReminderLastTime"), QStringLiteral("0"));
    }

    // The body is the gzip text itself as application/json; each entry is
    // {"time_offset", "file", "key", "value"} with the age of the change;
    // reading takes "value" only and resets the id.
    void formatRoundTrip() {
        signIn();
        FakeClock clock(kNow);
        store({item("a", "todo", kNow - 5000), item("b", "focusRecord", kNow + 2000)});
        const QList<BoxData> local = BoxDataTool::getAll();
        QVERIFY(Tests::waitFor(CloudBackup::upload(local)));
        QCOMPARE(f.lastToast(), i18n(QStringLiteral("已备份到云端")));
        const auto request = f.server.requestsTo(QStringLiteral("/sync/push")).last();
        QCOMPARE(request.query.queryItemValue("file"), QStringLiteral("box_full"));
        QVERIFY(request.header("Content-Type").startsWith("application/json"));
        QVERIFY(!request.body.startsWith('"'));
        const Json list = pushed();
        QVERIFY(list.is_array());
        QCOMPARE(int(list.size()), 2);
        QStringList keys;
        for (const auto &[key, value] : list[0].items())
            keys << QString::fromStdString(key);
        QCOMPARE(keys, (QStringList{"time_offset", "file", "key", "value"}));
        QCOMPARE(list[0]["time_offset"].get<qint64>(), 5000);
        QCOMPARE(list[0]["file"].get<std::string>(), std::string("box_full"));
        QCOMPARE(list[0]["key"].get<std::string>(), std::string("a"));
        QCOMPARE(list[1]["time_offset"].get<qint64>(), -2000);
        QCOMPARE(QString::fromStdString(list[1]["value"].get<std::string>()), QString::fromStdString(local[1].toJsonText()));

        // The server's copy reads back whole; the other keys are not read.
        Json changed = list;
        changed[0]["key"] = "something else";
        changed[0]["time_offset"] = "not a number";
        const auto items = CloudBackup::pullBackup(DatabaseHelper::gzipEncode(QString::fromStdString(changed.dump())));
        QVERIFY(items);
        QCOMPARE(items->size(), 2);
        QCOMPARE(items->at(0).uuid, QStringLiteral("a"));
        QCOMPARE(items->at(0).id, 0);
        QCOMPARE(items->at(1).changeTime, kNow + 2000);
        QVERIFY(local[0].id != 0);
    }

    void unreadableBackups_data() {
        QTest::addColumn<QString>("content");
        QTest::newRow("not gzip text") << QStringLiteral("@@not base64@@");
        QTest::newRow("not an array") << DatabaseHelper::gzipEncode(QStringLiteral("{\"a\":1}"));
        QTest::newRow("value not an object")
            << DatabaseHelper::gzipEncode(QStringLiteral("[{\"key\":\"a\",\"value\":\"[1,2]\"}]"));
        QTest::newRow("no value") << DatabaseHelper::gzipEncode(QStringLiteral("[{\"key\":\"a\"}]"));
    }
    void unreadableBackups() {
        QFETCH(QString, content);
        QVERIFY(!CloudBackup::pullBackup(content));
    }

    // A backup that unpacks past the cap is refused as soon as it reaches
    // it; the same backup under a higher cap reads whole.
    void sizeCap() {
        QList<BoxData> items;
        for (int i = 0; i < 200; ++i)
            items << item(QStringLiteral("u%1").arg(i), "todo", kNow);
        const QString content = backupOf(items);
        const CloudBackup::Download capped = CloudBackup::readContent(content, 4096);
        QCOMPARE(int(capped.kind), int(CloudBackup::Download::Unreadable));
        QVERIFY(capped.tooLarge);
        QVERIFY(capped.items.isEmpty());
        const CloudBackup::Download whole = CloudBackup::readContent(content);
        QCOMPARE(int(whole.kind), int(CloudBackup::Download::Items));
        QVERIFY(!whole.tooLarge);
        QCOMPARE(whole.items.size(), 200);
        // Not too large, only broken: no size word.
        QVERIFY(!CloudBackup::readContent(QStringLiteral("@@")).tooLarge);
    }

    // A backup reply of a few hundred kilobytes that unpacks past the cap
    // (a gzip bomb): the sheet says it is too large, the UI thread stays
    // free while it is read, nothing is restored or uploaded.
    void gzipBombFromTheServer() {
        signIn();
        store({item("a", "todo", kNow)});
        const QString bomb = gzipBombText(CloudBackup::kMaxContentBytes + (16 << 20));
        QVERIFY(bomb.size() < 2 * 1024 * 1024);
        f.api.overrideReply(QStringLiteral("/sync/pull"), Json{{"message", "ok"}, {"content", bomb.toStdString()}});
        Heartbeat heartbeat;
        CloudBackupSheetState *sheet = openSheet();
        QTRY_VERIFY_WITH_TIMEOUT(f.lastToast() == i18n(QStringLiteral("云端备份过大，无法读取")), 20000);
        // The reading ran elsewhere: the UI thread never worked for long.
        QVERIFY2(heartbeat.longestBusyMs() < 500, qPrintable(QString::number(heartbeat.longestBusyMs())));
        QCOMPARE(sheet->cloudCount(), CloudBackup::Metadata::kLoading);
        QVERIFY(sheet->cloudItems().isEmpty());
        sheet->restore();
        QTest::qWait(200);
        QVERIFY(!f.toastTexts().contains(i18n(QStringLiteral("已恢复"))));
        QCOMPARE(BoxDataTool::getAll(true).size(), 1);
        QCOMPARE(BoxDataTool::get("a")->changeTime, kNow);
        QCOMPARE(pushes(), 0);
    }

    // Types in first-seen order; the latest change only when strictly later.
    void metadata() {
        const auto m = CloudBackup::getMetadata({item("1", "todo", 300), item("2", "focusRecord", 100),
                                                 item("3", "todo", 500), item("4", "todo", 200)});
        QCOMPARE(m.count, 4);
        QCOMPARE(m.types, (QStringList{"todo", "focusRecord"}));
        QCOMPARE(m.typeCount.value("todo"), 3);
        QCOMPARE(m.typeLastChangeTime.value("todo"), 500);
        QCOMPARE(m.typeLastChangeTime.value("focusRecord"), 100);
    }

    // No backup yet: "未进行过云备份", the backup goes without a question and
    // includes deleted items; it notes the complete backup.
    void sheetWithoutBackup() {
        signIn();
        FakeClock clock(kNow);
        store({item("a", "todo", kNow - kDay), item("gone", "todo", kNow - kDay, true)});
        CloudBackupSheetState *sheet = openSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->cloudCountText(), i18n(QStringLiteral("云端数据加载中...")));
        // The local items are counted off the UI thread.
        QVERIFY(sheet->localLoading());
        QTRY_COMPARE(sheet->localCount(), 2);
        QCOMPARE(sheet->localCountText(), QStringLiteral("2") + i18n(QStringLiteral("条")));
        QTRY_COMPARE(sheet->cloudCount(), CloudBackup::Metadata::kNoBackup);
        QCOMPARE(sheet->cloudCountText(), i18n(QStringLiteral("未进行过云备份")));
        QCOMPARE(f.query("/sync/pull", "changes"), QStringLiteral("1"));

        // Restoring has nothing to restore.
        sheet->restore();
        QCOMPARE(f.lastToast(), i18n(QStringLiteral("未进行过云备份")));
        QVERIFY(!f.open(QStringLiteral("alert")));

        sheet->backup();
        QVERIFY(!f.open(QStringLiteral("alert")));
        QVERIFY(!f.open(QStringLiteral("bottomDialog")));
        QTRY_COMPARE(pushes(), 1);
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("已备份到云端")));
        QCOMPARE(int(pushed().size()), 2);
        QCOMPARE(f.settings()->get("backupToCloudReminderLastTime"), QString::number(kNow));
    }

    // Per-type rows: local types first, then those only in the cloud.
    void sheetRowsAndRestore() {
        signIn();
        FakeClock clock(kNow);
        f.api.account(1)->syncFile = backupOf({item("a", "todo", kNow - kDay), item("c", "scene", kNow - 2 * kDay)});
        store({item("a", "todo", kNow), item("b", "focusRecord", kNow - 3 * kDay), item("d", "todo", kNow)});
        CloudBackupSheetState *sheet = openSheet();
        QTRY_COMPARE(sheet->cloudCount(), 2);
        QTRY_VERIFY(!sheet->localLoading());
        const QVariantList rows = sheet->typeRows();
        QCOMPARE(rows.size(), 3);
        QStringList types;
        for (const QVariant &row : rows)
            types << row.toMap().value("type").toString();
        QCOMPARE(types, (QStringList{"todo", "focusRecord", "scene"}));
        QVERIFY(rows[0].toMap().value("localLine").toString().startsWith(QStringLiteral("2 ") + i18n("条")));
        QVERIFY(rows[1].toMap().value("cloudLine").toString().isEmpty());
        QVERIFY(rows[2].toMap().value("localLine").toString().isEmpty());
        QVERIFY(rows[2].toMap().value("cloudLine").toString().startsWith(QStringLiteral("1 ")));

        // More local items: restoring asks first; cancelled, nothing moves.
        sheet->restore();
        QCOMPARE(f.open(QStringLiteral("alert"))->content,
                 i18n(QStringLiteral("云端数据少于本地数据，确认要将本地数据替换为云端数据吗？")));
        answerAlert(false);
        QCOMPARE(BoxDataTool::get("a")->changeTime, kNow);
        const qint64 storedId = BoxDataTool::get("a")->id;
        sheet->restore();
        answerAlert(true);
        // "已恢复" only once the items are stored: the backup's item takes the
        // stored one's row, the new one is added, the local-only ones stay.
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("已恢复")));
        QCOMPARE(BoxDataTool::get("a")->changeTime, kNow - kDay);
        QCOMPARE(BoxDataTool::get("a")->id, storedId);
        QVERIFY(BoxDataTool::get("c"));
        QVERIFY(BoxDataTool::get("b"));
        QCOMPARE(BoxDataTool::getAll().size(), 4);
    }

    // A type the type table does not know shows under the table's fallback
    // kind, with its own counts on both sides.
    void unknownTypeShowsItsCounts() {
        signIn();
        FakeClock clock(kNow);
        f.api.account(1)->syncFile = backupOf({item("x", "fromANewerVersion", kNow - kDay)});
        store({item("y", "fromANewerVersion", kNow), item("z", "fromANewerVersion", kNow)});
        CloudBackupSheetState *sheet = openSheet();
        QTRY_COMPARE(sheet->cloudCount(), 1);
        QTRY_VERIFY(!sheet->localLoading());
        const QVariantList rows = sheet->typeRows();
        QCOMPARE(rows.size(), 1);
        const QVariantMap row = rows.first().toMap();
        QCOMPARE(row.value("name").toString(), getBoxDataInfo(BoxDataType::unknown).name);
        QVERIFY2(row.value("localLine").toString().startsWith(QStringLiteral("2 ")), qPrintable(row.value("localLine").toString()));
        QVERIFY2(row.value("cloudLine").toString().startsWith(QStringLiteral("1 ")), qPrintable(row.value("cloudLine").toString()));
    }

    // Fewer local items: backing up asks first.
    void backupAsksWhenCloudHoldsMore() {
        signIn();
        f.api.account(1)->syncFile = backupOf({item("a", "todo", 1), item("b", "todo", 2)});
        store({item("a", "todo", 1)});
        CloudBackupSheetState *sheet = openSheet();
        QTRY_COMPARE(sheet->cloudCount(), 2);
        QTRY_VERIFY(!sheet->localLoading());
        sheet->backup();
        QCOMPARE(f.open(QStringLiteral("alert"))->content,
                 i18n(QStringLiteral("本地数据少于云端数据，确认要将云端数据替换为本地数据吗？")));
        answerAlert(false);
        f.settle();
        QCOMPARE(pushes(), 0);
        sheet->backup();
        answerAlert(true);
        QTRY_COMPARE(pushes(), 1);
        QCOMPARE(int(pushed().size()), 1);
    }

    // A restore tapped while the backup is still coming waits for it.
    void restoreWaitsForTheDownload() {
        signIn();
        f.api.account(1)->syncFile = backupOf({item("x", "todo", 1)});
        f.server.delayNext(QStringLiteral("/sync/pull"), 300);
        CloudBackupSheetState *sheet = openSheet();
        sheet->restore();
        QVERIFY(sheet->restorePending());
        QVERIFY(!f.open(QStringLiteral("alert")));
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("已恢复")));
        QVERIFY(BoxDataTool::get("x"));
    }

    // A backup tapped while the local items are still being counted goes
    // on once they are.
    void backupWaitsForTheLocalCount() {
        signIn();
        store({item("a", "todo", 1)});
        QPointer<CloudBackupSheetState> sheet = openSheet();
        QVERIFY(sheet->localLoading());
        sheet->backup();
        QCOMPARE(pushes(), 0);
        // Backing up closes the sheet.
        QTRY_VERIFY(!sheet);
        QTRY_COMPARE(pushes(), 1);
        QCOMPARE(int(pushed().size()), 1);
    }

    // A refused download: the toast, and the cloud side stays loading.
    void downloadRefused() {
        signIn();
        f.api.overrideReply(QStringLiteral("/sync/pull"), {{"code", 403}, {"message", "unauthorized"}});
        CloudBackupSheetState *sheet = openSheet();
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("加载云端备份失败")));
        QCOMPARE(sheet->cloudCount(), CloudBackup::Metadata::kLoading);
    }

    // The weekly check on the fake clock.
    void weeklyCheck_data() {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<QString>("cloud"); // "none", "fewer", "more", "newer", "deleted"
        QTest::addColumn<bool>("uploads");
        QTest::newRow("6 days 23 hours") << 7 * kDay - 3'600'000 << "fewer" << false;
        QTest::newRow("1 ms short of 7 days") << 7 * kDay - 1 << "fewer" << false;
        QTest::newRow("7 days") << 7 * kDay << "fewer" << true;
        QTest::newRow("no backup yet") << 7 * kDay << "none" << true;
        QTest::newRow("cloud holds more") << 7 * kDay << "more" << false;
        QTest::newRow("cloud changed later") << 7 * kDay << "newer" << false;
        // A sheet backup carries deleted items; they are not counted.
        QTest::newRow("cloud's extra items are deleted ones") << 7 * kDay << "deleted" << true;
    }
    void weeklyCheck() {
        QFETCH(qint64, elapsed);
        QFETCH(QString, cloud);
        QFETCH(bool, uploads);
        signIn();
        const qint64 last = kNow - 30 * kDay;
        FakeClock clock(last + elapsed);
        f.settings()->setValue(QStringLiteral("autoBackupToCloudWeeklyLastTime"), QString::number(last));
        const qint64 t = last;
        store({item("a", "todo", t), item("b", "todo", t), item("gone", "todo", t, true)});
        QList<BoxData> copy = {item("a", "todo", t)};
        if (cloud == QLatin1String("more"))
            copy << item("b", "todo", t) << item("c", "todo", t);
        if (cloud == QLatin1String("newer"))
            copy = {item("a", "todo", t + 1)};
        if (cloud == QLatin1String("deleted"))
            copy << item("b", "todo", t) << item("x", "todo", t, true) << item("y", "todo", t, true);
        if (cloud != QLatin1String("none"))
            f.api.account(1)->syncFile = backupOf(copy);

        const bool uploaded = Tests::waitFor(AutoBackupCheck::run());
        QCOMPARE(uploaded, uploads);
        QCOMPARE(pushes(), uploads ? 1 : 0);
        const bool due = elapsed >= 7 * kDay;
        QCOMPARE(f.count(QStringLiteral("/sync/pull")), due ? 1 : 0);
        QCOMPARE(f.settings()->get("autoBackupToCloudWeeklyLastTime"), QString::number(due ? clock.nowMs() : last));
        if (uploads) {
            // Deleted items are neither counted nor sent.
            QCOMPARE(int(pushed().size()), 2);
            QCOMPARE(f.settings()->get("backupToCloudReminderLastTime"), QString::number(clock.nowMs()));
        }
    }

    // Signed out, switched off, or a stored time that is not a number.
    void weeklyCheckGuards() {
        FakeClock clock(kNow);
        QVERIFY(!Tests::waitFor(AutoBackupCheck::run()));
        QCOMPARE(f.settings()->get("autoBackupToCloudWeeklyLastTime"), QStringLiteral("0"));
        signIn();
        f.settings()->setValue(QStringLiteral("autoBackupToCloudWeekly"), QStringLiteral("false"));
        QVERIFY(!Tests::waitFor(AutoBackupCheck::run()));
        QCOMPARE(f.count(QStringLiteral("/sync/pull")), 0);
        f.settings()->setValue(QStringLiteral("autoBackupToCloudWeekly"), QStringLiteral("true"));
        f.settings()->setValue(QStringLiteral("autoBackupToCloudWeeklyLastTime"), QStringLiteral("yesterday"));
        QVERIFY(Tests::waitFor(AutoBackupCheck::run()));
        QCOMPARE(f.settings()->get("autoBackupToCloudWeeklyLastTime"), QString::number(kNow));
        // A second run in the same week stops at the weekly test.
        QVERIFY(!Tests::waitFor(AutoBackupCheck::run()));
        QCOMPARE(f.count(QStringLiteral("/sync/pull")), 1);
    }
};

QTEST_MAIN(TestCloudBackup)
#include "tst_cloud_backup.moc"
