/*
 * Loads a layout theme from its folder, builds its JSON item lists into a tree of nodes on one QML
 * screen, and keeps the variables those nodes read current. Loading is a coroutine queued by the
 * constructor: files and fonts are read on worker threads, and the first render follows. A render
 * makes its items in turns, a later turn after a presented frame; `_pending` holds the unfinished
 * rest and points into `_layout`, so it must be dropped before `_layout` is replaced. Ticks,
 * battery changes and the motto reply write into `_variables`. A mode change sets `_layoutMode`
 * first and then calls renderLayoutTree, which ignores requests until `_loadEnded`.
 */
#include "scene_render_engine_v1.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>
#include <deque>
#include <cmath>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotimer.h>

#include "app_host.h"
#include "battery_service.h"
#include "page/scene/scene_render_engine/focus_access.h"
#include "page/scene/scene_render_engine/focus_page_interface.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/route/app_theme.h"
#include "global.h"
#include "global_error_hook.h"
#include "layout_builder.h"
#include "layout_components.h"
#include "layout_fonts.h"
#include "layout_limits.h"
#include "page/scene/scene_render_engine/themes_log.h"
#include "layout_node.h"
#include "layout_variable.h"
#include "layout_views.h"
#include "localization/better_localization.h"
#include "page/scene/focus/focus_state.h"
#include "page/setting/api_provider/api_endpoints.h"
#include "plugin_registry.h"
#include "page/scene/scene_render_engine/scene_actions.h"
#include "page/scene/scene_render_engine/theme_item_store.h"
#include "utils/clock.h"
#include "utils/format_helper.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"
#include "window_manager_service.h"
#include "utils/work_pool.h"

using Json = LayoutHost::Json;

// A mode's name is also the key of its entry in layout.json: currentItemList and renderLayoutTree
// look `_layoutMode.name` up there. Changing one of these texts would cut existing themes off from
// that entry. Themes may add modes of their own, which toggleLayout makes from their names.
const FocusLayoutMode FocusLayoutMode::normal{QStringLiteral("normal")};
const FocusLayoutMode FocusLayoutMode::aod{QStringLiteral("aod")};
const FocusLayoutMode FocusLayoutMode::floating{QStringLiteral("floating")};

namespace {

// Compared by isPomodoro with the `actionName` stored in the focus data. It is a data value and
// not a shown text, so it must not be passed through i18n.
const QString kPomodoro = QStringLiteral("番茄计时");
// Files a theme may hold are read whole; larger ones, and JSON that nests
// deeper than any layout needs, are refused.
constexpr qint64 kMaxJsonBytes = 16 * 1024 * 1024;
constexpr int kMaxJsonDepth = 256;
constexpr qint64 kMaxFontBytes = 64 * 1024 * 1024;
// The longest the loading waits for the views to compile; a view still
// compiling then is finished by the render that first makes it.
constexpr int kViewsCompileLimitMs = 3000;

// What loading reads off the UI thread.
struct ThemeFiles {
    // The three values are filled in this order and readThemeFiles stops at the first failure, so
    // an `info` without a `layout` means that layout.json was refused. `setting` is also empty,
    // without an error, when there is no values file to read.
    std::optional<Json> info;
    std::optional<Json> layout;
    std::optional<Json> setting;
    // Empty exactly when each file asked for was read and accepted. loadQvk decides by this text
    // whether the load failed, not by the optionals above.
    QString error;
    // The refusal protects the app from the file (too large, too deep).
    bool hostile = false;
    // The layout passes one of the limits of a layout file.
    bool overLimit = false;
    bool usesRemainTask = false;
};

// Gives the parsed object, or nothing with `error` set. `hostile` is only ever raised here, never
// reset, so the caller has to start it at false. `raw` gets the bytes as soon as they are read,
// also when the checks after that fail.
std::optional<Json> readJsonObject(const QString &path, QString *error, QByteArray *raw = nullptr,
                                   bool *hostile = nullptr, qint64 maxBytes = kMaxJsonBytes) {
    QFile file(path);
    // The size is tested before anything is read into memory; a file of exactly `maxBytes` still
    // passes. A file that does not exist has size 0, so it gets past this test and is reported by
    // the failing open below.
    if (file.size() > maxBytes) {
        *error = QStringLiteral("%1 is too large").arg(path);
        if (hostile)
            *hostile = true;
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (raw)
        *raw = bytes;
    // The depth is measured on the bytes, so a document that nests too deeply is refused before a
    // tree of values is built from it. A depth of 256 passes, 257 does not.
    if (jsonNestingDepth(bytes) > kMaxJsonDepth) {
        *error = QStringLiteral("%1 nests too deeply").arg(path);
        if (hostile)
            *hostile = true;
        return std::nullopt;
    }
    // The last argument turns the parser's exceptions off: malformed text comes back as a
    // discarded value, which the next test treats like a list or a number at the top level.
    Json value = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        *error = QStringLiteral("%1 is not a JSON object").arg(path);
        return std::nullopt;
    }
    return value;
}

// Runs on a worker thread, so it works only on its arguments and hands everything back in the
// result. `folder` has to end with a separator, because the file names are appended to it
// directly.
ThemeFiles readThemeFiles(const QString &folder, const QString &settingFile) {
    ThemeFiles files;
    files.info = readJsonObject(folder + QStringLiteral("info.json"), &files.error, nullptr, &files.hostile);
    if (!files.info)
        return files;
    QByteArray raw;
    const QString layoutPath = folder + QStringLiteral("layout.json");
    files.layout = readJsonObject(layoutPath, &files.error, &raw, &files.hostile, LayoutLimits::maxFileBytes);
    if (!files.layout) {
        // info.json has been accepted by this point, so a raised `hostile` can only come from
        // layout.json being too large or too deep. A layout that is merely missing or not JSON
        // leaves both flags false.
        files.overLimit = files.hostile;
        return files;
    }
    if (const auto over = LayoutLimits::check(*files.layout)) {
        // Nothing of a layout past the limits is kept or built.
        files.layout.reset();
        files.error = QStringLiteral("%1 is past the limits: %2").arg(layoutPath, *over);
        files.hostile = true;
        files.overLimit = true;
        return files;
    }
    files.usesRemainTask = raw.contains("remainTask");
    if (!settingFile.isEmpty()) {
        files.setting = readJsonObject(settingFile, &files.error, nullptr, &files.hostile);
        // A values file that exists but cannot be used fails the whole load, although `info` and
        // `layout` are already filled and are handed back with the error.
        if (!files.setting)
            return files;
    }
    files.error.clear();
    return files;
}

struct FontFile {
    QByteArray bytes;
    QByteArray hash;
    QString error;
};

// Runs on a worker thread, so that neither reading nor hashing a font of up to 64 MiB holds up the
// UI. Failure is told by a filled `error`; `bytes` and `hash` are then empty.
FontFile readFontFile(const QString &path) {
    FontFile font;
    QFile file(path);
    if (file.size() > kMaxFontBytes || !file.open(QIODevice::ReadOnly)) {
        font.error = QStringLiteral("cannot read the font file %1").arg(path);
        return font;
    }
    font.bytes = file.readAll();
    font.hash = QCryptographicHash::hash(font.bytes, QCryptographicHash::Sha1);
    return font;
}

// Nested focus data comes either as an object or as the JSON text of one, and both give the same
// result here. Anything else (null, a list, malformed text) gives an empty object, so callers can
// look keys up without testing first.
Json objectOf(const Json &value) {
    if (value.is_object())
        return value;
    if (value.is_string()) {
        Json parsed = Json::parse(value.get_ref<const std::string &>(), nullptr, false);
        if (parsed.is_object())
            return parsed;
    }
    return Json::object();
}

// Booleans become "true" and "false", so a flag compares the same whether it was stored as a
// boolean or as text. A missing key, a number or null gives an empty text.
QString textOf(const Json &map, const char *key) {
    const auto it = map.find(key);
    if (it == map.end())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    if (it->is_boolean())
        return it->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// A missing key or a value that is not a number counts as 0. A fraction is cut towards zero, so
// 1999.7 gives 1999.
qint64 integerOf(const Json &map, const char *key) {
    const auto it = map.find(key);
    if (it == map.end() || !it->is_number())
        return 0;
    return it->is_number_float() ? qint64(it->get<double>()) : it->get<qint64>();
}

// Themes see four words for five states: plugged in without charging reads as "discharging", and
// an unavailable battery leaves the switch and reads as "unknown".
QString batteryText(BatteryService::State state) {
    switch (state) {
    case BatteryService::State::charging: return QStringLiteral("charging");
    case BatteryService::State::discharging:
    case BatteryService::State::connectedNotCharging: return QStringLiteral("discharging");
    case BatteryService::State::full: return QStringLiteral("full");
    case BatteryService::State::unavailable: break;
    }
    return QStringLiteral("unknown");
}

// Pads to at least two digits: 7 gives "07", 12 stays "12".
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Each character of `text` once, in the order they first come: the fonts a
// text takes its glyphs from are those its characters need, however often
// each comes.
QString distinctCharacters(const QString &text) {
    // Works on code points and not on QChars, so a character that takes two QChars, as many
    // symbols do, is kept whole. "abca" gives "abc".
    QString distinct;
    QSet<char32_t> seen;
    for (const char32_t c : text.toUcs4())
        if (!seen.contains(c)) {
            seen.insert(c);
            distinct += QString::fromUcs4(&c, 1);
        }
    return distinct;
}

// A started coroutine whose failure must not cross the event loop.
template <typename T> void detach(QCoro::Task<T> task, const char *what) {
    // The task is a parameter of the lambda and not a capture: parameters move into the
    // coroutine's frame and live as long as it does, while captures would go with the closure at
    // the end of this statement. `what` is kept as a bare pointer, so callers must pass a string
    // literal.
    [](QCoro::Task<T> t, const char *where) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            GlobalErrorHook::reportException(e, QString::fromLatin1(where));
        }
    }(std::move(task), what);
}

} // namespace

