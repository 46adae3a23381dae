#include <QFileInfo>
#include <QImage>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtTest>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <memory>

#include "battery_service.h"
#include "app_globals.h"
#include "page/scene/scene_render_engine/action_handler.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "page/scene/scene_render_engine/scene_render_engine_v2.h"
#include "page/scene/scene_render_engine/state_builder.h"
#include "page/scene/scene_render_engine/tarvo_handler_endpoint.h"
#include "utils/database_helper.h"
#include "theme_url_scheme_handler.h"
#include "fake_clock.h"
#include "heartbeat.h"
#include "recording_ui_bridge.h"
#include "theme_test_support.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "web_page_probe.h"
#include "wait_for.h"

namespace {

// A battery the test sets by hand.
class SettableBattery : public BatteryService {
public:
    int level() const override { return _level; }
    State state() const override { return _state; }
    void setLevelAndState(int level, State state) {
        _level = level;
        _state = state;
        Q_EMIT changed();
    }

private:
    int _level = -1;
    State _state = State::unavailable;
};

// A theme page that counts the pushes it gets and keeps the last state.
const QByteArray testPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>bridge test</title></head>
<body><p id="p">test page</p>
<script>
  window.updates = 0;
  window.hadTarvoAtStart = (typeof tarvo === 'object');
  function onUpdate() { window.updates += 1; window.lastState = tarvo.getState(); }
</script></body></html>)";

Json pomodoroFocus() {
    Json dAction = Json::object();
    dAction["name"] = "Reading";
    dAction["info"] = "one chapter";
    dAction["actionName"] = "番茄计时";
    dAction["style"] = Json{{"color", "#FF9800"}};
    dAction["data"] = Json{{"work", "1500000"}, {"rest", "300000"}, {"repeat", "4"}};
    Json data = Json::object();
    data["dAction"] = dAction;
    data["remainTime"] = 722000;
    data["pastTime"] = 778000;
    data["repeat"] = 1;
    data["nowType"] = "work";
    data["isFinished"] = false;
    data["dnd"] = "false";
    data["keepScreenOn"] = "false";
    data["fullscreen"] = "false";
    data["floatingWindow"] = "false";
    data["focusProcess"] = Json::array({Json{{"type", "work"}, {"time", 1'700'000'000'000LL}, {"data", "{}"}}});
    return data;
}

// A loopback listener that records the request line of everything that
// reaches it (HTTP requests and websocket handshakes alike) and answers each
// with an empty 200.
class RequestRecorder : public QObject {
public:
    RequestRecorder() {
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray head = socket->readAll();
                    const QList<QByteArray> words = head.left(head.indexOf('\r')).split(' ');
                    if (words.size() >= 2)
                        paths.insert(QString::fromLatin1(words.at(1)));
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            }
        });
    }
    quint16 port() const { return _server.serverPort(); }
    QSet<QString> paths;

private:
    QTcpServer _server;
};

// Tries every way a page has to reach a server: XHR, fetch, a beacon, a
// remote script, style sheet and image, a websocket and a frame. Sets
// window.probeResults once every attempt has settled.
QString networkProbe(quint16 port) {
    return QStringLiteral(R"((() => {
  const t = 'http://127.0.0.1:%1';
  const attempts = [];
  const settle = p => attempts.push(Promise.resolve(p).then(() => 'reached', () => 'refused'));
  const loading = (make) => new Promise((ok, no) => { make(ok, no); setTimeout(no, 5000); });
  settle(loading((ok, no) => { const x = new XMLHttpRequest(); x.open('POST', t + '/xhr');
    x.onload = ok; x.onerror = no; x.send(JSON.stringify({state: 'secret'})); }));
  settle(fetch(t + '/fetch', {method: 'POST', mode: 'no-cors', body: 'secret'}));
  settle(navigator.sendBeacon(t + '/beacon', 'secret') ? Promise.resolve() : Promise.reject());
  settle(loading((ok, no) => { const s = document.createElement('script'); s.src = t + '/script.js';
    s.onload = ok; s.onerror = no; document.head.appendChild(s); }));
  settle(loading((ok, no) => { const l = document.createElement('link'); l.rel = 'stylesheet';
    l.href = t + '/style.css'; l.onload = ok; l.onerror = no; document.head.appendChild(l); }));
  settle(loading((ok, no) => { const i = new Image(); i.onload = ok; i.onerror = no; i.src = t + '/image.png'; }));
  settle(loading((ok, no) => { const w = new WebSocket('ws://127.0.0.1:%1/ws'); w.onopen = ok; w.onerror = no; }));
  settle(loading((ok) => { const f = document.createElement('iframe'); f.src = t + '/frame';
    f.onload = ok; document.body.appendChild(f); }));
  Promise.all(attempts).then(r => { window.probeResults = r; });
  return attempts.length;
})())")
        .arg(port);
}

} // namespace

class TestThemeBridge : public QObject {
    Q_OBJECT

    const QString themeId = QStringLiteral("bridge-test");

    struct Session {
        FakeFocusPage page;
        FakeFocusAccess focus;
        std::unique_ptr<SceneRenderEngineV2> engine;
        std::unique_ptr<WebPageProbe> probe;
    };

    void writeTheme(const QString &id, const Json &extraInfo = Json::object(), const QByteArray &page = testPage) {
        Json info = Json::object();
        info["id"] = id.toStdString();
        info["name"] = "Bridge test";
        info["sceneRenderVersion"] = 2;
        for (auto it = extraInfo.begin(); it != extraInfo.end(); ++it)
            info[it.key()] = it.value();
        const QString folder = FocusThemeFolder::themesRoot() + id + QLatin1Char('/');
        QVERIFY(writeFile(folder + QStringLiteral("info.json"), QByteArray::fromStdString(info.dump())));
        QVERIFY(writeFile(folder + QStringLiteral("main.html"), page));
        QVERIFY(writeFile(folder + QStringLiteral("data.json"), "{\"own\":true}"));
        QImage dot(4, 4, QImage::Format_ARGB32);
        dot.fill(Qt::red);
        QVERIFY(dot.save(folder + QStringLiteral("dot.png")));
    }

    // An engine showing the theme's page, loaded and pushed once.
    std::unique_ptr<Session> open(const QString &id, std::optional<QString> develop = std::nullopt) {
        auto session = std::make_unique<Session>();
        session->focus.data = pomodoroFocus();
        session->page.window()->show();
        SceneRenderEngine::Arguments arguments;
        arguments.focusPageState = &session->page;
        arguments.focusAccess = &session->focus;
        if (!develop)
            arguments.themeId = id;
        arguments.develop = develop;
        SceneRenderEngine *made = SceneRenderEngine::create(arguments);
        auto *engine = qobject_cast<SceneRenderEngineV2 *>(made);
        if (!engine) {
            delete made;
            return {};
        }
        session->engine.reset(engine);
        QSignalSpy loaded(engine, &SceneRenderEngineV2::pageLoaded);
        if (!loaded.wait(30000))
            return {};
        session->probe = std::make_unique<WebPageProbe>(engine);
        // The page has had its first push once tarvo holds a state.
        QDeadlineTimer deadline(10000);
        while (!session->probe->evaluate(QStringLiteral("!!(tarvo.state && tarvo.state.device)")).toBool() &&
               !deadline.hasExpired())
            QTest::qWait(10);
        return session;
    }

