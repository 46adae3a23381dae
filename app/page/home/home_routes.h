#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The pushes the home shell makes on the root navigator: the welcome page,
// the focus page (quick focus, resumption, the focusing bubble). Each push
// is announced with its transition (pushRequested) and goes to the root
// navigator by name (RouteManager::push), which shows it as a card route.
class HomeRoutes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum class Transition {
        // The named-route card: slides in from the right over 400 ms.
        card,
        // A plain route of 500 ms each way without a slide (the bubble).
        plain
    };
    Q_ENUM(Transition)

    static HomeRoutes *instance();
    static HomeRoutes *create(class QQmlEngine *, class QJSEngine *);

    static void push(const QString &routeName, const QVariantMap &arguments = {},
                     Transition transition = Transition::card);

Q_SIGNALS:
    void pushRequested(const QString &routeName, const QVariantMap &arguments, HomeRoutes::Transition transition);

private:
    using QObject::QObject;
};