// A render whose later items are still to be made.
struct SceneRenderEngineV1::PendingRender {
    // The frame connection has the engine as its receiver and would outlast this struct. Left in
    // place, the window's frames would keep calling buildTurn and drive the next render a second
    // time. The timer is a member and ends by itself.
    ~PendingRender() { QObject::disconnect(frames); }
    std::unique_ptr<LayoutBuilder> builder;
    // Becomes null when the tree is deleted between two turns; buildTurn then drops the render
    // instead of building into it.
    QPointer<LayoutRootNode> root;
    // The mode's list in the stored layout (a render in progress is dropped
    // before the layout is replaced).
    const Json *items = nullptr;
    // Index of the next top-level item to try. It moves on past an item that fails, too, so no
    // item is tried twice.
    size_t next = 0;
    // Rows, columns and stacks whose children were left for later, in the
    // order they were left (see LayoutBuilder::defer).
    struct List {
        // Becomes null when the item holding this node was removed after a failure; makeItems then
        // skips the list.
        QPointer<LayoutNode> node;
        LayoutValue children;
        // Index of the first child not made yet.
        int next;
        int depth;
    };
    // Worked from the front. A list that is cut off again goes back to the front, while those
    // newly left by `defer` join at the back.
    std::deque<List> lists;
    bool tooLarge = false;
    bool firstTurn = true;
    QElapsedTimer turn;
    // What the render's turns took so far (ms).
    double spentMs = 0;
    QTimer fallback;

    // A null `items` counts as nothing left, so such a render ends after its first turn.
    bool done() const { return (!items || next >= items->size()) && lists.empty(); }
    // The first turn makes kFirstTurnItems items, a later one what it
    // makes in kTurnBudgetMs.
    bool turnOver() const {
        // Counting items makes the first turn the same on fast and slow machines, and lets
        // prepareFonts walk the list with the same budget before it. Later turns are cut by time;
        // the factor turns milliseconds into nanoseconds.
        return firstTurn ? builder->builtItems() >= kFirstTurnItems
                         : turn.nsecsElapsed() >= qint64(kTurnBudgetMs) * 1'000'000;
    }
    // The window whose frames drive the turns, kept beside the connection so that scheduleTurn
    // notices when the screen has moved to another window.
    QPointer<QQuickWindow> window;
    QMetaObject::Connection frames;
};

// ---- construction ---------------------------------------------------------------------------

void SceneRenderEngineV1::registerEngine() {
    SceneRenderEngine::registerEngine(1, [](const SceneRenderEngine::Arguments &a) -> SceneRenderEngine * {
        return new SceneRenderEngineV1(a.focusPageState, a.focusAccess, a.themeId, a.develop);
    });
}

namespace {
// Version-1 themes are drawn by this engine.
const bool registered = [] {
    // Runs while the program's statics are initialised, so nobody has to call registerEngine. It
    // may therefore run before the statics of other source files exist, and the registration must
    // not count on them.
    SceneRenderEngineV1::registerEngine();
    return true;
}();
} // namespace

SceneRenderEngineV1::SceneRenderEngineV1(FocusPageInterface *focusPageState, FocusAccess *focusController,
                                         std::optional<QString> themeId, std::optional<QString> develop,
                                         QObject *parent)
    : SceneRenderEngine(focusPageState, focusController, themeId, develop, parent),
      _lastInteractionTime(Clock::instance()->now()), _references(*this) {
    Q_UNUSED(registered);
    // The page's own QML engine is preferred, so that the views are made in the engine that shows
    // the page. The application's engine is taken when there is no page item, or when that item
    // belongs to no engine.
    QQmlEngine *qml = focusPageState && focusPageState->pageItem() ? qmlEngine(focusPageState->pageItem()) : nullptr;
    if (!qml)
        qml = AppHost::engine();
    _views = std::make_unique<LayoutViews>(qml);
    // The views compile on the QML loader thread while the theme's files
    // are read, not at the first render.
    _views->preload();
    // Starts the span in which onTick looks for crossed times of day. Left at 0, the first tick
    // would see a span reaching back to 1970, take midnight as crossed and render once for
    // nothing.
    _lastTickMs = Clock::instance()->nowMs();

    initVariables();
    initActions();
    Clock::singleShot(2000, this, [this] { startAutoAODCheck(); });
    Clock::singleShot(700, this, [this] {
        if (this->focusPageState())
            this->focusPageState()->setContentOpacity(1);
    });
    Clock::singleShot(1000, this, [this] {
        // Polls the level every 15 seconds besides listening to the service's `changed` signal.
        // The timer stops itself at the first timeout that finds no running focus.
        _batteryTimer = new ClockTimer(this);
        connect(_batteryTimer, &ClockTimer::timeout, this, [this] {
            if (!this->focusController() || !this->focusController()->isFocusing()) {
                _batteryTimer->stop();
                return;
            }
            auto *battery = qobject_cast<BatteryService *>(_battery.data());
            const int level = battery ? battery->level() : -1;
            // Without a service, or with a negative level, the theme is shown a full battery, the
            // same 100 that initVariables starts with.
            setVariable("system", "batteryLevel", qint64(level < 0 ? 100 : level));
        });
        _batteryTimer->start(15000);
    });
    initBattery();
    detach(fetchMotto(), "layout theme motto");
    // The theme loads once the constructor has returned, so the page holds
    // its engine before the first render reaches it.
    QMetaObject::invokeMethod(this, [this] { detach(loadQvk(), "layout theme loading"); }, Qt::QueuedConnection);
}

SceneRenderEngineV1::~SceneRenderEngineV1() {
    // The unfinished render goes first: its builder was made for the root deleted below, and its
    // timer and frame connection would otherwise still be able to call buildTurn.
    _pending.reset();
    // The views go first, while the engine they read is still whole.
    delete _screen.data();
    // Parented to the engine and not to the screen, so deleting the screen does not delete it. The
    // floating widget below is a child of a node in such a tree and may be gone by then; its
    // pointer is then null and the delete does nothing.
    delete _root.data();
    delete _floatingWidget.data();
}

// Creates each variable before the theme is loaded, owned by the engine, with a value that can be
// shown before the first tick. Names not added here cannot be set later, because setVariable
// ignores them. Numbers are qint64 here and in the updates: LayoutVariable::set compares the type
// as well, so an int of the same value would wake the views.
void SceneRenderEngineV1::initVariables() {
    const QDateTime now = Clock::instance()->now().toLocalTime();
    auto add = [this](const QString &group, const QString &name, const QVariant &value) {
        _variables[group].insert(name, new LayoutVariable(group, name, value, this));
    };
    const QString timer = QStringLiteral("timer");
    add(timer, QStringLiteral("remainTime"), QStringLiteral("00 : 00"));
    add(timer, QStringLiteral("status"), i18n(QStringLiteral("专注中")));
    add(timer, QStringLiteral("currentPeriodTime"), qint64(1));
    add(timer, QStringLiteral("periodTime"), qint64(1000));
    add(timer, QStringLiteral("time"), localTimeText(now));
    add(timer, QStringLiteral("hour"), twoDigits(now.time().hour()));
    add(timer, QStringLiteral("minute"), twoDigits(now.time().minute()));
    add(timer, QStringLiteral("second"), twoDigits(now.time().second()));
    add(timer, QStringLiteral("mode"), QStringLiteral("work"));
    add(timer, QStringLiteral("keepScreenOn"), QStringLiteral("false"));
    add(timer, QStringLiteral("dnd"), QStringLiteral("false"));
    add(QStringLiteral("system"), QStringLiteral("batteryLevel"), qint64(100));
    add(QStringLiteral("system"), QStringLiteral("batteryStatus"), QStringLiteral("discharging"));
    add(QStringLiteral("motto"), QStringLiteral("motto"), QString());
    // Written in the same form as in updateAodClock, with the hour unpadded (7:05, not 07:05).
    // Another form here would make the first tick signal a change of minute that did not happen.
    _aodClock = QString::number(now.time().hour()) + QLatin1Char(':') + twoDigits(now.time().minute());
}

