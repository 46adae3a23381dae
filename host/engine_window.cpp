/*
 * Puts the QML app into the top-level window: after the base class step, OnCreate starts the
 * engine, registers the plug-ins, hosts the view as child content and shows the window. The
 * controller is released while the window still exists.
 */
#include "engine_window.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QQuickWindow>

#include "plugin_registry.h"
#include "register_plugins.h"
#include "startup_trace.h"

EngineWindow::EngineWindow(const EngineProject &project) : _project(project) {}

EngineWindow::~EngineWindow() {
    // Needed here because virtual calls made in the base destructor no longer reach this class's
    // OnDestroy.
    Destroy();
    _viewController.reset();
}

bool EngineWindow::OnCreate() {
    if (!Win32Window::OnCreate())
        return false;
    // The controller wants physical pixels and divides them again: 1280 logical at ratio 1.5 is
    // passed as 1920.
    const QRect frame = GetClientArea();
    const qreal ratio = GetHandle()->devicePixelRatio();
    _viewController.reset();
    _viewController = std::make_unique<EngineViewController>(int(frame.width() * ratio), int(frame.height() * ratio),
                                                             _project, GetHandle());
    if (!_viewController->engine() || !_viewController->view()) {
        std::fputs("Failed to create view controller.\n", stderr);
        return false;
    }
    PluginRegistry::instance()->setWindow(GetHandle());
    // The app's entry is still queued on the event loop, so the plug-ins are registered before it
    // runs.
    RegisterPlugins(PluginRegistry::instance());
    SetChildContent(_viewController->view());
    Show();
    _viewController->ForceRedraw();
    if (qEnvironmentVariableIsSet("TARVO_TRACE_STARTUP"))
        traceNextFrame(GetHandle(), [] { return "first frame after " + QByteArray::number(HostStartTimer().elapsed()) + " ms"; });
    return true;
}

QElapsedTimer &HostStartTimer() {
    static QElapsedTimer timer;
    return timer;
}

void EngineWindow::OnDestroy() {
    if (_viewController)
        _viewController.reset();
    Win32Window::OnDestroy();
}

bool EngineWindow::MessageHandler(QEvent *event) {
    if (event->type() == QEvent::ApplicationFontChange && _viewController)
        _viewController->ReloadSystemFonts();
    return Win32Window::MessageHandler(event);
}

