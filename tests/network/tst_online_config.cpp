// The online configuration against the fake configuration endpoint: what is
// fetched when, the language fallback, what is stored, partial failures, the
// offline and first-start cases, and how the files reach the managers.
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <qcoro/qcorotask.h>

#include "fake_api.h"
#include "fake_server.h"
#include "global.h"
#include "heartbeat.h"
#include "page/me/backpack_manager.h"
#include "page/setting/task_manager.h"
#include "recording_ui_bridge.h"
#include "utils/database_helper.h"
#include "utils/online_config.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "wait_for.h"

using Json = nlohmann::ordered_json;

// Runs the real configuration loader against a local fake server and checks three results: which
// paths were requested, what the settings hold, and what the managers and global lists show. The
// cases share one process, one settings store and one set of managers, and Qt Test runs them in
// declaration order. init() restores the served files, the request log, the toasts, connectivity
// and the locale, but not the stored copies or the data already applied. Several early cases build
// on what the ones before them left, so moving, adding or running one alone can change its result.
class TestOnlineConfig : public QObject {
    Q_OBJECT

    FakeServer server;
    // Takes the server's address, so it must stay declared after `server`.
    FakeApi api{&server};
    RecordingUiBridge ui;

    Settings *settings() const { return Global::instance()->settings(); }
    BackpackManager *backpack() const { return Global::instance()->backpackManager(); }
    TaskManager *tasks() const { return Global::instance()->taskManager(); }

    // Cuts as many characters as "/config/" has from each logged path and keeps request order:
    // "/config/zh-CN/item_info.json" becomes "zh-CN/item_info.json". Comparing the list therefore
    // checks the sequence as well as the set of requests.
    QStringList fetched() const {
        QStringList out;
        for (const auto &r : server.log())
            out << r.path.mid(QStringLiteral("/config/").size());
        return out;
    }
    // The setting holds JSON as text. Parsing throws on text that is not JSON, which is why the
    // cases reset these keys to "{}" and not to an empty string.
    Json stored(const char *key) const { return Json::parse(settings()->get(QString::fromLatin1(key)).toStdString()); }
    // Reads what the fake endpoint serves now, including earlier setFile() edits, so successive
    // edits to one file build on each other.
    Json fixture(const QString &path) const { return Json::parse(api.configFile(path).toStdString()); }
    void setFile(const QString &path, const Json &content) {
        api.setConfigFile(path, QByteArray::fromStdString(content.dump(2)));
    }
    // Serves a version of `name` newer than both the served and the stored one.
    void bumpVersion(const char *name) {
        Json versions = fixture(QStringLiteral("version.json"));
        // `known` is const, and operator[] on a const JSON object must not be given a missing key.
        // Hence the contains() test below, with 0 for a name not stored yet.
        const Json known = stored("onlineConfigVersion");
        const int storedVersion = known.contains(name) ? known[name].get<int>() : 0;
        // The stored version can be ahead of the served one, because init() restores the served
        // file after a case has raised and stored a version. With 2 served and 3 stored, adding
        // one to the served value would give 3 and nothing would be fetched; the maximum plus one
        // gives 4. A name missing from version.json throws here, since null does not convert to
        // int.
        versions[name] = std::max(versions[name].get<int>(), storedVersion) + 1;
        setFile(QStringLiteral("version.json"), versions);
    }
    // Clears both the versions and the files, so the next load has nothing to compare with or fall
    // back on. The managers keep what they were last given.
    void forgetStoredCopies() {
        Tests::waitFor(settings()->set(QStringLiteral("onlineConfigVersion"), QStringLiteral("{}")));
        Tests::waitFor(settings()->set(QStringLiteral("onlineConfigs"), QStringLiteral("{}")));
    }

private Q_SLOTS:
    // The secret backend is chosen before the database and settings are opened, and the app is
    // pointed at the server once it is listening. If a check fails here, Qt Test does not run the
    // cases.
    void initTestCase() {
        SecretStore::setBackend(SecretStore::Backend::File);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(settings()->init());
        QVERIFY(server.start());
        api.pointAppHere();
    }