void SceneRenderEngineV1::initActions() {
    // Wraps a method of SceneActions as an action. The SceneActions object is asked for on each
    // call and not kept, and without one the action does nothing.
    auto tools = [this](void (SceneActions::*method)()) -> Action {
        return [this, method](const LayoutValue &) {
            if (SceneActions *actions = sceneUniversalTools())
                (actions->*method)();
        };
    };
    auto &action = _actions[QStringLiteral("action")];
    action.insert(QStringLiteral("exit"), tools(&SceneActions::exit));
    action.insert(QStringLiteral("togglePause"), tools(&SceneActions::togglePause));
    action.insert(QStringLiteral("toggleKeepScreenOn"), tools(&SceneActions::toggleKeepScreenOn));
    action.insert(QStringLiteral("toggleDND"), tools(&SceneActions::toggleDND));
    action.insert(QStringLiteral("toggleFullscreen"), tools(&SceneActions::toggleFullscreen));
    action.insert(QStringLiteral("rotateScreen"), tools(&SceneActions::rotateScreen));
    action.insert(QStringLiteral("minimizeFocus"), tools(&SceneActions::minimizeFocus));
    action.insert(QStringLiteral("toggleAOD"), [this](const LayoutValue &) { toggleAOD(); });
    action.insert(QStringLiteral("toggleFloating"), [this](const LayoutValue &) { toggleFloating(); });
    // Expects a gesture such as ["action", "toggleLayout", "night"], whose third element names the
    // mode. A missing or non-text name throws, and the error passes through runGesture to its
    // caller.
    action.insert(QStringLiteral("toggleLayout"), [this](const LayoutValue &gesture) {
        const LayoutValue name = gesture.at(2);
        if (!name.isText())
            throw LayoutError("toggleLayout needs the name of a layout as its third element");
        toggleLayout(name.text());
    });
    auto &function = _actions[QStringLiteral("function")];
    function.insert(QStringLiteral("showWhiteNoiseDialog"), tools(&SceneActions::showWhiteNoiseDialog));
    function.insert(QStringLiteral("showEventDialog"), tools(&SceneActions::showEventDialog));
    function.insert(QStringLiteral("showInstantRecordDialog"), tools(&SceneActions::showInstantRecordDialog));
    function.insert(QStringLiteral("showLeftScreen"), [this](const LayoutValue &) {
        // The overlay's position is measured from the page: on a page 400 wide, -400 brings in the
        // left screen and 400 the right one.
        if (FocusPageInterface *page = focusPageState())
            page->overlayScreenScrollTo(page->pageItem() ? -page->pageItem()->width() : 0, true);
    });
    function.insert(QStringLiteral("showRightScreen"), [this](const LayoutValue &) {
        if (FocusPageInterface *page = focusPageState())
            page->overlayScreenScrollTo(page->pageItem() ? page->pageItem()->width() : 0, true);
    });
}

// Without a battery service the values from initVariables stay. With one, the values are read once
// here, because the signal only tells of later changes.
void SceneRenderEngineV1::initBattery() {
    auto *battery = PluginRegistry::instance()->find<BatteryService>();
    _battery = battery;
    if (!battery)
        return;
    auto read = [this] {
        auto *b = qobject_cast<BatteryService *>(_battery.data());
        if (!b)
            return;
        setVariable("system", "batteryStatus", batteryText(b->state()));
        const int level = b->level();
        setVariable("system", "batteryLevel", qint64(level < 0 ? 100 : level));
    };
    connect(battery, &BatteryService::changed, this, read);
    read();
}

// Cuts only the battery's signals to this engine. Clearing `_battery` also makes a later poll fall
// back to 100 instead of asking the service.
void SceneRenderEngineV1::dispose() {
    if (_battery)
        disconnect(_battery, nullptr, this, nullptr);
    _battery = nullptr;
}

QCoro::Task<> SceneRenderEngineV1::fetchMotto() {
    if (!_network)
        _network = new QNetworkAccessManager(this);
    QNetworkRequest request(ApiEndpoints::poetryBase().resolved(QUrl(QStringLiteral("siji/xiatian"))));
    // An unanswered request would otherwise keep the coroutine waiting. When the time runs out the
    // reply ends with an error, and `motto` keeps the text it had.
    request.setTransferTimeout(10000);
    QPointer<SceneRenderEngineV1> self(this);
    QNetworkReply *reply = _network->get(request);
    co_await reply;
    reply->deleteLater();
    if (!self)
        co_return;
    if (reply->error() != QNetworkReply::NoError) {
        qCInfo(lcThemes).noquote() << "no motto:" << reply->errorString();
        co_return;
    }
    const QByteArray body = reply->readAll();
    // Malformed text gives a discarded value here and does not throw. Such a reply, like one that
    // is no object or holds no `content` text, ends in the log line below and leaves the variable
    // as it was.
    const Json answer = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    const auto content = answer.is_object() ? answer.find("content") : answer.end();
    if (answer.is_object() && content != answer.end() && content->is_string())
        setVariable("motto", "motto", QString::fromStdString(content->get<std::string>()));
    else
        qCInfo(lcThemes) << "the motto reply holds no content text";
}

// An unknown group or name is ignored: `variable` gives null for both, since the lookup of a
// missing group yields an empty table.
void SceneRenderEngineV1::setVariable(const char *group, const char *name, const QVariant &value) {
    if (LayoutVariable *v = variable(QLatin1String(group), QLatin1String(name)))
        v->set(value);
}

LayoutVariable *SceneRenderEngineV1::variable(const QString &group, const QString &name) const {
    return _variables.value(group).value(name);
}

// ---- loading ------------------------------------------------------------------------------------------

QCoro::Task<bool> SceneRenderEngineV1::loadQvk() {
    // The engine can be deleted during the waits below. `self` is therefore tested after them and
    // before a member is used again; only locals are used in between.
    QPointer<SceneRenderEngineV1> self(this);
    QString folder;
    if (themeId()) {
        const QString themeFolder = FocusThemeFolder::themeFolder(*themeId());
        // File names are appended directly further down, so the separator is added here. The
        // folder of a theme under development is used just as it was given.
        folder = themeFolder.isEmpty() ? QString() : themeFolder + QLatin1Char('/');
    } else {
        folder = develop().value_or(QString());
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        // A failed load counts as ended too. A later request to render is then let through and
        // stops at the empty layout with a warning only, because `_layoutRead` is still false.
        _loadEnded = true;
        UiBridge::instance()->toast(i18n(QStringLiteral("文件不存在")), 2000);
        FocusAccess *focus = focusController();
        Clock::singleShot(2000, this, [focus] {
            if (focus)
                focus->finish();
            FocusState::instance()->setIsFocusing(false);
            UiBridge::instance()->pop();
        });
        Q_EMIT loaded(false);
        co_return false;
    }

    // The values file: the focus mode's own when its data names this theme,
    // else the shared one.
    const Json data = focusData();
    const Json box = objectOf(data.value("boxData", Json()));
    const QString uuid = textOf(box, "uuid");
    const QString separator = QDir::separator();
    QString settingFile;
    // The uuid is joined to the folder name without a separator: uuid `a1` gives
    // `settinga1/setting.json`.
    const QString modeFile = folder + QStringLiteral("setting") + uuid + separator + QStringLiteral("setting.json");
    const QString sharedFile = folder + QStringLiteral("setting") + separator + QStringLiteral("setting.json");
    bool useModeFile = false;
    if (!box.empty() && QFileInfo::exists(modeFile)) {
        const Json boxData = objectOf(box.value("data", Json()));
        const auto theme = boxData.find("focusTheme");
        // With a theme id, the mode's own file counts only when its data names that very theme;
        // values saved for another theme would not fit this layout. A theme under development has
        // no id to compare, so there the file counts only when the data names no theme.
        if (themeId())
            useModeFile = theme != boxData.end() && theme->is_string() &&
                          QString::fromStdString(theme->get<std::string>()) == *themeId();
        else
            useModeFile = theme == boxData.end();
    }
    if (useModeFile)
        settingFile = modeFile;
    else if (QFileInfo::exists(sharedFile))
        settingFile = sharedFile;

    QFuture<ThemeFiles> reading = WorkPool::run(readThemeFiles, folder, settingFile);
    // While the files are read: the views finish compiling on the QML
    // loader thread (the UI loop stays free for the steps the loader hands
    // it), so that the first render only makes them, then the screen (it
    // does not depend on the files) and the shared fonts every layout theme
    // draws with.
    if (_views->loading()) {
        // One timer serves both ends of the wait. It fires after the limit or, when the views are
        // ready sooner, is restarted with 0. The coroutine thus resumes from the event loop and
        // not inside the signal of the component that finished.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(kViewsCompileLimitMs);
        // The timer goes at the end of this block, but after a timeout the callback still waits in
        // `_views` and is called later. The QPointer is null by then and the call does nothing.
        _views->whenReady([woken = QPointer<QTimer>(&wake)] {
            if (woken)
                woken->start(0);
        });
        co_await wake;
        if (!self)
            co_return false;
    }
    ensureScreen();
    if (AppTheme *theme = AppTheme::instance()) {
        LayoutFonts::keep(theme->fontFamily());
        LayoutFonts::keep(theme->iconFontFamily());
    }
    ThemeFiles files = co_await reading;
    if (!self)
        co_return false;
    if (files.info)
        _info = std::move(*files.info);
    if (files.layout) {
        _layout = std::move(*files.layout);
        _layoutFilePath = folder + QStringLiteral("layout.json");
        // Set whenever the layout file itself was read, also when the values file then failed.
        // renderLayoutTree ends the focus over an empty layout only when this is set.
        _layoutRead = true;
    }
    if (!files.error.isEmpty()) {
        _loadEnded = true;
        qCWarning(lcThemes).noquote() << "the layout theme cannot be loaded:" << files.error;
        if (files.overLimit)
            UiBridge::instance()->toast(i18n(QStringLiteral("主题布局超出限制，无法显示")), 3000);
        // A file refused for its size, its depth or the layout limits is reported as an error. One
        // that is missing, unreadable or not a JSON object is only logged.
        if (files.hostile)
            reportError(QStringLiteral("loading"), files.error);
        Q_EMIT loaded(false);
        co_return false;
    }
    _themeSetting = files.setting ? std::move(*files.setting) : Json::object();
    // With both settings "true" the light mode wins, being tested last. With neither,
    // `_forceDarkMode` keeps the value it had.
    if (textOf(_themeSetting, "alwaysDarkMode") == QLatin1String("true"))
        _forceDarkMode = true;
    if (textOf(_themeSetting, "alwaysLightMode") == QLatin1String("true"))
        _forceDarkMode = false;
    _themePath = folder;
    // Has to be set before loadInfo runs: isInsideTheme compares with it and refuses every path
    // while it is empty.
    _canonicalThemePath = QFileInfo(folder).canonicalFilePath();
    try {
        // Defaults that cannot be used do not stop the load. An empty map takes their place, and
        // items then show only what they state themselves.
        const auto defaults = _info.find("default");
        _defaults = defaults != _info.end() && defaults->is_object() ? LayoutValue::fromJson(*defaults)
                                                                      : LayoutValue(LayoutValue::Map{});
    } catch (const std::exception &e) {
        qCWarning(lcThemes) << "the theme's defaults cannot be used:" << e.what();
        _defaults = LayoutValue(LayoutValue::Map{});
    }

    // The count of todos left is read while the theme's fonts load.
    std::optional<QCoro::Task<>> counting;
    if (files.usesRemainTask) {
        _watchingTodos = true;
        // The signal is connected before the first count starts, so a commit landing in between
        // causes another count and is not missed.
        if (ThemeItemStore *store = ThemeItemStore::instance()) {
            store->watch();
            // Only commits that wrote todos (or of kinds not known) change the count.
            connect(store, &ThemeItemStore::changed, this, [this](const QStringList &kinds) {
                if (kinds.isEmpty() || kinds.contains(QStringLiteral("todo")))
                    detach(refreshTodoCount(), "todo count");
            });
        }
        counting.emplace(refreshTodoCount());
    }

    const bool fonts = co_await loadInfo();
    // Waited for before the first render, so that items which ask for remainingTodoCount find the
    // number. It holds no member of this engine, so it can be finished before `self` is tested.
    if (counting)
        co_await std::move(*counting);
    if (!self)
        co_return false;
    _loadEnded = true;
    if (!fonts) {
        Q_EMIT loaded(false);
        co_return false;
    }
    _loaded = true;
    {
        QElapsedTimer fontsTook;
        fontsTook.start();
        // Must follow loadInfo, which registers the families it resolves, and precede the render
        // that shows them. Its time is kept in `_firstFontsMs`, apart from the render's own
        // `_lastRenderMs`.
        prepareFonts();
        _firstFontsMs = fontsTook.nsecsElapsed() / 1e6;
    }
    // The first turn has run when `loaded(true)` goes out, while later turns may still be pending.
    // A render that stops with a warning does not turn the load into a failure.
    renderLayoutTree();
    Q_EMIT loaded(true);
    co_return true;
}

