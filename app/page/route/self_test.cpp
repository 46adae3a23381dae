/*
 * Loads page after page of the route table under a given view and turns load errors and QML
 * warnings into a list of problems. start queues the run on the event loop; loadAll walks the
 * entries of pageUrls, creates and destroys each page, then compiles the dialog routes. While one
 * URL is handled, a message handler collects warnings through the file-wide g_warnings and
 * g_previous, so runs must not overlap. The size of the resulting list decides the exit code of
 * the process.
 */
#include "self_test.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>
#include <cstdio>

#include "route_manager.h"
#include "utils/qml_component.h"

namespace {
// QML warnings raised while a page loads (binding errors and the like)
// count as failures of that page.
QStringList *g_warnings = nullptr;
QtMessageHandler g_previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (g_warnings && type != QtDebugMsg && type != QtInfoMsg && message.contains(QLatin1String("qrc:/qt/qml/Tarvo/")))
        g_warnings->append(message);
    // Collected or not, a message still goes to the handler that was installed before, so the
    // normal log output is kept.
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

QStringList SelfTest::pageUrls() {
    QStringList urls{QStringLiteral("qrc:/qt/qml/Tarvo/Main.qml")};
    for (const QString &name : RouteManager::routeNames())
        urls << RouteManager::pageUrl(name) + QStringLiteral("#") + name;
    return urls;
}

QStringList SelfTest::loadAll(QQmlEngine *engine, QQuickItem *view) {
    QmlComponent::addImportPath(engine);
    QStringList errors;
    for (const QString &entry : pageUrls()) {
        // "qrc:/x/SettingPage.qml#/me/setting" splits into the URL and "/me/setting". Main.qml
        // yields an empty name and is created without route properties.
        const QUrl url(entry.section(QLatin1Char('#'), 0, 0));
        const QString routeName = entry.section(QLatin1Char('#'), 1);
        QStringList warnings;
        g_warnings = &warnings;
        g_previous = qInstallMessageHandler(collect);
        QQmlComponent component(engine, url);
        QObject *object = nullptr;
        if (component.isReady()) {
            QVariantMap properties;
            if (!routeName.isEmpty())
                properties = {{QStringLiteral("routeName"), routeName}, {QStringLiteral("routeArguments"), QVariantMap()}};
            object = component.createWithInitialProperties(properties);
        }
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            item->setParentItem(view);
            item->setSize(view->size());
            // Queued work of the new page runs while the collector is still installed, so its late
            // warnings count.
            QCoreApplication::processEvents();
        }
        // Destroyed before the handler is restored, so warnings raised on teardown count too.
        delete object;
        qInstallMessageHandler(g_previous);
        g_warnings = nullptr;
        const QString label = routeName.isEmpty() ? url.toString() : routeName + QStringLiteral(" (") + url.toString() + QLatin1Char(')');
        if (!object)
            errors << label + QStringLiteral(": ") + component.errorString().trimmed();
        for (const QString &w : warnings)
            errors << label + QStringLiteral(": ") + w;
    }
    // The dialog routes the navigator compiles at their first use: they
    // need a request to show, so they are compiled here, not created.
    for (const QString &name : RouteManager::dialogRouteNames()) {
        const QUrl url(RouteManager::dialogRouteUrl(name));
        QStringList warnings;
        g_warnings = &warnings;
        g_previous = qInstallMessageHandler(collect);
        QQmlComponent component(engine, url);
        qInstallMessageHandler(g_previous);
        g_warnings = nullptr;
        if (!component.isReady())
            errors << url.toString() + QStringLiteral(": ") + component.errorString().trimmed();
        for (const QString &w : warnings)
            errors << url.toString() + QStringLiteral(": ") + w;
    }
    return errors;
}

bool SelfTest::start(QQmlEngine *engine, QQuickItem *view) {
    if (!engine || !view)
        return false;
    // Deferred because QCoreApplication::exit has no effect before the event loop runs.
    QTimer::singleShot(0, view, [engine, view] {
        const QStringList errors = loadAll(engine, view);
        for (const QString &e : errors)
            std::fprintf(stderr, "self-test: %s\n", qPrintable(e));
        std::fprintf(stdout, "self-test: %lld pages loaded, %lld problems\n",
                     static_cast<long long>(pageUrls().size()), static_cast<long long>(errors.size()));
        std::fflush(stdout);
        QCoreApplication::exit(errors.isEmpty() ? 0 : 1);
    });
    return true;
}
