#pragma once

#include <QColor>
#include <QHash>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

#include "device_info.h"
#include "global_shells.h"
#include "platform_service.h"
#include "startup_failure.h"

class Settings;
class AccountManager;
class TaskManager;
class BackpackManager;
class ObservableMap;
class YjsSyncManager;
Q_MOC_INCLUDE("utils/settings.h")
Q_MOC_INCLUDE("utils/observable_map.h")
Q_MOC_INCLUDE("page/me/account_manager.h")
Q_MOC_INCLUDE("page/me/backpack_manager.h")
Q_MOC_INCLUDE("page/setting/task_manager.h")

// Text scale for every page and dialog; 1.0 until settings load.
class AppInfoProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("use Global.appInfoProvider")
    Q_PROPERTY(double textScaleFactor READ textScaleFactor WRITE setTextScaleFactor NOTIFY textScaleFactorChanged)
public:
    using QObject::QObject;
    double textScaleFactor() const { return _textScaleFactor; }
    // Takes only the sizes the settings offer (0.9, 1.0, 1.1); any other
    // value (100, inf, NaN, 0) sets 1.0.
    void setTextScaleFactor(double factor);
    static double acceptedTextScale(double factor);
Q_SIGNALS:
    void textScaleFactorChanged();

private:
    double _textScaleFactor = 1.0;
};

// The process-wide holder of singletons and of the observable values that
// pages share. One instance; QML reaches it as the singleton `Global`.
class Global : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Settings *settings READ settings CONSTANT)
    Q_PROPERTY(AppInfoProvider *appInfoProvider READ appInfoProvider CONSTANT)
    Q_PROPERTY(AccountManager *accountManager READ accountManager CONSTANT)
    Q_PROPERTY(BackpackManager *backpackManager READ backpackManager CONSTANT)
    Q_PROPERTY(TaskManager *taskManager READ taskManager CONSTANT)
    Q_PROPERTY(QString page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QColor dynamicColor READ dynamicColor WRITE setDynamicColor NOTIFY dynamicColorChanged)
    // The "data" map of the focus state: every key the running focus shows.
    Q_PROPERTY(ObservableMap *focusState READ focusState CONSTANT)
    Q_PROPERTY(bool isFocusing READ isFocusing WRITE setIsFocusing NOTIFY isFocusingChanged)
    Q_PROPERTY(bool isFocusingMinimizing READ isFocusingMinimizing WRITE setIsFocusingMinimizing NOTIFY isFocusingMinimizingChanged)
    // True while a todo card is being dragged (drop targets for todos show).
    Q_PROPERTY(bool isBoxDataDragging READ isBoxDataDragging WRITE setIsBoxDataDragging NOTIFY isBoxDataDraggingChanged)
    Q_PROPERTY(bool isInternetConnected READ isInternetConnected WRITE setIsInternetConnected NOTIFY isInternetConnectedChanged)
    Q_PROPERTY(bool useReleaseApi READ useReleaseApi WRITE setUseReleaseApi NOTIFY useReleaseApiChanged)
    Q_PROPERTY(QVariantList systemNoticeList READ systemNoticeList WRITE setSystemNoticeList NOTIFY systemNoticeListChanged)
    Q_PROPERTY(QVariantList bulbShopList READ bulbShopList WRITE setBulbShopList NOTIFY bulbShopListChanged)
    Q_PROPERTY(QObject *homeFloatingActionButton READ homeFloatingActionButton WRITE setHomeFloatingActionButton NOTIFY homeFloatingActionButtonChanged)
    Q_PROPERTY(double bottomNavigationBarHeight READ bottomNavigationBarHeight WRITE setBottomNavigationBarHeight NOTIFY bottomNavigationBarHeightChanged)
    Q_PROPERTY(QString largeTitle READ largeTitle WRITE setLargeTitle NOTIFY largeTitleChanged)
    Q_PROPERTY(double audioVolume READ audioVolume WRITE setAudioVolume NOTIFY audioVolumeChanged)
    // {"id": ..., "title": ...} of what the audio handler plays.
    Q_PROPERTY(QVariantMap audioMediaItem READ audioMediaItem WRITE setAudioMediaItem NOTIFY audioMediaItemChanged)
    Q_PROPERTY(bool isDeviceInfoLoaded READ isDeviceInfoLoaded WRITE setIsDeviceInfoLoaded NOTIFY isDeviceInfoLoadedChanged)
    // The theme mode the app starts in: "system", "light" or "dark".
    Q_PROPERTY(QString themeMode READ themeMode NOTIFY themeModeChanged)
