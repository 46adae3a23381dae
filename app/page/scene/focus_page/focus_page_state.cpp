/*
 * Decides from the opening arguments which focus the page shows, finds or creates its controller,
 * and builds the theme engine that draws the scene. setUp does this once, through setUpPage and
 * then loadQvk; the order matters because the engine is handed the controller and theme chosen
 * before. The running controller sits in a process-wide pointer and can outlive the page, so
 * callbacks hold guarded pointers. Keys and buttons go through the engine's tools where it has
 * them, otherwise through the page's own. dispose lets go of the engine while a running focus goes
 * on.
 */
#include "focus_page_state.h"
#include "page/scene/focus/focus_state_keys.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUuid>

#include "app_host.h"
#include "floating_focus_widget_state.h"
#include "global.h"
#include "global_error_hook.h"
#include "localization/better_localization.h"
#include "page/scene/focus/focus_mode.h"
#include "page/scene/focus/focus_snapshot.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus_page/focus_page_log.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "page/scene/scene_render_engine/scene_render_engine.h"
#include "page/scene/scene_render_engine/scene_render_engine_v2.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "scene_universal_tools.h"
#include "utils/clock.h"
#include "utils/observable_map.h"
#include "utils/qml_component.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"
#include "plugin_registry.h"
#include "window_manager_service.h"

using FocusJson::Json;