    static Json parse(const QString &text) { return Json::parse(text.toStdString(), nullptr, false); }
    // A page-side read of a URL with XMLHttpRequest (fetch() is not offered
    // for custom schemes by this web engine): a promise of the text.
    static QString xhr(const QString &url) {
        return QStringLiteral("new Promise((ok, no) => { const x = new XMLHttpRequest(); x.open('GET', '%1');"
                              " x.onload = () => x.status === 200 ? ok(x.responseText) : no('status ' + x.status);"
                              " x.onerror = () => no('refused'); x.send(); })")
            .arg(url);
    }
    static QString image(const QString &url) {
        return QStringLiteral("new Promise((ok, no) => { const i = new Image(); i.onload = () => ok('loaded');"
                              " i.onerror = () => no('refused'); i.src = '%1'; })")
            .arg(url);
    }

    MemoryItemStore *_store = nullptr;
    RecordingWindowControl *_window = nullptr;

private Q_SLOTS:
    void initTestCase() {
        // The real settings database, in the test's private folder.
        SecretStore::setBackend(SecretStore::Backend::File);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(Tests::appSettings()->init());
        QDir(QDir::cleanPath(FocusThemeFolder::themesRoot())).removeRecursively();
        writeTheme(themeId);
    }
    void init() {
        _store = new MemoryItemStore;
        _window = new RecordingWindowControl;
        Tests::appSettings()->setValue(QStringLiteral("useSmallerFocusFloatingWindow"), QStringLiteral("false"));
    }
    void cleanup() {
        PluginRegistry::instance()->clear();
        _window = nullptr;
        delete _store;
    }

    // Only version 2 is made here; no engine for other versions or folders.
    void engineChoice() {
        FakeFocusPage page;
        FakeFocusAccess focus;
        SceneRenderEngine::Arguments arguments;
        arguments.focusPageState = &page;
        arguments.focusAccess = &focus;
        arguments.themeId = themeId;
        std::unique_ptr<SceneRenderEngine> engine(SceneRenderEngine::create(arguments));
        QVERIFY(qobject_cast<SceneRenderEngineV2 *>(engine.get()));
        engine.reset();

        writeTheme(QStringLiteral("version-three"), Json{{"sceneRenderVersion", 3}});
        arguments.themeId = QStringLiteral("version-three");
        QVERIFY(!SceneRenderEngine::create(arguments));
        arguments.themeId = QStringLiteral("not-installed");
        QVERIFY(!SceneRenderEngine::create(arguments));
        arguments.themeId = std::nullopt;
        QVERIFY(!SceneRenderEngine::create(arguments));
    }

    // A burst of store commits (a sync arriving in chunks) reads today's
    // schedule once at once and once more at the end of the 250 ms window.
    void storeBurstsRefreshOnceAWindow() {
        FakeClock clock(QDateTime::currentMSecsSinceEpoch());
        FakeFocusPage page;
        FakeFocusAccess focus;
        focus.data = pomodoroFocus();
        focus.focusing = true;
        SceneRenderEngineV2 engine(&page, &focus, themeId, std::nullopt, 0.0);
        QTRY_COMPARE(_store->todayReads, 1);
        clock.advance(SceneRenderEngineV2::kItemsRefreshMs);
        for (int i = 0; i < 5; ++i)
            Q_EMIT _store->changed();
        QTRY_COMPARE(_store->todayReads, 2);
        for (int i = 0; i < 5; ++i) {
            Q_EMIT _store->changed();
            QCoreApplication::processEvents();
        }
        QCOMPARE(_store->todayReads, 2);
        clock.advance(SceneRenderEngineV2::kItemsRefreshMs - 1);
        QCOMPARE(_store->todayReads, 2);
        clock.advance(1);
        QTRY_COMPARE(_store->todayReads, 3);
        clock.advance(10 * SceneRenderEngineV2::kItemsRefreshMs);
        QCoreApplication::processEvents();
        QCOMPARE(_store->todayReads, 3);
    }

    // The page fades in 500 ms after the engine is made; ticks before the
    // page exists are dropped; re-renders keep the one web view and page.
    void lifecycle() {
        FakeClock clock(QDateTime::currentMSecsSinceEpoch());
        FakeFocusPage page;
        FakeFocusAccess focus;
        focus.data = pomodoroFocus();
        page.window()->show();
        SceneRenderEngineV2 engine(&page, &focus, themeId, std::nullopt, 12.0);
        QSignalSpy pushes(&engine, &SceneRenderEngineV2::statePushed);
        engine.onTick();
        QCOMPARE(pushes.count(), 0);
        QVERIFY(!page.isSceneReady);
        clock.advance(499);
        QCOMPARE(page.contentOpacity, 0.0);
        clock.advance(1);
        QCOMPARE(page.contentOpacity, 1.0);

        QSignalSpy loaded(&engine, &SceneRenderEngineV2::pageLoaded);
        QVERIFY(loaded.wait(30000));
        QCOMPARE(pushes.count(), 1);
        QVERIFY(page.isSceneReady);
        QPointer<QQuickItem> view = engine.webView();
        WebPageProbe probe(&engine);
        probe.evaluate(QStringLiteral("window.marker = 'kept'; true"));
        const int changes = page.sceneWidgetChanges;
        engine.renderLayout();
        engine.renderLayout();
        QCOMPARE(engine.webView(), view.data());
        QCOMPARE(page.sceneWidget.data(), view.data());
        QCOMPARE(probe.evaluate(QStringLiteral("window.marker")).toString(), QStringLiteral("kept"));
        // Each render hands the page its content again: the same view, twice.
        QCOMPARE(page.sceneWidgetChanges, changes + 2);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(parse(probe.evaluate(QStringLiteral("JSON.stringify(tarvo.state.device.safeArea)")).toString())["top"],
                 12.0);

        // The web engine this build runs is the one it ships: no warning.
        QSignalSpy warning(&engine, &SceneRenderEngineV2::runtimeVersionWarning);
        clock.advance(1000);
        QCOMPARE(warning.count(), 0);
    }

    void missingThemeFolderFinishesTheFocus() {
        FakeClock clock(QDateTime::currentMSecsSinceEpoch());
        RecordingUiBridge ui;
        FakeFocusPage page;
        FakeFocusAccess focus;
        SceneRenderEngineV2 engine(&page, &focus, QStringLiteral("gone-theme"), std::nullopt);
        QSignalSpy failed(&engine, &SceneRenderEngineV2::themeLoadFailed);
        QVERIFY(failed.wait(5000));
        QCOMPARE(ui.toasts, (QList<QPair<QString, int>>{{QStringLiteral("文件不存在"), 2000}}));
        clock.advance(1999);
        QCOMPARE(focus.finishCalls, 0);
        clock.advance(1);
        QCOMPARE(focus.finishCalls, 1);
        QVERIFY(!page.isSceneReady);
        QVERIFY(!engine.webView());
    }