public:
    enum class DropEventStatus { none, dragging, eventHappened };
    Q_ENUM(DropEventStatus)

    // What the areas do at their steps of init(). The composition root
    // (app_services.cpp) fills them; a step left empty does only what Global
    // itself does there (tests fill the steps they watch). Steps run on the
    // UI event loop.
    struct StartupSteps {
        std::function<void(PlatformService *notifications)> initNotifications; // step 1, not awaited
        std::function<QCoro::Task<>()> initItemStore;                         // step 5, awaited
        std::function<void()> initFocusTheme;                                 // step 7, installs in the background
        std::function<void()> registerUrlScheme;                              // step 8
        std::function<void()> initHttpClient;                                 // step 9
        std::function<void()> initOnlineConfig;                               // step 11, not awaited
        std::function<QCoro::Task<QObject *>()> initAudio;                    // step 12, awaited
        // Runs the network work of step 11 (the sign-in, then the online
        // configuration, with the TLS set-up of their first request) once
        // the root page has drawn its first frame; left empty, that work
        // runs in its step.
        std::function<void(std::function<void()>)> afterFirstFrame;
    };
    void setStartupSteps(StartupSteps steps) { _steps = std::move(steps); }

    // The home shell's side of the page members below and the desktop
    // integration's side of the accent colour and tray members
    // (global_shells.h).
    using HomeShell = GlobalHomeShell;
    using DesktopShell = GlobalDesktopShell;
    // Not owned; nullptr removes it.
    void setHomeShell(HomeShell *shell) { _homeShell = shell; }
    void setDesktopShell(DesktopShell *shell) { _desktopShell = shell; }

    // Fetches the public configuration files and applies them (not awaited at start).
    static QCoro::Task<bool> initOnlineConfig(bool forceReload = false);

    static Global *instance();
    static Global *create(class QQmlEngine *, class QJSEngine *);

    // Static shortcuts for C++ callers.
    static Settings *settingsStore() { return instance()->settings(); }

    // The one-time start-up sequence. Completes with false when a step that
    // the app cannot run without failed or threw (startupFailure() says
    // which, with the file and the reason); the steps after it do not run
    // then. Never throws.
    QCoro::Task<bool> init();
    StartupFailure startupFailure() const { return _startupFailure; }
    // The failure as one text: the step, the file and the reason.
    QString startupError() const;

    // This machine's product name, app-specific device id and platform.
    static QCoro::Task<DeviceInfo> getDeviceInfo();
    // Inset a screen edge needs: 8 for top-centre, 0 otherwise.
    Q_INVOKABLE static int getDeviceSafeArea(int alignment);
    // The theme mode for a `darkMode` value: "system", "light", else "dark".
    static QString themeModeFromSetting(const QString &darkMode);
    // Whether a connectivity report means online: false when its first kind
    // is "none".
    static bool isOnlineReport(const QStringList &connectionKinds);

    Settings *settings() const { return _settings; }
    AppInfoProvider *appInfoProvider() const { return _appInfoProvider; }
    AccountManager *accountManager() const { return _accountManager; }
    TaskManager *taskManager() const { return _taskManager; }
    BackpackManager *backpackManager() const { return _backpackManager; }
    YjsSyncManager *yjsSyncManager() const;
    PlatformService *notificationsPlugin() const { return _notificationsPlugin; }
    QObject *audioHandler() const { return _audioHandler; }
    QObject *systemTray() const { return _systemTray; }
    void setSystemTray(QObject *tray) { _systemTray = tray; }
    QObject *appWindow() const { return _appWindow; }
    void setAppWindow(QObject *window) { _appWindow = window; }
    QTimeZone localTimeZone() const { return _localTimeZone; }

    QString page() const { return _page; }
    void setPage(const QString &page);
    QColor dynamicColor() const { return _dynamicColor; }
    void setDynamicColor(const QColor &color);
    ObservableMap *focusState() const { return _focusState; }
    bool isFocusing() const { return _isFocusing; }
    void setIsFocusing(bool focusing);
    bool isFocusingMinimizing() const { return _isFocusingMinimizing; }
    void setIsFocusingMinimizing(bool minimizing);
    bool isBoxDataDragging() const { return _isBoxDataDragging; }
    void setIsBoxDataDragging(bool dragging);
    bool isInternetConnected() const { return _isInternetConnected; }
    void setIsInternetConnected(bool connected);
    bool useReleaseApi() const { return _useReleaseApi; }
    void setUseReleaseApi(bool use);
    QVariantList systemNoticeList() const { return _systemNoticeList; }
    void setSystemNoticeList(const QVariantList &list);
    QVariantList bulbShopList() const { return _bulbShopList; }
    void setBulbShopList(const QVariantList &list);
    QObject *homeFloatingActionButton() const { return _homeFloatingActionButton; }
    void setHomeFloatingActionButton(QObject *button);
    double bottomNavigationBarHeight() const { return _bottomNavigationBarHeight; }
    void setBottomNavigationBarHeight(double height);
    QString largeTitle() const { return _largeTitle; }
    void setLargeTitle(const QString &title);
    double audioVolume() const { return _audioVolume; }
    void setAudioVolume(double volume);
    QVariantMap audioMediaItem() const;
    void setAudioMediaItem(const QVariantMap &item);
    bool isDeviceInfoLoaded() const { return _isDeviceInfoLoaded; }
    void setIsDeviceInfoLoaded(bool loaded);
    QString themeMode() const { return _themeMode; }
    void setThemeMode(const QString &mode);

    // --- Home shell and page switching (the page switch itself is the
    // home shell's, see HomeShell).
    // Switches the home page: refreshes every home page, puts the new page's
    // floating button in the shell after the switch, stores "scene" and
    // "schedule" as the page to open next time, resets the scene selection,
    // brings the schedule to today and loads the page's hot keys.
    static void changePage(const QString &name);
    // Navigation pane position of a page name and back; the stack position
    // of a page name, whatever hideSchedule holds. Unknown names and
    // positions (and "schedule" while hidden) toast and answer the first.
    static int findPageIndex(const QString &name);
    static QString findPageName(int index);
    static int findPageStackIndex(const QString &name);
    // Replaces the registered hot keys by those of the current page.
    static QCoro::Task<> loadHotKey();
    // An ad-hoc focus of "番茄计时" or "正计时" for `minutes`; false when
    // refused (a pomodoro below 5 minutes), true when the focus page opened.
    static QCoro::Task<bool> startQuickFocus(const QString &kind, int minutes,
                                             std::optional<bool> useStrictMode = std::nullopt);

    // --- Accent colour and tray (carried out by the DesktopShell).
    // Sets the accent colour of the hour (or the fixed colour); unless
    // onlyColor, also the greeting, and toasts when the hour slot changed
    // since the last full update.
    static void updateDynamicColor(bool onlyColor = false);
    // The tray's normal icon with an empty title and tooltip.
    static QCoro::Task<> resetSystemTrayIcon();

    // Plain values of the home shell and the drag-and-drop views.
    QMap<QString, QPointer<QObject>> pageList;
    QMap<QString, QPointer<QObject>> pageKeyList;
    QPointer<QObject> myHomePageState;
    int currentTimeType = -1;
    DropEventStatus dropEventStatus = DropEventStatus::none;
    QMetaObject::Connection internetSubscription;