namespace {

// Shared by all pages of the process, so a page opened later finds the focus that an earlier one
// started. The QPointer turns null by itself when the controller is deleted.
QPointer<FocusController> &running() {
    static QPointer<FocusController> controller;
    return controller;
}

FocusState *state() { return FocusState::instance(); }

// A text argument, or none.
std::optional<QString> textArgument(const Json &arguments, const char *key) {
    const auto it = arguments.find(key);
    if (it == arguments.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

bool boolArgument(const Json &arguments, const char *key) {
    const auto it = arguments.find(key);
    // A missing key or a value of another type, such as the text "true", counts as false.
    return it != arguments.end() && it->is_boolean() && it->get<bool>();
}

// The item JSON of a focus mode: a map, or the JSON text of one.
Json boxDataArgument(const Json &arguments) {
    const auto it = arguments.find("boxData");
    if (it == arguments.end())
        return nullptr;
    if (it->is_object())
        return *it;
    if (it->is_string()) {
        Json parsed = FocusJson::parse(QString::fromStdString(it->get<std::string>()), Json());
        // Text holding something other than an object, such as "[1]", ends in null just like a
        // missing argument.
        if (parsed.is_object())
            return parsed;
    }
    return nullptr;
}

// An unreadable item costs the page its item data but not the focus: the failure is logged and the
// callers go on without it.
std::optional<BoxData> boxDataOf(const Json &json) {
    if (!json.is_object())
        return std::nullopt;
    try {
        return BoxData::fromJson(json);
    } catch (const std::exception &e) {
        qCWarning(lcFocusPage, "focus page: the focus mode's item is not readable: %s", e.what());
        return std::nullopt;
    }
}

const QString kDevelopColour = QStringLiteral("#ff9800");

} // namespace

FocusPageState::FocusPageState(QObject *parent)
    : QObject(parent), _overlay(new FocusOverlayScroll(this)),
      _timerState(new FloatingFocusWidgetState(QColor(Qt::transparent), {}, this)) {
    // Whether the scene is pictured depends on the current engine, so a change of engine has to
    // notify that property too.
    connect(this, &FocusPageState::engineChanged, this, &FocusPageState::isScenePicturedChanged);
    connect(state()->data(), &ObservableMap::changed, this, [this](const QString &key) {
        if (key == QLatin1String(FocusStateKey::nowType) || key == QLatin1String(FocusStateKey::dAction) || key == QLatin1String(FocusStateKey::isFinished))
            Q_EMIT periodButtonsChanged();
        else if (key == QLatin1String(FocusStateKey::floatingWindow))
            Q_EMIT floatingWindowChanged();
    });
    // A reset names no key, so everything that depends on the watched keys is announced.
    connect(state()->data(), &ObservableMap::reset, this, [this] {
        Q_EMIT periodButtonsChanged();
        Q_EMIT floatingWindowChanged();
    });
}

// As a child, the engine would otherwise be deleted by the QObject base destructor, after this
// class's own members are gone. After dispose the pointer is null and the delete does nothing.
FocusPageState::~FocusPageState() {
    // The engine goes first, while the page it draws into is still whole.
    delete _renderEngine.data();
}

FocusController *FocusPageState::runningController() { return running(); }
void FocusPageState::setRunningController(FocusController *controller) { running() = controller; }

void FocusPageState::setPageItem(QQuickItem *item) {
    if (_pageItem == item)
        return;
    // The filter sits on the whole application, so it is installed when the first item arrives and
    // removed when the item goes. Swapping one item for another keeps the filter already in place.
    if (!_pageItem && item)
        qApp->installEventFilter(this);
    else if (!item)
        qApp->removeEventFilter(this);
    _pageItem = item;
    Q_EMIT pageItemChanged();
}

bool FocusPageState::eventFilter(QObject *watched, QEvent *event) {
    // An application filter sees the events of all objects. Matching the window itself takes a key
    // press once, before the window passes it on to the focused item.
    if (event->type() != QEvent::KeyPress || !_pageItem || watched != _pageItem->window())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Keypad keys carry a modifier bit of their own and still count; a press with Shift, Ctrl or
    // Alt is left to others.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (key->key() != Qt::Key_Escape && key->key() != Qt::Key_F11 && key->key() != Qt::Key_Space)
        return false;
    // Only while the keyboard is inside this page: a dialog above it keeps
    // its own keys.
    QQuickItem *focused = _pageItem->window()->activeFocusItem();
    if (!focused || (focused != _pageItem && !_pageItem->isAncestorOf(focused)))
        return false;
    // A text field (a web view showing one included) keeps its spaces.
    if (key->key() == Qt::Key_Space && focused->flags().testFlag(QQuickItem::ItemAcceptsInputMethod))
        return false;
    if (key->isAutoRepeat())
        return true; // a held key acts once
    return handleKey(key->key());
}

namespace {
bool windowIsFullScreen() {
    // The window manager service has the first say; the window's own visibility is asked when no
    // such service is registered.
    if (auto *wm = PluginRegistry::instance()->find<WindowManagerService>())
        return wm->isFullScreen();
    if (QWindow *window = AppHost::window())
        return window->visibility() == QWindow::FullScreen;
    return false;
}
} // namespace

// Returns whether the key was used up; false lets it travel on to the focused item.
bool FocusPageState::handleKey(int key) {
    try {
        switch (key) {
        case Qt::Key_Escape:
            // Escape works in steps: in full screen the first press leaves full screen, and the
            // next one goes back. Empty and render-only pages go back straight away.
            if (!_isEmpty && !_isOnlyRender && windowIsFullScreen()) {
                tools()->toggleFullscreen();
                return true;
            }
            requestBack();
            return true;
        case Qt::Key_F11:
            if (_isEmpty || _isOnlyRender)
                return false;
            tools()->toggleFullscreen();
            return true;
        case Qt::Key_Space:
            // Pausing needs a controller and a focus that has not ended; otherwise the space goes
            // on to the item.
            if (_isEmpty || _isOnlyRender || !_focusController || isEnded())
                return false;
            tools()->togglePause();
            return true;
        default:
            return false;
        }
    } catch (const std::exception &e) {
        qCWarning(lcFocusPage, "focus page: key %d failed: %s", key, e.what());
        // The key counts as used even though its action failed, so the focused item does not act
        // on it as well.
        return true;
    }
}

// ---- first build --------------------------------------------------------------

void FocusPageState::setUp(const QVariantMap &arguments) {
    if (!_isFirstBuild)
        return;
    // Cleared before the work starts, so a later call does not repeat a build that failed halfway.
    _isFirstBuild = false;
    try {
        setUpPage(FocusJson::fromVariant(arguments));
    } catch (const std::exception &e) {
        GlobalErrorHook::reportException(e, QStringLiteral("focus page"));
        setFailure(i18n(QStringLiteral("无法开始专注")));
    }
    Q_EMIT setUpChanged();
    // Done after a failed build too, since the overlay has no anchors until it is given a width.
    _overlay->setWidth(pageWidth());
    // After the first frame: the home shell's focusing bubble goes away.
    Clock::singleShot(16, this, [] { state()->setIsFocusingMinimizing(false); });
}

void FocusPageState::setUpPage(const Json &arguments) {
    // A render-only page neither restores nor touches the running focus. Otherwise a saved focus
    // comes back first, then a running one is reopened, and the arguments for a new focus count
    // when there is none to reopen.
    if (boolArgument(arguments, "onlyRender")) {
        setUpRenderOnly(arguments);
    } else {
        restoreSavedFocus();
        // Reopening needs both the flag and a live controller. A flag left set without a
        // controller is treated as no running focus.
        if (!state()->isFocusing() || !running()) {
            if (arguments.contains("develop"))
                setUpDevelop(arguments);
            else if (arguments.contains("action"))
                setUpNewFocus(arguments);
            else {
                // Opened without a focus mode while nothing is saved or runs.
                _isEmpty = true;
                setFailure(i18n(QStringLiteral("没有正在进行的专注")));
                // Returns before loadQvk, so no engine is built, and _isEmpty makes requestBack
                // simply close the page.
                return;
            }
        } else {
            reopenRunningFocus();
        }
    }
    loadQvk();
}

void FocusPageState::setUpRenderOnly(const Json &arguments) {
    _isOnlyRender = true;
    _themeId = textArgument(arguments, "themeId");
    // Owned by the page and not stored in running(), so a preview leaves the focus of the process
    // alone. dispose ends this controller.
    _focusController = new FocusController(this);
    _access.setController(_focusController);
    startController(arguments, false);
    _color = QColor(Qt::transparent);
    const auto top = arguments.find("top");
    if (top != arguments.end() && top->is_number())
        _top = top->get<double>();
}

// A focus saved before the app last ended comes back when no focus runs.
bool FocusPageState::restoreSavedFocus() {
    if (state()->isFocusing())
        return false;
    // An empty setting means nothing was saved, so the snapshot is not even read.
    if (Global::instance()->settings()->get(FocusSnapshot::kSettingKey).isEmpty())
        return false;
    const std::optional<Json> snapshot = FocusSnapshot::read();
    if (!snapshot)
        return false;
    FocusController *controller = createRunningController();
    controller->initVar();
    controller->initVar(*snapshot);
    // The arguments are empty because the saved focus was already handed over with the snapshot
    // above.
    startController(Json::object(), false);
    return true;
}

FocusController *FocusPageState::createRunningController() {
    // Remembered before running() is overwritten below, as the old controller still has to be
    // disposed of.
    QPointer<FocusController> previous = running();
    auto *controller = new FocusController();
    // Created without a parent so that it survives the page. C++ ownership keeps the QML engine's
    // garbage collector from deleting it once a script has seen it.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    running() = controller;
    _focusController = controller;
    _access.setController(controller);
    // The controller of an earlier focus is done with unless it is still
    // saving its record (it then stays, harmlessly, for the process's life).
    if (previous && previous != controller && !previous->isFinishing())
        previous->deleteLater();
    watchController();
    return controller;
}

void FocusPageState::watchController() {
    if (!_focusController)
        return;
    // A repeated call for the same controller adds no second connection, which would signal twice.
    connect(_focusController, &FocusController::waitingOnNextPeriodChanged, this,
            &FocusPageState::periodButtonsChanged, Qt::UniqueConnection);
}

FocusController::TickCallback FocusPageState::tickCallback() {
    // The controller can tick on after the page is gone; the guarded pointer then makes the
    // callback do nothing. The engine is checked as well, since ticks can come before it is built
    // or after dispose.
    QPointer<FocusPageState> self(this);
    return [self] {
        if (!self || !self->_renderEngine)
            return;
        try {
            self->_renderEngine->onTick();
        } catch (const std::exception &e) {
            qCWarning(lcFocusPage, "focus theme tick failed: %s", e.what());
        }
    };
}

void FocusPageState::startController(Json args, bool useStrictMode) {
    FocusController *controller = _focusController;
    auto task = controller->init(std::move(args), [](const QString &) {}, tickCallback(), useStrictMode);
    // Started without waiting; a failure reaches the error hook.
    [](QCoro::Task<> t) -> QCoro::Task<> {
        // The task comes in as a parameter, not a capture: a coroutine keeps its parameters in its
        // own frame, while the lambda object is gone at the end of the statement, long before a
        // suspended start resumes.
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            GlobalErrorHook::reportException(e, QStringLiteral("focus start"));
        }
    }(std::move(task));
}

QColor FocusPageState::colourOfStyle(const Json &style) {
    const Json map = FocusJson::objectOf(style);
    const auto colour = map.find("color");
    if (colour != map.end() && colour->is_string()) {
        try {
            return BetterStringExtension::toColor(QString::fromStdString(colour->get<std::string>()));
        } catch (const std::exception &) {
        }
    }
    // Used when the colour is missing, is not text or cannot be parsed.
    return QColor(0xFF2196F3);
}

std::optional<QString> FocusPageState::themeIdFor(const DAction &action) {
    const Json data = FocusJson::parse(action.data);
    const auto theme = data.is_object() ? data.find("focusTheme") : data.end();
    // A theme named in the mode's own data wins over the general setting. An empty name counts as
    // none.
    if (data.is_object() && theme != data.end() && theme->is_string() && !theme->get<std::string>().empty())
        return QString::fromStdString(theme->get<std::string>());
    // The result holds a value here even if the setting is empty, so loadQvk then takes the branch
    // for a theme id and not the one for a development folder.
    return Global::instance()->settings()->get(QStringLiteral("focusTheme"));
}

void FocusPageState::setUpDevelop(const Json &arguments) {
    // Leaves _themeId unset, which is how loadQvk knows to take the theme from the development
    // folder instead of the installed ones.
    createRunningController();
    _develop = textArgument(arguments, "develop");
    const Json info = _develop ? FocusThemeFolder::readRootInfo(*_develop).value_or(Json::object()) : Json::object();
    _color = QColor(kDevelopColour);
    // The mode is put together here because a development page is opened with a folder and no
    // focus mode of its own.
    DAction mode;
    mode.id = -1;
    mode.position = -1;
    mode.name = i18n(QStringLiteral("开发模式"));
    mode.sceneId = QStringLiteral("AA0000001");
    const auto hasFocusMode = info.find("hasFocusMode");
    const auto id = info.find("id");
    // The theme's id becomes the kind of focus when its info says hasFocusMode is true and the id
    // is text. In all other cases, an unreadable info included, the page runs a pomodoro.
    mode.actionName = hasFocusMode != info.end() && hasFocusMode->is_boolean() && hasFocusMode->get<bool>() &&
                              id != info.end() && id->is_string()
                          ? QString::fromStdString(id->get<std::string>())
                          : QStringLiteral("番茄计时");
    mode.style = QString::fromStdString(Json{{"color", kDevelopColour.toStdString()}}.dump());
    // The numbers are written as JSON text, not as JSON numbers.
    mode.data = QString::fromStdString(Json{{"work", "1500000"}, {"rest", "300000"}, {"repeat", "1"}}.dump());
    mode.info = QString();
    mode.createTime = -1;
    _action = mode;
    Json args = Json::object();
    args["action"] = DAction::DActionToMap(mode);
    args["boxData"] = nullptr;
    startController(std::move(args), boolArgument(arguments, "useStrictMode"));
    _isDevelop = true;
}

void FocusPageState::setUpNewFocus(const Json &arguments) {
    // Read before the controller is created: if this throws, running() still holds the earlier
    // controller and setUp shows its failure text.
    _action = DAction::mapToDAction(FocusJson::objectOf(arguments.value("action", Json::object())));
    createRunningController();
    _color = colourOfStyle(FocusJson::parse(_action.style));
    const Json boxData = boxDataArgument(arguments);
    Json args = Json::object();
    // The mode is written back from the parsed _action, so the controller and the page work from
    // the same values.
    args["action"] = DAction::DActionToMap(_action);
    args["boxData"] = boxData;
    startController(std::move(args), boolArgument(arguments, "useStrictMode"));
    _themeId = themeIdFor(_action);
    _boxData = boxDataOf(boxData);
}

void FocusPageState::reopenRunningFocus() {
    // A mode that cannot be read is logged and skipped; the focus is already running, and _action
    // keeps the value it had.
    try {
        _action = DAction::mapToDAction(state()->json(FocusStateKey::dAction));
    } catch (const std::exception &e) {
        qCWarning(lcFocusPage, "focus page: the running focus mode is not readable: %s", e.what());
    }
    _boxData = boxDataOf(state()->json(FocusStateKey::boxData));
    _themeId = themeIdFor(_action);
    _color = colourOfStyle(state()->json(QStringLiteral("style")));
    _focusController = running();
    _access.setController(_focusController);
    // The callback given by an earlier page is bound to that page's engine, so the controller
    // needs one that reaches this page.
    _focusController->setOnTick(tickCallback());
    watchController();
}

// ---- the theme --------------------------------------------------------------------

void FocusPageState::loadQvk() {
    // Finds the theme's folder, reads its info and render version, and builds the engine to match.
    // Each failure on the way ends in a message, except that a built-in theme still being
    // installed leads to a wait and another call.
    QString folder;
    if (!_themeId) {
        // Neither a theme nor a folder was given, as in a render-only page without a themeId;
        // there is nothing to load and this is no failure.
        if (!_develop)
            return;
        folder = *_develop;
        // Default info, so that a theme without a readable info still has an id, a name and a
        // colour. The folder's own info replaces it below when it can be read.
        _themeInfo = Json{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
                          {"name", "Dev Focus Theme"},
                          {"color", kDevelopColour.toStdString()},
                          {"feature", Json::array()},
                          {"default", Json::object()},
                          {"setting", Json::array()}};
        Q_EMIT themeInfoChanged();
    } else {
        // Ids that would leave the themes folder name no folder at all.
        const QString themeFolder = FocusThemeFolder::themeFolder(*_themeId);
        folder = themeFolder.isEmpty() ? QString() : themeFolder + QLatin1Char('/');
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        // A built-in theme on a first start may still be unpacking: the
        // page waits for that install and looks again.
        if (_themeId && FocusThemeInstaller::isInstallingBuiltIns()) {
            [](QPointer<FocusPageState> self) -> QCoro::Task<> {
                // The page can be closed during the wait, so its pointer is guarded and checked
                // afterwards. The new call starts from the top; if the folder is still absent and
                // no install is running, it ends in themeFolderMissing.
                co_await FocusThemeInstaller::builtInsInstalled();
                if (self)
                    self->loadQvk();
            }(this);
            return;
        }
        themeFolderMissing();
        return;
    }
    if (const auto info = FocusThemeFolder::readRootInfo(folder)) {
        _themeInfo = *info;
        Q_EMIT themeInfoChanged();
    }
    const int version = FocusThemeFolder::sceneRenderVersion(folder);
    SceneRenderEngine::Arguments arguments;
    arguments.focusPageState = this;
    arguments.focusController = _access.controller();
    arguments.focusAccess = &_access;
    arguments.themeId = _themeId;
    arguments.develop = _develop;
    arguments.top = _top;
    // Version 0 stands for a theme that cannot be read, and no engine is tried for it. A null
    // engine for another version means that version is not supported; the two cases get different
    // messages.
    SceneRenderEngine *engine = version == 0 ? nullptr : SceneRenderEngine::create(arguments);
    if (!engine) {
        setFailure(version == 0 ? i18n(QStringLiteral("无法读取这个专注主题，请重新安装或更换主题"))
                                : i18n(QStringLiteral("当前版本不支持这个专注主题，请更换主题")));
        return;
    }
    engine->setParent(this);
    _renderEngine = engine;
    // A web theme whose language copy of its info cannot be read gives up
    // later, when it loads: the page says so then.
    if (auto *web = qobject_cast<SceneRenderEngineV2 *>(engine)) {
        connect(web, &SceneRenderEngineV2::themeLoadFailed, this, [this] {
            setFailure(i18n(QStringLiteral("无法读取这个专注主题，请重新安装或更换主题")));
        });
        connect(web, &SceneRenderEngineV2::pagePicturedChanged, this, &FocusPageState::isScenePicturedChanged);
    }
    _engineVersion = version;
    // Tools made while there was no engine were built with a null one. They are dropped so that
    // tools() starts afresh with the engine now in place.
    _ownTools.reset();
    Q_EMIT engineChanged();
}

void FocusPageState::themeFolderMissing() {
    UiBridge::instance()->toast(i18n(QStringLiteral("文件不存在")), 2000);
    QPointer<FocusController> controller = _focusController;
    // Not tied to the page: the focus ends even when the page has gone.
    Clock::singleShot(kMissingThemeDelayMs, UiBridge::instance(), [controller] {
        // The controller may have been deleted during the delay. The focusing flag is cleared and
        // the page popped either way, so the user is not left on a page without a scene.
        if (controller)
            controller->startFinish();
        state()->setIsFocusing(false);
        UiBridge::instance()->pop();
    });
}

void FocusPageState::setFailure(const QString &text) {
    if (_failureText == text)
        return;
    _failureText = text;
    Q_EMIT failureTextChanged();
    // No engine will fade the page in: show the message at once.
    setContentOpacity(1);
}

bool FocusPageState::isScenePictured() const {
    const auto *web = qobject_cast<const SceneRenderEngineV2 *>(_renderEngine.data());
    // False just for a web theme that has not pictured its page yet. Another kind of engine, or
    // none, counts as pictured, so a page with a failure message has nothing to wait for.
    return !web || web->isPagePictured();
}

QVariantMap FocusPageState::themeInfo() const { return FocusJson::toVariant(_themeInfo).toMap(); }

QString FocusPageState::heroTag() const {
    // Falls back to a fixed tag when the page has no item or the item has no uuid.
    return _boxData && !_boxData->uuid.isEmpty() ? _boxData->uuid : QStringLiteral("focus");
}

// ---- what the engine hands the page ---------------------------------------------------

void FocusPageState::setSceneWidget(QQuickItem *item) {
    if (_layoutContent == item)
        return;
    _layoutContent = item;
    Q_EMIT layoutContentChanged();
}

void FocusPageState::setIsSceneReady(bool ready) {
    if (_isLayoutReady == ready)
        return;
    _isLayoutReady = ready;
    Q_EMIT isLayoutReadyChanged();
}

void FocusPageState::setContentOpacity(double opacity) {
    if (_contentOpacity == opacity)
        return;
    _contentOpacity = opacity;
    Q_EMIT contentOpacityChanged();
}

void FocusPageState::overlayScreenScrollTo(double x, bool animated) { _overlay->scrollTo(x, animated); }

SceneActions *FocusPageState::createSceneUniversalTools(SceneRenderEngine *engine) {
    return new SceneUniversalTools(this, _focusController, engine);
}

QQuickItem *FocusPageState::createFloatingFocusWidget(const QColor &color, const FloatingFocusCallbacks &callbacks) {
    // The page's own QML engine is preferred, with the application's as the fallback when there is
    // no page item or it belongs to no engine.
    QQmlEngine *qml = _pageItem ? qmlEngine(_pageItem) : nullptr;
    if (!qml)
        qml = AppHost::engine();
    if (!qml) {
        qCWarning(lcFocusPage, "focus page: no QML engine for the floating window");
        return nullptr;
    }
    FloatingFocusWidgetState::Actions actions;
    actions.onRecord = callbacks.record;
    actions.onToggleFloating = callbacks.toggleFloating;
    actions.onTogglePause = callbacks.togglePause;
    actions.onExitFocus = callbacks.exit;
    actions.onApplyWindowConfig = callbacks.applyWindowConfig;
    auto *widgetState = new FloatingFocusWidgetState(color, std::move(actions));
    QQmlComponent component(qml, QUrl(QmlComponent::url(QStringLiteral("Tarvo.FocusPage"), QStringLiteral("FloatingFocusWidget"))));
    // The state is passed as an initial property, so the bindings find it while the component is
    // being created.
    QObject *object =
        component.createWithInitialProperties({{QStringLiteral("widgetState"), QVariant::fromValue<QObject *>(widgetState)}});
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qCWarning(lcFocusPage).noquote() << "focus page: cannot build the floating window:" << component.errorString();
        // The object may be null or something other than an item, and the state has no parent yet;
        // both are deleted here, or they would leak.
        delete object;
        delete widgetState;
        return nullptr;
    }
    // Keeps the QML garbage collector off the item that is returned.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    // From here on the state is deleted together with the item that shows it.
    widgetState->setParent(item);
    return item;
}

