#include "web_runtime.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QThread>

#include "core_log.h"
#include "side_library.h"

namespace {

struct RuntimeState {
    bool tried = false;
    WebRuntime *runtime = nullptr;
};

RuntimeState &runtimeState() {
    static RuntimeState state;
    return state;
}

// Loaded before the application object (linked into a program), the app
// library prepares the web engine itself, as the engine's own libraries did
// when they were linked: the host prepares it in main(), before it loads the
// app library.
void prepareWhenLinked() { WebRuntime::prepareBeforeApplication(); }

} // namespace

Q_CONSTRUCTOR_FUNCTION(prepareWhenLinked)

void WebRuntime::prepareBeforeApplication() {
    if (QCoreApplication::instance())
        return;
    // With shared contexts the application object makes the global share
    // context the engine's views draw with; the engine draws only through
    // these graphics APIs.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const QSGRendererInterface::GraphicsApi api = QQuickWindow::graphicsApi();
    if (api != QSGRendererInterface::OpenGL && api != QSGRendererInterface::Vulkan &&
        api != QSGRendererInterface::Metal && api != QSGRendererInterface::Direct3D11)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

WebRuntime *WebRuntime::instance() {
    RuntimeState &state = runtimeState();
    if (state.tried)
        return state.runtime;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread()) {
        qCWarning(lcCore, "web engine: needs a GUI application and its thread; not loaded");
        return nullptr;
    }
    state.tried = true;
    // Never unloaded: the engine cannot be started twice in one process.
    const auto entry = reinterpret_cast<WebRuntimeEntry>(
        loadSideLibrary(QStringLiteral("web.so"), TARVO_WEB_RUNTIME_ENTRY, lcCore(), "web engine"));
    if (!entry)
        return nullptr;
    state.runtime = entry();
    if (state.runtime)
        qCDebug(lcCore, "web engine: loaded");
    return state.runtime;
}

bool WebRuntime::isLoaded() { return runtimeState().runtime != nullptr; }
