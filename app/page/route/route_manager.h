#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The named-route table of the root navigator and the pushes by name.
// Each route names its page component (a QML type of an area's module); a route
// whose page is not part of the app yet shows an empty page with the route's
// title. Every named push is shown as a CardRoute: it slides in from the
// right over 400 ms and the page below stays alive.
class RouteManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Names of the open routes, bottom first ("dialog", "menu", ... for the
    // dialog routes); kept by the root navigator.
    Q_PROPERTY(QStringList stack READ stack NOTIFY stackChanged)
    Q_PROPERTY(int transitionMs READ transitionMs CONSTANT)
public:
    struct Route {
        QString name;   // "/me/setting"
        QString module; // QML module of the page's area, "Tarvo.Setting"
        QString page;   // QML type of the page, "SettingPage"
        QString title;  // Chinese title of the stand-in page
    };

    static RouteManager *instance();
    static RouteManager *create(class QQmlEngine *, class QJSEngine *);

    // RouteManager::pageWidgetMap: route name -> page, in table order.
    static const QList<Route> &pageWidgetMap();
    Q_INVOKABLE static bool contains(const QString &name);
    Q_INVOKABLE static QStringList routeNames();
    // The page component's URL, or the stand-in page's when the page is not
    // built yet; "" for a name outside the table.
    Q_INVOKABLE static QString pageUrl(const QString &name);
    // Whether the route's own page is part of the app.
    Q_INVOKABLE static bool isBuilt(const QString &name);
    // The route's title (looked up), for the stand-in page.
    Q_INVOKABLE static QString routeTitle(const QString &name);
    static QString placeholderUrl();
    // The dialog, menu and picker routes the root navigator compiles at
    // their first use (components of Tarvo.Widget), and the URL of one;
    // "" for another name.
    static QStringList dialogRouteNames();
    Q_INVOKABLE static QString dialogRouteUrl(const QString &name);

    // Pushes a named route on the root navigator (names outside the table
    // push nothing) / closes the top route.
    Q_INVOKABLE static void push(const QString &name, const QVariantMap &arguments = {});
    Q_INVOKABLE static void pop();

    static constexpr int kTransitionMs = 400;
    int transitionMs() const { return kTransitionMs; }

    QStringList stack() const { return _stack; }
    Q_INVOKABLE void reportStack(const QStringList &stack);

Q_SIGNALS:
    void stackChanged();

private:
    explicit RouteManager(QObject *parent = nullptr) : QObject(parent) {}
    QStringList _stack;
};
