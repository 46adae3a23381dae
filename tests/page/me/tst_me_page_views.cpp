// The me page and its sheets under the real app root against the fake
// API: the page signed out and signed in (level, bulbs, wallpaper, update
// and reminder cards), the keyboard on the page, and screenshots of the
// page and of each sheet, light and dark, saved under
// build/screenshots/me_*.png. For the Material look run it under xvfb-run
// with QT_QPA_PLATFORM=xcb.
#include <QTest>

#include "app_sheet_views.h"
#include "fake_api.h"
#include "fake_platform.h"
#include "fake_server.h"
#include "global.h"
#include "page/home/pages/me_page_state.h"
#include "page/me/account_manager.h"
#include "page/me/cloud_backup.h"
#include "page/me/cloud_backup_sheet.h"
#include "page/me/cloud_sync_sheet.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/setting/api_provider/http_api.h"
#include "page/setting/login_device_dialog.h"
#include "utils/secret_store.h"
#include "window_grab.h"

namespace {
// The row of a settings form whose SettingItem has that object name.
QQuickItem *findRow(QQuickItem *root, const QString &name) {
    if (!root)
        return nullptr;
    // The row must also be effectively visible: isVisible() is false when a parent is hidden, so a
    // row in a hidden form counts as missing. A hidden match does not end the search, which goes
    // on into its children.
    if (QObject *item = root->property("item").value<QObject *>(); item && item->objectName() == name && root->isVisible())
        return root;
    // Goes through the visual children depth first, and the first match wins.
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findRow(child, name))
            return found;
    return nullptr;
}
} // namespace

// All tests share the one window opened in initTestCase(). init() signs out and seeds the server
// again before each test and data row, and cleanup() goes back home after it.
class TestMePageViews : public AppSheetViews {
    Q_OBJECT

    FakeServer server;
    // Keeps a pointer to the server, so the server is declared first: it is built before the API
    // and destroyed after it.
    FakeApi api{&server};
    std::unique_ptr<FakePlatform> platform;

    AccountManager *accounts() const { return Global::instance()->accountManager(); }
    // Looked up anew on each call, and null while no page state is registered under "me".
    // showMePage() waits for it before using it.
    MePageState *pageState() const { return qobject_cast<MePageState *>(HomePageState::of(QStringLiteral("me"))); }
    // An empty result from saveWindowPng() is a failure. QVERIFY2 returns only from this helper,
    // so the calling test is marked failed but carries on.
    void shot(const QString &name) { QVERIFY2(!saveWindowPng(view.get(), QStringLiteral("me_") + name).isEmpty(), qPrintable(name)); }
    void showMePage() {
        Global::changePage(QStringLiteral("me"));
        QTRY_VERIFY(pageState());
        pageState()->refresh(true, true);
        Global::instance()->setHomeFloatingActionButton(nullptr);
        QTRY_VERIFY(item(QStringLiteral("meMenu")));
        settle(600);
    }
    // Needs showMePage() to have run, as the last line uses the page state unchecked. The backpack
    // is filled before the login, and the 5230 of entry 18 is what screenshots() later expects as
    // exp().
    void signIn() {
        api.account(1)->backpack = {FakeApi::BackpackEntry{18, 5230}, FakeApi::BackpackEntry{17, 88}};
        Tests::waitFor(accounts()->loginAndWait(QStringLiteral("token-user-1")));
        QVERIFY(accounts()->user());
        pageState()->setProperty("reloadWallpaper", true);
    }

public:
    TestMePageViews() : AppSheetViews(QStringLiteral("me")) {}

private Q_SLOTS:
    void initTestCase() {
        SecretStore::setBackend(SecretStore::Backend::File);
        prepareApp();
        // A failed check inside prepareApp() returns only from there, so the failure is looked up
        // here to stop the setup.
        if (QTest::currentTestFailed())
            return;
        Tests::waitFor(BoxDatabaseHelper::instance()->init());
        QVERIFY(server.start());
        api.pointAppHere();
        HttpApi::init();
        // The first step answers false and the other three are empty, so the account manager gets
        // no real sync work to run in these tests.
        accounts()->setSyncSteps(AccountManager::SyncSteps{[] { return false; }, {}, {}, {}});
        // The same reply is set for both paths, "check_new_version.json" and
        // "en-US/check_new_version.json". The update card that signedOut() waits for depends on
        // its high version number.
        for (const QString &folder : {QString(), QStringLiteral("en-US/")})
            api.setConfigFile(folder + QStringLiteral("check_new_version.json"),
                              R"({"version": 99999, "versionName": "2.0", "changeLog": "新的我的页面"})");
        platform = std::make_unique<FakePlatform>();
        openApp(QSize(480, 900));
    }
    void cleanupTestCase() { closeApp(); }
    void init() {
        // Qt forgets these patterns when a test function ends, so they are set before each one. A
        // warning naming a matching QML file then fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Tarvo/(Home/pages/Me|Me/Cloud|Me/Sync|Setting/Login)")));
        // The light row of screenshots() ends signed in. Without clearing the user and the token,
        // the dark row would take its signed-out picture with an account.
        accounts()->setUser(nullptr);
        settings()->setValue(QStringLiteral("token"), QString());
        api.seed();
        server.clearLog();
    }
    void cleanup() { closeToHome(); }