// Registers the fonts of info.json one after another; a theme without a `font` list succeeds at
// once. The first bad entry ends it with false, which fails the whole load, while the fonts
// registered before it stay registered.
QCoro::Task<bool> SceneRenderEngineV1::loadInfo() {
    QPointer<SceneRenderEngineV1> self(this);
    const auto fonts = _info.find("font");
    if (fonts == _info.end() || !fonts->is_array())
        co_return true;
    const QString id = themeIdForFonts();
    // A copy, so that the list being walked does not depend on `_info` staying in place across the
    // waits in the loop.
    const Json entries = *fonts;
    for (const Json &entry : entries) {
        const QString name = entry.is_object() ? textOf(entry, "name") : QString();
        const QString path = entry.is_object() ? textOf(entry, "path") : QString();
        // textOf would also turn a boolean name into text, hence the extra is_string test.
        // entry["name"] is reached only for an object that has the key, since `name` is empty
        // otherwise.
        if (name.isEmpty() || !entry.contains("name") || !entry["name"].is_string()) {
            qCWarning(lcThemes) << "a font entry of the theme has no name";
            co_return false;
        }
        const QString file = _themePath + path;
        // The path comes from the theme itself, so one like `../x.ttf`, or a link that leads out
        // of the folder, is refused. A file that does not exist fails here as well, having no
        // canonical path.
        if (path.isEmpty() || !isInsideTheme(file)) {
            qCWarning(lcThemes).noquote() << "the theme font" << path << "is not a file inside the theme folder";
            co_return false;
        }
        FontFile font = co_await WorkPool::run(readFontFile, file);
        if (!self)
            co_return false;
        if (!font.error.isEmpty()) {
            qCWarning(lcThemes).noquote() << font.error;
            co_return false;
        }
        // The key is made of the theme's id and the font's name. themeFontFamily builds the same
        // key, so both have to take the id from themeIdForFonts.
        LayoutFonts::registerFont(LayoutFonts::keyOf(id, name), font.bytes, font.hash);
    }
    co_return true;
}

QCoro::Task<> SceneRenderEngineV1::refreshTodoCount() {
    QPointer<SceneRenderEngineV1> self(this);
    ThemeItemStore *store = ThemeItemStore::instance();
    if (!store)
        co_return;
    const QStringList types{QStringLiteral("todo")};
    const QList<ThemeItemStore::Item> todos = co_await store->getByTypes(types);
    if (!self)
        co_return;
    int count = 0;
    bool failed = false;
    for (const ThemeItemStore::Item &todo : todos) {
        const Json data = Json::parse(todo.value("data", std::string()), nullptr, false);
        if (!data.is_object()) {
            failed = true;
            continue;
        }
        const auto status = data.find("status");
        if (status == data.end() || !status->is_string() || status->get<std::string>() != "done")
            ++count;
    }
    _todoCount = count;
    _todoCountFailed = failed;
}

// ---- the host ----------------------------------------------------------------------------------------

QString SceneRenderEngineV1::themeIdForFonts() const { return textOf(_info, "id"); }

QString SceneRenderEngineV1::themeFontFamily(const QString &name) const {
    return LayoutFonts::familyOf(LayoutFonts::keyOf(themeIdForFonts(), name));
}

bool SceneRenderEngineV1::isInsideTheme(const QString &path) const {
    // Before loading has set the folder, everything is refused rather than compared with an empty
    // prefix.
    if (_canonicalThemePath.isEmpty())
        return false;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // Both sides are canonical, so links and `..` are resolved before they are compared. The added
    // slash keeps a neighbour out: `/themes/ab/f.ttf` is not inside `/themes/a`.
    return !canonical.isEmpty() && canonical.startsWith(_canonicalThemePath + QLatin1Char('/'));
}

QString SceneRenderEngineV1::setting(const QString &key) const { return Global::settingsStore()->get(key); }

Json SceneRenderEngineV1::focusData() const {
    // Without a focus an empty object is given, so callers can look keys up with defaults and need
    // no test of their own.
    FocusAccess *focus = focusController();
    return focus ? focus->focusData() : Json::object();
}

QSizeF SceneRenderEngineV1::screenSize() const {
    QQuickItem *page = focusPageState() ? focusPageState()->pageItem() : nullptr;
    // The window's size comes before the item's, because the item may not be sized yet when a
    // render asks. With no page the result is an invalid size of -1 by -1, which the portrait test
    // (width <= height) takes as portrait.
    if (page && page->window())
        return page->window()->size();
    if (page)
        return page->size();
    return {};
}

double SceneRenderEngineV1::devicePixelRatio() const {
    QQuickItem *page = focusPageState() ? focusPageState()->pageItem() : nullptr;
    return page && page->window() ? page->window()->effectiveDevicePixelRatio() : 1.0;
}

int SceneRenderEngineV1::remainingTodoCount() const {
    if (_todoCountFailed)
        throw LayoutError("a todo's data is not an object");
    return _todoCount;
}

QColor SceneRenderEngineV1::focusColour() const {
    return focusController() ? focusController()->color() : QColor(Qt::transparent);
}

void SceneRenderEngineV1::showInstantRecordDialog() {
    if (SceneActions *actions = sceneUniversalTools())
        actions->showInstantRecordDialog();
}

void SceneRenderEngineV1::reportError(const QString &where, const QString &error) {
    Q_EMIT errorReported(where, error);
    GlobalErrorHook::reportException(LayoutError(error.toStdString()), QStringLiteral("layout theme ") + where);
}

QString SceneRenderEngineV1::text(const QString &chineseText) const { return i18n(chineseText); }

std::optional<LayoutValue> SceneRenderEngineV1::getFormattedVar(const LayoutValue &value) const {
    return _references.getFormattedVar(value);
}

QList<LayoutVariable *> SceneRenderEngineV1::processDynamicVar(LayoutValue &node) const {
    return _references.processDynamicVar(node);
}

LayoutNode *SceneRenderEngineV1::getItemWidget(const LayoutValue &item) {
    // `_builder` is set only while makeItems runs, so items asked for during a turn count towards
    // that render's total and can be deferred with the rest.
    if (_builder)
        return _builder->getItemWidget(item);
    // Outside a render (a showcase building its other branch): a builder of
    // its own, under the current screen.
    LayoutBuilder builder(*this, _references, _root);
    return builder.getItemWidget(item);
}

QList<LayoutNode *> SceneRenderEngineV1::itemWidgets() const {
    return _root ? _root->layoutChildren() : QList<LayoutNode *>();
}

// ---- gestures and actions ---------------------------------------------------------------------------