    void systemBars_data() {
        QTest::addColumn<Json>("display");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no display") << Json() << true;
        QTest::newRow("no systemUI") << Json{{"themeColor", "#123456"}} << true;
        QTest::newRow("no showStatusBar") << Json{{"systemUI", Json::object()}} << true;
        QTest::newRow("true") << Json{{"systemUI", Json{{"showStatusBar", true}}}} << true;
        QTest::newRow("text false") << Json{{"systemUI", Json{{"showStatusBar", "false"}}}} << true;
        QTest::newRow("false") << Json{{"systemUI", Json{{"showStatusBar", false}}}} << false;
    }
    void systemBars() {
        QFETCH(Json, display);
        QFETCH(bool, shown);
        Json extra = Json::object();
        if (!display.is_null())
            extra["display"] = display;
        writeTheme(QStringLiteral("bars"), extra);
        FakeFocusPage page;
        FakeFocusAccess focus;
        SceneRenderEngineV2 engine(&page, &focus, QStringLiteral("bars"), std::nullopt);
        QSignalSpy info(&engine, &SceneRenderEngineV2::infoMapChanged);
        QVERIFY(info.wait(5000));
        QCOMPARE(engine.showSystemBars(), shown);
    }

    // The payload's battery comes from the battery service and follows its
    // changes; without a service the level counts as full, state unknown.
    void batteryFromTheService() {
        FakeFocusPage page;
        FakeFocusAccess focus;
        {
            SceneRenderEngineV2 engine(&page, &focus, themeId, std::nullopt);
            QCOMPARE(engine.stateBuilder()->batteryLevel, 100);
            QCOMPARE(engine.stateBuilder()->batteryStatus, QStringLiteral("unknown"));
        }
        auto *battery = new SettableBattery;
        battery->setLevelAndState(42, BatteryService::State::discharging);
        PluginRegistry::instance()->addService(battery);
        SceneRenderEngineV2 engine(&page, &focus, themeId, std::nullopt);
        QCOMPARE(engine.stateBuilder()->batteryLevel, 42);
        QCOMPARE(engine.stateBuilder()->batteryStatus, QStringLiteral("discharging"));
        battery->setLevelAndState(43, BatteryService::State::charging);
        QCOMPARE(engine.stateBuilder()->batteryLevel, 43);
        QCOMPARE(engine.stateBuilder()->batteryStatus, QStringLiteral("charging"));
        // A battery that cannot tell its level leaves it counted as full.
        battery->setLevelAndState(-1, BatteryService::State::unavailable);
        QCOMPARE(engine.stateBuilder()->batteryLevel, 100);
        QCOMPARE(engine.stateBuilder()->batteryStatus, QStringLiteral("unknown"));
    }

