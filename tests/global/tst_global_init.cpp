/*
 * Tests the start-up task Global::init() on the one shared Global. Tests plug in recording hooks
 * through setStartupSteps() or fake services through PluginRegistry, run init(), and then compare
 * the steps taken, the signals emitted and the state left behind. Where delays or retries matter a
 * FakeClock moves the time, so the order can be checked between two steps. Global, the settings
 * database and the stored token outlive a single test, so cleanup() resets them between tests,
 * while a connection that captures a test's locals is cut at that test's end.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "app_links_service.h"
#include "fake_api.h"
#include "fake_clock.h"
#include "fake_platform.h"
#include "fake_server.h"
#include "global.h"
#include "page/me/account_manager.h"
#include "page/setting/auto_backup_check.h"
#include "plugin_registry.h"
#include "utils/database_helper.h"
#include "utils/first_frame_gate.h"
#include "utils/online_config.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "wait_for.h"

namespace {

// cleanup() deletes this folder with everything in it, so the program must run with a Documents
// location of its own, not a person's real one.
QString documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

// What an earlier run of the program left behind.
void storeSettings(const QList<QPair<QString, QString>> &values) {
    QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
    // The rows go straight into the Config table instead of through Global's settings, so a test
    // that sees them again proves that init() loaded them.
    for (const auto &[key, value] : values)
        DatabaseHelper::insert("Config", {{"key", key.toStdString()}, {"value", value.toStdString()}});
    // Closed again so that init() has to open the database itself, as on a fresh start.
    DatabaseHelper::close();
}

// An app-links service whose links come from the test: deliver() emits linkReceived directly, so
// with direct connections the receivers have run when it returns.
class InitAppLinks : public AppLinksService {
public:
    InitAppLinks() : AppLinksService(QStringLiteral("app_links")) {}
    void deliver(const QString &link) { Q_EMIT linkReceived(link); }
};

} // namespace

class TestGlobalInit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Chosen before any test writes a token: cleanup() clears tokens by removing the file
    // backend's folder, which would not reach another backend.
    void initTestCase() { SecretStore::setBackend(SecretStore::Backend::File); }

    // Qt Test runs this after each test function and each data row, also after a failed check
    // returned early.
    void cleanup() {
        // The hooks capture locals of the finished test by reference; a later init() must not call
        // them.
        Global::instance()->setStartupSteps({});
        Global::instance()->accountManager()->setUser(nullptr);
        Global::instance()->setPage("scene");
        // The database lies below the Documents folder, so it is closed before that folder is
        // removed.
        DatabaseHelper::close();
        QDir(documents()).removeRecursively();
        QDir().mkpath(documents());
        // Removes the stored token, which would otherwise make init() request a sign-in in the
        // next test.
        QDir(SecretStore::fileFolder()).removeRecursively();
    }

    // The item store and audio hooks sleep on the fake clock, 50 ms and 20 ms. Moving the clock by
    // just these amounts shows which steps wait for which: everything after the item store is held
    // back by it, and init() itself ends only after the audio hook.
    void runsTheStepsInOrderAwaitingOnlyTheAwaitedOnes() {
        // A last run of 0 lies far more than a week before the clock's 1700000000000 ms, so the
        // weekly backup is due.
        storeSettings({{"lastHomeOpenPage", "statistic"}, {"autoBackupToCloudWeeklyLastTime", "0"}});
        Tests::waitFor(SecretStore::write("token", "stored-token"));
        FakeClock clock(1700000000000);
        Global *global = Global::instance();
        QStringList steps;
        Global::StartupSteps hooks;
        hooks.initNotifications = [&](PlatformService *) { steps << "notifications"; };
        hooks.initItemStore = [&]() -> QCoro::Task<> {
            // Settings are loaded before the item store opens; the page is not set yet.
            steps << "itemStore:" + global->settings()->get("lastHomeOpenPage") + "/" + global->page();
            // Holds init() here until the test moves the clock; a step that did not wait would
            // show up in the list too early.
            co_await Clock::sleep(50);
            steps << "itemStore:done";
        };
        hooks.initFocusTheme = [&] {
            // The theme folder exists by then.
            steps << QStringLiteral("themes:folder=%1").arg(QFileInfo(DatabaseHelper::getFocusLayoutPath()).isDir());
        };
        hooks.registerUrlScheme = [&] { steps << "urlScheme"; };
        hooks.initHttpClient = [&] { steps << "httpClient"; };
        hooks.initOnlineConfig = [&] { steps << "onlineConfig"; };
        QObject audioHandler;
        hooks.initAudio = [&]() -> QCoro::Task<QObject *> {
            steps << "audio";
            co_await Clock::sleep(20);
            steps << "audio:done";
            co_return &audioHandler;
        };
        connect(global->accountManager(), &AccountManager::loginRequested, this,
                [&](const QString &token, bool onlyReload) { steps << QStringLiteral("login:%1:%2").arg(token).arg(onlyReload); });
        global->setStartupSteps(std::move(hooks));

        auto task = global->init();
        // The settings are read on the settings database's worker thread.
        QTRY_COMPARE(steps, (QStringList{"notifications", "itemStore:statistic/scene"}));
        QVERIFY(!task.isReady());
        clock.advance(50);
        // Compared without waiting, so one advance() must run everything up to the next sleep. The
        // trailing 0 of the login entry is onlyReload being false, and "audio" stands there
        // without "audio:done".
        QCOMPARE(steps, (QStringList{"notifications", "itemStore:statistic/scene", "itemStore:done",
                                     "themes:folder=1", "urlScheme", "httpClient", "login:stored-token:0",
                                     "onlineConfig", "audio"}));
        QVERIFY(!task.isReady());
        clock.advance(20);
        QVERIFY(task.isReady());
        QVERIFY(Tests::waitFor(task));
        QCOMPARE(steps.last(), QStringLiteral("audio:done"));
        QCOMPARE(global->audioHandler(), &audioHandler);
        // The stored page is applied after the item store hook, which still saw "scene".
        QCOMPARE(global->page(), QStringLiteral("statistic"));
        QVERIFY(QFileInfo(DatabaseHelper::getFocusLayoutPath()).isDir());

        // The weekly backup check comes 10 s after start (signed in, due):
        // it notes the week's run before it asks the server.
        global->accountManager()->setUser(new User("stored-token", UserBasicInfo{}));
        const QString lastRun = QStringLiteral("autoBackupToCloudWeeklyLastTime");
        // One millisecond short of the 10 s, to pin the delay from both sides.
        clock.advance(10'000 - 1);
        QCOMPARE(global->settings()->get(lastRun), QStringLiteral("0"));
        clock.advance(1);
        // The noted time is the clock's own: 1700000000000 + 50 + 20 + 10000 = 1700000010070.
        QCOMPARE(global->settings()->get(lastRun), QString::number(clock.nowMs()));
        // The connected lambda writes to the local list of steps, and the connection would
        // otherwise last as long as the test object.
        disconnect(global->accountManager(), nullptr, this, nullptr);
    }

    // With a first-frame hook, the sign-in and the online configuration
    // start when it runs the work, in their order, once; nothing before.
    void networkStepsWaitForTheFirstFrame() {
        Tests::waitFor(SecretStore::write("token", "stored-token"));
        Global *global = Global::instance();
        FirstFrameGate gate;
        QStringList steps;
        Global::StartupSteps hooks;
        hooks.initOnlineConfig = [&] { steps << "onlineConfig"; };
        hooks.initAudio = [&]() -> QCoro::Task<QObject *> {
            steps << "audio";
            co_return nullptr;
        };
        // The gate keeps the work that init() hands over until open() is called.
        hooks.afterFirstFrame = [&](std::function<void()> work) { gate.runAfterFirstFrame(std::move(work)); };
        connect(global->accountManager(), &AccountManager::loginRequested, this,
                [&](const QString &token, bool) { steps << "login:" + token; });
        global->setStartupSteps(std::move(hooks));

        QVERIFY(Tests::waitFor(global->init()));
        // init() finishes without the held work, and the audio step does not wait for the first
        // frame either.
        QCOMPARE(steps, QStringList{"audio"});
        gate.open();
        QCOMPARE(steps, (QStringList{"audio", "login:stored-token", "onlineConfig"}));
        gate.open();
        QCOMPARE(steps.size(), 3);
        disconnect(global->accountManager(), nullptr, this, nullptr);
    }

    // With a first-frame hook, the connectivity is neither read nor followed
    // before the work runs (reading it loads the network back end); then it
    // is read before the sign-in, and later reports keep it current.
    void connectivityIsReadWithTheWorkAfterTheFirstFrame() {
        auto *net = new FakeConnectivity;
        net->kinds = {QStringLiteral("none")};
        PluginRegistry::instance()->replaceService(net);
        Global *global = Global::instance();
        // Starts as online while the fake reports "none", so the value can turn false only once
        // the connectivity is really read.
        global->setIsInternetConnected(true);
        FirstFrameGate gate;
        // Starts true for the same reason: it ends false only if the sign-in comes after the
        // reading.
        bool onlineAtLogin = true;
        Global::StartupSteps hooks;
        hooks.afterFirstFrame = [&](std::function<void()> work) { gate.runAfterFirstFrame(std::move(work)); };
        connect(global->accountManager(), &AccountManager::loginRequested, this,
                [&] { onlineAtLogin = global->isInternetConnected(); });
        global->setStartupSteps(std::move(hooks));
        // Without a stored token no sign-in is requested and onlineAtLogin would never be set.
        Tests::waitFor(SecretStore::write("token", "stored-token"));

        QVERIFY(Tests::waitFor(global->init()));
        QVERIFY(global->isInternetConnected());
        // A report before the gate opens must change nothing, since nobody follows the service
        // yet.
        net->report({QStringLiteral("none")});
        QVERIFY(global->isInternetConnected());

        gate.open();
        QVERIFY(!global->isInternetConnected());
        QVERIFY(!onlineAtLogin);
        net->report({QStringLiteral("wifi")});
        QVERIFY(global->isInternetConnected());

        disconnect(global->accountManager(), nullptr, this, nullptr);
        PluginRegistry::instance()->clear();
        global->setIsInternetConnected(true);
    }

    // Relies on cleanup() having removed the token and the settings: no user is signed in, and
    // with no stored page "scene" stays.
    void emptyTokenSignsNothingIn() {
        Global *global = Global::instance();
        QSignalSpy login(global->accountManager(), &AccountManager::loginRequested);
        QVERIFY(Tests::waitFor(global->init()));
        QCOMPARE(login.count(), 0);
        QVERIFY(!global->accountManager()->user());
        QCOMPARE(global->page(), QStringLiteral("scene"));
    }

    void settingsFileThatCannotOpenStopsStartUpWithAnError() {
        // A plain file takes the place of the database folder, so the database below it cannot be
        // opened on any attempt.
        QFile blocker(documents() + "/database");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FakeClock clock(0);
        bool itemStoreOpened = false;
        Global::StartupSteps steps;
        steps.initItemStore = [&]() -> QCoro::Task<> {
            itemStoreOpened = true;
            co_return;
        };
        Global::instance()->setStartupSteps(std::move(steps));
        QSignalSpy login(Global::instance()->accountManager(), &AccountManager::loginRequested);
        // Each ignoreMessage() call covers one warning and fails the test if that warning never
        // comes, so the loop demands five.
        for (int i = 0; i < 5; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("opening the settings database failed"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("tarvo.db"));
        auto task = Global::instance()->init();
        // Each attempt runs on the settings worker; past every retry.
        QVERIFY(clock.advanceUntil([&task] { return task.isReady(); }));
        // The failure arrives as a false result of the task; the text for it is in startupError(),
        // with the database path.
        QVERIFY(!Tests::waitFor(task));
        QVERIFY(Global::instance()->startupError().contains(DatabaseHelper::getDatabasePath()));
        QVERIFY(!itemStoreOpened);
        QCOMPARE(login.count(), 0);
    }

    // The connectivity is read before the online configuration starts, so
    // an offline start does not try it; later reports keep it current.
    void offlineStartDoesNotFetchTheOnlineConfiguration_data() {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<bool>("online");
        // "none" decides even when another kind is listed beside it: {"none", "wifi"} counts as
        // offline.
        QTest::newRow("offline") << QStringList{"none", "wifi"} << false;
        QTest::newRow("online") << QStringList{"wifi"} << true;
    }
    void offlineStartDoesNotFetchTheOnlineConfiguration() {
        QFETCH(QStringList, kinds);
        QFETCH(bool, online);
        FakeServer server;
        FakeApi api(&server);
        QVERIFY(server.start());
        api.pointAppHere();
        api.loadConfigFolder(QStringLiteral(TARVO_TEST_FIXTURES "/config"));
        auto *net = new FakeConnectivity;
        net->kinds = kinds;
        PluginRegistry::instance()->replaceService(net);
        Global *global = Global::instance();
        global->setIsInternetConnected(true);
        Global::StartupSteps steps;
        steps.initOnlineConfig = [] { OnlineConfig::load(); };
        global->setStartupSteps(std::move(steps));

        QVERIFY(Tests::waitFor(global->init()));
        QCOMPARE(global->isInternetConnected(), online);
        if (online)
            QTRY_VERIFY(!server.requestsTo(QStringLiteral("/config/version.json")).isEmpty());
        else
            QTest::qWait(200);
        // The online row has polled until its request came; the offline row has given an unwanted
        // request 200 ms of real time to show up.
        QCOMPARE(server.requestsTo(QStringLiteral("/config/version.json")).isEmpty(), !online);

        net->report({QStringLiteral("ethernet")});
        QVERIFY(global->isInternetConnected());
        net->report({QStringLiteral("none")});
        QVERIFY(!global->isInternetConnected());
        PluginRegistry::instance()->clear();
        // Global is shared, so the last "none" report must not leave later tests offline.
        global->setIsInternetConnected(true);
    }

    void appLinksReachTheGlobalStream() {
        auto *links = new InitAppLinks;
        PluginRegistry::instance()->replaceService(links);
        QVERIFY(Tests::waitFor(Global::instance()->init()));
        QSignalSpy received(Global::instance(), &Global::appLinkReceived);
        links->deliver("tarvo://box/open_boxdata?uuid=1");
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("tarvo://box/open_boxdata?uuid=1"));
        // A second start-up does not subscribe twice.
        QVERIFY(Tests::waitFor(Global::instance()->init()));
        // One more link makes two in total; a doubled subscription would give three.
        links->deliver("x");
        QCOMPARE(received.count(), 2);
    }

    // Qt Test runs the slots in the order they are declared, so this reads a Global that the tests
    // above have used: it holds only while they leave these values alone.
    void initialValues() {
        Global *global = Global::instance();
        QCOMPARE(global->dynamicColor(), QColor(0xFF2196F3));
        QCOMPARE(global->bottomNavigationBarHeight(), 72.0);
        QCOMPARE(global->audioVolume(), 30.0);
        QCOMPARE(global->audioMediaItem().value("id").toString(), QString());
        QCOMPARE(global->audioMediaItem().value("title").toString(), QStringLiteral("未播放"));
        QCOMPARE(global->currentTimeType, -1);
        QCOMPARE(global->dropEventStatus, Global::DropEventStatus::none);
        QVERIFY(!global->isBoxDataDragging());
        QVERIFY(!global->isFocusing());
        QVERIFY(!global->isDeviceInfoLoaded());
        QCOMPARE(global->focusState()->size(), 0);
    }
};

// The class with Q_OBJECT is declared in a source file, so its moc output has to be included after
// it.
QTEST_MAIN(TestGlobalInit)
#include "tst_global_init.moc"