bool SceneRenderEngineV1::hasAction(const QString &group, const QString &name) const {
    return _actions.value(group).contains(name);
}

void SceneRenderEngineV1::runGesture(const LayoutValue &gesture) {
    // A gesture looks like ["action", "togglePause"], with further elements for the action itself.
    // A value that is no list, an unknown group or a missing name throws LayoutError, and then
    // neither the action nor the tick below runs.
    if (!gesture.isList() || gesture.size() == 0)
        throw LayoutError("a gesture must be a list [group, name, ...]");
    const LayoutValue group = gesture.at(0);
    const auto actions = _actions.constFind(group.isText() ? group.text() : QString());
    if (actions == _actions.constEnd())
        throw LayoutError(QStringLiteral("no action group %1").arg(group.displayText()).toStdString());
    if (gesture.size() < 2)
        throw LayoutError("a gesture must name its action");
    const LayoutValue name = gesture.at(1);
    const auto action = actions->constFind(name.isText() ? name.text() : QString());
    // Unlike an unknown group, an unknown name in a known group is passed over without an error,
    // and the focus is still ticked.
    if (action != actions->constEnd())
        (*action)(gesture);
    if (FocusAccess *focus = focusController())
        focus->tick();
}

// ---- modes ------------------------------------------------------------------------------------------------

void SceneRenderEngineV1::setLayoutMode(const FocusLayoutMode &mode) {
    // Changes the mode only. Callers follow with renderLayoutTree, which reads `_layoutMode`, so
    // the mode has to be set before it.
    if (_layoutMode == mode)
        return;
    _layoutMode = mode;
    Q_EMIT layoutModeChanged();
    // The insets depend on the mode as well as on the offset, being 0 outside standby, so they can
    // change here although the offset did not.
    Q_EMIT aodOffsetChanged();
}

void SceneRenderEngineV1::setAodOffset(const QPointF &offset) {
    if (_aodOffset == offset)
        return;
    _aodOffset = offset;
    Q_EMIT aodOffsetChanged();
}

// The offset is split into insets that are never negative, which push the content from one side.
// With an x of 12 the left inset is 12 and the right 0; with -12 it is the other way round. Top
// and bottom do the same with y.
double SceneRenderEngineV1::insetLeft() const {
    return _layoutMode == FocusLayoutMode::aod ? std::max(0.0, _aodOffset.x()) : 0;
}
double SceneRenderEngineV1::insetTop() const {
    return _layoutMode == FocusLayoutMode::aod ? std::max(0.0, _aodOffset.y()) : 0;
}
double SceneRenderEngineV1::insetRight() const {
    return _layoutMode == FocusLayoutMode::aod ? std::max(0.0, -_aodOffset.x()) : 0;
}
double SceneRenderEngineV1::insetBottom() const {
    return _layoutMode == FocusLayoutMode::aod ? std::max(0.0, -_aodOffset.y()) : 0;
}

void SceneRenderEngineV1::toggleAOD() {
    // Only the normal mode leads into standby. From any other mode, the floating window or a
    // theme's own mode included, this goes back to normal.
    const FocusLayoutMode next = _layoutMode == FocusLayoutMode::normal ? FocusLayoutMode::aod : FocusLayoutMode::normal;
    FocusAccess *focus = focusController();
    const bool on = next != FocusLayoutMode::normal;
    if (focus && !focus->focusData().empty())
        focus->setFocusValue(QStringLiteral("keepScreenOn"), on ? QStringLiteral("true") : QStringLiteral("false"));
    // The render below applies the new mode's systemUI afterwards and may switch this on again
    // when that mode asks for it.
    if (focus)
        focus->setKeepScreenOn(on);
    // The offset is taken back so that the next standby starts centred, until onTick picks a new
    // one.
    if (!on)
        setAodOffset(QPointF(0, 0));
    setLayoutMode(next);
    renderLayoutTree();
}

void SceneRenderEngineV1::toggleFloating() {
    // Like toggleAOD, any mode other than normal leads back to normal, so the window gets its
    // large size again from those modes too.
    const FocusLayoutMode next =
        _layoutMode == FocusLayoutMode::normal ? FocusLayoutMode::floating : FocusLayoutMode::normal;
    if (auto *window = PluginRegistry::instance()->find<WindowManagerService>()) {
        if (next == FocusLayoutMode::floating) {
            window->setAlwaysOnTop(true);
            window->setSize(QSizeF(192, 144), true);
            window->setHasShadow(false);
            window->setTitleBarStyle(WindowManagerService::TitleBarStyle::hidden, false);
        } else {
            window->setAlwaysOnTop(false);
            // The size the window had before is not remembered: leaving the floating window gives
            // 440 by 600, centred.
            window->setSize(QSizeF(440, 600), false);
            window->center();
            window->setHasShadow(true);
        }
    }
    // Time spent in the floating window would otherwise count as idle, and the next check of
    // `_aodTimer` could go straight on to standby.
    if (next == FocusLayoutMode::normal)
        _lastInteractionTime = Clock::instance()->now();
    // The page hides its caption buttons over the small window.
    if (FocusAccess *focus = focusController())
        focus->setFocusValue(QStringLiteral("floatingWindow"),
                             next == FocusLayoutMode::floating ? QStringLiteral("true") : QStringLiteral("false"));
    setLayoutMode(next);
    renderLayoutTree();
}

void SceneRenderEngineV1::toggleLayout(const QString &name) {
    // Naming the current mode leaves it: "night" from normal shows night, and "night" again
    // returns to normal. For a name without an entry in the layout the mode is set all the same,
    // but renderLayoutTree stops with a warning and the old screen stays.
    setLayoutMode(name == _layoutMode.name ? FocusLayoutMode::normal : FocusLayoutMode{name});
    renderLayoutTree();
}

void SceneRenderEngineV1::startAutoAODCheck() {
    if (!_layout.contains("aod") || setting(QStringLiteral("autoAODMode")) != QLatin1String("true"))
        return;
    _aodTimer = new ClockTimer(this);
    connect(_aodTimer, &ClockTimer::timeout, this, [this] {
        // Looked at every 10 seconds, so standby starts between 60 and 70 seconds after the last
        // interaction. pointerDown and leaving the floating window move that time forward. The
        // floating window is never replaced by standby, and the timer stops itself once no focus
        // is running.
        const qint64 idle = _lastInteractionTime.msecsTo(Clock::instance()->now());
        if (idle > 60000 && _layoutMode != FocusLayoutMode::aod && _layoutMode != FocusLayoutMode::floating) {
            setLayoutMode(FocusLayoutMode::aod);
            renderLayoutTree();
        }
        if (!focusController() || !focusController()->isFocusing())
            _aodTimer->stop();
    });
    _aodTimer->start(10000);
}

// ---- the screen's own controls ---------------------------------------------------------------------------

void SceneRenderEngineV1::pointerDown() { _lastInteractionTime = Clock::instance()->now(); }

void SceneRenderEngineV1::screenLongPressed() {
    // Long press and double tap only lead out of standby. In the other modes they do nothing here,
    // so a theme's own gestures are not disturbed.
    if (_layoutMode == FocusLayoutMode::aod)
        toggleAOD();
}

void SceneRenderEngineV1::screenDoubleTapped() {
    if (_layoutMode == FocusLayoutMode::aod)
        toggleAOD();
}

void SceneRenderEngineV1::startNextPeriod() {
    if (FocusAccess *focus = focusController())
        focus->startNextPeriod();
}

void SceneRenderEngineV1::skipRest() {
    if (FocusAccess *focus = focusController())
        focus->skipRest();
}

void SceneRenderEngineV1::recordNote() { showInstantRecordDialog(); }

void SceneRenderEngineV1::closeDevelop() {
    UiBridge::instance()->pop();
    if (FocusAccess *focus = focusController())
        focus->finish();
}

void SceneRenderEngineV1::reloadDevelop() {
    if (_layoutFilePath.isEmpty())
        return;
    QPointer<SceneRenderEngineV1> self(this);
    // Engine and path are passed as parameters and not captured, so they live in the coroutine's
    // frame after the lambda is gone. The engine is tested again after the wait.
    detach([](QPointer<SceneRenderEngineV1> engine, QString path) -> QCoro::Task<> {
        // The worker writes into this through a reference. It stays valid because it lies in the
        // coroutine's frame, which is suspended and not destroyed while the read runs.
        QString error;
        // Named, not a temporary of the co_await expression: GCC 12 destroys
        // such a closure twice, and with it the captured path.
        auto read = [path, &error] { return readJsonObject(path, &error); };
        std::optional<Json> layout = co_await WorkPool::run(read);
        if (!engine)
            co_return;
        // The exception ends in `detach`, which reports it. `_layout` has not been touched yet, so
        // the screen shown stays as it is when the edited file has a mistake.
        if (!layout)
            throw LayoutError(error.toStdString());
        engine->dropPendingRender();
        engine->_layout = std::move(*layout);
        engine->renderLayoutTree();
    }(self, _layoutFilePath),
           "layout theme reload");
}

// ---- rendering -----------------------------------------------------------------------------------------------

