// The sync sheet's status over the real sync bridge (no sync page runs in
// a test, so its check fails as it does without a web engine) and the
// login-device dialog against the fake API.
#include <QAbstractItemModelTester>
#include <QTest>

#include "device_info.h"
#include "page/me/cloud_sync_sheet.h"
#include "page/setting/login_device_dialog.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "page/schedule/store/box_database_helper.h"
#include "sign_in_fixture.h"
#include "utils/observable_map.h"
#include "wait_for.h"

using Json = nlohmann::ordered_json;

class TestSyncSheets : public QObject {
    Q_OBJECT

    SignInFixture f;
    QString thisDevice;

    void signIn() {
        Tests::waitFor(f.manager()->loginAndWait(QStringLiteral("token-user-1")));
        QVERIFY(f.manager()->user());
    }
    void seedDevices(bool thisOnline) {
        auto *a = f.api.account(1);
        a->devices = {FakeApi::Device{QStringLiteral("phone-1"), QStringLiteral("Pixel"), QStringLiteral("android"), true, 0},
                      FakeApi::Device{thisDevice, QStringLiteral("Desk"), QStringLiteral("windows"), thisOnline,
                                      1741919400},
                      FakeApi::Device{QStringLiteral("box-9"), QStringLiteral("Box"), QStringLiteral("linux"), false, 0}};
    }

private Q_SLOTS:
    void initTestCase() {
        f.start();
        Tests::waitFor(BoxDatabaseHelper::instance()->init());
        thisDevice = DeviceInfo::read().deviceId;
        QVERIFY(!thisDevice.isEmpty());
    }
    void init() {
        f.reset();
        signIn();
        // The sign-in reports this device online; the tests set the list after it.
        QTRY_COMPARE(f.count(QStringLiteral("/device/online")), 1);
        f.server.clearLog();
        f.ui.toasts.clear();
    }

    void statusFromCheck_data() {
        QTest::addColumn<QVariantMap>("check");
        QTest::addColumn<QString>("devices"); // JSON, "" for none
        QTest::addColumn<QString>("status");
        const QVariantMap allTrue{{"webview", true}, {"webviewJS", true}, {"yjsConnection", true}};
        const QVariantMap oneFalse{{"webview", true}, {"yjsConnection", false}};
        const QVariantMap oneUnset{{"webview", true}, {"yjsLib", QVariant()}};
        QTest::newRow("all true") << allTrue << "" << "normal";
        QTest::newRow("one false") << oneFalse << "" << "abnormal";
        QTest::newRow("one not set") << oneUnset << "" << "abnormal";
        QTest::newRow("this device off") << oneFalse << R"([{"device_uuid":"me","online":false}])" << "offline";
        QTest::newRow("this device without flag") << oneFalse << R"([{"device_uuid":"me"}])" << "offline";
        QTest::newRow("this device on") << oneFalse << R"([{"device_uuid":"me","online":true}])" << "abnormal";
        QTest::newRow("another device off") << oneFalse << R"([{"device_uuid":"other","online":false}])" << "abnormal";
        QTest::newRow("all true, device off") << allTrue << R"([{"device_uuid":"me","online":false}])" << "normal";
    }
    void statusFromCheck() {
        QFETCH(QVariantMap, check);
        QFETCH(QString, devices);
        QFETCH(QString, status);
        const Json list = devices.isEmpty() ? Json() : Json::parse(devices.toStdString());
        QCOMPARE(CloudSyncSheetState::statusFor(check, devices.isEmpty() ? nullptr : &list, QStringLiteral("me")), status);
    }

    // Without a running sync page: "异常" with the check state, then
    // "已关闭" when the list has this device switched off; the count stays
    // unknown ("已同步 -1 条数据").
    void sheetOverTheBridge() {
        seedDevices(false);
        CloudSyncSheetState::open();
        CloudSyncSheetState *sheet = CloudSyncSheetState::current();
        QVERIFY(sheet);
        QCOMPARE(f.openBody(), QStringLiteral("CloudSyncSheetBody"));
        QTRY_COMPARE(sheet->status(), QStringLiteral("offline"));
        QVERIFY(sheet->checkStateText().contains(QStringLiteral("\"webview\":false")));
        QCOMPARE(f.count(QStringLiteral("/device/list")), 1);
        QCOMPARE(sheet->count(), -1);
        QCOMPARE(sheet->countText(), i18n("已同步") + QStringLiteral(" -1 ") + i18n("条数据"));

        seedDevices(true);
        CloudSyncSheetState::open();
        QTRY_COMPARE(f.count(QStringLiteral("/device/list")), 2);
        f.settle();
        QCOMPARE(CloudSyncSheetState::current()->status(), QStringLiteral("abnormal"));
    }

