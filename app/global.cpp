#include "global.h"

#include <QDebug>
#include <cmath>
#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QNetworkInformation>
#include <QQmlEngine>
#include <QUuid>

#include "app_links_service.h"
#include "connectivity_service.h"
#include "core_log.h"
#include "hot_key_service.h"
#include "localization/better_localization.h"
#include "page/me/account_manager.h"
#include "page/me/backpack_manager.h"
#include "page/setting/auto_backup_check.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "page/setting/task_manager.h"
#include "plugin_registry.h"
#include "utils/clock.h"
#include "utils/database_helper.h"
#include "utils/private_files.h"
#include "utils/observable_map.h"
#include "utils/online_config.h"
#include "utils/redaction.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"

namespace {

constexpr qint64 kAutoBackupCheckDelayMs = 10'000;

// Connection kinds of the current network state, most relevant first.
QStringList currentConnectionKinds() {
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return {};
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
        return {QStringLiteral("none")};
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet: return {QStringLiteral("ethernet")};
    case QNetworkInformation::TransportMedium::WiFi: return {QStringLiteral("wifi")};
    case QNetworkInformation::TransportMedium::Cellular: return {QStringLiteral("mobile")};
    case QNetworkInformation::TransportMedium::Bluetooth: return {QStringLiteral("bluetooth")};
    default: return {QStringLiteral("other")};
    }
}

// The home pages in stack order.
const QStringList kStackOrder = {QStringLiteral("scene"), QStringLiteral("schedule"), QStringLiteral("statistic"),
                                 QStringLiteral("me")};

bool scheduleHidden() {
    return Global::instance()->settings()->get(QStringLiteral("hideSchedule")) == QLatin1String("true");
}

// The toast of a page the pane does not show; skipped while there is no
// home screen yet (early in start-up).
void toastRestartNeeded() {
    if (!Global::instance()->myHomePageState)
        return;
    UiBridge::instance()->toast(i18n(QStringLiteral("请关闭Tarvo后台后重新启动，以完成设置的更改")));
}

} // namespace

double AppInfoProvider::acceptedTextScale(double factor) {
    for (const double offered : {0.9, 1.0, 1.1})
        if (std::abs(factor - offered) < 1e-6)
            return offered;
    return 1.0;
}

void AppInfoProvider::setTextScaleFactor(double factor) {
    factor = acceptedTextScale(factor);
    if (qFuzzyCompare(_textScaleFactor, factor))
        return;
    _textScaleFactor = factor;
    Q_EMIT textScaleFactorChanged();
}

Global::Global(QObject *parent)
    : QObject(parent), _settings(new Settings(this)), _appInfoProvider(new AppInfoProvider(this)),
      _accountManager(new AccountManager(this)), _taskManager(new TaskManager(this)),
      _backpackManager(new BackpackManager(this)), _focusState(new ObservableMap(this)) {}

Global *Global::instance() {
    static Global *global = new Global();
    return global;
}

Global *Global::create(QQmlEngine *, QJSEngine *) {
    Global *global = instance();
    QJSEngine::setObjectOwnership(global, QJSEngine::CppOwnership);
    return global;
}

YjsSyncManager *Global::yjsSyncManager() const { return YjsSyncManager::instance(); }

// The steps marked "area" run what the composition root (app_services.cpp)
// filled into StartupSteps; the others are Global's own.
// A step that throws stops start-up with its error (the file it names, when
// it is a StartupError); nothing escapes to the event loop.
QCoro::Task<bool> Global::init() {
    _startupFailure = {};
    enum class Stage { start, settings, itemStore, rest } stage = Stage::start;
    try {
        initNotifications();                // 1, area: desktop notifications
        initTimeZone();                     // 2
        const bool databaseOpen = co_await initSettingsDatabase(); // 3
        if (!databaseOpen)
            co_return false;
        stage = Stage::settings;
        co_await initSettings();            // 4
        stage = Stage::itemStore;
        co_await initItemStore();           // 5, area: item store
        stage = Stage::rest;
        initPageFromSettings();             // 6
        initFocusThemeFolder();             // 7, area: built-in focus themes
        registerUrlScheme();                // 8, area: app links
        initHttpClient();                   // 9, area: HTTP client
        subscribeAppLinks();                // 10
        startLoginAndOnlineConfig();        // 11 (with 13), area: online configuration
        co_await initAudio();               // 12, area: background audio
        scheduleAutoBackupCheck();          // 14
    } catch (const std::exception &e) {
        const auto *onFile = dynamic_cast<const StartupError *>(&e);
        const QString reason = QString::fromUtf8(e.what());
        switch (stage) {
        case Stage::settings:
            // The settings file opened and passed its check but cannot be
            // read. Only a damaged file is offered a fresh start; a busy or
            // failing disk leaves the way out (quit, and start again later).
            failStartup(i18n(QStringLiteral("无法读取设置数据库")), DatabaseHelper::getDatabasePath(), reason,
                        DatabaseHelper::readErrorMeansDamage(e));
            break;
        case Stage::itemStore:
            if (onFile && onFile->itemStoreDamaged()) {
                failStartup(i18n(QStringLiteral("数据文件已损坏")), onFile->file(), reason);
                _startupFailure.itemStoreDamaged = true;
            } else {
                failStartup(i18n(QStringLiteral("无法打开数据库")), onFile ? onFile->file() : QString(), reason);
            }
            break;
        case Stage::start:
        case Stage::rest:
            failStartup(i18n(QStringLiteral("启动时发生错误")), onFile ? onFile->file() : QString(), reason);
            break;
        }
        co_return false;
    }
    co_return true;
}

