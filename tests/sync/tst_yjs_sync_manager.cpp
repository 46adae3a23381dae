// The sync bridge against a real Yjs websocket service on 127.0.0.1: the
// hidden sync page, the script contract, echo suppression, the status map,
// check and dispose; the real item store on the receiving side; plus the
// small helpers it relies on.
#include <QApplication>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>

#include "fake_clock.h"
#include "delaying_proxy.h"
#include "fake_item_store.h"
#include "gzip_bomb.h"
#include "node_helper.h"
#include "plugin_registry.h"
#include "page/scene/scene_page/synced_focus_status.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/database_helper.h"
#include "../store/store_test_support.h"
#include "page/setting/sync_manager/box_data_sync_store.h"
#include "page/setting/sync_manager/script_literal.h"
#include "page/setting/sync_manager/sync_limits.h"
#include "page/setting/sync_manager/sync_service_url.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "wait_for.h"

namespace {

const QString kToken = QStringLiteral("token-7f3a");

QString gz(const QString &text) { return DatabaseHelper::gzipEncode(text); }

// True once the spy has seen its signal, waiting up to ms for the first one.
bool seen(QSignalSpy &spy, int ms) { return !spy.isEmpty() || spy.wait(ms); }

QJsonObject gzItem(const QString &uuid, qint64 changeTime, const QString &data = QStringLiteral("{}")) {
    return {{uuid, gz(FakeItemStore::itemJson(uuid, changeTime, data))}};
}

// Gzip text whose content is `prefix` and then blanks, `contentBytes` in
// all; the few large ones are made once per run.
QString paddedGzip(const QByteArray &prefix, qint64 contentBytes) {
    static QHash<QPair<QByteArray, qint64>, QString> made;
    const auto key = qMakePair(prefix, contentBytes);
    auto it = made.constFind(key);
    if (it == made.constEnd())
        it = made.insert(key, gzipBombText(contentBytes - prefix.size(), prefix));
    return *it;
}

constexpr qint64 kBombBytes = qint64(1) << 30;

} // namespace

class TestYjsSyncManager : public QObject {
    Q_OBJECT

    FakeClock *_clock = nullptr;
    YjsTestServer *_server = nullptr;
    qint64 _nextUser = 1000;

    // A bridge signed in as `userId`, page loaded, initialised and holding
    // the whole document. The 1 s delays run on the fake clock.
    bool startBridge(YjsSyncManager &manager, qint64 userId, SyncItemStore *store,
                     const QString &token = kToken) {
        manager.setItemStore(store);
        manager.setAccountSource([userId, token] { return YjsSyncManager::Account{userId, token}; });
        manager.setDeviceIdSource([]() -> QCoro::Task<QString> { co_return QStringLiteral("device-1"); });
        QSignalSpy loaded(&manager, &YjsSyncManager::pageLoaded);
        QSignalSpy initialised(&manager, &YjsSyncManager::pageInitialised);
        QSignalSpy handled(&manager, &YjsSyncManager::updateHandled);
        if (!Tests::waitFor(manager.init()))
            return false;
        _clock->advance(YjsSyncManager::kPageDelayMs);
        if (!seen(loaded, 20000) || !loaded.first().first().toBool())
            return false;
        _clock->advance(YjsSyncManager::kPageDelayMs);
        if (!seen(initialised, 10000) || !initialised.first().first().toBool())
            return false;
        return waitFirstLoad(handled);
    }

    static bool waitFirstLoad(QSignalSpy &handled) {
        auto firstSeen = [&] {
            for (const auto &args : handled)
                if (args.at(0).toString() == QLatin1String("boxDataMap") && args.at(1).toBool())
                    return true;
            return false;
        };
        QDeadlineTimer deadline(10000);
        while (!firstSeen() && !deadline.hasExpired())
            handled.wait(200);
        return firstSeen();
    }

    // Waits until every update the page reported so far was handled and no
    // new one comes within one round trip through the service.
    static bool settle(YjsSyncManager &manager) {
        QSignalSpy handled(&manager, &YjsSyncManager::updateHandled);
        while (handled.wait(300)) {
        }
        return !manager._processing && manager._messages.isEmpty();
    }

    bool startPeer(YjsPeer &peer, qint64 userId, const QString &token = kToken) {
        return peer.start(_server->url(), QString::number(userId), token) && peer.waitSynced();
    }


