#include "theme_preview_renderer.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <qcoro/qcorosignal.h>

#include "themes_log.h"
#include "app_host.h"
#include "scene_actions.h"
#include "scene_render_engine.h"
#include "utils/clock.h"

namespace {

// A preview does nothing when its theme asks for a focus action.
class InertSceneActions : public SceneActions {
public:
    void exit() override {}
    void togglePause() override {}
    void toggleKeepScreenOn() override {}
    void toggleDND() override {}
    void toggleFullscreen() override {}
    void rotateScreen() override {}
    void minimizeFocus() override {}
    void continuePeriod() override {}
    void showWhiteNoiseDialog() override {}
    void showEventDialog() override {}
    void showInstantRecordDialog() override {}
};

} // namespace

ThemePreviewRenderer::ThemePreviewRenderer(QString folder, FocusAccess *focus, QObject *parent)
    : QObject(parent), _folder(std::move(folder)), _focus(focus) {}

ThemePreviewRenderer::~ThemePreviewRenderer() {
    delete _scene.data();
    _window.reset();
}

void ThemePreviewRenderer::setSceneWidget(QQuickItem *item) {
    _scene = item;
    if (!item || !_root)
        return;
    item->setParentItem(_root);
    item->setPosition({0, 0});
    item->setSize(_root->size());
}

SceneActions *ThemePreviewRenderer::createSceneUniversalTools(SceneRenderEngine *) { return new InertSceneActions(); }

QCoro::Task<QImage> ThemePreviewRenderer::render(QString locale, QSize size) {
    QQmlEngine *qml = AppHost::engine();
    _window = qml ? std::make_unique<QQuickView>(qml, nullptr) : std::make_unique<QQuickView>();
    // Without the app's engine the view has its own, which must find the
    // app's modules to build the theme's views.
    if (!qml)
        _window->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Out of sight: no frame, no input, no focus, not managed by the
    // window manager, far beyond the screens.
    _window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                      Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint);
    _window->resize(size);
    _window->setPosition(-4 * size.width() - 10000, -4 * size.height() - 10000);
    _window->setColor(Qt::black);
    _root = new QQuickItem(_window->contentItem());
    // The engine builds the theme's views in the QML engine of the page item.
    QQmlEngine::setContextForObject(_root, _window->engine()->rootContext());
    _root->setSize(size);
    _window->show();

    SceneRenderEngine::Arguments arguments;
    arguments.focusPageState = this;
    arguments.focusAccess = _focus;
    arguments.develop = _folder;
    std::unique_ptr<SceneRenderEngine> engine(SceneRenderEngine::create(arguments));
    if (!engine) {
        qCWarning(lcThemes).noquote() << "preview: no engine draws" << _folder;
        co_return QImage();
    }
    engine->setScreenshotMode(true, locale);
    QPointer<SceneRenderEngine> guard(engine.get());
    const auto ready = co_await qCoro(engine.get(), &SceneRenderEngine::screenReady,
                                      std::chrono::milliseconds(kLoadTimeoutMs));
    if (!ready || !guard) {
        qCWarning(lcThemes).noquote() << "preview: the screen of" << _folder << "did not load";
        co_return QImage();
    }
    co_await Clock::sleep(kSettleMs);
    engine->onTick();
    co_await Clock::sleep(kSettleMs);
    const QImage image = _window->grabWindow();
    engine.reset();
    delete _scene.data();
    _window->hide();
    co_return image;
}
