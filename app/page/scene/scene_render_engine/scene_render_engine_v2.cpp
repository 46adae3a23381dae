/*
 * Shows a version 2 theme as a web page and keeps it supplied with the focus state. The
 * constructor queues loadTheme(), which checks the folder, registers it as a web root and calls
 * renderLayout(); that builds either the web view or the floating widget. Item, battery and load
 * events update the state builder or the page flags, and onTick() turns the builder's payload into
 * a script for the page. A page counts as pictured only after it has loaded, received a first
 * state and produced a picture, and a new view or a reload starts that sequence again.
 */
#include "scene_render_engine_v2.h"

#include <QQuickWindow>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <utility>
#include "page/scene/focus/focus_state_keys.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

#include "action_handler.h"
#include "app_host.h"
#include "battery_service.h"
#include "bridge_script.h"
#include "dev_toolbar.h"
#include "focus_access.h"
#include "focus_page_interface.h"
#include "focus_theme_folder.h"
#include "localization/better_i18n.h"
#include "page/scene/focus/focus_json.h"
#include "page/schedule/helpers/schedule_data_helper.h"
#include "localization/better_localization.h"
#include "page/scene/scene_render_engine/themes_log.h"
#include "plugin_registry.h"
#include "remote_theme_view.h"
#include "state_builder.h"
#include "tarvo_handler_endpoint.h"
#include "theme_item_store.h"
#include "utils/clock.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"
#include "utils/web_helper_protocol.h"
#include "utils/web_runtime.h"

using Json = SceneRenderEngineV2::Json;

namespace {

// Web view load states (WebEngineView.LoadStatus).
enum LoadStatus { loadStarted = 0, loadStopped = 1, loadSucceeded = 2, loadFailed = 3 };

// Takes the number before the first dot, so "120.0.1" gives 120. Text without a leading number
// gives 999, which ranks above real versions, so an unreadable running version raises no warning.
int majorVersion(const QString &version) {
    bool ok = false;
    const int major = version.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    return ok ? major : 999;
}

// Registers the engine for themes whose info asks for version 2.
const bool registered = [] {
    // Runs during static initialisation. The factory passes on focusAccess alone, because create()
    // has already derived it from the controller where needed, and sets no parent, which leaves
    // the engine to the caller.
    SceneRenderEngine::registerEngine(2, [](const SceneRenderEngine::Arguments &a) -> SceneRenderEngine * {
        return new SceneRenderEngineV2(a.focusPageState, a.focusAccess, a.themeId, a.develop, a.top);
    });
    return true;
}();

// The battery service's state as the payload names it.
StateBuilder::BatteryState batteryStateFor(BatteryService::State state) {
    // Has no default case, so a compiler can point out a newly added state. The unavailable state
    // leaves the switch and shares the final return with values outside the enum.
    switch (state) {
    case BatteryService::State::charging: return StateBuilder::BatteryState::charging;
    case BatteryService::State::discharging: return StateBuilder::BatteryState::discharging;
    case BatteryService::State::full: return StateBuilder::BatteryState::full;
    case BatteryService::State::connectedNotCharging: return StateBuilder::BatteryState::connectedNotCharging;
    case BatteryService::State::unavailable: break;
    }
    return StateBuilder::BatteryState::unavailable;
}

} // namespace