// ---- actions -------------------------------------------------------------------------

SceneUniversalTools *FocusPageState::tools() {
    // An engine can have other actions than SceneUniversalTools, or none. The cast then gives null
    // and the page uses tools of its own, made on first use and kept.
    if (_renderEngine)
        if (auto *engineTools = dynamic_cast<SceneUniversalTools *>(_renderEngine->sceneUniversalTools()))
            return engineTools;
    if (!_ownTools)
        _ownTools = std::make_unique<SceneUniversalTools>(this, _focusController, nullptr);
    return _ownTools.get();
}

void FocusPageState::requestBack() {
    try {
        if (_isEmpty || _isOnlyRender) {
            // Nothing of a focus to end here.
            setContentOpacity(0);
            // Bound to the bridge and not to the page, so the pop still happens if the page is
            // destroyed during the delay.
            Clock::singleShot(SceneUniversalTools::kLeaveDelayMs, UiBridge::instance(),
                              [] { UiBridge::instance()->pop(); });
            return;
        }
        // Unlike tools(), this takes the engine's actions whatever their class, so a theme with
        // its own way of leaving is respected.
        if (_renderEngine) {
            if (SceneActions *actions = _renderEngine->sceneUniversalTools())
                actions->exit();
            return;
        }
        tools()->exit();
    } catch (const std::exception &e) {
        qCWarning(lcFocusPage, "focus page: going back failed: %s", e.what());
    }
}

