/*
 * Resolves route names to QML pages through one fixed table, which also supplies titles and
 * decides which names exist. Navigation itself is handed to UiBridge: push() checks the name
 * against the table first, while pop() passes straight through. The stack held here is not derived
 * from those calls but copied from what reportStack() receives.
 */
#include "route_manager.h"

#include <QFile>
#include <QJSEngine>
#include <QQmlEngine>

#include "localization/better_localization.h"
#include "page/route/route_log.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"

RouteManager *RouteManager::instance() {
    static RouteManager *manager = new RouteManager();
    return manager;
}

RouteManager *RouteManager::create(QQmlEngine *, QJSEngine *) {
    RouteManager *manager = instance();
    // The static pointer in instance() outlives any one engine, so the QML engine must not take
    // ownership and delete the object.
    QJSEngine::setObjectOwnership(manager, QJSEngine::CppOwnership);
    return manager;
}

const QList<RouteManager::Route> &RouteManager::pageWidgetMap() {
    // Each row gives the name, QML module, page component and title. Titles stay untranslated here
    // because the table is built once; routeTitle() translates at each call, so a language change
    // needs no rebuild.
    static const QList<Route> routes = {
        {QStringLiteral("/"), QStringLiteral("Tarvo.Home"), QStringLiteral("MyHomePage"), QStringLiteral("Tarvo")},
        {QStringLiteral("/me/setting"), QStringLiteral("Tarvo.Setting"), QStringLiteral("SettingPage"), QStringLiteral("设置")},
        {QStringLiteral("/me/login"), QStringLiteral("Tarvo.Me"), QStringLiteral("LoginPage"), QStringLiteral("登录")},
        {QStringLiteral("/me/task"), QStringLiteral("Tarvo.Me"), QStringLiteral("TaskPage"), QStringLiteral("任务")},
        {QStringLiteral("/welcome"), QStringLiteral("Tarvo.Setting"), QStringLiteral("WelcomePage"), QStringLiteral("欢迎")},
        {QStringLiteral("/me/backpack"), QStringLiteral("Tarvo.Me"), QStringLiteral("BackpackPage"), QStringLiteral("背包")},
        {QStringLiteral("/me/permission"), QStringLiteral("Tarvo.Setting"), QStringLiteral("PermissionPage"), QStringLiteral("权限")},
        {QStringLiteral("/chooseApp"), QStringLiteral("Tarvo.Setting"), QStringLiteral("ChooseAppPage"), QStringLiteral("选择应用")},
        {QStringLiteral("/scene/focus"), QStringLiteral("Tarvo.FocusPage"), QStringLiteral("FocusPage"), QStringLiteral("专注")},
        {QStringLiteral("/me/store"), QStringLiteral("Tarvo.Me"), QStringLiteral("StorePage"), QStringLiteral("商店")},
        {QStringLiteral("/scene/sceneDev"), QStringLiteral("Tarvo.SceneDevPage"), QStringLiteral("SceneDevPage"), QStringLiteral("主题开发")},
        {QStringLiteral("/vorrin/center"), QStringLiteral("Tarvo.Vorrin"), QStringLiteral("VorrinStorePage"), QStringLiteral("主题市场")},
        {QStringLiteral("/adminPanel"), QStringLiteral("Tarvo.Me"), QStringLiteral("AdminPanelPage"), QStringLiteral("管理面板")},
    };
    return routes;
}

namespace {
// The match is exact, so "/me/login/" finds nothing, and of two rows with one name the first would
// win. The pointer stays valid because it points into the static table.
const RouteManager::Route *find(const QString &name) {
    for (const RouteManager::Route &r : RouteManager::pageWidgetMap())
        if (r.name == name)
            return &r;
    return nullptr;
}
} // namespace

bool RouteManager::contains(const QString &name) { return find(name) != nullptr; }

QStringList RouteManager::routeNames() {
    QStringList names;
    for (const Route &r : pageWidgetMap())
        names << r.name;
    return names;
}

bool RouteManager::isBuilt(const QString &name) {
    const Route *r = find(name);
    return r && QmlComponent::exists(r->module, r->page);
}

QString RouteManager::placeholderUrl() {
    return QmlComponent::url(QStringLiteral("Tarvo.Route"), QStringLiteral("PlaceholderPage"));
}

QStringList RouteManager::dialogRouteNames() {
    // These names double as component names in Tarvo.Widget, since dialogRouteUrl() builds the URL
    // from them directly.
    return {QStringLiteral("BottomDialogRoute"), QStringLiteral("EditTextDialogRoute"),
            QStringLiteral("AlertDialogRoute"),  QStringLiteral("PopupMenuRoute"),
            QStringLiteral("ColorPickerRoute"),  QStringLiteral("CustomDialogRoute")};
}

QString RouteManager::dialogRouteUrl(const QString &name) {
    if (!dialogRouteNames().contains(name))
        return QString();
    return QmlComponent::url(QStringLiteral("Tarvo.Widget"), name);
}

QString RouteManager::pageUrl(const QString &name) {
    const Route *r = find(name);
    if (!r)
        return QString();
    // A known name always yields a URL: "/me/task" gives TaskPage when that component exists,
    // otherwise the placeholder. Only a name missing from the table gives an empty string.
    return isBuilt(name) ? QmlComponent::url(r->module, r->page) : placeholderUrl();
}

QString RouteManager::routeTitle(const QString &name) {
    const Route *r = find(name);
    if (!r)
        return QString();
    // The root's title is returned as written, while others such as "设置" go through i18n.
    return r->name == QLatin1String("/") ? r->title : i18n(r->title);
}

void RouteManager::push(const QString &name, const QVariantMap &arguments) {
    // An unknown name is logged and dropped; the caller gets no result to tell it so.
    if (!contains(name)) {
        qCWarning(lcRoute).noquote() << "no route named" << name;
        return;
    }
    UiBridge::instance()->push(name, arguments);
}

void RouteManager::pop() { UiBridge::instance()->pop(); }

void RouteManager::reportStack(const QStringList &stack) {
    // Reporting an equal stack emits nothing. A new one is stored before the signal, so handlers
    // reading the stack see the new value.
    if (_stack == stack)
        return;
    _stack = stack;
    Q_EMIT stackChanged();
}