// Developer mode follows from the missing theme id given here. It stays on even when loadTheme()
// later sets an id taken from the project's info.
SceneRenderEngineV2::SceneRenderEngineV2(FocusPageInterface *focusPageState, FocusAccess *focusController,
                                         std::optional<QString> themeId, std::optional<QString> develop,
                                         std::optional<double> top, QObject *parent)
    : SceneRenderEngine(focusPageState, focusController, themeId, develop, parent), _isDevMode(!themeId.has_value()),
      _store(ThemeItemStore::instance()),
      _paintedMark(QStringLiteral("tarvo-state-painted-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    Q_UNUSED(registered);
    if (_isDevMode)
        _debugSafeArea = std::make_shared<Json>(Json{{"top", 0.0}, {"bottom", 0.0}, {"left", 0.0}, {"right", 0.0}});
    // In developer mode the builder shares this safe area object with the engine, so both see the
    // same insets; otherwise the pointer is null.
    _stateBuilder = new StateBuilder(_debugSafeArea, _isDevMode, top, focusController, _store, this);
    connect(_stateBuilder, &StateBuilder::isScreenshotModeChanged, this, &SceneRenderEngineV2::showDevChromeChanged);
    _actionHandler = new ActionHandler(this);
    if (_isDevMode)
        _devToolbar = new DevToolbar(this);
    initialize();
}

SceneRenderEngineV2::~SceneRenderEngineV2() {
    // The views go first, while the engine they refer to is still whole.
    delete _content.data();
    // Both pointers may refer to the same item. They are guarded pointers, so the first delete
    // clears this one and the second delete then acts on null. The root is withdrawn only after
    // the views that use it are gone.
    delete _webView.data();
    if (_rootUrl.isValid())
        WebRuntime::instance()->removeThemeRoot(_rootUrl);
}

// Placeholder info for developer mode: loadTheme() publishes it before reading the project, so it
// remains in place when info.json cannot be read. The names are translated at the time of the
// call.
Json SceneRenderEngineV2::exampleInfoMap() {
    Json info = Json::object();
    info["id"] = "12345678-1234-5678-1234-123456789012";
    info["sceneRenderVersion"] = 2;
    info["entryPoint"] = "main.html";
    info["name"] = i18n(QStringLiteral("开发")).toStdString();
    info["description"] = i18n(QStringLiteral("开发模式")).toStdString();
    info["author"] = Json{{"id", "-1"}, {"name", i18n(QStringLiteral("开发者")).toStdString()}};
    info["category"] = "dev";
    info["tags"] = Json::array({"开发", "测试"});
    info["version"] = 0;
    info["status"] = "draft";
    info["display"] = Json{{"themeColor", "#2196F3"}, {"systemUI", Json{{"showStatusBar", true}}}};
    info["capabilities"] = Json{{"appGroup", ""}};
    info["permissions"] = Json::array();
    return info;
}

// There is no co_await in here, so the whole body runs inside the constructor's call. Only the
// timer and the queued load happen later.
QCoro::Task<> SceneRenderEngineV2::initialize() {
    // The content becomes opaque after half a second whether or not the theme has loaded by then.
    Clock::singleShot(500, this, [this] {
        if (focusPageState())
            focusPageState()->setContentOpacity(1.0);
    });
    if (_isDevMode)
        initDevLog();
    if (!develop() && themeId())
        setDevelop(FocusThemeFolder::themesRoot() + *themeId() + QLatin1Char('/'));
    initBattery();
    initTarvoState();
    // The theme loads once the constructor has returned, so the page holds
    // its engine before the first render reaches it.
    QMetaObject::invokeMethod(this, [this] { loadTheme(); }, Qt::QueuedConnection);
    co_return;
}

void SceneRenderEngineV2::initBattery() {
    // Without a battery service (or while it cannot tell) the state is
    // unknown and the level counts as full.
    _stateBuilder->updateBatteryState(StateBuilder::BatteryState::unavailable);
    _stateBuilder->batteryLevel = 100;
    BatteryService *battery = PluginRegistry::instance()->find<BatteryService>();
    if (!battery)
        return;
    // The service is not owned by the engine, so the reader checks that it still exists before
    // asking it.
    QPointer<BatteryService> source(battery);
    auto read = [this, source] {
        if (!source)
            return;
        const int level = source->level();
        // A negative level means that the service cannot tell, and it is reported as 100 like a
        // missing battery.
        _stateBuilder->batteryLevel = level < 0 ? 100 : level;
        _stateBuilder->updateBatteryState(batteryStateFor(source->state()));
    };
    connect(battery, &BatteryService::changed, this, read);
    read();
}

// The flag is compared with the text "true". A missing key, a missing controller or a JSON boolean
// true therefore all count as not floating.
bool SceneRenderEngineV2::isFloating() const {
    return focusController() && focusController()->focusData().value(FocusStateKey::floatingWindow, Json()) == "true";
}

void SceneRenderEngineV2::initTarvoState() {
    _stateBuilder->fetchMotto();
    _store->watch();
    connect(_store, &ThemeItemStore::changed, this, [this](const QStringList &kinds) { scheduleItemsRefresh(kinds); });
    // The first read counts as a refresh, so a change that arrives right after it waits out the
    // interval.
    _lastItemsRefreshMs = Clock::instance()->nowMs();
    onItemsChanged();
}

// Merges bursts of store changes into at most one pending refresh, with refreshes spaced by
// kItemsRefreshMs. An empty list of kinds means that anything may have changed. If the interval
// were 1000 ms and the last refresh 300 ms ago, the wait would be 700 ms.
void SceneRenderEngineV2::scheduleItemsRefresh(const QStringList &kinds) {
    const bool todos = kinds.isEmpty() || std::any_of(kinds.cbegin(), kinds.cend(), [](const QString &kind) {
                           return ScheduleDataHelper::todayListKinds().contains(kind);
                       });
    const bool records = kinds.isEmpty() || kinds.contains(QStringLiteral("focusRecord"));
    _todosStale = _todosStale || todos;
    _recordsStale = _recordsStale || records;
    if (_itemsRefreshPending || !(_todosStale || _recordsStale))
        return;
    _itemsRefreshPending = true;
    const qint64 wait = _lastItemsRefreshMs + kItemsRefreshMs - Clock::instance()->nowMs();
    auto refresh = [this] {
        _itemsRefreshPending = false;
        _lastItemsRefreshMs = Clock::instance()->nowMs();
        // The marks are cleared before the reads begin. A change that arrives during an
        // asynchronous read sets them again and schedules another refresh instead of being lost.
        const bool readTodos = std::exchange(_todosStale, false);
        const bool readRecords = std::exchange(_recordsStale, false);
        onItemsChanged(readTodos, readRecords);
    };
    // Outside the window: on the next turn of the event loop, after the
    // commit that called has returned.
    if (wait <= 0)
        QMetaObject::invokeMethod(this, refresh, Qt::QueuedConnection);
    else
        Clock::singleShot(wait, this, refresh);
}

QCoro::Task<> SceneRenderEngineV2::onItemsChanged(bool todos, bool records) {
    if (!focusController() || !focusController()->isFocusing())
        co_return;
    QPointer<SceneRenderEngineV2> self(this);
    if (todos)
        co_await _stateBuilder->updateTodayTodo();
    if (self && records)
        co_await self->_stateBuilder->updateTodayFocusRecords();
    if (self)
        self->onTick();
}

void SceneRenderEngineV2::initDevLog() {
    _devLogs.clear();
    Q_EMIT devLogsChanged();
}

void SceneRenderEngineV2::appendDevLog(const QString &line) {
    _devLogs.append(line);
    Q_EMIT devLogsChanged();
}

void SceneRenderEngineV2::setDevData(const QString &key, const QVariant &value) {
    _devData.insert(key, value);
    Q_EMIT devDataChanged();
}

// Signals only a real difference, while setDevData() signals on each call, even for an equal
// value.
void SceneRenderEngineV2::setInfoMap(const Json &info) {
    if (_infoMap == info)
        return;
    _infoMap = info;
    Q_EMIT infoMapChanged();
}

void SceneRenderEngineV2::setScreenshotMode(bool on, const QString &locale) {
    // The locale goes in before the mode, so it is already in place when the switch to the sample
    // state is announced.
    _stateBuilder->locale = locale;
    _stateBuilder->setIsScreenshotMode(on);
}

bool SceneRenderEngineV2::openDevTools() {
    if (!_webView)
        return false;
    // Called by name on the QML item itself, whereas runJavaScript() goes to the item's inner
    // "view" object. The result tells whether the call could be made, not whether the tools
    // opened.
    return QMetaObject::invokeMethod(_webView, "openDevTools");
}

void SceneRenderEngineV2::setShowInfoPanel(int value) {
    if (_showInfoPanel == value)
        return;
    _showInfoPanel = value;
    Q_EMIT showInfoPanelChanged();
}

QVariantMap SceneRenderEngineV2::infoMapVariant() const {
    return FocusJson::toVariant(_infoMap).toMap();
}

// Only an explicit boolean false under display.systemUI.showStatusBar hides the bars. A missing
// level, a wrong type or the string "false" leaves them shown.
bool SceneRenderEngineV2::showSystemBars() const {
    if (!_infoMap.is_object())
        return true;
    const auto display = _infoMap.find("display");
    if (display == _infoMap.end() || !display->is_object())
        return true;
    const auto systemUI = display->find("systemUI");
    if (systemUI == display->end() || !systemUI->is_object())
        return true;
    const auto show = systemUI->find("showStatusBar");
    return !(show != systemUI->end() && show->is_boolean() && !show->get<bool>());
}

bool SceneRenderEngineV2::showDevChrome() const { return _isDevMode && !_stateBuilder->isScreenshotMode(); }

QString SceneRenderEngineV2::text(const QString &chineseText) const { return i18n(chineseText); }

QObject *SceneRenderEngineV2::bridge() const { return _actionHandler->endpoint(); }

QString SceneRenderEngineV2::baseScript() const { return BridgeScript::baseScript(); }

QString SceneRenderEngineV2::colorSchemeScript(bool dark) const { return BridgeScript::colorSchemeScript(dark); }

QString SceneRenderEngineV2::appVersionText() const {
    // Drops the build suffix from the version text and appends the build number: "2.3.1+45" with
    // build number 45 becomes "2.3.1 45".
    return QStringLiteral(TARVO_VERSION_TEXT).section(QLatin1Char('+'), 0, 0) + QLatin1Char(' ') +
           QString::number(TARVO_BUILD_NUMBER);
}

QUrl SceneRenderEngineV2::documentationUrl() const {
    // An environment variable that is set but empty is treated like an unset one and falls back to
    // the default address.
    const QByteArray env = qgetenv("TARVO_WORKSHOP_DOCS_URL");
    return QUrl(env.isEmpty() ? QStringLiteral("https://docs.tarvo.example/workshop/") : QString::fromUtf8(env));
}

// Also serves as the reload. The checks come before the old root is removed, so an attempt that
// fails them leaves the previous root and web view in place, although the info map may already
// have changed. Each failure is reported through themeLoadFailed and a false result.
QCoro::Task<bool> SceneRenderEngineV2::loadTheme() {
    QString folder;
    if (_isDevMode) {
        _infoMap = exampleInfoMap();
        Q_EMIT infoMapChanged();
        folder = develop().value_or(QString());
    } else {
        const QString themeFolder = FocusThemeFolder::themeFolder(themeIdText());
        folder = themeFolder.isEmpty() ? QString() : themeFolder + QLatin1Char('/');
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        UiBridge::instance()->toast(i18n(QStringLiteral("文件不存在")), 2000);
        // The focus ends after the same two seconds that the toast is given, so the user has time
        // to read why.
        Clock::singleShot(2000, this, [this] {
            if (focusController())
                focusController()->finish();
        });
        Q_EMIT themeLoadFailed(QStringLiteral("the theme folder does not exist"));
        co_return false;
    }
    const auto info = FocusThemeFolder::readLocalisedInfo(folder, BetterI18N::getCurrentLanguage().tag);
    if (!info) {
        qCWarning(lcThemes).noquote() << "focus theme: no readable info.json in" << folder;
        Q_EMIT themeLoadFailed(QStringLiteral("the theme has no readable info.json"));
        co_return false;
    }
    _infoMap = *info;
    const FocusThemeFolder::Origin origin = FocusThemeFolder::origin(folder);
    // Holds only for installed themes whose origin is built in or market. A project in developer
    // mode is excluded wherever its folder lies.
    _mayShareAppData = !_isDevMode && (origin == FocusThemeFolder::Origin::builtIn ||
                                       origin == FocusThemeFolder::Origin::market);
    Q_EMIT infoMapChanged();
    // A project's id is what its info says. An installed theme is the folder
    // it was opened by: its info (or a language copy of it) cannot make it
    // another installed theme, whose app data it would then read.
    if (_isDevMode)
        if (const auto id = _infoMap.find("id"); id != _infoMap.end() && id->is_string())
            setThemeId(QString::fromStdString(id->get<std::string>()));

    // The theme's folder is served by the web engine's helper, which the
    // page's view starts.
    WebRuntime *web = WebRuntime::instance();
    if (!web) {
        Q_EMIT themeLoadFailed(QStringLiteral("the web engine cannot be used"));
        co_return false;
    }
    // On a reload the earlier root is withdrawn first, so one engine has at most one root
    // registered.
    if (_rootUrl.isValid())
        web->removeThemeRoot(_rootUrl);
    _rootUrl = web->addThemeRoot(folder);
    // The page is main.html under the root; the entryPoint in the info is not consulted here.
    _pageUrl = _rootUrl.resolved(QUrl(QStringLiteral("main.html")));
    Q_EMIT pageUrlChanged();
    // Must be set before renderLayout(), which returns at once without it. The old view must also
    // be released first, because renderLayout() reuses a web view that still exists.
    _themeLoaded = true;
    // A reload (developer toolbar) shows the page afresh.
    releaseWebView();
    renderLayout();
    co_return true;
}

// A call that comes before the theme has loaded does nothing, since loadTheme() calls this itself
// at the end. Switching to the floating window discards the web view, so switching back builds a
// new one that loads the page again and waits for a first state. The page is told that the scene
// is ready even if no content could be built.
void SceneRenderEngineV2::renderLayout() {
    if (!_themeLoaded)
        return;
    const bool floating = isFloating();
    QQuickItem *content = nullptr;
    if (floating) {
        releaseWebView();
        content = buildFloatingContent();
    } else {
        content = _webView ? _webView.data() : buildWebViewContent();
    }
    setSceneContent(content);
    if (focusPageState())
        focusPageState()->setIsSceneReady(true);
}

void SceneRenderEngineV2::setSceneContent(QQuickItem *item) {
    QQuickItem *previous = _content;
    _content = item;
    if (focusPageState())
        focusPageState()->setSceneWidget(item);
    // The old item is deleted only after the page has received its successor, and deferred,
    // because the call may come from one of that item's own handlers. The live web view is spared,
    // as renderLayout() can use it again.
    if (previous && previous != item && previous != _webView)
        previous->deleteLater();
}

QQuickItem *SceneRenderEngineV2::buildFloatingContent() {
    if (!focusPageState())
        return nullptr;
    // The callbacks are handed to the page's widget and may be called after the engine has gone.
    // The guarded pointer turns such a late call into nothing.
    QPointer<ActionHandler> handler(_actionHandler);
    FloatingFocusCallbacks callbacks;
    callbacks.record = [handler] { if (handler) handler->showInstantRecordDialog(); };
    callbacks.togglePause = [handler] { if (handler) handler->togglePause(); };
    callbacks.exit = [handler] { if (handler) handler->exit(); };
    callbacks.toggleFloating = [handler] { if (handler) handler->toggleFloating(); };
    callbacks.applyWindowConfig = [handler] { if (handler) handler->applyFloatingWindowConfig(); };
    const QColor colour = focusController() ? focusController()->color() : QColor(Qt::transparent);
    QQuickItem *item = focusPageState()->createFloatingFocusWidget(colour, callbacks);
    if (item)
        item->setParent(this);
    return item;
}

QQuickItem *SceneRenderEngineV2::buildWebViewContent() {
    // Prefers the QML engine that the page item itself lives in and falls back to the
    // application's engine when there is no page item or it has none.
    QQmlEngine *qml = nullptr;
    if (focusPageState() && focusPageState()->pageItem())
        qml = qmlEngine(focusPageState()->pageItem());
    if (!qml)
        qml = AppHost::engine();
    if (!qml) {
        qCWarning(lcThemes) << "focus theme: no QML engine to build the theme's web view";
        return nullptr;
    }
    QQmlComponent component(qml, QUrl(QmlComponent::url(QStringLiteral("Tarvo.Themes"), QStringLiteral("ThemeWebView"))));
    // The component has to be ready at once: one that is still loading is treated as a failure
    // too, since nothing here waits for it.
    if (!component.isReady()) {
        qCWarning(lcThemes).noquote() << "focus theme: the web view cannot be built:" << component.errorString();
        return nullptr;
    }
    // The engine is passed as an initial property, so the bindings in the component can already
    // use it when they are first evaluated.
    QObject *object = component.createWithInitialProperties({{QStringLiteral("engine"), QVariant::fromValue<QObject *>(this)}});
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qCWarning(lcThemes).noquote() << "focus theme: cannot build the web view:" << component.errorString();
        delete object;
        return nullptr;
    }
    // Keeps the QML garbage collector from deleting an item that C++ still points to. The parent
    // set next makes the engine its owner.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(this);
    _webView = item;
    // A new view starts the whole sequence again: nothing loaded, no state, no mark awaited, no
    // picture.
    _pageLoaded = false;
    _pageHasState = false;
    _firstStatePending = false;
    setPagePictured(false);
    // Only the view of the web view shown now counts. A page draws its own
    // waiting screen until it has a state: the app's view of the focus stays
    // until a picture drawn after the page ran its first state.
    if (auto *view = qobject_cast<RemoteThemeView *>(item->property("view").value<QObject *>())) {
        QPointer<QQuickItem> content(item);
        connect(view, &RemoteThemeView::frameChanged, this, [this, content] {
            if (content && content == _webView && _pageHasState)
                setPagePictured(true);
        });
    }
    return item;
}