void FocusPageState::showInstantRecordDialog() { tools()->showInstantRecordDialog(); }

// An ended focus keeps the type of its last period; it has no period to
// start or skip.
bool FocusPageState::isEnded() { return state()->data()->value(FocusStateKey::isFinished).toBool(); }

bool FocusPageState::showStartNextButton() const {
    const QString kind =
        state()->data()->value(FocusStateKey::dAction).toMap().value(QStringLiteral("actionName")).toString();
    // The start and skip buttons exclude each other through waitingOnNextPeriod: during a rest the
    // skip button can show, and once the focus waits for the next period the start button takes
    // its place.
    return kind == FocusKind::pomodoro && _focusController && _focusController->waitingOnNextPeriod() && !isEnded();
}

bool FocusPageState::startNextIsWork() const {
    // While the focus waits, nowType still names the period that is over, so after a rest the next
    // one is work.
    return state()->text(FocusStateKey::nowType) == QLatin1String("rest");
}

bool FocusPageState::showSkipRestButton() const {
    return state()->text(FocusStateKey::nowType) == QLatin1String("rest") && _focusController &&
           !_focusController->waitingOnNextPeriod() && !isEnded();
}

bool FocusPageState::floatingWindow() const {
    return state()->text(FocusStateKey::floatingWindow) == QLatin1String("true");
}