const Json *SceneRenderEngineV1::currentItemList() const {
    // Gives a pointer into `_layout`, good only until the layout is replaced, or null when the
    // mode has no usable list. It chooses the list as renderLayoutTree does, and the two have to
    // agree for the right fonts to be prepared.
    const auto entry = _layout.find(_layoutMode.name.toStdString());
    if (entry == _layout.end() || !entry->is_object())
        return nullptr;
    const QSizeF screenArea = screenSize();
    // A square counts as portrait. An area of 800 by 600 takes "<landscape>layout" when the entry
    // has that key and falls back to "layout" when it does not.
    const bool portrait = screenArea.width() <= screenArea.height();
    const char *listKey = portrait || !entry->contains("<landscape>layout") ? "layout" : "<landscape>layout";
    const auto list = entry->find(listKey);
    return list != entry->end() && list->is_array() ? &*list : nullptr;
}

void SceneRenderEngineV1::prepareFonts() {
    // The fonts (family and size) the texts and icons of the first screen
    // are shown in, each with the texts shown in it: registering the
    // theme's fonts emptied the font cache, and a font loaded for the first
    // time costs far more than the view that shows it.
    const Json *list = _layoutMode == FocusLayoutMode::floating ? nullptr : currentItemList();
    if (!list)
        return;
    AppTheme *theme = AppTheme::instance();
    if (!theme)
        return;
    // All texts shown in the same font are joined under it, so each font is prepared once however
    // many items use it.
    QHash<QFont, QString> fonts;
    // The first turn's items: those of later turns load their fonts as
    // their views are made, a turn at a time.
    int budget = kFirstTurnItems;
    // Lays the item over the theme's defaults for its type and puts the variables' present values
    // in. The variables returned by processDynamicVar are not kept, since nothing here has to
    // follow them.
    auto resolved = [this](const Json &item, const char *type) {
        LayoutValue merged = LayoutBuilder::mergeDefaults(_defaults.value(QString::fromLatin1(type)), LayoutValue::fromJson(item));
        _references.processDynamicVar(merged);
        return merged;
    };
    std::function<void(const Json &, int)> walk = [&](const Json &item, int depth) {
        // Each object visited uses up one of the budget, containers included; values that are not
        // objects cost nothing. Once it is spent, the remaining calls return at once.
        if (!item.is_object() || depth > LayoutBuilder::kMaxNesting || --budget < 0)
            return;
        const auto typeIt = item.find("type");
        const std::string type = typeIt != item.end() && typeIt->is_string() ? typeIt->get<std::string>() : std::string();
        try {
            if (type == "text") {
                const LayoutValue merged = resolved(item, "text");
                const QString text = merged.value(u"text").current().displayText();
                // The font is worked out by the text node's own functions. A font worked out in
                // another way could differ in family or size, and the one prepared would not be
                // the one shown.
                fonts[LayoutTextNode::shownFontFor(LayoutTextNode::fontOf(this, merged, nullptr), text)] += text;
                return;
            }
            if (type == "icon") {
                const LayoutValue merged = resolved(item, "icon");
                const LayoutValue *size = merged.find(u"size");
                const LayoutValue pixels = size ? size->current() : LayoutValue(24.0);
                if (!pixels.isNumber())
                    return;
                QFont font(theme->iconFontFamily());
                // Clamped to 0 to 2000 and then cut to a whole number, so 24.9 is prepared as 24
                // pixels. Without a size in the item or the defaults, 24 is taken above.
                font.setPixelSize(int(std::clamp(pixels.number(), 0.0, 2000.0)));
                const LayoutValue icon = merged.value(u"icon").current();
                const char32_t point = icon.isIcon() ? char32_t(icon.icon().codePoint) : 0;
                // An icon that does not resolve adds no character, but its font is still entered
                // and prepared.
                fonts[font] += point ? QString::fromUcs4(&point, 1) : QString();
                return;
            }
            if (type == "showcase") {
                // Only the branch shown at first.
                Json own = item;
                // The branches are taken out before the variables are resolved, as only the
                // statement is needed here. The branch chosen is resolved by its own walk.
                own.erase("then");
                own.erase("else");
                const LayoutValue statement = resolved(own, "showcase").value(u"statement");
                if (!statement.isList() || statement.size() < 3 || !statement.at(1).isText())
                    return;
                const QString op = statement.at(1).text();
                if (op != QLatin1String("==") && op != QLatin1String("!="))
                    return;
                const bool equal = LayoutReferences::layoutEquals(statement.at(0), statement.at(2));
                // Picks "then" when the comparison comes out as the operator asks. With ["a",
                // "!=", "b"], `equal` is false and the operator is not "==", so false == false
                // gives "then"; with "==" the same values give "else".
                const auto branch = item.find(equal == (op == QLatin1String("==")) ? "then" : "else");
                if (branch != item.end())
                    walk(*branch, depth + 1);
                return;
            }
        } catch (const std::exception &) {
            // The render meets the same fault and reports it.
            return;
        }
        // For the other types each place that can hold items is walked, without working out which
        // branch or case will be shown. The budget bounds what is prepared needlessly.
        for (const char *key : {"child", "then", "else"})
            if (const auto child = item.find(key); child != item.end())
                walk(*child, depth + 1);
        if (const auto children = item.find("children"); children != item.end() && children->is_array())
            for (const Json &child : *children)
                walk(child, depth + 1);
        if (const auto cases = item.find("case"); cases != item.end() && cases->is_object())
            for (const Json &child : *cases)
                walk(child, depth + 1);
    };
    for (const Json &item : *list)
        walk(item, 0);
    for (auto it = fonts.cbegin(); it != fonts.cend(); ++it)
        LayoutFonts::prepare(it.key(), distinctCharacters(it.value()));
}

void SceneRenderEngineV1::renderLayout() { renderLayoutTree(); }

bool SceneRenderEngineV1::ensureScreen() {
    if (_screen)
        return true;
    // The engine is handed over as an initial property, so that bindings of the screen which read
    // it find it while the screen is being made.
    QQuickItem *screen = _views->create(QStringLiteral("LayoutScreen"), nullptr,
                                        {{QStringLiteral("engine"), QVariant::fromValue<QObject *>(this)}});
    if (!screen)
        return false;
    // The view was made without a parent item, so the engine takes ownership here.
    screen->setParent(this);
    _screen = screen;
    // Every press on the screen counts as interaction, also where a view
    // takes the press for itself.
    auto watch = [this] {
        // The screen has no window until the page shows it, and it may move to another, so the
        // filter follows it. Left on the old window, presses there would still reach eventFilter.
        if (_watchedWindow)
            _watchedWindow->removeEventFilter(this);
        _watchedWindow = _screen ? _screen->window() : nullptr;
        if (_watchedWindow)
            _watchedWindow->installEventFilter(this);
    };
    connect(screen, &QQuickItem::windowChanged, this, watch);
    watch();
    // These names must match the objectName of the two items in the LayoutScreen component; the
    // new tree is put into the first and the old one fades out in the second.
    _itemsHost = screen->findChild<QQuickItem *>(QStringLiteral("itemsHost"));
    _fadingHost = screen->findChild<QQuickItem *>(QStringLiteral("fadingHost"));
    if (_itemsHost) {
        // Reads `_root` when it runs, so one pair of connections made with the screen serves each
        // later tree.
        auto follow = [this] {
            if (_root && _itemsHost)
                _root->setSize(_itemsHost->size());
        };
        connect(_itemsHost, &QQuickItem::widthChanged, this, follow);
        connect(_itemsHost, &QQuickItem::heightChanged, this, follow);
    }
    return _itemsHost != nullptr;
}