    // Runs before each case and before each data row, so a file replaced or removed by one row is
    // back for the next.
    void init() {
        api.loadConfigFolder(QStringLiteral(TARVO_TEST_FIXTURES "/config"));
        server.resetControls();
        server.clearLog();
        ui.toasts.clear();
        // Undoes the offline case, which leaves the flag off.
        Global::instance()->setIsInternetConnected(true);
        // Undoes the language case, which leaves the locale at en-US.
        Tests::waitFor(settings()->set(QStringLiteral("locale"), QStringLiteral("zh-CN")));
    }

    // Runs first, while nothing has been applied in this process yet.
    void firstStartWithoutServerAppliesAndRaisesNothing() {
        // Listening without a port number lets the system pick a free one. Once the probe is
        // closed nothing answers there, so the load meets a refused connection. The port has to be
        // read before close(), which resets it.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QByteArray closed = QStringLiteral("http://127.0.0.1:%1/config/").arg(probe.serverPort()).toLatin1();
        probe.close();
        qputenv("TARVO_CONFIG_BASE", closed);
        QSignalSpy notices(Global::instance(), &Global::systemNoticeListChanged);
        // Turns any logged warning into a failure, for the current test function only.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

        const bool result = Tests::waitFor(OnlineConfig::load());
        // Points back to the fake server before the first check, because a failing QVERIFY returns
        // at once and would leave later cases on the closed port.
        api.pointAppHere();

        QVERIFY(!result);
        QVERIFY(ui.toasts.isEmpty());
        // Empty managers can be asserted only in these first cases; later loads fill them and
        // nothing empties them again.
        QVERIFY(backpack()->categoryInfo().isEmpty());
        QVERIFY(backpack()->itemInfo().isEmpty());
        QVERIFY(tasks()->taskList().isEmpty());
        QCOMPARE(notices.count(), 0);
        QVERIFY(Global::instance()->systemNoticeList().isEmpty());
        QCOMPARE(settings()->get(QStringLiteral("onlineConfigs")), QStringLiteral("{}"));
    }

    void offlineDoesNothing() {
        Global::instance()->setIsInternetConnected(false);
        // Even a forced load must send no request while offline.
        QVERIFY(!Tests::waitFor(OnlineConfig::load(true)));
        QVERIFY(server.log().isEmpty());
        QVERIFY(backpack()->itemInfo().isEmpty());
    }

    void firstLoadFetchesEveryFileStoresAndApplies() {
        forgetStoredCopies();
        QVERIFY(Tests::waitFor(OnlineConfig::load()));
        // Eight requests: the version file, one for each of the six entries, and a second for
        // extra_notes, which has no zh-CN file and is fetched again without the language folder.
        QCOMPARE(fetched(), (QStringList{"version.json", "zh-CN/category_info.json", "zh-CN/item_info.json",
                                         "zh-CN/task_list.json", "zh-CN/system_notice.json", "zh-CN/bulb_shop.json",
                                         "zh-CN/extra_notes.json", "extra_notes.json"}));
        QVERIFY(stored("onlineConfigVersion") == fixture(QStringLiteral("version.json")));
        const Json files = stored("onlineConfigs");
        QVERIFY(files["item_info"] == fixture(QStringLiteral("zh-CN/item_info.json")));
        QVERIFY(files["extra_notes"] == fixture(QStringLiteral("extra_notes.json"))); // kept, not read
        // Six, because version.json is kept under its own key and not among the files.
        QCOMPARE(files.size(), size_t(6));

        QCOMPARE(backpack()->categoryInfo().keys(), (QList<int>{0, 1, 2}));
        QCOMPARE(backpack()->itemInfo().keys(), (QList<int>{0, 1, 15, 17, 18}));
        // item_info holds just a category number; the name shows that the item was joined with
        // category_info when it was applied.
        QCOMPARE(backpack()->itemInfo().value(15).category.name, QStringLiteral("道具"));
        QVERIFY(backpack()->itemInfo().value(15).isUsable());
        QCOMPARE(tasks()->taskList().size(), 2);
        QCOMPARE(tasks()->taskList().first().tasks.size(), 4);
        QCOMPARE(Global::instance()->systemNoticeList().size(), 1);
        QCOMPARE(Global::instance()->systemNoticeList().first().toMap().value("title").toString(),
                 QStringLiteral("系统通知"));
        QCOMPARE(Global::instance()->bulbShopList().size(), 1);
    }

