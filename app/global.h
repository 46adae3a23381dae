#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class Settings;
class QQmlComponent;
class HomePageState;
class MyHomePageState;
Q_MOC_INCLUDE("utils/settings.h")
Q_MOC_INCLUDE(<QQmlComponent>)

// Text scale for every page and dialog; 1.0 until settings load.
class AppInfoProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("use Global.appInfoProvider")
    Q_PROPERTY(double textScaleFactor READ textScaleFactor WRITE setTextScaleFactor NOTIFY textScaleFactorChanged)
public:
    using QObject::QObject;
    double textScaleFactor() const { return _textScaleFactor; }
    void setTextScaleFactor(double factor);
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
    Q_PROPERTY(QString page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QColor dynamicColor READ dynamicColor WRITE setDynamicColor NOTIFY dynamicColorChanged)
    Q_PROPERTY(bool isInternetConnected READ isInternetConnected WRITE setIsInternetConnected NOTIFY isInternetConnectedChanged)
    Q_PROPERTY(bool useReleaseApi READ useReleaseApi WRITE setUseReleaseApi NOTIFY useReleaseApiChanged)
    // Home shell, window, tray and accent colour.
    Q_PROPERTY(QString largeTitle READ largeTitle NOTIFY largeTitleChanged)
    Q_PROPERTY(QQmlComponent *homeFloatingActionButton READ homeFloatingActionButton NOTIFY
                   homeFloatingActionButtonChanged)
    Q_PROPERTY(double bottomNavigationBarHeight READ bottomNavigationBarHeight WRITE setBottomNavigationBarHeight
                   NOTIFY bottomNavigationBarHeightChanged)
public:
    static Global *instance();
    static Global *create(class QQmlEngine *, class QJSEngine *);

    // Static shortcuts for C++ callers.
    static Settings *settingsStore() { return instance()->settings(); }

    Settings *settings() const { return _settings; }
    AppInfoProvider *appInfoProvider() const { return _appInfoProvider; }

    QString page() const { return _page; }
    void setPage(const QString &page);
    QColor dynamicColor() const { return _dynamicColor; }
    void setDynamicColor(const QColor &color);
    bool isInternetConnected() const { return _isInternetConnected; }
    void setIsInternetConnected(bool connected);
    bool useReleaseApi() const { return _useReleaseApi; }
    void setUseReleaseApi(bool use);

    // --- Home shell and page switching (page/home/global_page_switch.cpp).
    // Switches the home page: refreshes every home page, puts the new page's
    // floating button in the shell after the next frame, stores "scene" and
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
    // The live shell and the state of each home page by page name.
    static MyHomePageState *myHomePageState();
    static void setMyHomePageState(MyHomePageState *state);
    static HomePageState *pageState(const QString &name);
    static void setPageState(const QString &name, HomePageState *state);
    QQmlComponent *homeFloatingActionButton() const;
    void setHomeFloatingActionButton(QQmlComponent *button);
    double bottomNavigationBarHeight() const;
    void setBottomNavigationBarHeight(double height);

    // --- Window, tray and accent colour (utils/dynamic_color.cpp,
    // utils/system_tray.cpp).
    // Sets the accent colour of the hour (or the fixed colour); unless
    // onlyColor, also the greeting, and toasts when the hour slot changed
    // since the last full update.
    static void updateDynamicColor(bool onlyColor = false);
    // The tray's normal icon with an empty title and tooltip.
    static QCoro::Task<> resetSystemTrayIcon();
    // The hour slot of the last full colour update; -1 before the first.
    static int currentTimeType();
    static void setCurrentTimeType(int slot);
    QString largeTitle() const;
    void setLargeTitle(const QString &title);

Q_SIGNALS:
    void largeTitleChanged();
    void homeFloatingActionButtonChanged();
    void bottomNavigationBarHeightChanged();
    void pageChanged();
    void dynamicColorChanged();
    void isInternetConnectedChanged();
    void useReleaseApiChanged();

private:
    explicit Global(QObject *parent = nullptr);

    Settings *_settings;
    AppInfoProvider *_appInfoProvider;
    QString _page = QStringLiteral("scene");
    QColor _dynamicColor = QColor(0xFF2196F3);
    bool _isInternetConnected = true;
    bool _useReleaseApi = false;
};