void SceneRenderEngineV1::renderLayoutTree() {
    // The first render follows loading; a request before it (the page is
    // sized as it is pushed, before the theme's files are read) is covered
    // by it.
    if (!_loadEnded)
        return;
    if (_layout.empty()) {
        // Only a layout file that really holds nothing ends the focus; a
        // theme whose files could not be read leaves the page as it is.
        if (!_layoutRead) {
            qCWarning(lcThemes) << "nothing to render: the theme's layout file was not read";
            return;
        }
        UiBridge::instance()->toast(i18n(QStringLiteral("布局文件未加载")), 2000);
        if (FocusAccess *focus = focusController())
            focus->finish();
        UiBridge::instance()->pop();
        dispose();
        return;
    }
    // What can be wrong with the entry is checked before the old screen or a pending render is
    // touched, so each return from here to the end of these checks leaves what is shown as it is.
    const auto entryIt = _layout.find(_layoutMode.name.toStdString());
    if (entryIt == _layout.end() || !entryIt->is_object()) {
        qCWarning(lcThemes).noquote() << "the layout has no entry for the mode" << _layoutMode.name;
        return;
    }
    const Json &entry = *entryIt;
    const bool floating = _layoutMode == FocusLayoutMode::floating;
    const QSizeF screenArea = screenSize();
    const bool portrait = screenArea.width() <= screenArea.height();
    const char *listKey = portrait || !entry.contains("<landscape>layout") ? "layout" : "<landscape>layout";
    const auto list = entry.find(listKey);
    // The floating mode needs an entry as well but no list of items, because the page makes its
    // content.
    if (!floating && (list == entry.end() || !list->is_array())) {
        qCWarning(lcThemes).noquote() << "the mode" << _layoutMode.name << "has no list of items";
        return;
    }
    LayoutValue systemUI(LayoutValue::Map{});
    if (const auto ui = entry.find("systemUI"); ui != entry.end()) {
        if (!ui->is_object()) {
            qCWarning(lcThemes).noquote() << "the systemUI of the mode" << _layoutMode.name << "is not an object";
            return;
        }
        try {
            systemUI = LayoutValue::fromJson(*ui);
            // The variables found are not followed: systemUI is applied once per render, with the
            // values of this moment.
            processDynamicVar(systemUI);
        } catch (const std::exception &e) {
            qCWarning(lcThemes) << "the systemUI cannot be resolved:" << e.what();
            return;
        }
    }
    QElapsedTimer took;
    took.start();
    if (!ensureScreen()) {
        qCWarning(lcThemes) << "the layout screen cannot be made";
        return;
    }

    // The items of the previous screen not made yet never will be.
    dropPendingRender();
    QPointer<SceneRenderEngineV1> self(this);
    auto *root = new LayoutRootNode(_views.get(), [self](const QString &where, const QString &error) {
        if (self)
            self->reportError(where, error);
    });
    if (floating) {
        FloatingFocusCallbacks callbacks;
        auto call = [self](const char *group, const char *name) {
            return [self, group, name] {
                if (!self)
                    return;
                // Looked up when the control is used, and called directly: these actions ignore
                // their argument, so an empty text stands in for the gesture. The tick that
                // runGesture adds does not happen on this way.
                const auto action = self->_actions.value(QLatin1String(group)).value(QLatin1String(name));
                if (action)
                    action(LayoutValue(QString()));
            };
        };
        callbacks.record = call("function", "showInstantRecordDialog");
        callbacks.togglePause = call("action", "togglePause");
        callbacks.exit = call("action", "exit");
        callbacks.toggleFloating = call("action", "toggleFloating");
        callbacks.applyWindowConfig = [] {};
        delete _floatingWidget.data();
        auto *holder = new LayoutBoxNode(_views.get());
        holder->setKindName(QStringLiteral("floating"));
        if (FocusPageInterface *page = focusPageState())
            _floatingWidget = page->createFloatingFocusWidget(focusColour(), callbacks);
        if (_floatingWidget) {
            // The holder takes ownership, so the widget goes with the tree it is shown in.
            _floatingWidget->setParent(holder);
            _floatingWidget->setParentItem(holder);
            holder->addFiller(_floatingWidget);
        }
        root->addLayoutChild(holder);
    } else {
        _pending = std::make_unique<PendingRender>();
        _pending->builder = std::make_unique<LayoutBuilder>(*this, _references, root);
        _pending->root = root;
        _pending->items = &*list;
        PendingRender *pending = _pending.get();
        // The bare pointer is good for as long as the callbacks can run, because the builder that
        // holds them belongs to the same PendingRender.
        _pending->builder->yield = [pending] { return pending->turnOver(); };
        _pending->builder->defer = [pending](LayoutNode *node, const LayoutValue &children, int next, int depth) {
            pending->lists.push_back({node, children, next, depth});
        };
        _pending->fallback.setSingleShot(true);
        // Drives the turns when no frames are presented, for instance while the window is hidden.
        // Each turn stops it and scheduleTurn starts it again.
        _pending->fallback.setInterval(32);
        connect(&_pending->fallback, &QTimer::timeout, this, [this] { buildTurn(); });
        makeItems(true);
    }

    // Has to come before endTurn, which clears `_isFirstRender`: a landscape request resizes the
    // window only while that is set.
    applySystemUI(systemUI);

    // The old screen fades out over the new one and then goes.
    if (LayoutRootNode *old = _root) {
        old->freeze();
        old->setEnabled(false);
        if (_fadingHost) {
            old->setParentItem(_fadingHost);
            QMetaObject::invokeMethod(_screen, "fadeOut");
        } else {
            old->setVisible(false);
        }
        Clock::singleShot(350, old, [old] { old->deleteLater(); });
    }
    // The page sizes the screen; the items are laid out in that size.
    if (FocusPageInterface *page = focusPageState())
        page->setSceneWidget(_screen);
    _root = root;
    root->setParent(this);
    root->setParentItem(_itemsHost);
    root->setSize(_itemsHost->size());
    root->flush();
    if (FocusPageInterface *page = focusPageState()) {
        // Passes through false so that the page gets a change to true on each render, and not only
        // on the first.
        page->setIsSceneReady(false);
        page->setIsSceneReady(true);
    }
    updateChips(focusData());
    endTurn(took.nsecsElapsed() / 1e6);
}

bool SceneRenderEngineV1::isBuilding() const { return _pending != nullptr; }

// Makes items until the turn is over, filling unfinished lists before it starts new top-level
// items. It only adds nodes to the root; layout, timing and the choice of another turn are left to
// the callers.
void SceneRenderEngineV1::makeItems(bool firstTurn) {
    PendingRender *p = _pending.get();
    if (!p || !p->root || !p->items)
        return;
    p->firstTurn = firstTurn;
    p->turn.start();
    _builder = p->builder.get();
    auto failed = [this, p](const std::exception &e) {
        // A failing item is left out; the others still show.
        qCDebug(lcThemes) << "an item is left out:" << e.what();
        // Once the total is past the limit the items that follow can fail for the same reason, so
        // `tooLarge` lets only the first of these failures be reported. Failures below the limit
        // are just logged.
        if (!p->tooLarge && p->builder->builtItems() > LayoutBuilder::kMaxItems) {
            p->tooLarge = true;
            reportError(QStringLiteral("render"), QString::fromUtf8(e.what()));
        }
    };
    bool made = false;
    // First the lists left unfinished, then the next top-level items; a
    // turn makes one item at least.
    while (!p->lists.empty() && !(made && p->turnOver())) {
        // Taken out before it is worked on, because continueChildren can add further lists through
        // `defer` meanwhile.
        const PendingRender::List list = p->lists.front();
        p->lists.pop_front();
        if (!list.node)
            continue;
        made = true;
        try {
            // Gives the index of the first child still to be made. With 20 children and a result
            // of 12, children 12 to 19 go back to the front of the queue for another round.
            const int next = p->builder->continueChildren(list.node, list.children, list.next, list.depth);
            if (next < int(list.children.list().size()))
                p->lists.push_front({list.node, list.children, next, list.depth});
        } catch (const std::exception &e) {
            // Made in one go, the item holding the list would have failed
            // whole: it goes.
            QQuickItem *top = list.node;
            // Climbs to the ancestor that hangs directly under the root. Deleting it clears the
            // QPointers of other unfinished lists inside it, which the loop then skips. If the
            // node is not in this tree, the climb ends at null and nothing is removed.
            while (top && top->parentItem() != p->root)
                top = top->parentItem();
            if (auto *item = qobject_cast<LayoutNode *>(top)) {
                p->root->removeLayoutChild(item);
                delete item;
            }
            failed(e);
        }
    }
    const size_t count = p->items->size();
    while (p->next < count && !(made && p->turnOver())) {
        // The index moves on before the item is built, so one that throws is not tried again in
        // the next turn.
        const Json &itemJson = (*p->items)[p->next++];
        made = true;
        try {
            p->root->addLayoutChild(p->builder->getItemWidget(LayoutValue::fromJson(itemJson)));
        } catch (const std::exception &e) {
            failed(e);
        }
    }
    // Both loops catch their failures, so this is reached after them. Nodes that ask for items
    // later then get a builder of their own from getItemWidget, not one whose render may be over.
    _builder = nullptr;
}

void SceneRenderEngineV1::buildTurn() {
    PendingRender *p = _pending.get();
    // Queued frame signals can still arrive after the render has ended or been dropped; they stop
    // here.
    if (!p)
        return;
    // The tree was deleted between two turns. The render is given up, and `rendered` is not
    // emitted for it.
    if (!p->root) {
        dropPendingRender();
        return;
    }
    // Frame and timer both lead here. Stopping the timer keeps it from adding a turn of its own
    // right after this one.
    p->fallback.stop();
    QElapsedTimer took;
    took.start();
    makeItems(false);
    // The new items are laid out before the frame that shows them.
    p->root->scheduleLayout();
    p->root->flush();
    endTurn(took.nsecsElapsed() / 1e6);
}

void SceneRenderEngineV1::endTurn(double ms) {
    // A render without later turns (the floating screen) ends here too.
    if (PendingRender *p = _pending.get()) {
        // Turns add up: 12, 8 and 5 ms give a `_lastRenderMs` of 25. `rendered` is emitted once,
        // after the last turn, with the pending state already cleared, so that isBuilding is false
        // for its listeners.
        p->spentMs += ms;
        if (p->root && !p->done()) {
            scheduleTurn();
            return;
        }
        ms = p->spentMs;
        _pending.reset();
    }
    _lastRenderMs = ms;
    _isFirstRender = false;
    Q_EMIT rendered();
}

void SceneRenderEngineV1::scheduleTurn() {
    PendingRender *p = _pending.get();
    if (!p)
        return;
    QQuickWindow *window = _screen ? _screen->window() : nullptr;
    // The screen may get its window only after the first turn, or change it between turns, so the
    // connection is renewed here when needed. Without a window only the timer drives the turns.
    if (window != p->window) {
        disconnect(p->frames);
        p->window = window;
        // Queued: the turn runs once the frame is done and the event loop
        // has had its turn, whichever thread presents the frames.
        if (window)
            p->frames = connect(window, &QQuickWindow::frameSwapped, this, [this] { buildTurn(); },
                                Qt::QueuedConnection);
    }
    p->fallback.start();
}

void SceneRenderEngineV1::dropPendingRender() {
    if (!_pending)
        return;
    // `rendered` is not emitted for the items given up here. The tree built so far stays in place
    // until the caller replaces it.
    _pending.reset();
    // The cut render was a render all the same.
    _isFirstRender = false;
}