void FocusPageState::startNextPeriod() {
    if (!_focusController)
        return;
    // The flag is set before the tick, so this very tick can act on it and the user need not wait
    // for the next regular one. skipRest works the same way.
    _focusController->setMoveOnNextPeriod(true);
    _focusController->tick();
}

void FocusPageState::skipRest() {
    if (!_focusController)
        return;
    _focusController->setSkipRest(true);
    _focusController->tick();
}

// ---- window and app events ---------------------------------------------------------------

void FocusPageState::renderLayoutTree() {
    // Only engines of version 1 are drawn again from here; for the others a resize or a change of
    // brightness does nothing at this point.
    if (!_renderEngine || _engineVersion != 1)
        return;
    try {
        _renderEngine->renderLayout();
    } catch (const std::exception &e) {
        qCWarning(lcFocusPage, "focus theme render failed: %s", e.what());
    }
}

// Entering or leaving full screen changes the width, so an offset that matched an anchor may now
// lie between two. If the width grows from 800 to 1000 with the left panel open, the offset 800
// snaps to 1000 and the panel stays open.
void FocusPageState::onFullScreen() { _overlay->snap(pageWidth()); }

void FocusPageState::onResized() {
    renderLayoutTree();
    onFullScreen();
}

void FocusPageState::onBrightnessChanged() { renderLayoutTree(); }

void FocusPageState::appLifecycleChanged(int appState) {
    if (_focusController)
        _focusController->appLifecycleChange(Qt::ApplicationState(appState));
}

void FocusPageState::dispose() {
    qApp->removeEventFilter(this);
    // Nothing else would end a render-only controller, as it is not in running(). The controller
    // of a real focus is left ticking for the next page.
    if (_isOnlyRender && _focusController)
        _focusController->startFinish();
    // The engine stops its listeners with it; the running controller goes on.
    if (_renderEngine) {
        SceneRenderEngine *engine = _renderEngine;
        // The pointer is cleared and the scene item withdrawn before the engine dies, so a tick or
        // a key arriving in between finds no engine. deleteLater lets engine code that is still on
        // the call stack finish first.
        _renderEngine = nullptr;
        setSceneWidget(nullptr);
        engine->deleteLater();
        Q_EMIT engineChanged();
    }
}
