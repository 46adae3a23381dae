#include "global.h"

#include <QJSEngine>
#include <QQmlEngine>

#include "page/me/account_manager.h"
#include "page/me/backpack_manager.h"
#include "page/setting/task_manager.h"
#include "utils/settings.h"

void AppInfoProvider::setTextScaleFactor(double factor) {
    if (qFuzzyCompare(_textScaleFactor, factor))
        return;
    _textScaleFactor = factor;
    Q_EMIT textScaleFactorChanged();
}

Global::Global(QObject *parent)
    : QObject(parent), _settings(new Settings(this)), _appInfoProvider(new AppInfoProvider(this)),
      _accountManager(new AccountManager(this)), _taskManager(new TaskManager(this)),
      _backpackManager(new BackpackManager(this)) {}

Global *Global::instance() {
    static Global *global = new Global();
    return global;
}

Global *Global::create(QQmlEngine *, QJSEngine *) {
    Global *global = instance();
    QJSEngine::setObjectOwnership(global, QJSEngine::CppOwnership);
    return global;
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