void Global::failStartup(const QString &step, const QString &file, const QString &reason, bool settingsDamaged) {
    _startupFailure.step = step;
    _startupFailure.file = file;
    _startupFailure.reason = redactSecrets(reason);
    _startupFailure.settingsDamaged = settingsDamaged;
    qCWarning(lcCore).noquote() << "start-up stopped:" << startupError();
}

QString Global::startupError() const {
    if (_startupFailure.step.isEmpty())
        return {};
    QString text = _startupFailure.step;
    if (!_startupFailure.file.isEmpty())
        text += QStringLiteral(": ") + _startupFailure.file;
    if (!_startupFailure.reason.isEmpty())
        text += QLatin1Char('\n') + _startupFailure.reason;
    return text;
}

// 1. The desktop-notification service, set up in the background.
void Global::initNotifications() {
    _notificationsPlugin = PluginRegistry::instance()->service(QStringLiteral("notifications"));
    if (_steps.initNotifications)
        _steps.initNotifications(_notificationsPlugin);
}

// 2. Every time computation uses the system's zone.
void Global::initTimeZone() {
    _localTimeZone = QTimeZone::systemTimeZone();
    if (!_localTimeZone.isValid())
        _localTimeZone = QTimeZone::utc();
}

// 3. The settings database; without it the app cannot start. The config
//    file beside the settings is made the user's alone first (an older
//    build left it readable by all).
QCoro::Task<bool> Global::initSettingsDatabase() {
    PrivateFiles::makeConfigPrivate();
    const bool opened = co_await DatabaseHelper::initDatabase();
    if (opened)
        co_return true;
    failStartup(i18n(QStringLiteral("无法打开设置数据库")), DatabaseHelper::getDatabasePath(),
                DatabaseHelper::lastOpenError(), DatabaseHelper::lastOpenDamaged());
    co_return false;
}

// 4. Stored settings over the defaults.
QCoro::Task<> Global::initSettings() { co_await _settings->init(); }

// 5. The item store (its own folders included).
QCoro::Task<> Global::initItemStore() {
    if (_steps.initItemStore)
        co_await _steps.initItemStore();
}

// 6. The home page the user left last.
void Global::initPageFromSettings() { setPage(_settings->get(QStringLiteral("lastHomeOpenPage"))); }

// 7. The theme folder; the theme installer puts the built-in themes in it
//    when one is missing or the installed set is older than this build's
//    (in the background: start-up goes on while they unpack).
void Global::initFocusThemeFolder() {
    QDir().mkpath(DatabaseHelper::getFocusLayoutPath());
    if (_steps.initFocusTheme)
        _steps.initFocusTheme();
}

// 8. The "tarvo" link scheme for the current user.
void Global::registerUrlScheme() {
    if (_steps.registerUrlScheme)
        _steps.registerUrlScheme();
}

// 9. The HTTP client.
void Global::initHttpClient() {
    if (_steps.initHttpClient)
        _steps.initHttpClient();
}

// 10. Incoming app links reach appLinkReceived().
void Global::subscribeAppLinks() {
    disconnect(_appLinkSubscription);
    if (auto *links = PluginRegistry::instance()->find<AppLinksService>())
        _appLinkSubscription = connect(links, &AppLinksService::linkReceived, this, &Global::appLinkReceived);
}

// 11. Sign the stored token in and load the online configuration, neither
//     awaited; the first frame shows neither, so they start after it. The
//     connectivity is read first, so an offline start fetches nothing, and
//     followed from then on (13); the first frame does not show it either,
//     and reading it loads the system's network back end.
void Global::startLoginAndOnlineConfig() {
    afterFirstFrame([this, token = _settings->get(QStringLiteral("token")), config = _steps.initOnlineConfig] {
        readConnectivity();
        listenConnectivity();
        _accountManager->login(token);
        if (config)
            config();
    });
}