// Clearing _webView before anything else makes the frame and timer callbacks of this view fail
// their comparison with it. The flags are reset with it, so no state is pushed until a new view
// has loaded.
void SceneRenderEngineV2::releaseWebView() {
    if (!_webView)
        return;
    QQuickItem *view = _webView;
    _webView = nullptr;
    _pageLoaded = false;
    _pageHasState = false;
    _firstStatePending = false;
    // Forgets the item as scene content too, so setSceneContent() does not handle it again as the
    // previous one.
    if (_content == view) {
        _content = nullptr;
    }
    // Deletion waits for the event loop, so the item is hidden now and is not drawn in between.
    view->setVisible(false);
    view->deleteLater();
    setPagePictured(false);
}

void SceneRenderEngineV2::setPagePictured(bool pictured) {
    if (_pagePictured == pictured)
        return;
    _pagePictured = pictured;
    Q_EMIT pagePicturedChanged();
}

// True means that the view accepted the call; the script may still fail in the page, and its
// result is not collected.
bool SceneRenderEngineV2::runJavaScript(const QString &script) {
    if (!_webView)
        return false;
    QObject *view = _webView->property("view").value<QObject *>();
    if (!view)
        return false;
    return QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, script));
}

bool SceneRenderEngineV2::isPageShown() const {
    if (!_webView || !_webView->isVisible())
        return false;
    const QQuickWindow *window = _webView->window();
    // A window can count as visible while it is minimised or not exposed, so both are checked
    // besides the item's own visibility.
    return window && window->isExposed() && window->visibility() != QWindow::Minimized;
}