    // Signed out: "未登录", the caption, only "设置" and the colours; the
    // name opens the sign-in page; the avatar's menu offers sign-in.
    void signedOut() {
        AppTheme::instance()->setMode(QStringLiteral("light"));
        showMePage();
        QCOMPARE(item(QStringLiteral("accountName"))->property("text").toString(), i18n(QStringLiteral("未登录")));
        QCOMPARE(item(QStringLiteral("levelCaption"))->property("text").toString(), i18n(QStringLiteral("登录以开始收集经验")));
        QVERIFY(!findRow(view->rootObject(), QStringLiteral("syncRow")));
        QVERIFY(!item(QStringLiteral("reminderCard")));
        QTRY_VERIFY2(item(QStringLiteral("updateCard")),
                      "the update card");
        // The point (10, 10) is in the button's own coordinates, and mapToScene() turns it into
        // the window position the click needs.
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier,
                          item(QStringLiteral("nameButton"))->mapToScene(QPointF(10, 10)).toPoint());
        QTRY_COMPARE(stack().last(), QStringLiteral("/me/login"));
    }

    // The presets from the keyboard: arrows move, Enter selects.
    void presetsFromTheKeyboard() {
        settings()->setValue(QStringLiteral("fixedThemeColor"), QString());
        showMePage();
        QQuickItem *presets = item(QStringLiteral("colourPresets"));
        QVERIFY(presets);
        presets->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(view.get(), Qt::Key_Right);
        QTest::keyClick(view.get(), Qt::Key_Right);
        QTest::keyClick(view.get(), Qt::Key_Return);
        // Two steps right from the starting position reach this preset. The colour is stored as
        // bare hex digits without "#".
        QCOMPARE(settings()->get(QStringLiteral("fixedThemeColor")), QStringLiteral("FF9800"));
        settings()->setValue(QStringLiteral("fixedThemeColor"), QString());
    }

    // The theme name is both the mode to set and the end of the picture's name, as in
    // "me_signed_out_dark".
    void screenshots_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void screenshots() {
        QFETCH(QString, theme);
        AppTheme::instance()->setMode(theme);
        settings()->setValue(QStringLiteral("fixedThemeColor"), QStringLiteral("2196F3"));
        showMePage();
        shot(QStringLiteral("signed_out_") + theme);

        // Signed in, with a level, bulbs, both cards.
        settings()->setValue(QStringLiteral("backupToCloudReminderLastTime"), QString::number(1));
        signIn();
        showMePage();
        QTRY_COMPARE(item(QStringLiteral("accountName"))->property("text").toString(), QStringLiteral("Tarvo 用户"));
        QTRY_COMPARE(pageState()->exp(), 5230);
        QTRY_VERIFY(item(QStringLiteral("reminderCard")));
        QVERIFY(findRow(view->rootObject(), QStringLiteral("syncRow")));
        settle(600);
        shot(QStringLiteral("signed_in_") + theme);

        // The sync sheet, its debug panel, the devices and the backup sheet.
        api.account(1)->devices = {
            FakeApi::Device{QStringLiteral("phone-1"), QStringLiteral("Pixel 8"), QStringLiteral("android"), true, 1741919400},
            FakeApi::Device{DeviceInfo::read().deviceId, QStringLiteral("Desk PC"), QStringLiteral("windows"), true, 1741919000}};
        // The device list is set before the sheet opens. It has this device online, so the failed
        // check gives "abnormal"; with the device switched off the status would be "offline".
        pageState()->openCloudSync();
        // QTRY evaluates the whole expression again on each try, so the null check covers the time
        // before the sheet exists.
        QTRY_COMPARE(CloudSyncSheetState::current() ? CloudSyncSheetState::current()->status() : QString(),
                     QStringLiteral("abnormal"));
        settle(700);
        shot(QStringLiteral("sync_sheet_") + theme);
        CloudSyncSheetState::current()->openDebugPanel();
        settle(700);
        shot(QStringLiteral("sync_debug_") + theme);
        // Takes the debug panel off, while the sync sheet beneath stays open for the next steps.
        UiBridge::instance()->pop();
        settle(500);
        CloudSyncSheetState::current()->openDevices();
        QTRY_COMPARE(LoginDeviceDialog::current() ? LoginDeviceDialog::current()->rowCount() : 0, 2);
        settle(700);
        shot(QStringLiteral("devices_") + theme);
        UiBridge::instance()->pop();
        settle(500);

        // Three local items against two in the cloud: "t1" is on both sides with a later local
        // time, "t2" and "f1" are only local, and "s1" is only in the cloud.
        QList<BoxData> items = {BoxData(QStringLiteral("t1"), QStringLiteral("todo"), 1741910000000),
                                BoxData(QStringLiteral("t2"), QStringLiteral("todo"), 1741919000000),
                                BoxData(QStringLiteral("f1"), QStringLiteral("focusRecord"), 1741800000000)};
        Tests::waitFor(BoxDataTool::setMany(items, false));
        api.account(1)->syncFile = DatabaseHelper::gzipEncode(CloudBackup::buildContent(
            {BoxData(QStringLiteral("t1"), QStringLiteral("todo"), 1741000000000),
             BoxData(QStringLiteral("s1"), QStringLiteral("scene"), 1741500000000)}));
        CloudSyncSheetState::current()->openBackup();
        // The -1 stands for no sheet yet, which keeps it apart from a sheet that has counted 0
        // items.
        QTRY_COMPARE(CloudBackupSheetState::current() ? CloudBackupSheetState::current()->cloudCount() : -1, 2);
        settle(700);
        shot(QStringLiteral("backup_sheet_") + theme);
        // init() does not empty the local store, so the items are removed here before the next row
        // runs.
        Tests::waitFor(BoxDataTool::clear());
    }
};

QTEST_MAIN(TestMePageViews)
#include "tst_me_page_views.moc"
