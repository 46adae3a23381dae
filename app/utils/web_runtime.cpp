#include "web_runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QQuickWindow>
#include <QThread>
#include <dlfcn.h>

#include "core_log.h"

namespace {

struct RuntimeState {
    bool tried = false;
    WebRuntime *runtime = nullptr;
};

RuntimeState &runtimeState() {
    static RuntimeState state;
    return state;
}

// The web library sits beside the app library (data/web.so), wherever the
// app library was loaded from: the host's data folder, or the build's data
// folder for a program that links it.
QString webLibraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&WebRuntime::instance), &info) && info.dli_fname && *info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().filePath(QStringLiteral("web.so"));
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/web.so"));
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
    const QString path = webLibraryPath();
    // Never unloaded: the engine cannot be started twice in one process.
    QLibrary library(path);
    if (!library.load()) {
        qCWarning(lcCore).noquote() << "web engine: cannot load" << path << "-" << library.errorString();
        return nullptr;
    }
    const auto entry = reinterpret_cast<WebRuntimeEntry>(library.resolve(TARVO_WEB_RUNTIME_ENTRY));
    if (!entry) {
        qCWarning(lcCore).noquote() << "web engine:" << path << "has no entry point";
        return nullptr;
    }
    state.runtime = entry();
    if (state.runtime)
        qCDebug(lcCore).noquote() << "web engine: loaded" << path;
    return state.runtime;
}

bool WebRuntime::isLoaded() { return runtimeState().runtime != nullptr; }