void SceneRenderEngineV2::onTick() {
    // A page nobody sees (window hidden or minimised, or the floating
    // window instead) gets no state: it would only be drawn for nothing.
    // The focus's own timer runs on; the next tick after it shows again
    // brings it up to date.
    if (!_isDevMode && (isFloating() || !isPageShown()))
        return;
    // In developer mode the payload is built even when the page is hidden or not loaded, so the
    // state in the developer data stays current. The same visibility test therefore follows again
    // before the push.
    const Json payload = _stateBuilder->buildStatePayload();
    const std::string text = payload.dump();
    if (_isDevMode)
        setDevData(QStringLiteral("state"), QString::fromStdString(text));
    if (isFloating() || !isPageShown())
        return;
    if (!_webView || !_pageLoaded)
        return;
    QObject *view = _webView->property("view").value<QObject *>();
    if (!view || view->property("loading").toBool())
        return;
    QString script = BridgeScript::pushScript(QByteArray::fromStdString(text));
    // The first state of this page: the page says when it has painted it,
    // and the pictures from then on show the focus.
    const bool first = !_pageHasState && !_firstStatePending;
    if (first)
        script.prepend(BridgeScript::paintedScript(_paintedMark));
    // If the call cannot be made, the pending flag stays unset and the next tick tries again as a
    // first push, with the mark.
    if (!runJavaScript(script))
        return;
    Q_EMIT statePushed();
    if (!first)
        return;
    _firstStatePending = true;
    // A page that never says so (one that silenced its console) is shown
    // after a while all the same.
    QPointer<QQuickItem> content(_webView);
    QTimer::singleShot(kStatePaintedWaitMs, this, [this, content] {
        if (content && content == _webView && _firstStatePending)
            statePainted();
    });
}