void Global::afterFirstFrame(std::function<void()> work) {
    if (_steps.afterFirstFrame)
        _steps.afterFirstFrame(std::move(work));
    else
        work();
}

// 12. The background-audio service; the app runs without sound if it fails.
QCoro::Task<> Global::initAudio() {
    if (!_steps.initAudio)
        co_return;
    try {
        _audioHandler = co_await _steps.initAudio();
    } catch (const std::exception &e) {
        qCWarning(lcCore).noquote() << "the audio service did not start:" << e.what();
    }
}

// In 11, before the requests: isInternetConnected starts from the machine's connectivity now,
// so an offline start does not try the network.
void Global::readConnectivity() {
    if (auto *service = PluginRegistry::instance()->find<ConnectivityService>()) {
        if (service->available())
            setIsInternetConnected(isOnlineReport(service->connectionKinds()));
        return;
    }
    const QStringList kinds = currentConnectionKinds();
    if (!kinds.isEmpty())
        setIsInternetConnected(isOnlineReport(kinds));
}

// 13 (in 11's work). isInternetConnected follows the connectivity reports: the platform's
//     connectivity service when there is one, else Qt's network information.
void Global::listenConnectivity() {
    disconnect(internetSubscription);
    if (auto *service = PluginRegistry::instance()->find<ConnectivityService>()) {
        internetSubscription = connect(service, &ConnectivityService::connectivityChanged, this,
                                       [this](const QStringList &kinds) { setIsInternetConnected(isOnlineReport(kinds)); });
        return;
    }
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info && QNetworkInformation::loadDefaultBackend())
        info = QNetworkInformation::instance();
    if (!info)
        return;
    auto apply = [this] {
        const QStringList kinds = currentConnectionKinds();
        if (!kinds.isEmpty())
            setIsInternetConnected(isOnlineReport(kinds));
    };
    internetSubscription = connect(info, &QNetworkInformation::reachabilityChanged, this, apply);
}

// 14. The weekly backup check, 10 s after start.
void Global::scheduleAutoBackupCheck() {
    Clock::singleShot(kAutoBackupCheckDelayMs, this, [] { AutoBackupCheck::checkAutoBackup(); });
}

QCoro::Task<bool> Global::initOnlineConfig(bool forceReload) { return OnlineConfig::load(forceReload); }

QCoro::Task<DeviceInfo> Global::getDeviceInfo() { co_return DeviceInfo::read(); }

int Global::getDeviceSafeArea(int alignment) {
    const int wanted = Qt::AlignTop | Qt::AlignHCenter;
    return (alignment & (Qt::AlignVertical_Mask | Qt::AlignHorizontal_Mask)) == wanted ? 8 : 0;
}

QString Global::themeModeFromSetting(const QString &darkMode) {
    if (darkMode == QLatin1String("system") || darkMode == QLatin1String("light"))
        return darkMode;
    return QStringLiteral("dark");
}

bool Global::isOnlineReport(const QStringList &connectionKinds) {
    return connectionKinds.isEmpty() || connectionKinds.first() != QLatin1String("none");
}

int Global::findPageIndex(const QString &name) {
    const int stack = kStackOrder.indexOf(name);
    if (stack < 0) {
        toastRestartNeeded();
        return 0;
    }
    if (!scheduleHidden())
        return stack;
    if (name == QLatin1String("schedule")) {
        toastRestartNeeded();
        return 0;
    }
    return stack > 1 ? stack - 1 : stack;
}

QString Global::findPageName(int index) {
    QStringList shown = kStackOrder;
    if (scheduleHidden())
        shown.removeAt(1);
    if (index < 0 || index >= shown.size()) {
        toastRestartNeeded();
        return kStackOrder.first();
    }
    return shown.at(index);
}

int Global::findPageStackIndex(const QString &name) {
    const int stack = kStackOrder.indexOf(name);
    if (stack < 0) {
        toastRestartNeeded();
        return 0;
    }
    return stack;
}

void Global::changePage(const QString &name) {
    Global *global = instance();
    const QString previous = global->page();
    global->setPage(name);
    if (global->_homeShell)
        global->_homeShell->pageSwitched(name, previous);
    if (name == QLatin1String("scene") || name == QLatin1String("schedule"))
        global->settings()->setValue(QStringLiteral("lastHomeOpenPage"), name);
    loadHotKey();
}