    // Relies on the versions and files stored by the previous case. After forgetStoredCopies()
    // this load would make eight requests.
    void unchangedVersionsFetchOnlyTheVersionFile() {
        QVERIFY(Tests::waitFor(OnlineConfig::load()));
        QCOMPARE(fetched(), QStringList{"version.json"});
        QCOMPARE(backpack()->itemInfo().size(), 5);
    }

    void aNewerVersionFetchesThatFileOnly() {
        Json items = fixture(QStringLiteral("zh-CN/item_info.json"));
        // Category 2 exists in category_info and the star is given. Without either the item would
        // be refused, as the bad-file rows further down show.
        items["20"] = {{"id", 20}, {"category", 2}, {"name", "新道具"}, {"description", ""}, {"config", Json::array()},
                       {"star", 5}};
        setFile(QStringLiteral("zh-CN/item_info.json"), items);
        // Changed content alone is not noticed; the raised version is what triggers the fetch.
        bumpVersion("item_info");
        QVERIFY(Tests::waitFor(OnlineConfig::load()));
        QCOMPARE(fetched(), (QStringList{"version.json", "zh-CN/item_info.json"}));
        QVERIFY(stored("onlineConfigVersion")["item_info"] == fixture(QStringLiteral("version.json"))["item_info"]);
        QCOMPARE(backpack()->itemInfo().value(20).name, QStringLiteral("新道具"));
    }

    void forceReloadFetchesEverything() {
        QVERIFY(Tests::waitFor(OnlineConfig::load(true)));
        // The same eight requests as a first load, although the stored versions are not older than
        // the served ones.
        QCOMPARE(fetched().size(), 8);
    }

