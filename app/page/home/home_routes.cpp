#include "home_routes.h"

#include <QJSEngine>
#include <QQmlEngine>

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
}