Q_SIGNALS:
    void pageChanged();
    void dynamicColorChanged();
    void isFocusingChanged();
    void isFocusingMinimizingChanged();
    void isBoxDataDraggingChanged();
    void isInternetConnectedChanged();
    void useReleaseApiChanged();
    void systemNoticeListChanged();
    void bulbShopListChanged();
    void homeFloatingActionButtonChanged();
    void bottomNavigationBarHeightChanged();
    void largeTitleChanged();
    void audioVolumeChanged();
    void audioMediaItemChanged();
    void isDeviceInfoLoadedChanged();
    void themeModeChanged();
    // Every incoming app link (the link handler listens here).
    void appLinkReceived(const QString &link);

private:
    explicit Global(QObject *parent = nullptr);

    // The start-up steps, in order.
    void initNotifications();
    void initTimeZone();
    QCoro::Task<bool> initSettingsDatabase();
    QCoro::Task<> initSettings();
    QCoro::Task<> initItemStore();
    void initPageFromSettings();
    void initFocusThemeFolder();
    void registerUrlScheme();
    void initHttpClient();
    void subscribeAppLinks();
    void startLoginAndOnlineConfig();
    void afterFirstFrame(std::function<void()> work);
    QCoro::Task<> initAudio();
    void readConnectivity();
    void listenConnectivity();
    void scheduleAutoBackupCheck();

    Settings *_settings;
    AppInfoProvider *_appInfoProvider;
    AccountManager *_accountManager;
    TaskManager *_taskManager;
    BackpackManager *_backpackManager;
    ObservableMap *_focusState;
    QPointer<PlatformService> _notificationsPlugin;
    QPointer<QObject> _audioHandler;
    QPointer<QObject> _systemTray;
    QPointer<QObject> _appWindow;
    QTimeZone _localTimeZone = QTimeZone::systemTimeZone();
    StartupSteps _steps;
    HomeShell *_homeShell = nullptr;
    DesktopShell *_desktopShell = nullptr;
    QMetaObject::Connection _appLinkSubscription;
    QPointer<QObject> _hotKeyService; // the hot-key service whose presses reach the home shell
    // Hot-key ids to the page whose action they run.
    QHash<QString, QString> _hotKeyPages;
    StartupFailure _startupFailure;
    // Records a failed step (its reason redacted) and logs it.
    void failStartup(const QString &step, const QString &file, const QString &reason, bool settingsDamaged = false);

    QString _page = QStringLiteral("scene");
    QColor _dynamicColor = QColor(0xFF2196F3);
    bool _isFocusing = false;
    bool _isFocusingMinimizing = false;
    bool _isBoxDataDragging = false;
    bool _isInternetConnected = true;
    bool _useReleaseApi = false;
    QVariantList _systemNoticeList;
    QVariantList _bulbShopList;
    QPointer<QObject> _homeFloatingActionButton;
    double _bottomNavigationBarHeight = 72;
    QString _largeTitle;
    double _audioVolume = 30;
    QVariantMap _audioMediaItem;
    bool _isDeviceInfoLoaded = false;
    QString _themeMode = QStringLiteral("system");
};
