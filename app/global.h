#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Settings;
class AccountManager;
class TaskManager;
class BackpackManager;
Q_MOC_INCLUDE("utils/settings.h")
Q_MOC_INCLUDE("page/me/account_manager.h")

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
    Q_PROPERTY(AccountManager *accountManager READ accountManager CONSTANT)
    Q_PROPERTY(QString page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QColor dynamicColor READ dynamicColor WRITE setDynamicColor NOTIFY dynamicColorChanged)
    Q_PROPERTY(bool isInternetConnected READ isInternetConnected WRITE setIsInternetConnected NOTIFY isInternetConnectedChanged)
    Q_PROPERTY(bool useReleaseApi READ useReleaseApi WRITE setUseReleaseApi NOTIFY useReleaseApiChanged)
public:
    static Global *instance();
    static Global *create(class QQmlEngine *, class QJSEngine *);

    // Static shortcuts for C++ callers.
    static Settings *settingsStore() { return instance()->settings(); }

    Settings *settings() const { return _settings; }
    AppInfoProvider *appInfoProvider() const { return _appInfoProvider; }
    AccountManager *accountManager() const { return _accountManager; }
    TaskManager *taskManager() const { return _taskManager; }
    BackpackManager *backpackManager() const { return _backpackManager; }

    QString page() const { return _page; }
    void setPage(const QString &page);
    QColor dynamicColor() const { return _dynamicColor; }
    void setDynamicColor(const QColor &color);
    bool isInternetConnected() const { return _isInternetConnected; }
    void setIsInternetConnected(bool connected);
    bool useReleaseApi() const { return _useReleaseApi; }
    void setUseReleaseApi(bool use);

Q_SIGNALS:
    void pageChanged();
    void dynamicColorChanged();
    void isInternetConnectedChanged();
    void useReleaseApiChanged();

private:
    explicit Global(QObject *parent = nullptr);

    Settings *_settings;
    AppInfoProvider *_appInfoProvider;
    AccountManager *_accountManager;
    TaskManager *_taskManager;
    BackpackManager *_backpackManager;
    QString _page = QStringLiteral("scene");
    QColor _dynamicColor = QColor(0xFF2196F3);
    bool _isInternetConnected = true;
    bool _useReleaseApi = false;
};
