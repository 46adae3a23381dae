#include "my_home_page_state.h"
#include "utils/desktop/init_window.h"

#include "app_link_handler.h"
#include "device_info.h"
#include "object/user.h"
#include "page/me/account_manager.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "url_launcher_service.h"
#include "utils/dialog_helper.h"
#include "global.h"
#include "home_routes.h"
#include "localization/better_localization.h"
#include "page/scene/focus/focus_feedback.h"
#include "page/scene/focus/focus_state.h"
#include "pages/me_page_state.h"
#include "pages/scene_page_state.h"
#include "pages/schedule_page_state.h"
#include "pages/statistic_page_state.h"
#include "plugin_registry.h"
#include "shared_web_view_environment.h"
#include "utils/clock.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"
#include "web_view_service.h"
#include "window_manager_service.h"

namespace {

constexpr qint64 kAlertDelayMs = 1000;
constexpr qint64 kResumeDelayMs = 1000;
constexpr qint64 kVisibleRefreshDelayMs = 1000;

Settings *settings() { return Global::instance()->settings(); }

std::function<void()> &syncStarter() {
    static std::function<void()> starter;
    if (!starter)
        starter = [] { AccountManager::defaultSyncSteps().start(); };
    return starter;
}

QString buildNumber() { return QString::number(TARVO_BUILD_NUMBER); }

} // namespace

MyHomePageState::MyHomePageState(QObject *parent) : QObject(parent) {
    connect(Global::instance(), &Global::pageChanged, this, &MyHomePageState::updatePagePosition);
    connect(Global::instance(), &Global::isDeviceInfoLoadedChanged, this,
            &MyHomePageState::isDeviceInfoLoadedChanged);
    AccountManager *account = Global::instance()->accountManager();
    connect(account, &AccountManager::userChanged, this, [this, account] {
        if (User *user = account->user())
            connect(user, &User::basicInfoChanged, this, &MyHomePageState::accountTitleChanged, Qt::UniqueConnection);
        Q_EMIT accountTitleChanged();
    });
    connect(settings(), &Settings::changed, this, [this](const QString &key) {
        if (key == QLatin1String("alwaysShowSideBar"))
            updateWideLayout();
    });
    // The navigation's titles (and their tooltips) and "未登录" follow a
    // change of language at once.
    connect(BetterLocalizationExtension::instance(), &BetterLocalizationExtension::languageChanged, this, [this] {
        if (!_navigationItems.isEmpty())
            loadNavigationBarItem();
        Q_EMIT accountTitleChanged();
    });
}

MyHomePageState::~MyHomePageState() {
    if (_window)
        disconnect(_window, nullptr, this, nullptr);
    QObject::disconnect(Global::instance()->internetSubscription);
    if (Global::instance()->myHomePageState == this)
        Global::instance()->myHomePageState = nullptr;
}

MyHomePageState *MyHomePageState::current() {
    return qobject_cast<MyHomePageState *>(Global::instance()->myHomePageState);
}

bool MyHomePageState::isDeviceInfoLoaded() const { return Global::instance()->isDeviceInfoLoaded(); }

void MyHomePageState::start() {
    if (_started)
        return;
    // 1. Device information; the pane and caption turn opaque once it is in.
    Clock::singleShot(0, this, [] {
        DeviceInfo::read();
        Global::instance()->setIsDeviceInfoLoaded(true);
    });
    // 2. Whether the web engine can start.
    Clock::singleShot(0, this, [this] { checkWebEngine(); });
    // 3. The window listener.
    _window = PluginRegistry::instance()->find<WindowManagerService>();
    if (_window) {
        connect(_window, &WindowManagerService::closeRequested, this, &MyHomePageState::onWindowClose);
        connect(_window, &WindowManagerService::windowStateChanged, this, &MyHomePageState::windowStateChanged);
    }
    // 4. The first full colour update records the slot (no toast).
    Clock::singleShot(0, this, [] { Global::updateDynamicColor(false); });
    // 5, 6. Pages and pane.
    loadPage();
    loadNavigationBarItem();
    updatePagePosition();
    updateWideLayout();
    // 8. The live shell.
    Global::instance()->myHomePageState = this;
    _started = true;
    Q_EMIT startedChanged();
    // Links that came before the shell (the one the program started with).
    if (AppLinkHandler *links = AppLinkHandler::instance())
        links->shellStarted();
}