void SceneRenderEngineV1::applySystemUI(const LayoutValue &systemUI) {
    // The platform's overlays and orientation are not a desktop's to give;
    // a landscape request resizes the window at the first render.
    if (const LayoutValue *orientation = systemUI.find(u"screenOrientation")) {
        // Both "landscape" and "true" ask for a landscape window; any other value, or one that is
        // not text, changes nothing. Later renders leave the size alone, so a window the user has
        // resized is not set back.
        const bool landscape = orientation->isText() && (orientation->text() == QLatin1String("landscape") ||
                                                         orientation->text() == QLatin1String("true"));
        if (landscape && _isFirstRender)
            if (auto *window = PluginRegistry::instance()->find<WindowManagerService>())
                window->setSize(QSizeF(960, 520));
    }
    const LayoutValue keep = systemUI.value(u"keepScreenOn");
    // A mode can only switch this on. Any other value leaves the present state and does not switch
    // it off.
    if (keep.isText() && keep.text() == QLatin1String("true")) {
        if (FocusAccess *focus = focusController()) {
            focus->setFocusValue(QStringLiteral("keepScreenOn"), QStringLiteral("true"));
            focus->setKeepScreenOn(true);
        }
    }
}

// ---- ticks --------------------------------------------------------------------------------------------------------

bool SceneRenderEngineV1::isPomodoro(const Json &data) const {
    // `dAction` may be an object or the JSON text of one; objectOf takes both, and a missing one
    // simply does not match.
    return textOf(objectOf(data.value("dAction", Json())), "actionName") == kPomodoro;
}

QString SceneRenderEngineV1::localTimeText(const QDateTime &now) const {
    const QTime t = now.time();
    if (setting(QStringLiteral("24HourSystem")) == QLatin1String("true"))
        return twoDigits(t.hour()) + QLatin1Char(':') + twoDigits(t.minute());
    // In the 12-hour form, hour 0 and hour 12 both show as 12: 00:05 gives "12:05" and 13:05 gives
    // "01:05". No morning or afternoon mark is added.
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return twoDigits(h) + QLatin1Char(':') + twoDigits(t.minute());
}

void SceneRenderEngineV1::onTick() {
    FocusAccess *focus = focusController();
    const Json data = focusData();
    const qint64 nowMs = Clock::instance()->nowMs();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs).toLocalTime();
    const bool finished = data.value("isFinished", false) == true;
    const bool pomodoro = isPomodoro(data);

    // The burn-in offset of the standby screen: a new one at each new minute
    // of the shown time (each new hour's minutes from one hour on).
    if (_layoutMode == FocusLayoutMode::aod) {
        // A pomodoro counts by the time left, other focuses by the time passed. The sign is
        // dropped, so a value below zero is shown by its size.
        const qint64 t = std::llabs(pomodoro ? integerOf(data, "remainTime") : integerOf(data, "pastTime"));
        const QString clock = FormatHelper::clockMillisecondToHourMinuteSecond(t);
        if (clock.mid(5, 2) == QLatin1String("00")) {
            auto *random = QRandomGenerator::global();
            // Each axis gets a value from -25 up to, but not including, 25: a random 0.9 gives 20.
            // The inset functions turn the sign into the side to push from.
            setAodOffset(QPointF(random->generateDouble() * 50 - 25, random->generateDouble() * 50 - 25));
        }
    }

    const bool showLeft = (setting(QStringLiteral("showFocusUpperRightWidgetTodayRemainTime")) == QLatin1String("true") &&
                           now.time().hour() >= 20) ||
                          setting(QStringLiteral("showFocusUpperRightWidgetTodayRemainTimeAlways")) == QLatin1String("true");
    if (showLeft) {
        const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
        const qint64 left = now.secsTo(midnight);
        // At 20:30:00 there are 12600 seconds left: 3 hours, and 210 - 180 = 30 minutes. Leftover
        // seconds are dropped.
        const qint64 hours = left / 3600;
        const qint64 minutes = left / 60 - hours * 60;
        setVariable("timer", "time",
                    i18n(QStringLiteral("今日剩余")) + QLatin1Char('\n') + QString::number(hours) +
                        i18n(QStringLiteral("时")) + QString::number(minutes) + i18n(QStringLiteral("分")));
    } else {
        setVariable("timer", "time", localTimeText(now));
    }

    // The timed renders: 20:00:00 (when the time left today shows from
    // then) and midnight; a tick that comes late still catches them.
    const QDateTime previous = QDateTime::fromMSecsSinceEpoch(_lastTickMs).toLocalTime();
    auto crossed = [&](const QTime &at) {
        // Takes the latest time `at` that is not after now and tests whether it lies after the
        // previous tick. With ticks at 23:59:58 and 00:00:03, midnight is crossed, while 20:00
        // means yesterday's and lies before the previous tick.
        QDateTime boundary(now.date(), at);
        if (boundary > now)
            boundary = boundary.addDays(-1);
        return boundary > previous && boundary <= now;
    };
    const bool at20 = setting(QStringLiteral("showFocusUpperRightWidgetTodayRemainTime")) == QLatin1String("true") &&
                      crossed(QTime(20, 0));
    const bool atMidnight = crossed(QTime(0, 0));
    // Moved on only after both tests, which read it through `previous`, and before the render, so
    // that a boundary is taken once.
    _lastTickMs = nowMs;
    if (at20 || atMidnight)
        renderLayoutTree();

    setVariable("timer", "hour", twoDigits(now.time().hour()));
    setVariable("timer", "minute", twoDigits(now.time().minute()));
    setVariable("timer", "second", twoDigits(now.time().second()));
    if (finished) {
        setVariable("timer", "remainTime", QStringLiteral("已完成"));
    } else {
        const qint64 t = std::llabs(pomodoro ? integerOf(data, "remainTime") : integerOf(data, "pastTime"));
        setVariable("timer", "remainTime", FormatHelper::clockMillisecondToHourMinuteSecond(t));
    }
    const QString nowType = textOf(data, "nowType");
    QString status;
    if (finished) {
        const qint64 total = focus ? focus->currentTotalTime(data.value("focusProcess", Json::array()), false) : 0;
        // The total is in milliseconds and is rounded to whole minutes: 90000 is 1.5 minutes and
        // counts as 2.
        status = i18n(QStringLiteral("已专注")) + QLatin1Char(' ') +
                 FormatHelper::minuteToHourMinute(int(std::round(total / 60000.0)));
    } else if (nowType == QLatin1String("work")) {
        status = i18n(QStringLiteral("专注中"));
    } else if (nowType == QLatin1String("rest")) {
        status = i18n(QStringLiteral("休息中"));
    } else if (nowType == QLatin1String("pause")) {
        status = i18n(QStringLiteral("已暂停"));
    }
    // Empty when the focus is not finished and `nowType` is none of the three known kinds.
    setVariable("timer", "status", status);
    setVariable("timer", "currentPeriodTime", integerOf(data, "pastTime"));
    setVariable("timer", "periodTime", focus ? focus->nowTypeTotalTime() : qint64(1));
    setVariable("timer", "mode", nowType);
    setVariable("timer", "keepScreenOn", textOf(data, "keepScreenOn"));
    setVariable("timer", "dnd", textOf(data, "dnd"));

    updateChips(data);
    updateAodClock();
}

void SceneRenderEngineV1::updateAodClock() {
    const QTime t = Clock::instance()->now().toLocalTime().time();
    const QString clock = QString::number(t.hour()) + QLatin1Char(':') + twoDigits(t.minute());
    // Called on each tick, but the text holds no seconds, so the signal goes out only when the
    // minute changes.
    if (clock == _aodClock)
        return;
    _aodClock = clock;
    Q_EMIT aodClockChanged();
}

void SceneRenderEngineV1::updateChips(const Json &data) {
    FocusAccess *focus = focusController();
    const bool waiting = focus && focus->waitingOnNextPeriod();
    const QString nowType = textOf(data, "nowType");
    // A finished focus shows only the note chip. During a rest, a pomodoro waiting for its next
    // period offers to start it, and one that is not waiting offers to skip the rest.
    // `startNextIsWork` follows the rest alone and has a meaning only together with `startNext`.
    Chips chips;
    chips.note = data.value("isFinished", false) == true;
    chips.startNext = isPomodoro(data) && waiting && !chips.note;
    chips.startNextIsWork = nowType == QLatin1String("rest");
    chips.skipRest = nowType == QLatin1String("rest") && !waiting && !chips.note;
    // Runs on each tick and after each render, so an unchanged set is left without a signal.
    if (chips == _chips)
        return;
    _chips = chips;
    Q_EMIT chipsChanged();
}

bool SceneRenderEngineV1::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::TouchBegin || type == QEvent::TabletPress) {
        // The cast holds because mouse, touch and tablet events all derive from QPointerEvent; a
        // type added to the test above has to do so too.
        auto *pointer = static_cast<QPointerEvent *>(event);
        if (_screen && !pointer->points().isEmpty()) {
            // The filter sees presses in the whole window, so the point is brought into the
            // screen's own coordinates, and a press beside the screen does not count.
            const QPointF at = _screen->mapFromScene(pointer->points().first().scenePosition());
            if (_screen->contains(at))
                pointerDown();
        }
    }
    // The event is only watched and passed on to the base class, so the view under the pointer
    // still gets the press.
    return QObject::eventFilter(watched, event);
}
