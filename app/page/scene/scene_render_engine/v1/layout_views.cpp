#include "layout_views.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include "layout_logging.h"
#include "page/route/app_theme.h"

LayoutViews::LayoutViews(QQmlEngine *engine) : _engine(engine) {}

LayoutViews::~LayoutViews() { qDeleteAll(_components); }

QQuickItem *LayoutViews::create(const QString &name, QQuickItem *parent, const QVariantMap &properties) {
    if (!_engine)
        return nullptr;
    QElapsedTimer dbg; dbg.start();
    QQmlComponent *component = _components.value(name);
    if (!component) {
        component = new QQmlComponent(_engine, QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/%1.qml").arg(name)),
                                      QQmlComponent::PreferSynchronous);
        _components.insert(name, component);
    }
    static double compileMs = 0, createMs = 0;
    compileMs += dbg.nsecsElapsed() / 1e6; dbg.restart();
    struct Later { QElapsedTimer &t; ~Later() { createMs += t.nsecsElapsed() / 1e6; qDebug() << "DBG views" << compileMs << createMs; } } later{dbg};
    if (!component->isReady()) {
        qCWarning(lcLayoutTheme).noquote() << "cannot make the view" << name << component->errorString();
        return nullptr;
    }
    QObject *object = properties.isEmpty() ? component->create() : component->createWithInitialProperties(properties);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(parent);
    item->setParentItem(parent);
    return item;
}

bool LayoutViews::effectsAvailable() { return AppTheme::instance()->effects(); }