QCoro::Task<> Global::loadHotKey() {
    Global *global = instance();
    auto *hotKeys = PluginRegistry::instance()->find<HotKeyService>();
    if (!hotKeys)
        co_return;
    if (global->_hotKeyService != hotKeys) {
        global->_hotKeyService = hotKeys;
        connect(hotKeys, &HotKeyService::pressed, global, [global](const QString &id) {
            const QString page = global->_hotKeyPages.value(id);
            if (!page.isEmpty() && global->_homeShell)
                global->_homeShell->runHotKey(page);
        });
    }
    hotKeys->unregisterAll();
    global->_hotKeyPages.clear();
    // Read after the removal: the page may have changed meanwhile.
    const QString page = global->page();
    if (page != QLatin1String("schedule") && page != QLatin1String("statistic"))
        co_return;
    for (const Qt::KeyboardModifier modifier : {Qt::MetaModifier, Qt::ControlModifier}) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        global->_hotKeyPages.insert(id, page);
        hotKeys->registerHotKey(id, QKeyCombination(modifier, Qt::Key_N));
    }
    co_return;
}

QCoro::Task<bool> Global::startQuickFocus(const QString &kind, int minutes, std::optional<bool> useStrictMode) {
    HomeShell *shell = instance()->_homeShell;
    if (!shell)
        co_return false;
    const bool started = co_await shell->startQuickFocus(kind, minutes, useStrictMode);
    co_return started;
}

void Global::updateDynamicColor(bool onlyColor) {
    if (DesktopShell *desktop = instance()->_desktopShell)
        desktop->updateDynamicColor(onlyColor);
}

QCoro::Task<> Global::resetSystemTrayIcon() {
    if (DesktopShell *desktop = instance()->_desktopShell)
        co_await desktop->resetSystemTrayIcon();
}

void Global::setPage(const QString &page) {
    if (_page == page)
        return;
    _page = page;
    Q_EMIT pageChanged();
}

void Global::setDynamicColor(const QColor &color) {
    if (_dynamicColor == color)
        return;
    _dynamicColor = color;
    Q_EMIT dynamicColorChanged();
}

void Global::setIsFocusing(bool focusing) {
    if (_isFocusing == focusing)
        return;
    _isFocusing = focusing;
    Q_EMIT isFocusingChanged();
}

void Global::setIsFocusingMinimizing(bool minimizing) {
    if (_isFocusingMinimizing == minimizing)
        return;
    _isFocusingMinimizing = minimizing;
    Q_EMIT isFocusingMinimizingChanged();
}

void Global::setIsBoxDataDragging(bool dragging) {
    if (_isBoxDataDragging == dragging)
        return;
    _isBoxDataDragging = dragging;
    Q_EMIT isBoxDataDraggingChanged();
}

void Global::setIsInternetConnected(bool connected) {
    if (_isInternetConnected == connected)
        return;
    _isInternetConnected = connected;
    Q_EMIT isInternetConnectedChanged();
}

void Global::setUseReleaseApi(bool use) {
    if (_useReleaseApi == use)
        return;
    _useReleaseApi = use;
    Q_EMIT useReleaseApiChanged();
}

void Global::setSystemNoticeList(const QVariantList &list) {
    _systemNoticeList = list;
    Q_EMIT systemNoticeListChanged();
}

void Global::setBulbShopList(const QVariantList &list) {
    _bulbShopList = list;
    Q_EMIT bulbShopListChanged();
}

void Global::setHomeFloatingActionButton(QObject *button) {
    if (_homeFloatingActionButton == button)
        return;
    _homeFloatingActionButton = button;
    Q_EMIT homeFloatingActionButtonChanged();
}

void Global::setBottomNavigationBarHeight(double height) {
    if (qFuzzyCompare(_bottomNavigationBarHeight, height))
        return;
    _bottomNavigationBarHeight = height;
    Q_EMIT bottomNavigationBarHeightChanged();
}

void Global::setLargeTitle(const QString &title) {
    if (_largeTitle == title)
        return;
    _largeTitle = title;
    Q_EMIT largeTitleChanged();
}

void Global::setAudioVolume(double volume) {
    if (qFuzzyCompare(_audioVolume, volume))
        return;
    _audioVolume = volume;
    Q_EMIT audioVolumeChanged();
}

QVariantMap Global::audioMediaItem() const {
    if (!_audioMediaItem.isEmpty())
        return _audioMediaItem;
    return {{QStringLiteral("id"), QString()}, {QStringLiteral("title"), i18n(QStringLiteral("未播放"))}};
}

void Global::setAudioMediaItem(const QVariantMap &item) {
    _audioMediaItem = item;
    Q_EMIT audioMediaItemChanged();
}

void Global::setIsDeviceInfoLoaded(bool loaded) {
    if (_isDeviceInfoLoaded == loaded)
        return;
    _isDeviceInfoLoaded = loaded;
    Q_EMIT isDeviceInfoLoadedChanged();
}

void Global::setThemeMode(const QString &mode) {
    if (_themeMode == mode)
        return;
    _themeMode = mode;
    Q_EMIT themeModeChanged();
}
