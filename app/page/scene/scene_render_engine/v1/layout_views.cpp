#include "layout_views.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include "page/scene/scene_render_engine/themes_log.h"
#include "page/route/app_theme.h"
#include "utils/qml_component.h"

LayoutViews::LayoutViews(QQmlEngine *engine) : _engine(engine) {}

LayoutViews::~LayoutViews() {
    _whenReady.clear();
    qDeleteAll(_components);
}

namespace {
// Every view the engine and its nodes make. The card wall comes last: it
// pulls in the focus page's cards, the largest compile, and only card
// layouts show it.
const char *const kViews[] = {"LayoutScreen", "LayoutText", "LayoutImage", "LayoutRect", "LayoutGradient",
                              "LayoutBar", "LayoutRing", "LayoutRingTiled", "LayoutButton", "LayoutTapArea",
                              "LayoutEffect", "LayoutBackdrop", "LayoutErrorBox", "BetterFlipWidget",
                              "MaterialIcon", "LayoutCardWall"};
// The ring is drawn by a shader, or in tiles where no shaders are drawn:
// only one of the two is made in a process.
bool unused(const char *name) {
    return qstrcmp(name, LayoutViews::effectsAvailable() ? "LayoutRingTiled" : "LayoutRing") == 0;
}
const QLatin1String kCardWall("LayoutCardWall");
} // namespace

QQmlComponent *LayoutViews::component(const QString &name, int mode) {
    QQmlComponent *component = _components.value(name);
    if (component && !(component->isLoading() && mode != QQmlComponent::Asynchronous))
        return component;
    // A preload still on the loader thread: a synchronous component of the
    // same file waits for it and completes it.
    delete component;
    // The engine's own views sit in this area's module; the shared pieces
    // it shows (flip cards, icons) in the widget module.
    const QString module = name.startsWith(QLatin1String("Layout")) ? QStringLiteral("Tarvo.Themes")
                                                                       : QStringLiteral("Tarvo.Widget");
    component = new QQmlComponent(_engine, QUrl(QmlComponent::url(module, name)),
                                  QQmlComponent::CompilationMode(mode));
    _components.insert(name, component);
    return component;
}

void LayoutViews::preload() {
    if (!_engine)
        return;
    for (const char *name : kViews) {
        if (_components.contains(QLatin1String(name)) || unused(name))
            continue;
        QQmlComponent *preloaded = component(QLatin1String(name), QQmlComponent::Asynchronous);
        QObject::connect(preloaded, &QQmlComponent::statusChanged, preloaded, [this] { notifyIfReady(); });
    }
}

bool LayoutViews::loading() const {
    for (auto it = _components.cbegin(); it != _components.cend(); ++it)
        if (it.key() != kCardWall && it.value()->isLoading())
            return true;
    return false;
}

void LayoutViews::whenReady(std::function<void()> done) {
    if (!done)
        return;
    if (!loading()) {
        done();
        return;
    }
    _whenReady.append(std::move(done));
}

void LayoutViews::notifyIfReady() {
    if (_whenReady.isEmpty() || loading())
        return;
    const QList<std::function<void()>> waiting = std::exchange(_whenReady, {});
    for (const auto &done : waiting)
        done();
}

QQuickItem *LayoutViews::create(const QString &name, QQuickItem *parent, const QVariantMap &properties) {
    if (!_engine)
        return nullptr;
    QQmlComponent *component = this->component(name, QQmlComponent::PreferSynchronous);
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
