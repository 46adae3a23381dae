#include "home_routes.h"

#include <QJSEngine>
#include <QQmlEngine>

#include "page/route/route_manager.h"

HomeRoutes *HomeRoutes::instance() {
    static HomeRoutes *routes = new HomeRoutes();
    return routes;
}

HomeRoutes *HomeRoutes::create(QQmlEngine *, QJSEngine *) {
    HomeRoutes *routes = instance();
    QJSEngine::setObjectOwnership(routes, QJSEngine::CppOwnership);
    return routes;
}

void HomeRoutes::push(const QString &routeName, const QVariantMap &arguments, Transition transition) {
    Q_EMIT instance()->pushRequested(routeName, arguments, transition);
    // The root navigator shows every named push as a card route.
    RouteManager::push(routeName, arguments);
}