    // The weekly switch: off only stores; on stores "0" and runs the check.
    void weeklySwitch() {
        f.settings()->setValue(QStringLiteral("autoBackupToCloudWeeklyLastTime"), QStringLiteral("123"));
        CloudSyncSheetState sheet;
        sheet.setWeeklyBackup(false);
        QCOMPARE(f.settings()->get("autoBackupToCloudWeekly"), QStringLiteral("false"));
        QVERIFY(!sheet.weeklyBackup());
        QCOMPARE(f.settings()->get("autoBackupToCloudWeeklyLastTime"), QStringLiteral("123"));
        sheet.setWeeklyBackup(true);
        QVERIFY(sheet.weeklyBackup());
        // The check ran at once: it noted now and asked for the backup.
        QVERIFY(f.settings()->get("autoBackupToCloudWeeklyLastTime").toLongLong() > 123);
        QTRY_COMPARE(f.count(QStringLiteral("/sync/pull")), 1);
    }

    // Overwriting the cloud and clearing it ask first.
    void destructiveActionsAsk() {
        CloudSyncSheetState sheet;
        sheet.overwriteCloud();
        const auto *alert = f.open(QStringLiteral("alert"));
        QVERIFY(alert);
        QCOMPARE(alert->content, i18n(QStringLiteral("确认使用本地数据覆盖云端数据吗？")));
        f.ui.reportEvent(alert->id, QStringLiteral("action"), 0);
        QVERIFY(!f.open(QStringLiteral("alert")));
        sheet.debugClearCloud();
        QCOMPARE(f.open(QStringLiteral("alert"))->content, i18n(QStringLiteral("确认清空云端同步数据吗？")));
    }

    // The device rows: icons by platform, the time, this device tagged.
    void deviceRows() {
        seedDevices(true);
        LoginDeviceDialog::show();
        LoginDeviceModel *model = LoginDeviceDialog::current();
        QVERIFY(model);
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(f.openBody(), QStringLiteral("LoginDeviceDialogBody"));
        QTRY_COMPARE(model->rowCount(), 3);
        auto value = [&](int row, int role) { return model->data(model->index(row), role); };
        QCOMPARE(value(0, LoginDeviceModel::NameRole).toString(), QStringLiteral("Pixel"));
        QVERIFY(!value(0, LoginDeviceModel::PlatformIconRole).toString().isEmpty());
        QCOMPARE(value(2, LoginDeviceModel::PlatformIconRole).toString(), QString());
        QCOMPARE(value(0, LoginDeviceModel::LastOnlineRole).toString(), QStringLiteral("1970-01-01 08:00"));
        QCOMPARE(value(1, LoginDeviceModel::LastOnlineRole).toString(), QStringLiteral("2025-03-14 10:30"));
        QTRY_VERIFY(value(1, LoginDeviceModel::CurrentRole).toBool());
        QVERIFY(!value(0, LoginDeviceModel::CurrentRole).toBool());

        // The switch changes the row at once and tells the server.
        model->setOnline(1, false);
        QVERIFY(!value(1, LoginDeviceModel::OnlineRole).toBool());
        QTRY_COMPARE(f.count(QStringLiteral("/device/offline")), 1);
        QCOMPARE(f.query("/device/offline", "device_uuid"), thisDevice);
        model->setOnline(2, true);
        QTRY_COMPARE(f.count(QStringLiteral("/device/online")), 1);
        QCOMPARE(f.query("/device/online", "device_name"), QStringLiteral("Box"));
        QCOMPARE(f.query("/device/online", "platform"), QStringLiteral("linux"));

        // This device cannot be deleted.
        model->remove(1);
        QVERIFY(!f.open(QStringLiteral("alert")));
    }

    // Deleting asks, closes the dialog and removes the device; opening
    // again lists the rest. A refused delete toasts "删除失败".
    void deleteDevice() {
        seedDevices(true);
        LoginDeviceDialog::show();
        QPointer<LoginDeviceModel> model = LoginDeviceDialog::current();
        QTRY_COMPARE(model->rowCount(), 3);
        const int dialog = f.open(QStringLiteral("bottomDialog"))->id;
        model->remove(0);
        const auto *alert = f.open(QStringLiteral("alert"));
        QCOMPARE(alert->title, i18n(QStringLiteral("确定删除？")));
        f.ui.reportEvent(alert->id, QStringLiteral("action"), 1);
        QVERIFY(!UiBridge::isOpen(dialog));
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("删除成功")));
        QCOMPARE(f.query("/device/delete", "device_uuid"), QStringLiteral("phone-1"));
        QCOMPARE(f.api.account(1)->devices.size(), 2);

        LoginDeviceDialog::show();
        model = LoginDeviceDialog::current();
        QTRY_COMPARE(model->rowCount(), 2);
        f.api.overrideReply(QStringLiteral("/device/delete"), {{"code", 404}, {"message", "device not found"}});
        model->remove(1);
        f.ui.reportEvent(f.open(QStringLiteral("alert"))->id, QStringLiteral("action"), 1);
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("删除失败")));
    }

    // A list reply without "devices": the toast and no rows.
    void listRefused() {
        f.api.overrideReply(QStringLiteral("/device/list"), {{"code", 403}, {"message", "unauthorized"}});
        LoginDeviceDialog::show();
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("获取设备列表失败")));
        QCOMPARE(LoginDeviceDialog::current()->rowCount(), 0);
    }
};

QTEST_MAIN(TestSyncSheets)
#include "tst_sync_sheets.moc"
