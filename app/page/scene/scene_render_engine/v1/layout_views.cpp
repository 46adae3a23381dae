#include "layout_views.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include "page/scene/scene_render_engine/themes_log.h"
#include "page/route/app_theme.h"
#include "utils/qml_component.h"

LayoutViews::LayoutViews(QQmlEngine *engine) : _engine(engine) {}

LayoutViews::~LayoutViews() { qDeleteAll(_components); }

QQuickItem *LayoutViews::create(const QString &name, QQuickItem *parent, const QVariantMap &properties) {
    if (!_engine)
        return nullptr;
    QQmlComponent *component = _components.value(name);
    if (!component) {
        // The engine's own views sit in this area's module; the shared
        // pieces it shows (flip cards, icons) in the widget module.
        const QString module = name.startsWith(QLatin1String("Layout")) ? QStringLiteral("Tarvo.Themes")
                                                                           : QStringLiteral("Tarvo.Widget");
        component = new QQmlComponent(_engine, QUrl(QmlComponent::url(module, name)), QQmlComponent::PreferSynchronous);
        _components.insert(name, component);
    }
    if (!component->isReady()) {
        qCWarning(lcThemes).noquote() << "cannot make the view" << name << component->errorString();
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