// Reached by the console mark or, failing that, by the timer from onTick(). Setting _pageHasState
// lets the next frameChanged mark the page as pictured; the timer below covers a page that sends
// no further frame.
void SceneRenderEngineV2::statePainted() {
    _firstStatePending = false;
    _pageHasState = true;
    // A page whose picture does not change with the state shows the last
    // picture it sent; one that does sends a new picture before then.
    QPointer<QQuickItem> content(_webView);
    QTimer::singleShot(kStatePictureWaitMs, this, [this, content] {
        if (!content || content != _webView || !_pageHasState)
            return;
        auto *view = qobject_cast<RemoteThemeView *>(content->property("view").value<QObject *>());
        if (view && view->hasFrame())
            setPagePictured(true);
    });
}

bool SceneRenderEngineV2::allowNavigation(const QUrl &url, bool isMainFrame) const {
    // The host of the current root decides, so the rule follows the new root after a reload.
    return WebHelperProtocol::themeNavigationAllowed(url, _rootUrl.host(), isMainFrame);
}

void SceneRenderEngineV2::webViewLoadingChanged(int status) {
    if (status == loadStarted) {
        // A page loaded again starts without a state; the picture shown
        // stays until it has drawn one with it.
        _pageLoaded = false;
        _pageHasState = false;
        _firstStatePending = false;
        return;
    }
    // A stopped or failed load leaves the flags as loadStarted cleared them, so onTick() pushes
    // nothing to such a page.
    if (status != loadSucceeded)
        return;
    // Has to precede onTick(), which sends nothing to a page that is not marked as loaded.
    _pageLoaded = true;
    if (_isDevMode)
        runJavaScript(BridgeScript::devToolsScript());
    onTick();
    // Runs a second after each successful load, reloads included.
    Clock::singleShot(1000, this, [this] { checkRuntimeVersion(); });
    Q_EMIT pageLoaded();
    Q_EMIT screenReady();
}