void MyHomePageState::loadPage() {
    // Order: scene, schedule, statistic, me.
    const QList<HomePageState *> pages = {new ScenePageState(this), new SchedulePageState(this),
                                          new StatisticPageState(this), new MePageState(this)};
    for (HomePageState *page : pages) {
        if (HomePageState *old = HomePageState::of(page->pageName()); old && old->parent() == this)
            old->deleteLater();
        Global::instance()->pageKeyList.insert(page->pageName(), page);
    }
}

void MyHomePageState::loadNavigationBarItem() {
    const bool hideSchedule = settings()->get(QStringLiteral("hideSchedule")) == QLatin1String("true");
    auto item = [](const char *name, const char *title, const char *icon) {
        return QVariantMap{{QStringLiteral("name"), QString::fromLatin1(name)},
                           {QStringLiteral("title"), i18n(QString::fromUtf8(title))},
                           {QStringLiteral("icon"), QString::fromLatin1(icon)}};
    };
    QVariantList items;
    items << item("scene", "场景", "apps");
    if (!hideSchedule)
        items << item("schedule", "日程", "calendar_today");
    items << item("statistic", "统计", "bar_chart") << item("me", "我的", "person");
    _navigationItems = items;
    Q_EMIT navigationItemsChanged();
    updatePagePosition();
}

void MyHomePageState::rebuild() {
    loadNavigationBarItem();
    for (const QString &name : {QStringLiteral("scene"), QStringLiteral("schedule"), QStringLiteral("statistic"),
                                QStringLiteral("me")})
        if (HomePageState *page = HomePageState::of(name))
            page->refresh();
}

HomePageState *MyHomePageState::pageState(const QString &name) const { return HomePageState::of(name); }

void MyHomePageState::registerPageItem(const QString &name, QObject *item) {
    Global::instance()->pageList.insert(name, item);
}

void MyHomePageState::selectNavigationItem(int position) { Global::changePage(Global::findPageName(position)); }

void MyHomePageState::selectAccount() { Global::changePage(QStringLiteral("me")); }

void MyHomePageState::updatePagePosition() {
    if (!_started && _navigationItems.isEmpty())
        return;
    const QString page = Global::instance()->page();
    const int selected = Global::findPageIndex(page);
    const int stack = Global::findPageStackIndex(page);
    if (selected == _selectedIndex && stack == _stackIndex)
        return;
    _selectedIndex = selected;
    _stackIndex = stack;
    Q_EMIT pagePositionChanged();
}

void MyHomePageState::onFirstFrame() {
    // 1. The current page's floating button.
    if (HomePageState *page = HomePageState::of(Global::instance()->page()))
        Global::instance()->setHomeFloatingActionButton(page->getFloatingActionButton());
    // 2. The welcome page on a first start.
    if (settings()->get(QStringLiteral("showV4WelcomePage")) == QLatin1String("false")) {
        settings()->setValue(QStringLiteral("lastUpdateDialogVersion"), buildNumber());
        Clock::singleShot(0, this, [] { HomeRoutes::push(QStringLiteral("/welcome")); });
    }
    // 3. The build of this start is recorded. A focus saved by an earlier
    // build is kept: the snapshot's form does not change between builds, and
    // an update must not lose the focus that runs.
    if (settings()->get(QStringLiteral("lastAppVersion")) != buildNumber())
        settings()->setValue(QStringLiteral("lastAppVersion"), buildNumber());
    // A start without a focus to resume lifts a mute that a focus left
    // behind when the app ended before its finish.
    if (settings()->get(QStringLiteral("current_action_record")).isEmpty() && !FocusState::instance()->isFocusing())
        FocusFeedback::liftMuteLeftByAFocus();
    // 4. An unfinished focus is resumed: one that an earlier run left
    // behind, not one started in this run meanwhile (a focus-mode card
    // tapped in the first second already has its page; a second page would
    // leave one behind when the focus ends).
    const bool focusLeftBehind = !settings()->get(QStringLiteral("current_action_record")).isEmpty();
    Clock::singleShot(kResumeDelayMs, this, [focusLeftBehind] {
        if (focusLeftBehind && !FocusState::instance()->isFocusing() &&
            !settings()->get(QStringLiteral("current_action_record")).isEmpty())
            HomeRoutes::push(QStringLiteral("/scene/focus"));
    });
}