    void localisedFileFallsBackToThePlainOne_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("status 500") << "500";
        QTest::newRow("missing") << "404";
        QTest::newRow("not JSON") << "malformed";
    }
    void localisedFileFallsBackToThePlainOne() {
        QFETCH(QString, failure);
        const QString localised = QStringLiteral("zh-CN/task_list.json");
        if (failure == QLatin1String("500"))
            server.failNext(QStringLiteral("/config/") + localised, 500);
        else if (failure == QLatin1String("404"))
            api.removeConfigFile(localised);
        else
            server.malformedNext(QStringLiteral("/config/") + localised);
        Json plain = fixture(QStringLiteral("task_list.json"));
        // Gives the plain file a name of its own, so the check below can tell which of the two
        // files was applied.
        plain[0]["name"] = "来自通用文件";
        setFile(QStringLiteral("task_list.json"), plain);
        // The row before stored a raised version while init() put the served one back, so each row
        // has to go one higher than the last. Raising this entry alone keeps the expected log to
        // three requests.
        bumpVersion("task_list");

        QVERIFY(Tests::waitFor(OnlineConfig::load()));
        QCOMPARE(fetched(), (QStringList{"version.json", localised, "task_list.json"}));
        QCOMPARE(tasks()->taskList().first().name, QStringLiteral("来自通用文件"));
        QVERIFY(ui.toasts.isEmpty());
    }

    void languageChangeFetchesEverythingInTheNewLanguage() {
        Tests::waitFor(settings()->set(QStringLiteral("locale"), QStringLiteral("en-US")));
        // Forgets the stored copies by hand, so the load fetches each file whatever the stored
        // versions were. The copies left behind are in English, and the next case starts by
        // forgetting them too.
        forgetStoredCopies();
        QVERIFY(Tests::waitFor(OnlineConfig::load()));
        QVERIFY(fetched().contains(QStringLiteral("en-US/item_info.json")));
        QVERIFY(fetched().contains(QStringLiteral("bulb_shop.json"))); // no English shop: the plain one
        QCOMPARE(backpack()->itemInfo().value(17).name, QStringLiteral("Bulb"));
        QCOMPARE(Global::instance()->bulbShopList().size(), 1);
    }

    void failurePartWayKeepsSettingsAndAppliesWhatCameIn() {
        forgetStoredCopies();
        // Sets a known baseline of stored text and applied data, which the partial load is
        // compared with.
        QVERIFY(Tests::waitFor(OnlineConfig::load()));
        const QString versionsBefore = settings()->get(QStringLiteral("onlineConfigVersion"));
        const QString filesBefore = settings()->get(QStringLiteral("onlineConfigs"));

        Json categories = fixture(QStringLiteral("zh-CN/category_info.json"));
        categories["2"]["name"] = "新道具类";
        setFile(QStringLiteral("zh-CN/category_info.json"), categories);
        Json notices = fixture(QStringLiteral("zh-CN/system_notice.json"));
        notices[0]["title"] = "新通知";
        setFile(QStringLiteral("zh-CN/system_notice.json"), notices);
        bumpVersion("category_info");
        bumpVersion("item_info");
        bumpVersion("system_notice");
        // Both the localised and the plain file have to fail; with one of them working, the
        // fallback would let the load succeed.
        server.failNext(QStringLiteral("/config/zh-CN/item_info.json"), 500);
        server.failNext(QStringLiteral("/config/item_info.json"), 503);
        // Drops the requests of the baseline load.
        server.clearLog();

        QVERIFY(!Tests::waitFor(OnlineConfig::load()));
        // The load stops at the first file it cannot get: system_notice has a newer version too
        // but is never requested.
        QCOMPARE(fetched(), (QStringList{"version.json", "zh-CN/category_info.json", "zh-CN/item_info.json",
                                         "item_info.json"}));
        // With the old versions still stored, the next load sees the same files as newer and asks
        // for them again, including the categories already in use.
        QCOMPARE(settings()->get(QStringLiteral("onlineConfigVersion")), versionsBefore);
        QCOMPARE(settings()->get(QStringLiteral("onlineConfigs")), filesBefore);
        // The categories fetched before the failure are in use, with the stored items.
        QCOMPARE(backpack()->categoryInfo().value(2).name, QStringLiteral("新道具类"));
        // Item 15 was not fetched in this load, yet it carries the new category name: the stored
        // items were applied again on top of the new categories.
        QCOMPARE(backpack()->itemInfo().value(15).category.name, QStringLiteral("新道具类"));
        // Files after the failure keep their stored copies.
        QCOMPARE(Global::instance()->systemNoticeList().first().toMap().value("title").toString(),
                 QStringLiteral("系统通知"));
        QVERIFY(ui.toasts.isEmpty());
    }

    // A configuration file past a limit is refused like a failed fetch:
    // nothing of it is applied or stored, and the UI thread keeps answering.
    void filesPastTheLimitsAreRefused_data() {
        QTest::addColumn<QByteArray>("content");
        // A valid object with one long string of 9,437,184 characters, so it is size and not
        // syntax that gets it refused.
        QTest::newRow("9 MB") << "{\"x\":\"" + QByteArray(9 * 1024 * 1024, 'x') + "\"}";
        // The brackets balance, so this is well-formed JSON of about 2 MB; its depth is what sets
        // it apart from an ordinary file.
        QTest::newRow("a million levels deep") << QByteArray(1'000'000, '[') + QByteArray(1'000'000, ']');
        // Builds {"0":{},"1":{},...}, with a comma before each key but the first. At roughly 2.3
        // MB it is far smaller than the first row, so the number of values is what counts.
        QByteArray wide = "{";
        for (int i = 0; i < 200'000; ++i)
            wide += (i ? ",\"" : "\"") + QByteArray::number(i) + "\":{}";
        QTest::newRow("200,000 keys") << wide + "}";
    }
    void filesPastTheLimitsAreRefused() {
        QFETCH(QByteArray, content);
        forgetStoredCopies();
        QVERIFY(Tests::waitFor(OnlineConfig::load()));
        const QString versionsBefore = settings()->get(QStringLiteral("onlineConfigVersion"));
        const QString filesBefore = settings()->get(QStringLiteral("onlineConfigs"));
        api.setConfigFile(QStringLiteral("zh-CN/item_info.json"), content);
        // The plain file gets the same content, otherwise the fallback would succeed and hide the
        // refusal.
        api.setConfigFile(QStringLiteral("item_info.json"), content);
        bumpVersion("item_info");
        server.clearLog();

        // Created after the baseline load, so it measures just the load that meets the oversized
        // file.
        Heartbeat heartbeat;
        QVERIFY(!Tests::waitFor(OnlineConfig::load()));
        // Parsing happens off the UI thread: it never works near the seconds
        // a parse of these files on the UI thread takes.
        QVERIFY2(heartbeat.longestBusyMs() <= 300, qPrintable(QString::number(heartbeat.longestBusyMs())));
        // The refused localised file falls back to the plain one, which is
        // refused too.
        QCOMPARE(fetched(), (QStringList{"version.json", "zh-CN/item_info.json", "item_info.json"}));
        QCOMPARE(settings()->get(QStringLiteral("onlineConfigVersion")), versionsBefore);
        QCOMPARE(settings()->get(QStringLiteral("onlineConfigs")), filesBefore);
        QCOMPARE(backpack()->itemInfo().keys(), (QList<int>{0, 1, 15, 17, 18}));
    }

    // A stored copy past the limits (written by an older build) is not read:
    // the start does not stall on it, and every file is fetched again.
    void storedCopyPastTheLimitsIsFetchedAgain() {
        // Builds {"f0":{},"f1":{},...} with 150,000 keys: valid JSON, but too many values to be
        // accepted.
        QByteArray wide = "{";
        for (int i = 0; i < 150'000; ++i)
            wide += (i ? ",\"f" : "\"f") + QByteArray::number(i) + "\":{}";
        Tests::waitFor(settings()->set(QStringLiteral("onlineConfigs"), QString::fromLatin1(wide + "}")));
        // The stored versions equal the served ones, so by version alone nothing would be fetched.
        // The eight requests below show that an unreadable stored copy outweighs matching
        // versions.
        Tests::waitFor(settings()->set(QStringLiteral("onlineConfigVersion"),
                                       QString::fromStdString(fixture(QStringLiteral("version.json")).dump())));
        Heartbeat heartbeat;
        QVERIFY(Tests::waitFor(OnlineConfig::load()));
        QVERIFY2(heartbeat.longestBusyMs() <= 300, qPrintable(QString::number(heartbeat.longestBusyMs())));
        QCOMPARE(fetched().size(), 8);
        // The oversized copy has been replaced by the six fetched files.
        QCOMPARE(stored("onlineConfigs").size(), size_t(6));
        QCOMPARE(backpack()->itemInfo().keys(), (QList<int>{0, 1, 15, 17, 18}));
    }

    void versionThatIsNotANumberFailsTheFetch() {
        forgetStoredCopies();
        Json versions = fixture(QStringLiteral("version.json"));
        // A string where a number is expected. The file is still valid JSON, so the fault shows
        // only when the load reaches this entry.
        versions["task_list"] = "2";
        setFile(QStringLiteral("version.json"), versions);
        QVERIFY(!Tests::waitFor(OnlineConfig::load()));
        QCOMPARE(settings()->get(QStringLiteral("onlineConfigVersion")), QStringLiteral("{}"));
        // category_info and item_info came before the bad entry; task_list did not.
        QCOMPARE(fetched(), (QStringList{"version.json", "zh-CN/category_info.json", "zh-CN/item_info.json"}));
    }

    void badFileLeavesTheManagersAsTheyWere_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("content");
        // The fixture's categories are 0, 1 and 2, so 9 matches none of them.
        QTest::newRow("item of an unknown category")
            << QByteArray("item_info")
            << QByteArray(R"({"1":{"id":1,"category":9,"name":"x","description":"","config":[],"star":1}})");
        QTest::newRow("item without star")
            << QByteArray("item_info") << QByteArray(R"({"1":{"id":1,"category":0,"name":"x","description":"","config":[]}})");
        QTest::newRow("group id as text") << QByteArray("task_list")
                                          << QByteArray(R"([{"group_id":"1","name":"a","check_type":"a","refresh_type":"a","end_time":0,"tasks":[]}])");
        QTest::newRow("reward without expiry")
            << QByteArray("task_list")
            << QByteArray(R"([{"group_id":1,"name":"a","check_type":"a","refresh_type":"a","end_time":0,"tasks":[{"task_id":1,"name":"t","description":"","rewards":[{"id":17,"amount":1,"data":{}}]}]}])");
        // Valid JSON of the wrong kind: the categories are an object keyed by id.
        QTest::newRow("categories as a list") << QByteArray("category_info") << QByteArray("[]");
    }
    // Calls apply() directly, without the network. All three managers' data are compared whichever
    // file is bad, so one bad file must hold back the good ones as well: apply() may not change
    // categories before items and tasks have proved usable.
    void badFileLeavesTheManagersAsTheyWere() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, content);
        forgetStoredCopies();
        QVERIFY(Tests::waitFor(OnlineConfig::load()));
        const auto categoriesBefore = backpack()->categoryInfo();
        const auto itemsBefore = backpack()->itemInfo();
        const auto tasksBefore = tasks()->taskList();

        Json files = stored("onlineConfigs");
        Json categories = files["category_info"];
        categories["0"]["name"] = "改过的";
        files["category_info"] = categories; // a valid change that must not land either
        // Comes after the rename on purpose. In the category_info row it replaces the renamed
        // categories; in the other rows the rename stays in as the valid change.
        files[name.toStdString()] = Json::parse(content.toStdString());
        QVERIFY(!OnlineConfig::apply(files));
        QCOMPARE(backpack()->categoryInfo(), categoriesBefore);
        QCOMPARE(backpack()->itemInfo(), itemsBefore);
        QCOMPARE(tasks()->taskList(), tasksBefore);
    }

    // Unlike categories, items and tasks, these two lists are judged separately: the bad notices
    // make apply() return false and keep the earlier notice, while the valid shop list still takes
    // effect. The files come from the settings, so an earlier case must have stored them.
    void noticesAndShopMustBeLists() {
        Json files = stored("onlineConfigs");
        files["system_notice"] = Json::object();
        // The inner Json{...} turns the key and value pairs into one object, and Json::array wraps
        // it as a list with a single shop entry.
        files["bulb_shop"] = Json::array({Json{{"icon", "1"}, {"name", "x"}, {"items", Json::array()}}});
        QVERIFY(!OnlineConfig::apply(files));
        QCOMPARE(Global::instance()->systemNoticeList().size(), 1);
        QCOMPARE(Global::instance()->bulbShopList().first().toMap().value("name").toString(), QStringLiteral("x"));
    }
};

// Supplies main() with an application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestOnlineConfig)
#include "tst_online_config.moc"
