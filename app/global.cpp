#include "global.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QNetworkInformation>
#include <QQmlEngine>

#include "app_links_service.h"
#include "core_log.h"
#include "localization/better_localization.h"
#include "page/me/account_manager.h"
#include "page/me/backpack_manager.h"
#include "page/setting/auto_backup_check.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "page/setting/task_manager.h"
#include "plugin_registry.h"
#include "utils/clock.h"
#include "utils/database_helper.h"
#include "utils/observable_map.h"
#include "utils/settings.h"

namespace {

// The built-in themes whose folders must exist (the two version-1 themes
// and the default theme), and the version of the built-in set that the
// current build installs.
const QStringList kRequiredBuiltInThemes = {QStringLiteral("7b1639ec-c792-466a-ab07-ade761d84584"),
                                            QStringLiteral("a0b66d35-8048-46c8-8627-ac8d89a80ce9"),
                                            QStringLiteral("zzz66d35-8048-46c8-8627-ac8d89a80ce9")};
constexpr int kBuiltInThemesVersion = 15;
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

} // namespace

void AppInfoProvider::setTextScaleFactor(double factor) {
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

Global::StartupHooks &Global::startupHooks() {
    static StartupHooks hooks;
    return hooks;
}

YjsSyncManager *Global::yjsSyncManager() const { return YjsSyncManager::instance(); }

QCoro::Task<bool> Global::init() {
    _startupError.clear();
    initNotifications();                // 1
    initTimeZone();                     // 2
    const bool databaseOpen = co_await initSettingsDatabase(); // 3
    if (!databaseOpen)
        co_return false;
    co_await initSettings();            // 4
    co_await initItemStore();           // 5
    initPageFromSettings();             // 6
    initFocusThemeFolder();             // 7
    registerUrlScheme();                // 8
    initHttpClient();                   // 9
    subscribeAppLinks();                // 10
    startLoginAndOnlineConfig();        // 11
    co_await initAudio();               // 12
    listenConnectivity();               // 13
    scheduleAutoBackupCheck();          // 14
    co_return true;
}

// 1. The desktop-notification service, set up in the background.
void Global::initNotifications() {
    _notificationsPlugin = PluginRegistry::instance()->service(QStringLiteral("notifications"));
    if (startupHooks().initNotifications)
        startupHooks().initNotifications(_notificationsPlugin);
}

// 2. Every time computation uses the system's zone.
void Global::initTimeZone() {
    _localTimeZone = QTimeZone::systemTimeZone();
    if (!_localTimeZone.isValid())
        _localTimeZone = QTimeZone::utc();
}

// 3. The settings database; without it the app cannot start.
QCoro::Task<bool> Global::initSettingsDatabase() {
    const bool opened = co_await DatabaseHelper::initDatabase();
    if (opened)
        co_return true;
    _startupError = i18n(QStringLiteral("无法打开设置数据库：")) + DatabaseHelper::getDatabasePath() +
                    QLatin1Char('\n') + DatabaseHelper::lastOpenError();
    qCWarning(lcCore).noquote() << _startupError;
    co_return false;
}

// 4. Stored settings over the defaults.
QCoro::Task<> Global::initSettings() { co_await _settings->init(); }

// 5. The item store (its own folders included).
QCoro::Task<> Global::initItemStore() {
    if (startupHooks().initItemStore)
        co_await startupHooks().initItemStore();
}

// 6. The home page the user left last.
void Global::initPageFromSettings() { setPage(_settings->get(QStringLiteral("lastHomeOpenPage"))); }

// 7. The theme folder, and the built-in themes when one is missing or the
//    installed set is older than this build's.
void Global::initFocusThemeFolder() {
    const QString folder = DatabaseHelper::getFocusLayoutPath();
    QDir().mkpath(folder);
    bool reinstall = _settings->get(QStringLiteral("qvkInstalledVersion")).toInt() < kBuiltInThemesVersion;
    for (const QString &id : kRequiredBuiltInThemes)
        if (!QFileInfo(QDir(folder).filePath(id)).isDir())
            reinstall = true;
    if (!reinstall)
        return;
    if (!startupHooks().installBuiltInThemes) {
        qCInfo(lcCore) << "built-in themes are due for installation, but no theme installer is present";
        return;
    }
    // Not awaited: start-up goes on while the themes unpack.
    [](std::function<QCoro::Task<>(bool)> install) -> QCoro::Task<> {
        try {
            co_await install(false);
        } catch (const std::exception &e) {
            qCWarning(lcCore).noquote() << "installing the built-in themes failed:" << e.what();
        }
    }(startupHooks().installBuiltInThemes);
}

// 8. The "tarvo" link scheme for the current user.
void Global::registerUrlScheme() {
    if (startupHooks().registerUrlScheme)
        startupHooks().registerUrlScheme();
}

// 9. The HTTP client.
void Global::initHttpClient() {
    if (startupHooks().initHttpClient)
        startupHooks().initHttpClient();
}

// 10. Incoming app links reach appLinkReceived().
void Global::subscribeAppLinks() {
    disconnect(_appLinkSubscription);
    if (auto *links = PluginRegistry::instance()->find<AppLinksService>())
        _appLinkSubscription = connect(links, &AppLinksService::linkReceived, this, &Global::appLinkReceived);
}

// 11. Sign the stored token in and load the online configuration, neither
//     awaited.
void Global::startLoginAndOnlineConfig() {
    _accountManager->login(_settings->get(QStringLiteral("token")));
    if (startupHooks().initOnlineConfig)
        startupHooks().initOnlineConfig();
}

// 12. The background-audio service; the app runs without sound if it fails.
QCoro::Task<> Global::initAudio() {
    if (!startupHooks().initAudio)
        co_return;
    try {
        _audioHandler = co_await startupHooks().initAudio();
    } catch (const std::exception &e) {
        qCWarning(lcCore).noquote() << "the audio service did not start:" << e.what();
    }
}

// 13. isInternetConnected follows the connectivity reports.
void Global::listenConnectivity() {
    disconnect(internetSubscription);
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