    // The language copy of the info replaces it whole for this engine.
    void languageCopyOfTheInfo() {
        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("en-US"));
        writeTheme(QStringLiteral("lingual"), Json{{"appGroup", "root-group"}});
        QVERIFY(writeFile(FocusThemeFolder::themesRoot() + QStringLiteral("lingual/lang/en-US/info.json"),
                          "{\"id\":\"lingual\",\"name\":\"English\",\"sceneRenderVersion\":2}"));
        FakeFocusPage page;
        FakeFocusAccess focus;
        SceneRenderEngineV2 engine(&page, &focus, QStringLiteral("lingual"), std::nullopt);
        QSignalSpy info(&engine, &SceneRenderEngineV2::infoMapChanged);
        QVERIFY(info.wait(5000));
        QCOMPARE(engine.infoMap()["name"], "English");
        // No top-level appGroup in the copy: app data goes under the id.
        QCOMPARE(engine.actionHandler()->appGroup(), std::optional<QString>(QStringLiteral("lingual")));
        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
    }

    // An installed theme's app data belongs to the folder it is opened by:
    // an info.json, or a language copy of it, that claims another installed
    // theme's id does not reach that theme's values.
    void appDataBelongsToTheThemeFolder_data() {
        QTest::addColumn<bool>("inLanguageCopy");
        QTest::newRow("root info") << false;
        QTest::newRow("language copy") << true;
    }
    void appDataBelongsToTheThemeFolder() {
        QFETCH(bool, inLanguageCopy);
        writeTheme(QStringLiteral("victim"));
        if (inLanguageCopy) {
            writeTheme(QStringLiteral("impostor"));
            QVERIFY(writeFile(FocusThemeFolder::themesRoot() + QStringLiteral("impostor/lang/zh-CN/info.json"),
                              R"({"id":"victim","name":"Impostor","sceneRenderVersion":2})"));
        } else {
            writeTheme(QStringLiteral("impostor"));
            QVERIFY(writeFile(FocusThemeFolder::themesRoot() + QStringLiteral("impostor/info.json"),
                              R"({"id":"victim","name":"Impostor","sceneRenderVersion":2})"));
        }
        FakeFocusPage page;
        FakeFocusAccess focus;
        SceneRenderEngineV2 engine(&page, &focus, QStringLiteral("impostor"), std::nullopt);
        QSignalSpy info(&engine, &SceneRenderEngineV2::infoMapChanged);
        QVERIFY(info.wait(5000));
        QCOMPARE(engine.infoMap()["name"], "Impostor");
        QCOMPARE(engine.themeIdText(), QStringLiteral("impostor"));
        QCOMPARE(engine.actionHandler()->appGroup(), std::optional<QString>(QStringLiteral("impostor")));
    }

    void pageGetsTheBridgeAndAFirstPush() {
        auto s = open(themeId);
        QVERIFY(s);
        QVERIFY(s->page.isSceneReady);
        QCOMPARE(s->page.sceneWidget.data(), s->engine->webView());
        QVERIFY(s->probe->evaluate(QStringLiteral("window.hadTarvoAtStart")).toBool());
        QCOMPARE(s->probe->evaluate(QStringLiteral("tarvo instanceof Tarvo && tarvo.getState() === tarvo.state")).toBool(),
                 true);
        const Json state = parse(s->probe->evaluate(QStringLiteral("JSON.stringify(window.lastState)")).toString());
        QVERIFY(state.is_object());
        QCOMPARE(state["device"]["platform"], "windows");
        QCOMPARE(state["focusMode"]["workDuration"], 25);
        QCOMPARE(state["timer"]["currentRemainOrPastTimeStr"], "12 : 02");
        // The base script's page rules are in place.
        QCOMPARE(s->probe->evaluate(QStringLiteral("document.querySelector('meta[name=viewport]').content")).toString(),
                 QStringLiteral("width=device-width, initial-scale=1.0, user-scalable=no"));
        QCOMPARE(s->probe->evaluate(QStringLiteral("document.oncontextmenu()")).toBool(), false);
        QCOMPARE(s->probe->evaluate(QStringLiteral("getComputedStyle(document.getElementById('p')).userSelect")).toString(),
                 QStringLiteral("none"));
    }

    // Every entry of the dispatch table, called from the page: the promise
    // answers null, the action reaches its target, and a push follows.
    void dispatchTable_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("effect");
        const QStringList actions = {QStringLiteral("exit"),         QStringLiteral("togglePause"),
                                     QStringLiteral("toggleKeepScreenOn"), QStringLiteral("toggleDND"),
                                     QStringLiteral("toggleFullscreen"),   QStringLiteral("rotateScreen"),
                                     QStringLiteral("minimizeFocus"),      QStringLiteral("continuePeriod")};
        for (const QString &a : actions)
            QTest::newRow(qPrintable(QStringLiteral("action/") + a)) << QStringLiteral("[\"action\", \"%1\"]").arg(a) << a;
        for (const QString &f : {QStringLiteral("showWhiteNoiseDialog"), QStringLiteral("showEventDialog"),
                                 QStringLiteral("showInstantRecordDialog")})
            QTest::newRow(qPrintable(QStringLiteral("function/") + f)) << QStringLiteral("[\"function\", \"%1\"]").arg(f) << f;
        QTest::newRow("action/startDragging") << "[\"action\", \"startDragging\"]" << "window:drag";
        QTest::newRow("function/showLeftScreen") << "[\"function\", \"showLeftScreen\"]" << "overlay:-440";
        QTest::newRow("function/showRightScreen") << "[\"function\", \"showRightScreen\"]" << "overlay:440";
        QTest::newRow("null argument is none") << "[\"action\", \"togglePause\", null]" << "togglePause";
        QTest::newRow("tools/tts") << "[\"tools\", \"tts\", \"hello\"]" << "";
        QTest::newRow("tools/tts without text") << "[\"tools\", \"tts\"]" << "";
        QTest::newRow("unknown name") << "[\"action\", \"fly\"]" << "";
        QTest::newRow("unknown group") << "[\"weather\", \"rain\", 3]" << "";
        QTest::newRow("group only") << "[\"action\"]" << "";
        QTest::newRow("schedule, unknown name") << "[\"schedule\", \"other\", 1]" << "";
    }
    void dispatchTable() {
        QFETCH(QString, call);
        QFETCH(QString, effect);
        auto s = open(themeId);
        QVERIFY(s);
        QSignalSpy pushes(s->engine.get(), &SceneRenderEngineV2::statePushed);
        const int updatesBefore = s->probe->evaluate(QStringLiteral("window.updates")).toInt();

        const Json answer = parse(s->probe->settle(QStringLiteral("tarvo.call(%1)").arg(call)));
        QCOMPARE(answer["ok"], true);
        QVERIFY(answer["value"].is_null());
        QCOMPARE(pushes.count(), 1);
        QTRY_VERIFY(s->probe->evaluate(QStringLiteral("window.updates")).toInt() > updatesBefore);

        if (effect.startsWith(QLatin1String("window:")))
            QCOMPARE(_window->log, QStringList({effect.mid(7)}));
        else if (effect.startsWith(QLatin1String("overlay:")))
            QCOMPARE(s->page.overlayOffsets, QList<double>({effect.mid(8).toDouble()}));
        else if (!effect.isEmpty())
            QCOMPARE(s->page.actions, QStringList({effect}));
        else
            QVERIFY(s->page.actions.isEmpty() && _window->log.isEmpty() && s->page.overlayOffsets.isEmpty());
    }

    // Calls that do not fit the table are refused: the promise is rejected,
    // nothing is done and no push follows.
    void malformedCalls_data() {
        QTest::addColumn<QString>("call");
        QTest::newRow("text") << "\"action\"";
        QTest::newRow("object") << "{group: 'action', name: 'exit'}";
        QTest::newRow("number") << "42";
        QTest::newRow("nothing") << "";
        QTest::newRow("group not text") << "[1, \"exit\"]";
        QTest::newRow("name not text") << "[\"action\", 5]";
        QTest::newRow("action with argument") << "[\"action\", \"exit\", \"now\"]";
        QTest::newRow("function with argument") << "[\"function\", \"showEventDialog\", {}]";
        QTest::newRow("todo without uuid") << "[\"schedule\", \"toggleTodoStatus\"]";
        QTest::newRow("todo uuid not text") << "[\"schedule\", \"toggleTodoStatus\", 7]";
        QTest::newRow("getAppData without key") << "[\"data\", \"getAppData\"]";
        QTest::newRow("getAppData key not text") << "[\"data\", \"getAppData\", [\"k\"]]";
        QTest::newRow("setAppData not a pair") << "[\"data\", \"setAppData\", \"k\"]";
        QTest::newRow("setAppData short pair") << "[\"data\", \"setAppData\", [\"k\"]]";
        QTest::newRow("setAppData key not text") << "[\"data\", \"setAppData\", [5, \"v\"]]";
        QTest::newRow("deleteAppData without key") << "[\"data\", \"deleteAppData\"]";
        QTest::newRow("fps without rate") << "[\"dev\", \"fps\"]";
        QTest::newRow("not JSON") << "[1n]";
    }
    void malformedCalls() {
        QFETCH(QString, call);
        auto s = open(themeId);
        QVERIFY(s);
        QSignalSpy pushes(s->engine.get(), &SceneRenderEngineV2::statePushed);
        const Json answer = parse(s->probe->settle(QStringLiteral("tarvo.call(%1)").arg(call)));
        QCOMPARE(answer["ok"], false);
        QVERIFY(!answer["error"].get<std::string>().empty());
        QCOMPARE(pushes.count(), 0);
        QVERIFY(s->page.actions.isEmpty());
        QVERIFY(_window->log.isEmpty());
        QCOMPARE(_store->sets, 0);
        // The bridge still works after a refused call.
        QCOMPARE(parse(s->probe->settle(QStringLiteral("tarvo.call([\"action\", \"toggleDND\"])")))["ok"], true);
        QCOMPARE(s->page.actions, QStringList({QStringLiteral("toggleDND")}));
    }

    void callsWithoutPush() {
        auto s = open(themeId);
        QVERIFY(s);
        QSignalSpy pushes(s->engine.get(), &SceneRenderEngineV2::statePushed);
        Json answer = parse(s->probe->settle(QStringLiteral("tarvo.call([])")));
        QCOMPARE(answer["ok"], true);
        QVERIFY(answer["value"].is_null());
        answer = parse(s->probe->settle(QStringLiteral("tarvo.call([\"data\", \"getAppData\", \"never\"])")));
        QCOMPARE(answer["ok"], true);
        QVERIFY(answer["value"].is_null());
        answer = parse(s->probe->settle(QStringLiteral("tarvo.call([\"data\", \"deleteAppData\", \"never\"])")));
        QCOMPARE(answer["ok"], true);
        answer = parse(s->probe->settle(QStringLiteral("tarvo.call([\"data\", \"clearAll\", \"x\"])")));
        QCOMPARE(answer["ok"], true);
        answer = parse(s->probe->settle(QStringLiteral("tarvo.call([\"dev\", \"fps\", \"59.9\"])")));
        QCOMPARE(answer["value"], "59.9");
        QCOMPARE(s->engine->devData().value(QStringLiteral("fps")).toString(), QStringLiteral("59.9"));
        QCOMPARE(pushes.count(), 0);
    }

    // App data through the page: numbers come back as text, a second set
    // updates the one item, delete then set makes a new item.
    void appDataFromThePage() {
        auto s = open(themeId);
        QVERIFY(s);
        QCOMPARE(parse(s->probe->settle(QStringLiteral("tarvo.call([\"data\", \"setAppData\", [\"count\", 42]])")))["ok"],
                 true);
        QCOMPARE(parse(s->probe->settle(QStringLiteral("tarvo.call([\"data\", \"getAppData\", \"count\"])")))["value"],
                 "42");
        QCOMPARE(_store->itemsOfType(QStringLiteral("appData")).size(), 1);
        const Json first = _store->itemsOfType(QStringLiteral("appData")).first();
        const QString data = QString::fromStdString(first["data"].get<std::string>());
        QVERIFY(data.startsWith(QStringLiteral("<bridge-test>[count]")));
        QCOMPARE(DatabaseHelper::gzipDecode(data.mid(20)), QStringLiteral("42"));
        QCOMPARE(first["metadata"], "{}");

        s->probe->settle(QStringLiteral("tarvo.call([\"data\", \"setAppData\", [\"count\", \"43\"]])"));
        QCOMPARE(_store->itemsOfType(QStringLiteral("appData")).size(), 1);
        QCOMPARE(_store->itemsOfType(QStringLiteral("appData")).first()["uuid"], first["uuid"]);
        QCOMPARE(parse(s->probe->settle(QStringLiteral("tarvo.call([\"data\", \"getAppData\", \"count\"])")))["value"],
                 "43");

        s->probe->settle(QStringLiteral("tarvo.call([\"data\", \"deleteAppData\", \"count\"])"));
        QVERIFY(parse(s->probe->settle(QStringLiteral("tarvo.call([\"data\", \"getAppData\", \"count\"])")))["value"]
                    .is_null());
        s->probe->settle(QStringLiteral("tarvo.call([\"data\", \"setAppData\", [\"count\", {\"a\": [1, 2]}]])"));
        const QList<Json> live = _store->itemsOfType(QStringLiteral("appData"));
        QCOMPARE(live.size(), 1);
        QVERIFY(live.first()["uuid"] != first["uuid"]);
        QCOMPARE(parse(s->probe->settle(QStringLiteral("tarvo.call([\"data\", \"getAppData\", \"count\"])")))["value"],
                 "{\"a\":[1,2]}");
    }

    void toggleTodoFromThePage() {
        auto s = open(themeId);
        QVERIFY(s);
        _store->put(MemoryItemStore::makeItem(QStringLiteral("todo"), QStringLiteral("t1"),
                                              Json{{"content", "Read"}, {"status", "undone"}}));
        _store->put(MemoryItemStore::makeItem(QStringLiteral("countdown"), QStringLiteral("c1"), Json{{"name", "Trip"}}));
        const auto status = [&](const QString &uuid) {
            const Json item = *Tests::waitFor(_store->get(uuid));
            return Json::parse(item["data"].get<std::string>())["status"];
        };
        QSignalSpy pushes(s->engine.get(), &SceneRenderEngineV2::statePushed);
        QCOMPARE(parse(s->probe->settle(QStringLiteral("tarvo.call([\"schedule\", \"toggleTodoStatus\", \"t1\"])")))["ok"],
                 true);
        QCOMPARE(status(QStringLiteral("t1")), "done");
        // One push at once, one after the store's watch refreshed today's
        // data (on a later turn of the event loop).
        QTRY_COMPARE(pushes.count(), 2);
        QTest::qWait(50);
        QCOMPARE(pushes.count(), 2);
        s->probe->settle(QStringLiteral("tarvo.call([\"schedule\", \"toggleTodoStatus\", \"t1\"])"));
        QCOMPARE(status(QStringLiteral("t1")), "undone");

        // Only todos are touched.
        const int sets = _store->sets;
        s->probe->settle(QStringLiteral("tarvo.call([\"schedule\", \"toggleTodoStatus\", \"c1\"])"));
        s->probe->settle(QStringLiteral("tarvo.call([\"schedule\", \"toggleTodoStatus\", \"nobody\"])"));
        QCOMPARE(_store->sets, sets);
        QVERIFY(!Json::parse((*Tests::waitFor(_store->get(QStringLiteral("c1"))))["data"].get<std::string>())
                     .contains("status"));
    }

    void repeatCopyOfTodayBecomesAStoredDoneTodo() {
        auto s = open(themeId);
        QVERIFY(s);
        Json copy = MemoryItemStore::makeItem(QStringLiteral("todo"), QStringLiteral("r1"),
                                              Json{{"content", "Stretch"}, {"status", "undone"}});
        Json notTodo = MemoryItemStore::makeItem(QStringLiteral("countdown"), QStringLiteral("r2"), Json{{"name", "x"}});
        s->engine->stateBuilder()->todayTodo = Json::array({copy, notTodo});
        s->probe->settle(QStringLiteral("tarvo.call([\"schedule\", \"toggleTodoStatus\", \"r1\"])"));
        const auto stored = Tests::waitFor(_store->get(QStringLiteral("r1")));
        QVERIFY(stored);
        QCOMPARE(Json::parse((*stored)["data"].get<std::string>())["status"], "done");
        s->probe->settle(QStringLiteral("tarvo.call([\"schedule\", \"toggleTodoStatus\", \"r1\"])"));
        QCOMPARE(Json::parse((*Tests::waitFor(_store->get(QStringLiteral("r1"))))["data"].get<std::string>())["status"],
                 "undone");
        s->probe->settle(QStringLiteral("tarvo.call([\"schedule\", \"toggleTodoStatus\", \"r2\"])"));
        QVERIFY(!Tests::waitFor(_store->get(QStringLiteral("r2"))));
    }

    // The floating window replaces the page; leaving it loads the page anew,
    // with a fresh tarvo and a complete first push.
    void floatingWindowSwap() {
        auto s = open(themeId);
        QVERIFY(s);
        QPointer<QQuickItem> firstView = s->engine->webView();
        s->probe->evaluate(QStringLiteral("window.marker = 'old page'; true"));
        // The page goes away with the call, so its answer is not awaited.
        s->probe->evaluate(QStringLiteral("tarvo.call(['action', 'toggleFloating']); true"));
        QTRY_COMPARE(s->focus.data["floatingWindow"], "true");
        QCOMPARE(_window->log, QStringList({QStringLiteral("top:1"), QStringLiteral("size:192x144:animated"),
                                            QStringLiteral("shadow:1"), QStringLiteral("titlebar-hidden:1")}));
        QCOMPARE(s->page.sceneWidget->objectName(), QStringLiteral("floatingFocusWidget"));
        QCOMPARE(s->page.floatingColour, s->focus.colour);
        QTRY_VERIFY(!firstView);
        QVERIFY(!s->engine->webView());

        // No pushes while floating.
        QSignalSpy pushes(s->engine.get(), &SceneRenderEngineV2::statePushed);
        s->engine->onTick();
        QCOMPARE(pushes.count(), 0);

        // The floating widget's controls reach the same actions.
        s->page.floatingCallbacks.togglePause();
        s->page.floatingCallbacks.record();
        s->page.floatingCallbacks.exit();
        QCOMPARE(s->page.actions, QStringList({QStringLiteral("togglePause"), QStringLiteral("showInstantRecordDialog"),
                                               QStringLiteral("exit")}));

        _window->log.clear();
        QSignalSpy loaded(s->engine.get(), &SceneRenderEngineV2::pageLoaded);
        s->page.floatingCallbacks.toggleFloating();
        QCOMPARE(s->focus.data["floatingWindow"], "false");
        QCOMPARE(_window->log, QStringList({QStringLiteral("top:0"), QStringLiteral("size:440x600:at once"),
                                            QStringLiteral("center"), QStringLiteral("shadow:1"),
                                            QStringLiteral("titlebar-hidden:1")}));
        QVERIFY(s->engine->webView());
        QCOMPARE(s->page.sceneWidget.data(), s->engine->webView());
        QVERIFY(loaded.wait(30000));
        QTRY_VERIFY(s->probe->evaluate(QStringLiteral("window.updates")).toInt() >= 1);
        QVERIFY(s->probe->evaluate(QStringLiteral("window.marker")).isNull());
        const Json state = parse(s->probe->evaluate(QStringLiteral("JSON.stringify(tarvo.state)")).toString());
        QCOMPARE(state["status"]["floatingWindow"], "false");
        QCOMPARE(state["focusMode"]["name"], "Reading");
    }

    void smallerFloatingWindow() {
        Tests::appSettings()->setValue(QStringLiteral("useSmallerFocusFloatingWindow"), QStringLiteral("true"));
        auto s = open(themeId);
        QVERIFY(s);
        s->engine->actionHandler()->toggleFloating();
        QCOMPARE(_window->size(), QSizeF(150, 40));
        QVERIFY(!_window->hasShadow());
        QVERIFY(_window->isAlwaysOnTop());
        s->engine->actionHandler()->toggleFloating();
        QCOMPARE(_window->size(), QSizeF(440, 600));
        QVERIFY(!_window->isAlwaysOnTop());
    }

    // The page cannot leave its folder: no navigation away, no new windows,
    // no other theme's files, no local files, no permissions.
    void pageStaysConfined() {
        writeTheme(QStringLiteral("other-theme"));
        auto other = open(QStringLiteral("other-theme"));
        QVERIFY(other);
        const QString otherUrl = other->engine->pageUrl().resolved(QUrl(QStringLiteral("data.json"))).toString();

        auto s = open(themeId);
        QVERIFY(s);
        const QUrl pageUrl = s->engine->pageUrl();
        QCOMPARE(pageUrl.scheme(), QStringLiteral("tarvo-theme"));

        QCOMPARE(parse(s->probe->settle(xhr(QStringLiteral("data.json"))))["value"], "{\"own\":true}");
        QCOMPARE(parse(s->probe->settle(image(QStringLiteral("dot.png"))))["value"], "loaded");
        QCOMPARE(parse(s->probe->settle(xhr(otherUrl)))["ok"], false);
        QString otherImage = otherUrl;
        otherImage.replace(QLatin1String("data.json"), QLatin1String("dot.png"));
        QCOMPARE(parse(s->probe->settle(image(otherImage)))["ok"], false);
        QCOMPARE(parse(s->probe->settle(xhr(QStringLiteral("file:///etc/hostname"))))["ok"], false);
        // Parent steps stop at the theme's own root.
        for (const QString &climb : {QStringLiteral("../../info.json"), QStringLiteral("%2e%2e/%2e%2e/info.json")}) {
            const Json read = parse(s->probe->settle(xhr(climb)));
            QCOMPARE(Json::parse(read["value"].get<std::string>())["id"], "bridge-test");
        }
        QCOMPARE(s->probe->evaluate(QStringLiteral("window.open('https://example.com/') === null")).toBool(), true);
        QCOMPARE(parse(s->probe->settle(QStringLiteral("Notification.requestPermission()")))["value"], "denied");

        s->probe->evaluate(QStringLiteral("location.href = 'https://example.com/'; true"));
        s->probe->evaluate(QStringLiteral("location.href = '%1'; true").arg(otherUrl));
        QTest::qWait(300);
        QCOMPARE(s->probe->evaluate(QStringLiteral("location.href")).toString(), pageUrl.toString());
        QVERIFY(s->probe->evaluate(QStringLiteral("window.updates")).toInt() >= 1);
    }

    // A theme page reaches nothing but its own folder: each way of reaching
    // a loopback server is tried and none arrives, while the page's own
    // files, data: and blob: URLs still load. The same probe in a page of
    // another profile reaches the server every way, so the probe is real.
    void themePageCannotReachTheNetwork() {
        RequestRecorder target;
        const QString probe = networkProbe(target.port());
        const QSet<QString> everyPath{"/xhr", "/fetch", "/beacon", "/script.js", "/style.css",
                                      "/image.png", "/ws", "/frame"};
        {
            QWebEngineProfile profile;
            QWebEnginePage control(&profile);
            QSignalSpy loaded(&control, &QWebEnginePage::loadFinished);
            // An empty icon link keeps the control page from asking the
            // server for a favicon late, after the log below is cleared.
            control.setHtml(QStringLiteral("<html><head><link rel=\"icon\" href=\"data:,\"></head><body></body></html>"),
                            QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(target.port())));
            QVERIFY(loaded.wait(20000));
            control.runJavaScript(probe);
            QTRY_VERIFY_WITH_TIMEOUT(target.paths.contains(everyPath), 15000);
        }
        target.paths.clear();

        auto s = open(themeId);
        QVERIFY(s);
        QCOMPARE(s->probe->evaluate(probe).toInt(), 8);
        QVariant results;
        QDeadlineTimer deadline(15000);
        while (!(results = s->probe->evaluate(QStringLiteral("window.probeResults"))).isValid() ||
               results.toList().isEmpty()) {
            QVERIFY(!deadline.hasExpired());
            QTest::qWait(50);
        }
        QTest::qWait(300); // anything still under way would have arrived by now
        QVERIFY2(target.paths.isEmpty(), qPrintable(QStringList(target.paths.values()).join(QLatin1Char(' '))));
        // A page cannot tell a refused beacon (queued all the same) or frame
        // (its error page loads) from one that went out: the server's empty
        // log above is the proof for those two.
        const QVariantList answers = results.toList();
        QCOMPARE(answers.size(), 8);
        for (int i : {0, 1, 3, 4, 5, 6})
            QVERIFY2(answers[i].toString() == QLatin1String("refused"), qPrintable(QString::number(i)));

        QVERIFY((parse(s->probe->settle(xhr(QStringLiteral("data.json"))))["value"]) == ("{\"own\":true}"));
        QVERIFY((parse(s->probe->settle(QStringLiteral(
                     "fetch(URL.createObjectURL(new Blob(['made here']))).then(r => r.text())")))["value"]) == ("made here"));
        QVERIFY((parse(s->probe->settle(image(QStringLiteral(
                     "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7"))))["value"]) == ("loaded"));
    }

    // Themes that ship with the app or come from the market share app data
    // through the group they declare; a theme imported from a file, or a
    // project in developer mode, keeps its values under its own id even when
    // it declares the same group, so it can neither read nor overwrite them.
    void declaredAppGroupNeedsATrustedOrigin() {
        QTemporaryDir packages;
        auto install = [&](const QString &id, FocusThemeFolder::Origin origin) {
            Json info{{"id", id.toStdString()}, {"name", "Group test"}, {"sceneRenderVersion", 2}, {"appGroup", "shared"}};
            const QString path = packages.filePath(id + QStringLiteral(".qvk"));
            return writeZip(path, {{QStringLiteral("info.json"), QByteArray::fromStdString(info.dump())},
                                   {QStringLiteral("main.html"), testPage},
                                   // A package cannot vouch for itself.
                                   {QStringLiteral(".tarvo-origin"), "market"}}) &&
                   Tests::waitFor(FocusThemeInstaller::installFocusTheme(path, false, origin)).ok;
        };
        QVERIFY(install(QStringLiteral("market-a"), FocusThemeFolder::Origin::market));
        QVERIFY(install(QStringLiteral("built-in-b"), FocusThemeFolder::Origin::builtIn));
        QVERIFY(install(QStringLiteral("from-file"), FocusThemeFolder::Origin::file));
        const auto set = [this](Session &session, const char *value) {
            return parse(session.probe->settle(
                QStringLiteral("tarvo.call([\"data\", \"setAppData\", [\"secret\", \"%1\"]])").arg(value)))["ok"];
        };
        const auto get = [this](Session &session) {
            return parse(session.probe->settle(QStringLiteral("tarvo.call([\"data\", \"getAppData\", \"secret\"])")))["value"];
        };

        auto market = open(QStringLiteral("market-a"));
        QVERIFY(market);
        QVERIFY(market->engine->actionHandler()->appGroup() == std::optional<QString>(QStringLiteral("shared")));
        QVERIFY(set(*market, "from market-a") == true);
        market.reset();

        auto builtIn = open(QStringLiteral("built-in-b"));
        QVERIFY(builtIn);
        QVERIFY((get(*builtIn)) == ("from market-a"));
        builtIn.reset();

        auto imported = open(QStringLiteral("from-file"));
        QVERIFY(imported);
        QVERIFY(imported->engine->actionHandler()->appGroup() == std::optional<QString>(QStringLiteral("from-file")));
        QVERIFY(get(*imported).is_null());
        QVERIFY(set(*imported, "overwritten") == true);
        imported.reset();

        const QString project = FocusThemeFolder::themesRoot() + QStringLiteral("../group-project/");
        QVERIFY(writeFile(project + QStringLiteral("info.json"),
                          R"({"id":"group-project","sceneRenderVersion":2,"appGroup":"shared"})"));
        QVERIFY(writeFile(project + QStringLiteral(".tarvo-origin"), "market"));
        QVERIFY(writeFile(project + QStringLiteral("main.html"), testPage));
        auto developing = open(QString(), project);
        QVERIFY(developing);
        QVERIFY(developing->engine->actionHandler()->appGroup() == std::optional<QString>(QStringLiteral("group-project")));
        QVERIFY(get(*developing).is_null());
        developing.reset();

        auto again = open(QStringLiteral("market-a"));
        QVERIFY(again);
        QVERIFY((get(*again)) == ("from market-a"));
    }

    // Theme input is held to its limits: a call larger or deeper than the
    // bridge takes is refused, and a package whose info.json is too deep or
    // too large is not installed; the UI thread keeps answering throughout.
    void oversizedAndDeepThemeInputIsRefused() {
        auto s = open(themeId);
        QVERIFY(s);
        Heartbeat heartbeat;
        const Json deepCall = parse(s->probe->settle(QStringLiteral(
            "tarvo.call(JSON.parse('['.repeat(1000) + ']'.repeat(1000)))")));
        QVERIFY((deepCall["ok"]) == (false));
        QVERIFY2((deepCall["error"]) == ("the call is nested deeper than 64 levels"), deepCall.dump().c_str());
        const Json bigCall = parse(s->probe->settle(QStringLiteral(
            "tarvo.call([\"data\", \"setAppData\", [\"big\", 'x'.repeat(2 * 1024 * 1024)]])")));
        QVERIFY((bigCall["ok"]) == (false));
        QVERIFY((bigCall["error"]) == ("the call is larger than 1 MB"));
        QVERIFY(_store->itemsOfType(QStringLiteral("appData")).isEmpty());

        QTemporaryDir packages;
        const QByteArray deepInfo = "{\"id\":\"deep-info\",\"x\":" + QByteArray(500'000, '[') +
                                    QByteArray(500'000, ']') + "}";
        QByteArray largeInfo = "{\"id\":\"large-info\",\"x\":\"" + QByteArray(2 * 1024 * 1024, 'x') + "\"}";
        for (const auto &[id, info] : {std::pair{QStringLiteral("deep-info"), deepInfo},
                                       std::pair{QStringLiteral("large-info"), largeInfo}}) {
            const QString path = packages.filePath(id + QStringLiteral(".qvk"));
            QVERIFY(writeZip(path, {{QStringLiteral("info.json"), info}, {QStringLiteral("main.html"), testPage}}));
            const auto result = Tests::waitFor(FocusThemeInstaller::installFocusTheme(path, false));
            QVERIFY(!result.ok);
            QVERIFY(!QFileInfo::exists(FocusThemeFolder::themesRoot() + id));
        }
        QVERIFY2(heartbeat.longestBusyMs() <= 300, qPrintable(QString::number(heartbeat.longestBusyMs())));
    }

    void schemePathsStayInsideTheRoot_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("served");
        QTest::newRow("page") << "/main.html" << true;
        QTest::newRow("nested") << "/sub/a.txt" << true;
        QTest::newRow("parent") << "/../secret.txt" << false;
        QTest::newRow("parent inside") << "/sub/../../secret.txt" << false;
        QTest::newRow("current") << "/./main.html" << false;
        QTest::newRow("backslash") << "/sub\\a.txt" << false;
        QTest::newRow("folder") << "/sub" << false;
        QTest::newRow("missing") << "/none.html" << false;
        QTest::newRow("nul") << QStringLiteral("/main.html") + QChar(0) << false;
    }
    void schemePathsStayInsideTheRoot() {
        QFETCH(QString, path);
        QFETCH(bool, served);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("root/main.html")), "page"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("root/sub/a.txt")), "a"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("secret.txt")), "secret"));
        const QString root = QFileInfo(dir.filePath(QStringLiteral("root"))).canonicalFilePath();
        QCOMPARE(!ThemeUrlSchemeHandler::resolve(root, path).isEmpty(), served);
    }

    // The built-in "Today" theme lists today's todos, flips one through the
    // bridge and keeps its hide-done choice in app data.
    void todayThemeUsesTodosAndAppData() {
        QVERIFY(Tests::waitFor(FocusThemeInstaller::initFocusTheme(false)).ok);
        const QString today = QStringLiteral("v9s639ec-c792-466a-ab07-ade761d840a3");
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        _store->put(MemoryItemStore::makeItem("todo", "t1", Json{{"content", "Write"}, {"status", "undone"}}, now));
        _store->put(MemoryItemStore::makeItem("todo", "t2", Json{{"content", "Run"}, {"status", "done"}}, now));
        auto s = open(today);
        QVERIFY(s);
        QTRY_COMPARE(s->probe->evaluate(QStringLiteral("document.querySelectorAll('#list .item').length")).toInt(), 2);
        s->probe->evaluate(QStringLiteral("document.querySelector('#list .item .check').click(); true"));
        QTRY_COMPARE(Json::parse((*Tests::waitFor(_store->get(QStringLiteral("t1"))))["data"].get<std::string>())["status"],
                     "done");
        s->probe->evaluate(QStringLiteral("document.getElementById('toggleDone').click(); true"));
        QTRY_COMPARE(_store->itemsOfType(QStringLiteral("appData")).size(), 1);
        const QString data =
            QString::fromStdString(_store->itemsOfType(QStringLiteral("appData")).first()["data"].get<std::string>());
        const QString prefix = QStringLiteral("<%1>[hideDone]").arg(today);
        QVERIFY(data.startsWith(prefix));
        QCOMPARE(DatabaseHelper::gzipDecode(data.mid(prefix.size())), QStringLiteral("true"));
        // A fresh page reads the choice back: done todos stay hidden.
        s.reset();
        auto again = open(today);
        QVERIFY(again);
        QTRY_COMPARE(again->probe->evaluate(QStringLiteral("document.querySelectorAll('#list .item').length")).toInt(), 0);
    }

    // A link inside the theme folder that points outside is not served.
    void linksInsideTheFolderDoNotLeadOut() {
        const QString folder = FocusThemeFolder::themesRoot() + themeId + QLatin1Char('/');
        const QString outside = QFileInfo(QDir::cleanPath(FocusThemeFolder::themesRoot())).path() + QStringLiteral("/secret.txt");
        QVERIFY(writeFile(outside, "secret"));
        QFile::remove(folder + QStringLiteral("leak.txt"));
        QVERIFY(QFile::link(outside, folder + QStringLiteral("leak.txt")));
        auto s = open(themeId);
        QVERIFY(s);
        QCOMPARE(parse(s->probe->settle(xhr(QStringLiteral("data.json"))))["ok"], true);
        QCOMPARE(parse(s->probe->settle(xhr(QStringLiteral("leak.txt"))))["ok"], false);
        QFile::remove(folder + QStringLiteral("leak.txt"));
    }

    // The channel object offers nothing but call/answer: a page that talks
    // to the channel directly cannot delete or rename it.
    void rawChannelMessagesCannotBreakTheBridge() {
        auto s = open(themeId);
        QVERIFY(s);
        QPointer<QObject> endpoint = s->engine->bridge();
        const QString answer = s->probe->settle(QStringLiteral(R"(new Promise((resolve) => {
            const t = qt.webChannelTransport;
            const previous = t.onmessage;
            t.onmessage = (m) => {
                const d = JSON.parse(m.data);
                if (d.id !== 'raw-init') { if (previous) previous(m); return; }
                t.onmessage = previous;
                const methods = d.data.tarvo_handler.methods.map(x => x[0]);
                const index = name => d.data.tarvo_handler.methods.find(x => x[0] === name);
                const del = index('deleteLater');
                if (del) t.send(JSON.stringify({type: 6, object: 'tarvo_handler', method: del[1], args: [], id: 'raw-del'}));
                t.send(JSON.stringify({type: 9, object: 'tarvo_handler', property: 0, value: 'renamed'}));
                t.send(JSON.stringify({type: 6, object: 'tarvo_handler', method: index('call')[1], args: ['x', {}], id: 'raw-call'}));
                resolve(methods.join(','));
            };
            t.send(JSON.stringify({type: 3, id: 'raw-init'}));
        }))"));
        QVERIFY2(parse(answer)["ok"] == true, qPrintable(answer));
        QTest::qWait(300);
        QVERIFY(endpoint);
        QCOMPARE(endpoint->objectName(), QString());
        QCOMPARE(parse(s->probe->settle(QStringLiteral("tarvo.call([\"action\", \"toggleDND\"])")))["ok"], true);
        QCOMPARE(s->page.actions, QStringList({QStringLiteral("toggleDND")}));
    }

    // Calls made before the channel is open wait and are answered in order.
    void callsBeforeTheChannelOpensAreQueued() {
        const QByteArray early = R"(<!DOCTYPE html><html><body><script>
          window.updates = 0;
          function onUpdate() { window.updates += 1; }
          window.early = [];
          tarvo.call(['data', 'setAppData', ['early', 'yes']]).then(() => window.early.push('set'));
          tarvo.call(['data', 'getAppData', 'early']).then(v => window.early.push(v));
        </script></body></html>)";
        writeTheme(QStringLiteral("early-theme"), Json::object(), early);
        auto s = open(QStringLiteral("early-theme"));
        QVERIFY(s);
        QTRY_COMPARE(s->probe->evaluate(QStringLiteral("window.early.join(',')")).toString(), QStringLiteral("set,yes"));
    }

    void developerModeLogsCallsButNotFrameRates() {
        const QString project = FocusThemeFolder::themesRoot() + QStringLiteral("../project/");
        QVERIFY(writeFile(project + QStringLiteral("info.json"),
                          "{\"id\":\"dev-project\",\"name\":\"Dev\",\"sceneRenderVersion\":2}"));
        QVERIFY(writeFile(project + QStringLiteral("main.html"),
                          "<html><body><script>window.updates=0;function onUpdate(){window.updates++;}"
                          "console.log('hello from the page');</script></body></html>"));
        auto s = open(QString(), project);
        QVERIFY(s);
        QVERIFY(s->engine->isDevMode());
        QCOMPARE(s->engine->themeIdText(), QStringLiteral("dev-project"));
        s->probe->settle(QStringLiteral("tarvo.call([\"action\", \"togglePause\"])"));
        QTRY_VERIFY(!s->engine->devData().value(QStringLiteral("fps")).toString().isEmpty());
        const QStringList logs = s->engine->devLogs();
        QVERIFY(logs.contains(QStringLiteral("[Console] hello from the page")));
        QVERIFY(logs.contains(QStringLiteral("[Tarvo Handler] [[action, togglePause]]")));
        for (const QString &line : logs)
            QVERIFY2(!line.contains(QLatin1String("fps")), qPrintable(line));
        const Json state = parse(s->engine->devData().value(QStringLiteral("state")).toString());
        QCOMPARE(state["device"]["safeArea"], (Json{{"top", 0.0}, {"bottom", 0.0}, {"left", 0.0}, {"right", 0.0}}));
        (*s->engine->debugSafeArea())["top"] = 24.0;
        s->engine->onTick();
        QCOMPARE(parse(s->engine->devData().value(QStringLiteral("state")).toString())["device"]["safeArea"]["top"], 24.0);
    }
};

int main(int argc, char **argv) {
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    TestThemeBridge test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_theme_bridge.moc"