QString MyHomePageState::accountTitle() const {
    if (const User *user = Global::instance()->accountManager()->user())
        if (!user->basicInfo().username.isEmpty())
            return user->basicInfo().username;
    return i18n(QStringLiteral("未登录"));
}

void MyHomePageState::setFullyVisible(bool visible) {
    if (_fullyVisible == visible)
        return;
    const bool cameBack = visible && !_fullyVisible;
    _fullyVisible = visible;
    Q_EMIT fullyVisibleChanged();
    if (cameBack)
        Clock::singleShot(kVisibleRefreshDelayMs, this, [] { Global::changePage(Global::instance()->page()); });
}

void MyHomePageState::updateWindowSize(double width, double height) {
    _landscape = width > height;
    updateWideLayout();
}

void MyHomePageState::updateWideLayout() {
    const bool wide = _landscape || settings()->get(QStringLiteral("alwaysShowSideBar")) == QLatin1String("true");
    Global::instance()->setBottomNavigationBarHeight(wide ? 0 : 72);
    if (_wideLayout == wide)
        return;
    _wideLayout = wide;
    Q_EMIT wideLayoutChanged();
}

void MyHomePageState::minimizeWindow() {
    if (_window)
        _window->minimize();
}

void MyHomePageState::toggleMaximizeWindow() {
    if (!_window)
        return;
    if (_window->isMaximized())
        _window->unmaximize();
    else
        _window->maximize();
}

void MyHomePageState::closeWindow() {
    if (_window)
        _window->close();
}

bool MyHomePageState::startWindowDrag() { return _window && _window->startDragging(); }

void MyHomePageState::moveWindowBy(double dx, double dy) {
    if (_window)
        _window->setPosition(_window->position() + QPointF(dx, dy));
}

bool MyHomePageState::windowMaximized() const { return _window && _window->isMaximized(); }

void MyHomePageState::onWindowClose() { answerCloseRequest(_window); }

QString MyHomePageState::webEngineDownloadUrl() {
    return QStringLiteral("https://packages.debian.org/bookworm/libqt6webenginecore6");
}

void MyHomePageState::checkWebEngine() {
    auto *web = PluginRegistry::instance()->find<WebViewService>();
    // Without a web-view plug-in at all (the app run without its host)
    // there is nothing to check.
    if (!web)
        return;
    if (!web->canStart()) {
        Clock::singleShot(kAlertDelayMs, this, [this] { showWebEngineAlert(); });
        return;
    }
    if (!SharedWebViewEnvironment::create(SharedWebViewEnvironment::webViewFolder()))
        return;
    // A user signed in before the environment existed: the sync bridge
    // starts now.
    if (Global::instance()->accountManager()->isSignedIn() && !YjsSyncManager::instance()->isRunning())
        syncStarter()();
}

void MyHomePageState::setSyncStarter(std::function<void()> starter) { syncStarter() = std::move(starter); }

void MyHomePageState::showWebEngineAlert() {
    AlertDialogAction cancel;
    cancel.text = i18n(QStringLiteral("取消"));
    cancel.onPressed = &AlertDialogAction::back;
    AlertDialogAction install;
    install.text = i18n(QStringLiteral("去安装"));
    install.onPressed = [] {
        if (auto *urls = PluginRegistry::instance()->find<UrlLauncherService>())
            urls->openUrl(QUrl(webEngineDownloadUrl()));
        AlertDialogAction::back();
    };
    install.isHighlight = true;
    DialogHelper::showAlertDialog(
        {cancel, install},
        i18n(QStringLiteral("由于在Windows10及以下系统中，系统可能不含WebView2组件，而该组件为运行云同步、增强专注主题等功能所必需。因此，强烈建议安装该组件")),
        i18n(QStringLiteral("未安装必要组件")));
}