void SceneRenderEngineV2::webViewConsoleMessage(const QString &message) {
    // The mark contains a random id made for this engine, so an ordinary console line will not
    // match it. It is consumed only while awaited and then kept out of the developer log.
    if (_firstStatePending && message == _paintedMark) {
        statePainted();
        return;
    }
    if (_isDevMode)
        appendDevLog(QStringLiteral("[Console] ") + message);
}

void SceneRenderEngineV2::checkRuntimeVersion() {
    // The runtime is the web engine this build ships with: warn only when
    // the one running is older than that, not against a fixed number.
    WebRuntime *web = WebRuntime::instance();
    if (!web)
        return;
    const auto running = ActionHandler::chromiumVersionOf(web->themeUserAgent());
    if (!running)
        return;
    // Compares major versions only: 118 against a shipped 120 warns, while 120.0 against 120.5
    // does not.
    if (majorVersion(*running) >= majorVersion(web->chromiumVersion()))
        return;
    Q_EMIT runtimeVersionWarning(*running);
    DialogHelper::showAlertDialog(
        {AlertDialogAction{i18n(QStringLiteral("好的")), [] { AlertDialogAction::back(); }, std::nullopt, true}},
        i18n(QStringLiteral("当前系统浏览器内核版本过低，可能影响部分功能（如专注主题集市内专注主题、同步功能）无法正常使用。可尝试更新系统浏览器内核版本，或使用更新设备")),
        i18n(QStringLiteral("系统版本提示")));
}