    // The item text the peer sees under key, decoded; empty when absent.
    static QString peerItem(YjsPeer &peer, const QString &key) {
        const QJsonValue value = peer.dump().value(QLatin1String("boxDataMap")).toObject().value(key);
        return value.isString() ? DatabaseHelper::gzipDecode(value.toString()) : QString();
    }
    static int peerRemoteCount(YjsPeer &peer, const QString &key) {
        return peer.dump().value(QLatin1String("remote")).toObject().value(key).toInt();
    }
    // Writes `key` locally and waits until the peer has it. Anything the
    // bridge sent before reaches the peer before this.
    static bool barrier(YjsSyncManager &manager, YjsPeer &peer, const QString &key) {
        const QString json = FakeItemStore::itemJson(key, 1);
        Tests::waitFor(manager.syncSetMany({{key, json}}));
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (peerItem(peer, key) == json)
                return true;
            QTest::qWait(20);
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase() {
        _server = new YjsTestServer(this);
        QVERIFY2(_server->start(kToken), qPrintable(_server->errors()));
        qputenv("TARVO_SYNC_URL", _server->url().toUtf8());
        _clock = new FakeClock();
    }

    void cleanupTestCase() {
        delete _clock;
        _server->stop();
    }

    // --- the codecs -------------------------------------------------------

    void scriptLiteralsStayData_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote and call") << QStringLiteral("\");window.pwned=1;(\"");
        QTest::newRow("single quote") << QStringLiteral("'+alert(1)+'");
        QTest::newRow("backslash") << QStringLiteral("a\\\"b\\");
        QTest::newRow("line separators") << QStringLiteral("a\u2028b\u2029c\nd\r");
        QTest::newRow("script tag") << QStringLiteral("</script><script>x()</script>");
        QTest::newRow("chinese") << QStringLiteral("年月日");
    }
    void scriptLiteralsStayData() {
        QFETCH(QString, text);
        const QString literal = ScriptLiteral::of(text);
        for (QChar c : literal)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() < 0x7f, qPrintable(literal));
        QVERIFY(literal.startsWith(QLatin1Char('"')) && literal.endsWith(QLatin1Char('"')));
        QCOMPARE(QString::fromStdString(nlohmann::json::parse(literal.toStdString()).get<std::string>()), text);
    }

    void serviceUrl_data() {
        QTest::addColumn<QString>("override");
        QTest::addColumn<QString>("apiBase");
        QTest::addColumn<QString>("expected");
        QTest::newRow("https api gives wss") << "" << "https://api.tarvo.example/" << "wss://api.tarvo.example:5006";
        QTest::newRow("http api gives ws") << "" << "http://127.0.0.1:8080/v1/" << "ws://127.0.0.1:5006";
        QTest::newRow("override kept") << "ws://127.0.0.1:4321/" << "https://api.tarvo.example/"
                                       << "ws://127.0.0.1:4321";
        QTest::newRow("override https becomes wss") << "https://sync.tarvo.example" << ""
                                                    << "wss://sync.tarvo.example";
        QTest::newRow("override credentials and query dropped") << "wss://u:p@sync.tarvo.example:9/?a=b" << ""
                                                                 << "wss://sync.tarvo.example:9";
        QTest::newRow("unusable override") << "ftp://x.example" << "https://api.tarvo.example/" << "";
        QTest::newRow("unusable api base") << "" << "not a url" << "";
    }
    void serviceUrl() {
        QFETCH(QString, override);
        QFETCH(QString, apiBase);
        QFETCH(QString, expected);
        QCOMPARE(SyncServiceUrl::resolve(override, apiBase), expected);
    }

    // --- without a page ---------------------------------------------------

    void everythingIsANoOpWithoutPage() {
        YjsSyncManager manager(nullptr);
        FakeItemStore store;
        manager.setItemStore(&store);
        QVERIFY(!manager.isRunning());
        Tests::waitFor(manager.syncSetMany({{QStringLiteral("a"), FakeItemStore::itemJson("a", 1)}}));
        QVERIFY(manager.sentCache().isEmpty());
        QCOMPARE(Tests::waitFor(manager.syncGet(QStringLiteral("a"))), std::nullopt);
        QCOMPARE(Tests::waitFor(manager.syncToJson(SyncTable::boxDataMap)), std::nullopt);
        Tests::waitFor(manager.syncDelete());
        Tests::waitFor(manager.syncClear());
        Tests::waitFor(manager.reload());
        QVERIFY(!Tests::waitFor(manager.evaluate(QStringLiteral("1+1"))).isValid());
        manager.syncImportAllBoxData();
        QCOMPARE(store.everythingCalls, 0);
        manager.dispose();
        // check fails, after marking the web view as not running.
        QVERIFY(!Tests::waitFor(manager.check()));
        QCOMPARE(manager.checkState()->value(QStringLiteral("webview")), QVariant(false));
        QVERIFY(!manager.checkState()->value(QStringLiteral("yjsConnection")).isValid());
        QVERIFY(store.batches.isEmpty());
    }

    // Without the web engine's helper program the bridge does not start.
    void withoutWebEngineTheBridgeDoesNotStart() {
        class MissingWebView : public PlatformService {
        public:
            MissingWebView() : PlatformService(QStringLiteral("web_view")) {}
        };
        PluginRegistry::instance()->replaceService(new MissingWebView);
        YjsSyncManager manager(nullptr);
        QVERIFY(!YjsSyncManager::webEngineUsable());
        QVERIFY(!Tests::waitFor(manager.init()));
        QVERIFY(!manager.isRunning());
        PluginRegistry::instance()->clear();
        QVERIFY(YjsSyncManager::webEngineUsable());
    }

    // --- echo suppression (the rules of storing what the page reports) ------

    void echoRules_data() {
        QTest::addColumn<bool>("hasEntry");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<bool>("valueIsEntry"); // else another device's text
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("entryLeft");
        QTest::newRow("own text comes back") << true << "own" << true << true << false << false;
        QTest::newRow("another text, own entry kept") << true << "own" << true << false << true << true;
        QTest::newRow("none, no entry") << false << "" << false << false << false << false;
        QTest::newRow("none, empty entry") << true << "" << false << false << false << false;
        QTest::newRow("none, entry kept") << true << "own" << false << false << false << true;
        QTest::newRow("another text, no entry") << false << "" << true << false << true << false;
    }
    void echoRules() {
        QFETCH(bool, hasEntry);
        QFETCH(QString, entry);
        QFETCH(bool, hasValue);
        QFETCH(bool, valueIsEntry);
        QFETCH(bool, stored);
        QFETCH(bool, entryLeft);
        YjsSyncManager manager(nullptr);
        FakeItemStore store;
        manager.setItemStore(&store);
        const QString key = QStringLiteral("k1");
        const QString own = FakeItemStore::itemJson(key, 100, QStringLiteral("own"));
        const QString other = FakeItemStore::itemJson(key, 200, QStringLiteral("other"));
        if (hasEntry)
            manager._sentCache.insert(key, entry == QLatin1String("own") ? own : entry);
        std::optional<QString> value;
        if (hasValue)
            value = valueIsEntry ? own : other;
        Tests::waitFor(manager.saveToLocal({{key, value}}, false));
        QCOMPARE(store.storedCount(key), stored ? 1 : 0);
        QCOMPARE(manager.sentCache().contains(key), entryLeft);
        if (stored)
            QCOMPARE(store.items.value(key)["data"].get<std::string>(), std::string("other"));
    }

    // One bad value costs only itself; the rest of the update is stored in
    // one batch.
    void malformedValueSkippedAlone() {
        YjsSyncManager manager(nullptr);
        FakeItemStore store;
        manager.setItemStore(&store);
        Tests::waitFor(manager.saveToLocal(
            {{QStringLiteral("a"), gz(FakeItemStore::itemJson("a", 1))},
             {QStringLiteral("bad-gzip"), QStringLiteral("%%%%")},
             {QStringLiteral("bad-json"), gz(QStringLiteral("{not json"))},
             {QStringLiteral("not-item"), gz(QStringLiteral("{\"uuid\":1}"))},
             {QStringLiteral("b"), gz(FakeItemStore::itemJson("b", 2))}},
            true));
        QCOMPARE(store.batches, (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("b")}}));
    }

    // --- with the page and the local service --------------------------------

    void pageStartsAfterItsDelaysAndPassesCheck() {
        YjsSyncManager manager(nullptr);
        FakeItemStore store;
        const qint64 user = _nextUser++;
        manager.setItemStore(&store);
        manager.setAccountSource([user] { return YjsSyncManager::Account{user, kToken}; });
        QSignalSpy loaded(&manager, &YjsSyncManager::pageLoaded);
        QSignalSpy initialised(&manager, &YjsSyncManager::pageInitialised);
        QVERIFY(Tests::waitFor(manager.init()));
        QVERIFY(manager.isRunning());
        _clock->advance(YjsSyncManager::kPageDelayMs - 1);
        QVERIFY(!loaded.wait(300));
        _clock->advance(1);
        QVERIFY(seen(loaded, 20000));
        QCOMPARE(loaded.first().first(), QVariant(true));
        // Loaded but not yet initialised: the page is there, no provider yet.
        QVERIFY(Tests::waitFor(manager.check()));
        QCOMPARE(manager.checkState()->toVariantMap(),
                 (QVariantMap{{"webview", true}, {"webviewJS", true}, {"webviewContent", true}, {"yjsLib", true},
                              {"yjsInstance", false}, {"yjsConnection", false}}));
        _clock->advance(YjsSyncManager::kPageDelayMs);
        QVERIFY(seen(initialised, 10000));
        QCOMPARE(initialised.first().first(), QVariant(true));
        QTRY_VERIFY_WITH_TIMEOUT(
            Tests::waitFor(manager.check()) && manager.checkState()->value("yjsConnection") == QVariant(true), 10000);
        QCOMPARE(manager.checkState()->toVariantMap(),
                 (QVariantMap{{"webview", true}, {"webviewJS", true}, {"webviewContent", true}, {"yjsLib", true},
                              {"yjsInstance", true}, {"yjsConnection", true}}));
        // The title shows the fake clock's local time (Asia/Shanghai).
        QCOMPARE(Tests::waitFor(manager.evaluate(QStringLiteral("document.title"))).toString(),
                 QStringLiteral("2023年11月15日 06:13"));
    }

    void withoutSignedInUserThePageStaysUninitialised() {
        YjsSyncManager manager(nullptr);
        manager.setAccountSource([] { return std::nullopt; });
        QSignalSpy loaded(&manager, &YjsSyncManager::pageLoaded);
        QSignalSpy initialised(&manager, &YjsSyncManager::pageInitialised);
        QVERIFY(Tests::waitFor(manager.init()));
        _clock->advance(YjsSyncManager::kPageDelayMs);
        QVERIFY(seen(loaded, 20000));
        _clock->advance(YjsSyncManager::kPageDelayMs);
        QVERIFY(seen(initialised, 10000));
        QCOMPARE(initialised.first().first(), QVariant(false));
        QVERIFY(Tests::waitFor(manager.check()));
        QCOMPARE(manager.checkState()->value("yjsInstance"), QVariant(false));
        // Items handed over before an account is known are not remembered as
        // sent: the page had no document to take them.
        Tests::waitFor(manager.syncSetMany({{QStringLiteral("a"), FakeItemStore::itemJson("a", 1)}}));
        QVERIFY(manager.sentCache().isEmpty());
    }

    void wrongTokenIsRefusedByTheService() {
        YjsSyncManager manager(nullptr);
        FakeItemStore store;
        const qint64 user = _nextUser++;
        manager.setItemStore(&store);
        manager.setAccountSource([user] { return YjsSyncManager::Account{user, QStringLiteral("wrong")}; });
        QSignalSpy initialised(&manager, &YjsSyncManager::pageInitialised);
        QSignalSpy loaded(&manager, &YjsSyncManager::pageLoaded);
        QVERIFY(Tests::waitFor(manager.init()));
        _clock->advance(YjsSyncManager::kPageDelayMs);
        QVERIFY(seen(loaded, 20000));
        _clock->advance(YjsSyncManager::kPageDelayMs);
        QVERIFY(seen(initialised, 10000));
        QSignalSpy handled(&manager, &YjsSyncManager::updateHandled);
        QVERIFY(!handled.wait(1500));
        QVERIFY(Tests::waitFor(manager.check()));
        QCOMPARE(manager.checkState()->value("yjsInstance"), QVariant(true));
        QCOMPARE(manager.checkState()->value("yjsConnection"), QVariant(false));
    }

    // A local write reaches the other device; its echo from the page is
    // recognised, consumes the cache entry and is not stored. A later change
    // of the same item by the other device is stored.
    void localWriteReachesPeerAndItsEchoIsSkipped() {
        YjsSyncManager manager(nullptr);
        FakeItemStore store;
        const qint64 user = _nextUser++;
        QVERIFY(startBridge(manager, user, &store));
        YjsPeer peer;
        QVERIFY(startPeer(peer, user));

        const QString key = QStringLiteral("item-a");
        const QString mine = FakeItemStore::itemJson(key, 10, QStringLiteral("mine"));
        QSignalSpy handled(&manager, &YjsSyncManager::updateHandled);
        Tests::waitFor(manager.syncSetMany({{key, mine}}));
        QCOMPARE(manager.sentCache().value(key), mine);
        QVERIFY(seen(handled, 10000));
        QVERIFY(settle(manager));
        QVERIFY(manager.sentCache().isEmpty());
        QVERIFY(store.batches.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(peerItem(peer, key), mine, 10000);

        const QString theirs = FakeItemStore::itemJson(key, 20, QStringLiteral("theirs"));
        peer.set(key, gz(theirs));
        QTRY_COMPARE_WITH_TIMEOUT(store.storedCount(key), 1, 10000);
        QCOMPARE(store.items.value(key)["data"].get<std::string>(), std::string("theirs"));
    }

    // A change from another device is stored once, in one batch, and is not
    // handed back to the document.
    void remoteChangeIsStoredOnceAndNotSentBack() {
        YjsSyncManager manager(nullptr);
        FakeItemStore store;
        const qint64 user = _nextUser++;
        QVERIFY(startBridge(manager, user, &store));
        YjsPeer peer;
        QVERIFY(startPeer(peer, user));

        QJsonObject values = gzItem(QStringLiteral("r1"), 5);
        values.insert(QStringLiteral("broken"), QStringLiteral("%%%%"));
        values.insert(QStringLiteral("r2"), gzItem(QStringLiteral("r2"), 6).value(QStringLiteral("r2")));
        peer.setMany(values);
        QTRY_COMPARE_WITH_TIMEOUT(store.batches.size(), 1, 10000);
        QCOMPARE(store.batches.first(), (QStringList{QStringLiteral("r1"), QStringLiteral("r2")}));
        QVERIFY(barrier(manager, peer, QStringLiteral("barrier-1")));
        QVERIFY(settle(manager));
        QCOMPARE(store.storedCount(QStringLiteral("r1")), 1);
        QCOMPARE(store.storedCount(QStringLiteral("r2")), 1);
        QCOMPARE(peerRemoteCount(peer, QStringLiteral("r1")), 0);
        QCOMPARE(peerRemoteCount(peer, QStringLiteral("r2")), 0);
        QVERIFY(!manager.sentCache().contains(QStringLiteral("r1")));

        // A deletion in the document leaves the local item alone.
        peer.remove(QStringLiteral("r1"));
        QVERIFY(barrier(manager, peer, QStringLiteral("barrier-2")));
        QVERIFY(settle(manager));
        QCOMPARE(store.storedCount(QStringLiteral("r1")), 1);
        QVERIFY(store.items.contains(QStringLiteral("r1")));
    }

    // When the page cannot answer a batch read, the keys are read one by one
    // with the same result.
    void batchReadFallsBackToKeyByKey() {
        YjsSyncManager manager(nullptr);
        FakeItemStore store;
        const qint64 user = _nextUser++;
        QVERIFY(startBridge(manager, user, &store));
        YjsPeer peer;
        QVERIFY(startPeer(peer, user));
        QCOMPARE(Tests::waitFor(manager.evaluate(
                     QStringLiteral("window.syncInterface.boxDataMap.getMany = undefined; true"))),
                 QVariant(true));
        QJsonObject values = gzItem(QStringLiteral("f1"), 5);
        values.insert(QStringLiteral("broken"), QStringLiteral("%%%%"));
        values.insert(QStringLiteral("f2"), gzItem(QStringLiteral("f2"), 6).value(QStringLiteral("f2")));
        peer.setMany(values);
        QTRY_COMPARE_WITH_TIMEOUT(store.batches.size(), 1, 10000);
        QCOMPARE(store.batches.first(), (QStringList{QStringLiteral("f1"), QStringLiteral("f2")}));
    }

    // The first full load stores what the document holds, keeps a newer
    // local item and sends it back, and skips a malformed value alone.
    void firstLoadKeepsNewerLocalItems() {
        const qint64 user = _nextUser++;
        YjsPeer peer;
        QVERIFY(startPeer(peer, user));
        QJsonObject cloud;
        cloud.insert("older-in-cloud", gz(FakeItemStore::itemJson("older-in-cloud", 100, "cloud")));
        cloud.insert("newer-in-cloud", gz(FakeItemStore::itemJson("newer-in-cloud", 900, "cloud")));
        cloud.insert("only-in-cloud", gz(FakeItemStore::itemJson("only-in-cloud", 50, "cloud")));
        cloud.insert("broken", QStringLiteral("%%%%"));
        peer.setMany(cloud);
        // Wait until the service holds them: a second device sees them.
        YjsPeer witness;
        QVERIFY(startPeer(witness, user));
        QTRY_COMPARE_WITH_TIMEOUT(witness.dump().value("boxDataMap").toObject().size(), 4, 10000);

        FakeItemStore store;
        const QString localNewer = FakeItemStore::itemJson("older-in-cloud", 500, "local");
        store.items.insert("older-in-cloud", nlohmann::ordered_json::parse(localNewer.toStdString()));
        store.items.insert("newer-in-cloud",
                           nlohmann::ordered_json::parse(FakeItemStore::itemJson("newer-in-cloud", 400, "local").toStdString()));
        YjsSyncManager manager(nullptr);
        QVERIFY(startBridge(manager, user, &store));
        QCOMPARE(store.batches.size(), 1);
        QCOMPARE(store.batches.first(), (QStringList{"newer-in-cloud", "only-in-cloud"}));
        QCOMPARE(store.items.value("older-in-cloud")["data"].get<std::string>(), std::string("local"));
        QCOMPARE(store.items.value("newer-in-cloud")["data"].get<std::string>(), std::string("cloud"));
        // The newer local item went back to the document; its echo is not stored.
        QTRY_COMPARE_WITH_TIMEOUT(peerItem(peer, "older-in-cloud"), localNewer, 10000);
        QVERIFY(settle(manager));
        QCOMPARE(store.batches.size(), 1);
        QVERIFY(manager.sentCache().isEmpty());
    }

    // With the service's answers delayed by 1.5 s, the full upload asked for
    // before the document arrived waits for it: the older local copy never
    // replaces the newer one another device put there (the peer has the
    // lower Yjs client id, so an upload sent early would win the document).
    // After the first load, a change from elsewhere that is older than the
    // local item does not replace it either: the local one goes back.
    void newerEditWinsOverSlowLink() {
        const int delayMs = 1500;
        const qint64 user = _nextUser++;
        YjsPeer peer;
        QVERIFY(peer.start(_server->url(), QString::number(user), kToken, 1) && peer.waitSynced());
        const QString peerNewer = FakeItemStore::itemJson("shared", 2000, "peer-newer");
        peer.set("shared", gz(peerNewer));
        YjsPeer witness;
        QVERIFY(startPeer(witness, user));
        QTRY_COMPARE_WITH_TIMEOUT(peerItem(witness, "shared"), peerNewer, 10000);

        DelayingProxy proxy(quint16(_server->port()), delayMs);
        QVERIFY(proxy.start());
        qputenv("TARVO_SYNC_URL", QStringLiteral("ws://127.0.0.1:%1").arg(proxy.port()).toUtf8());
        FakeItemStore store;
        store.items.insert("shared", nlohmann::ordered_json::parse(
                                         FakeItemStore::itemJson("shared", 1000, "local-older").toStdString()));
        store.items.insert("local-only", nlohmann::ordered_json::parse(
                                             FakeItemStore::itemJson("local-only", 1500, "local").toStdString()));
        YjsSyncManager manager(nullptr);
        manager.setItemStore(&store);
        manager.setAccountSource([user] { return YjsSyncManager::Account{user, kToken}; });
        manager.setDeviceIdSource([]() -> QCoro::Task<QString> { co_return QStringLiteral("device-1"); });
        QSignalSpy loaded(&manager, &YjsSyncManager::pageLoaded);
        QSignalSpy initialised(&manager, &YjsSyncManager::pageInitialised);
        QSignalSpy handled(&manager, &YjsSyncManager::updateHandled);
        QVERIFY(Tests::waitFor(manager.init()));
        _clock->advance(YjsSyncManager::kPageDelayMs);
        QVERIFY(seen(loaded, 20000));
        _clock->advance(YjsSyncManager::kPageDelayMs);
        QVERIFY(seen(initialised, 10000));
        qputenv("TARVO_SYNC_URL", _server->url().toUtf8());

        // The upload is asked for while the document is still on its way.
        manager.syncImportAllBoxData();
        QVERIFY(!manager.isFirstLoadMerged());
        QCOMPARE(store.everythingCalls, 0);
        QDeadlineTimer deadline(delayMs + 15000);
        while (!manager.isFirstLoadMerged() && !deadline.hasExpired())
            handled.wait(200);
        QVERIFY(manager.isFirstLoadMerged());
        QCOMPARE(store.everythingCalls, 1);
        QCOMPARE(store.items.value("shared")["data"].get<std::string>(), std::string("peer-newer"));
        // What the upload sent reached the other device; the newer copy stayed.
        QTRY_VERIFY_WITH_TIMEOUT(!peerItem(peer, "local-only").isEmpty(), 10000);
        QCOMPARE(peerItem(peer, "shared"), peerNewer);
        QCOMPARE(peerItem(witness, "shared"), peerNewer);

        // A later change from elsewhere that is older than the local copy.
        const QString localNewer = FakeItemStore::itemJson("later", 9000, "local-newer");
        store.items.insert("later", nlohmann::ordered_json::parse(localNewer.toStdString()));
        peer.set("later", gz(FakeItemStore::itemJson("later", 3000, "peer-older")));
        QTRY_COMPARE_WITH_TIMEOUT(peerItem(peer, "later"), localNewer, delayMs + 15000);
        QCOMPARE(store.items.value("later")["data"].get<std::string>(), std::string("local-newer"));
        QCOMPARE(store.storedCount("later"), 0);
        manager.dispose();
    }

    // statusValues mirrors the document's status map, decoded; keys deleted
    // there disappear; syncDelete removes this device's focus status.
    void statusMapUpdates() {
        YjsSyncManager manager(nullptr);
        FakeItemStore store;
        const qint64 user = _nextUser++;
        YjsPeer peer;
        QVERIFY(startPeer(peer, user));
        peer.setStatus(QStringLiteral("current_focus_status"), gz(QStringLiteral("{\"state\":\"focus\"}")));
        peer.setStatus(QStringLiteral("empty"), QJsonValue::Null);
        peer.setStatus(QStringLiteral("broken"), QStringLiteral("%%%%"));
        YjsPeer witness;
        QVERIFY(startPeer(witness, user));
        QTRY_COMPARE_WITH_TIMEOUT(witness.dump().value("statusMap").toObject().size(), 3, 10000);

        QVERIFY(startBridge(manager, user, &store));
        ObservableMap *status = manager.statusValues();
        QTRY_COMPARE_WITH_TIMEOUT(status->value("current_focus_status").toString(), QStringLiteral("{\"state\":\"focus\"}"), 10000);
        QVERIFY(status->contains("empty"));
        QVERIFY(!status->value("empty").isValid());
        QVERIFY(!status->contains("broken"));

        peer.setStatus(QStringLiteral("other-device"), gz(QStringLiteral("x")));
        QTRY_COMPARE_WITH_TIMEOUT(status->value("other-device").toString(), QStringLiteral("x"), 10000);
        peer.removeStatus(QStringLiteral("empty"));
        QTRY_VERIFY_WITH_TIMEOUT(!status->contains("empty"), 10000);

        Tests::waitFor(manager.syncDelete());
        QTRY_VERIFY_WITH_TIMEOUT(!status->contains("current_focus_status"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!peer.dump().value("statusMap").toObject().contains("current_focus_status"), 10000);
        QCOMPARE(status->value("other-device").toString(), QStringLiteral("x"));
        QVERIFY(store.batches.isEmpty());
    }

    // An item whose JSON unpacks past its cap (a gzip bomb among them) is
    // left out alone, by every path an item arrives: the whole document at
    // the first load, a change read in one batch, a change read key by key.
    // The local item of its uuid stays as it was; one at the cap replaces it,
    // and the small item beside it is stored either way.
    void receivedItemPastItsCapIsLeftOut_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("contentBytes");
        QTest::addColumn<bool>("stored");
        const qint64 cap = SyncLimits::kMaxItemJsonBytes;
        for (const char *path : {"first load", "batch", "key by key"}) {
            QTest::addRow("%s, at the cap", path) << QString::fromLatin1(path) << cap << true;
            QTest::addRow("%s, one past it", path) << QString::fromLatin1(path) << cap + 1 << false;
            QTest::addRow("%s, 1 GiB bomb", path) << QString::fromLatin1(path) << kBombBytes << false;
        }
    }
    void receivedItemPastItsCapIsLeftOut() {
        QFETCH(QString, path);
        QFETCH(qint64, contentBytes);
        QFETCH(bool, stored);
        TemporaryItemStore itemStore;
        RecordingReminderPusher reminders;
        QList<BoxData> local{BoxData(QStringLiteral("big"), QStringLiteral("todo"), 1000,
                                     QStringLiteral("{\"title\":\"local\"}"), QStringLiteral("{}"))};
        Tests::waitFor(BoxDataTool::setMany(local, false));
        QVERIFY(BoxDataTool::get(QStringLiteral("big")).has_value());

        const BoxData remote(QStringLiteral("big"), QStringLiteral("todo"), 9000,
                             QStringLiteral("{\"title\":\"remote\"}"), QStringLiteral("{}"));
        const BoxData small(QStringLiteral("small"), QStringLiteral("todo"), 9000,
                            QStringLiteral("{\"title\":\"beside\"}"), QStringLiteral("{}"));
        QJsonObject values{{QStringLiteral("big"), paddedGzip(QByteArray::fromStdString(remote.toJsonText()), contentBytes)},
                           {QStringLiteral("small"), gz(fromStdUtf8(small.toJsonText()))}};

        // One line says why, and nothing of the item itself.
        if (!stored)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                "^sync bridge: skipped a received item[a-z ]*: (it unpacks to more than|gzip: the content is larger than) 16777216 bytes$")));
        BoxDataSyncStore store;
        YjsSyncManager manager(nullptr);
        const qint64 user = _nextUser++;
        YjsPeer peer;
        QVERIFY(startPeer(peer, user));
        if (path == QLatin1String("first load")) {
            peer.setMany(values);
            YjsPeer witness;
            QVERIFY(startPeer(witness, user));
            QTRY_COMPARE_WITH_TIMEOUT(witness.dump().value("boxDataMap").toObject().size(), 2, 20000);
            QVERIFY(startBridge(manager, user, &store));
        } else {
            QVERIFY(startBridge(manager, user, &store));
            if (path == QLatin1String("key by key"))
                QCOMPARE(Tests::waitFor(manager.evaluate(
                             QStringLiteral("window.syncInterface.boxDataMap.getMany = undefined; true"))),
                         QVariant(true));
            peer.setMany(values);
        }
        QTRY_VERIFY_WITH_TIMEOUT(BoxDataTool::get(QStringLiteral("small")).has_value(), 30000);
        QVERIFY(settle(manager));
        const std::optional<BoxData> kept = BoxDataTool::get(QStringLiteral("big"));
        QVERIFY(kept);
        QCOMPARE(kept->data, stored ? remote.data : local.first().data);
        QCOMPARE(kept->changeTime, stored ? qint64(9000) : qint64(1000));
        manager.dispose();
    }

    // Each value of the status table is unpacked up to its cap and the
    // table up to its own; what passes a cap is left out. A table too long
    // to read is not read at all.
    void statusValuePastItsCapIsLeftOut_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("contentBytes");
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("tableRead");
        const qint64 cap = SyncLimits::kMaxStatusValueBytes;
        QTest::newRow("at the cap") << 1 << cap << 1 << true;
        QTest::newRow("one past it") << 1 << cap + 1 << 0 << true;
        QTest::newRow("1 GiB bomb") << 1 << kBombBytes << 0 << true;
        QTest::newRow("the table past its cap") << int(SyncLimits::kMaxStatusTableBytes / cap) + 1 << cap
                                                << int(SyncLimits::kMaxStatusTableBytes / cap) << true;
        // A value that is that long as it is packed (not gzip text at all).
        QTest::newRow("the packed table past its length") << 1 << qint64(-1) << 0 << false;
    }
    void statusValuePastItsCapIsLeftOut() {
        QFETCH(int, count);
        QFETCH(qint64, contentBytes);
        QFETCH(int, kept);
        QFETCH(bool, tableRead);
        YjsSyncManager manager(nullptr);
        FakeItemStore store;
        const qint64 user = _nextUser++;
        QVERIFY(startBridge(manager, user, &store));
        YjsPeer peer;
        QVERIFY(startPeer(peer, user));
        const QString value = contentBytes < 0 ? QString(SyncLimits::kMaxStatusTableTextChars, u'A')
                                               : paddedGzip(QByteArrayLiteral("s"), contentBytes);
        if (tableRead && kept < count)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                "^sync bridge: skipped a status value: (it unpacks to more than 1048576|the status values pass 4194304) bytes$")));
        QSignalSpy handled(&manager, &YjsSyncManager::updateHandled);
        for (int i = 0; i < count; ++i)
            peer.setStatus(QStringLiteral("s%1").arg(i), value);
        // A last small value marks the end of what the peer sent.
        peer.setStatus(QStringLiteral("zz-last"), QJsonValue::Null);
        ObservableMap *status = manager.statusValues();
        if (tableRead) {
            QTRY_VERIFY_WITH_TIMEOUT(status->contains(QStringLiteral("zz-last")), 20000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!handled.isEmpty(), 20000);
            QCOMPARE(handled.first().first().toString(), QStringLiteral("statusMap"));
        }
        // A long table takes the page a while to hand over.
        QTRY_VERIFY_WITH_TIMEOUT(settle(manager), 30000);
        QCOMPARE(status->contains(QStringLiteral("zz-last")), tableRead);
        int present = 0;
        for (int i = 0; i < count; ++i) {
            const QVariant entry = status->value(QStringLiteral("s%1").arg(i));
            if (!entry.isValid())
                continue;
            ++present;
            QCOMPARE(entry.toString().size(), contentBytes);
            QVERIFY(entry.toString().startsWith(QLatin1Char('s')));
        }
        QCOMPARE(present, kept);
    }

    // The running focus of another device comes through the status table:
    // the focus home shows it while its item JSON unpacks to at most 256 KB.
    void runningFocusOfAnotherDeviceUpToItsCap_data() {
        QTest::addColumn<qint64>("jsonBytes");
        QTest::addColumn<bool>("shown");
        QTest::newRow("at the cap") << qint64(SyncedFocusStatus::kMaxJsonBytes) << true;
        QTest::newRow("one past it") << qint64(SyncedFocusStatus::kMaxJsonBytes) + 1 << false;
        QTest::newRow("10 MB") << qint64(10'000'000) << false;
    }
    void runningFocusOfAnotherDeviceUpToItsCap() {
        QFETCH(qint64, jsonBytes);
        QFETCH(bool, shown);
        YjsSyncManager manager(nullptr);
        FakeItemStore store;
        const qint64 user = _nextUser++;
        QVERIFY(startBridge(manager, user, &store));
        SyncedFocusStatus focus;
        focus.setSource(manager.statusValues());
        YjsPeer peer;
        QVERIFY(startPeer(peer, user));
        const BoxData running(QStringLiteral("running-1"), QStringLiteral("focusMode"), 1000,
                              QStringLiteral("{\"name\":\"阅读\"}"), QStringLiteral("{}"));
        const QString key = QString::fromLatin1(YjsSyncManager::kFocusStatusKey);
        peer.setStatus(key, gz(paddedGzip(QByteArray::fromStdString(running.toJsonText()), jsonBytes)));
        QTRY_VERIFY_WITH_TIMEOUT(manager.statusValues()->contains(key), 20000);
        QCOMPARE(focus.present(), shown);
        QCOMPARE(focus.item().value(QStringLiteral("uuid")).toString(), shown ? running.uuid : QString());
    }

    // Two app-side bridges on one document: what one writes, the other
    // stores; neither stores its own writes nor keeps cache entries.
    void twoBridgesConverge() {
        const qint64 user = _nextUser++;
        YjsSyncManager first(nullptr);
        YjsSyncManager second(nullptr);
        FakeItemStore firstStore;
        FakeItemStore secondStore;
        QVERIFY(startBridge(first, user, &firstStore));
        QVERIFY(startBridge(second, user, &secondStore));

        YjsSyncManager::ItemMap items;
        for (int i = 0; i < 3; ++i)
            items.append({QStringLiteral("t%1").arg(i), FakeItemStore::itemJson(QStringLiteral("t%1").arg(i), 10 + i)});
        Tests::waitFor(first.syncSetMany(items));
        QTRY_COMPARE_WITH_TIMEOUT(secondStore.items.size(), 3, 10000);
        QCOMPARE(secondStore.batches.size(), 1);

        const QString deleted = FakeItemStore::itemJson(QStringLiteral("t1"), 99, QStringLiteral("deleted"));
        Tests::waitFor(second.syncSetMany({{QStringLiteral("t1"), deleted}}));
        QTRY_COMPARE_WITH_TIMEOUT(firstStore.storedCount(QStringLiteral("t1")), 1, 10000);
        QCOMPARE(QString::fromStdString(firstStore.items.value("t1").dump()), deleted);

        QVERIFY(settle(first));
        QVERIFY(settle(second));
        QCOMPARE(firstStore.batches.size(), 1);
        QCOMPARE(secondStore.batches.size(), 1);
        QVERIFY(first.sentCache().isEmpty());
        QVERIFY(second.sentCache().isEmpty());
    }

    // A large upload is encoded off the UI thread, yet the page runs the
    // scripts in the order they were asked for: a small upload and a read
    // made right after it come after it.
    void largeUploadKeepsScriptOrder() {
        const qint64 user = _nextUser++;
        YjsSyncManager manager(nullptr);
        FakeItemStore store;
        QVERIFY(startBridge(manager, user, &store));
        YjsSyncManager::ItemMap items;
        for (int i = 0; i < 300; ++i)
            items.append({QStringLiteral("u%1").arg(i), FakeItemStore::itemJson(QStringLiteral("u%1").arg(i), 10)});
        const QString later = FakeItemStore::itemJson(QStringLiteral("u299"), 20);
        auto upload = manager.syncSetMany(items);
        auto fix = manager.syncSetMany({{QStringLiteral("u299"), later}});
        auto first = manager.syncGet(QStringLiteral("u0"));
        auto last = manager.syncGet(QStringLiteral("u299"));
        QCOMPARE(Tests::waitFor(std::move(first)), std::optional<QString>(items.first().second));
        QCOMPARE(Tests::waitFor(std::move(last)), std::optional<QString>(later));
        Tests::waitFor(std::move(upload));
        Tests::waitFor(std::move(fix));
    }

    // The app's own bridge with the real item store: a local write through
    // the gateway reaches the other device and its echo writes nothing; a
    // change from the other device is stored once by BoxDataTool::setMany,
    // with its changeTime as carried, and is not sent back.
    void realItemStoreTwoWay() {
        TemporaryItemStore itemStore;
        RecordingReminderPusher reminders;
        YjsSyncManager &manager = *YjsSyncManager::instance();
        const qint64 user = _nextUser++;
        QVERIFY(startBridge(manager, user, manager.itemStore()));
        YjsPeer peer;
        QVERIFY(startPeer(peer, user));
        BoxDataWatch *watch = BoxDataTool::watch({}, this);
        QSignalSpy commits(watch, &BoxDataWatch::changed);
        QVERIFY(commits.wait(2000)); // the watch's first signal
        commits.clear();

        BoxData local = makeItem(QStringLiteral("local-1"), QStringLiteral("todo"), QStringLiteral("{}"),
                                 QStringLiteral("{\"title\":\"写周报\"}"));
        Tests::waitFor(BoxDataTool::set(local));
        QTRY_COMPARE(commits.size(), 1); // watches fire on the event loop
        QTRY_VERIFY_WITH_TIMEOUT(!peerItem(peer, local.uuid).isEmpty(), 10000);
        const BoxData sent = BoxData::fromJson(BoxData::Json::parse(toStdUtf8(peerItem(peer, local.uuid))));
        QCOMPARE(sent.data, local.data);
        QVERIFY(settle(manager));
        QCOMPARE(commits.size(), 1); // the echo stored nothing
        QVERIFY(manager.sentCache().isEmpty());

        BoxData remote(QStringLiteral("remote-1"), QStringLiteral("countdown"), 5000, QStringLiteral("{}"),
                       QStringLiteral("{\"color\":\"ff0000\"}"));
        remote.id = 77; // the other device's row id means nothing here
        peer.set(remote.uuid, gz(fromStdUtf8(remote.toJsonText())));
        QTRY_VERIFY_WITH_TIMEOUT(BoxDataTool::get(remote.uuid).has_value(), 10000);
        QVERIFY(barrier(manager, peer, QStringLiteral("barrier-real")));
        QVERIFY(settle(manager));
        QCOMPARE(commits.size(), 2);
        const BoxData stored = *BoxDataTool::get(remote.uuid);
        QCOMPARE(stored.changeTime, qint64(5000));
        QCOMPARE(stored.metadata, remote.metadata);
        QCOMPARE(peerRemoteCount(peer, remote.uuid), 0);
        QVERIFY(manager.sentCache().isEmpty());

        // A soft-deletion on the other device hides the item here.
        BoxData deleted = remote;
        deleted.metadata = QStringLiteral("{\"color\":\"ff0000\",\"<~deleted~>\":true}");
        deleted.changeTime = 6000;
        peer.set(remote.uuid, gz(fromStdUtf8(deleted.toJsonText())));
        QTRY_VERIFY_WITH_TIMEOUT(!BoxDataTool::get(remote.uuid).has_value(), 10000);
        QCOMPARE(BoxDataTool::get(remote.uuid, true)->id, stored.id);

        // Everything goes up in one map, deleted items included.
        manager.syncImportAllBoxData();
        QTRY_COMPARE_WITH_TIMEOUT(peerRemoteCount(peer, local.uuid), 2, 10000);
        QCOMPARE(peerRemoteCount(peer, remote.uuid), 1);
        QVERIFY(settle(manager));
        QVERIFY(manager.sentCache().isEmpty());

        // An older edit from the other device loses to the newer deletion
        // here: nothing is stored, and the deletion goes back to the document.
        const int commitsBefore = int(commits.size());
        BoxData older = remote;
        older.data = QStringLiteral("{\"v\":\"older\"}");
        older.changeTime = 5500;
        peer.set(remote.uuid, gz(fromStdUtf8(older.toJsonText())));
        QTRY_COMPARE_WITH_TIMEOUT(peerRemoteCount(peer, remote.uuid), 2, 10000);
        const BoxData back = BoxData::fromJson(BoxData::Json::parse(toStdUtf8(peerItem(peer, remote.uuid))));
        QCOMPARE(back.changeTime, qint64(6000));
        QVERIFY(back.hasDeletedMark());
        QVERIFY(settle(manager));
        const BoxData kept = *BoxDataTool::get(remote.uuid, true);
        QCOMPARE(kept.changeTime, qint64(6000));
        QCOMPARE(kept.data, remote.data);
        QCOMPARE(int(commits.size()), commitsBefore);
        manager.dispose();
    }

    // Keys and values from another device are data in every script.
    void hostileKeysStayData() {
        YjsSyncManager manager(nullptr);
        FakeItemStore store;
        const qint64 user = _nextUser++;
        QVERIFY(startBridge(manager, user, &store));
        YjsPeer peer;
        QVERIFY(startPeer(peer, user));

        const QString hostile = QStringLiteral("\");window.pwned=1;(\"\\'\u2028</script>");
        peer.set(hostile, gz(FakeItemStore::itemJson(hostile, 7)));
        QTRY_COMPARE_WITH_TIMEOUT(store.storedCount(hostile), 1, 10000);
        QCOMPARE(Tests::waitFor(manager.evaluate(QStringLiteral("typeof window.pwned"))).toString(),
                 QStringLiteral("undefined"));

        const QString mine = QStringLiteral("');window.pwned=2;//");
        const QString json = FakeItemStore::itemJson(mine, 8);
        Tests::waitFor(manager.syncSetMany({{mine, json}}));
        QTRY_COMPARE_WITH_TIMEOUT(peerItem(peer, mine), json, 10000);
        QCOMPARE(Tests::waitFor(manager.evaluate(QStringLiteral("typeof window.pwned"))).toString(),
                 QStringLiteral("undefined"));
    }

    // reload loads and initialises the page again; dispose stops it: calls in
    // flight end with none, later calls do nothing, check fails, and a new
    // init starts afresh with the whole document.
    void reloadAndDispose() {
        YjsSyncManager manager(nullptr);
        FakeItemStore store;
        const qint64 user = _nextUser++;
        QVERIFY(startBridge(manager, user, &store));
        YjsPeer peer;
        QVERIFY(startPeer(peer, user));
        peer.setMany(gzItem(QStringLiteral("d1"), 1));
        QTRY_COMPARE_WITH_TIMEOUT(store.storedCount("d1"), 1, 10000);

        QSignalSpy loaded(&manager, &YjsSyncManager::pageLoaded);
        QSignalSpy initialised(&manager, &YjsSyncManager::pageInitialised);
        QSignalSpy handled(&manager, &YjsSyncManager::updateHandled);
        Tests::waitFor(manager.reload());
        QVERIFY(seen(loaded, 20000));
        _clock->advance(YjsSyncManager::kPageDelayMs);
        QVERIFY(seen(initialised, 10000));
        QVERIFY(waitFirstLoad(handled));
        QCOMPARE(store.storedCount("d1"), 2); // the full load after the reload

        QVERIFY(Tests::waitFor(manager.check()));
        bool done = false;
        QVariant inFlight = QStringLiteral("unset");
        auto call = [&]() -> QCoro::Task<> {
            inFlight = co_await manager.evaluate(QStringLiteral("1+1"));
            done = true;
        };
        auto task = call();
        QSignalSpy running(&manager, &YjsSyncManager::runningChanged);
        manager.dispose();
        QCOMPARE(running.size(), 1);
        QVERIFY(!manager.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QVERIFY(!inFlight.isValid());

        Tests::waitFor(manager.syncSetMany({{QStringLiteral("d2"), FakeItemStore::itemJson("d2", 2)}}));
        QVERIFY(manager.sentCache().isEmpty());
        QVERIFY(!Tests::waitFor(manager.check()));
        QCOMPARE(manager.checkState()->value("webview"), QVariant(false));
        QCOMPARE(manager.checkState()->value("yjsConnection"), QVariant(true)); // kept from before
        peer.setMany(gzItem(QStringLiteral("d3"), 3));
        QSignalSpy afterDispose(&manager, &YjsSyncManager::updateHandled);
        QVERIFY(!afterDispose.wait(1000));
        QCOMPARE(store.storedCount("d3"), 0);

        QVERIFY(startBridge(manager, user, &store));
        QCOMPARE(store.storedCount("d3"), 1);
    }
};

int main(int argc, char **argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestYjsSyncManager test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_yjs_sync_manager.moc"
