#include "engine_window.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QQuickWindow>
#include <cstdio>

#include "plugin_registry.h"
#include "register_plugins.h"

EngineWindow::EngineWindow(const EngineProject &project) : _project(project) {}

EngineWindow::~EngineWindow() {
    Destroy();
    _viewController.reset();
}

bool EngineWindow::OnCreate() {
    if (!Win32Window::OnCreate())
        return false;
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
    RegisterPlugins(PluginRegistry::instance());
    SetChildContent(_viewController->view());
    Show();
    _viewController->ForceRedraw();
    if (qEnvironmentVariableIsSet("TARVO_TRACE_STARTUP"))
        TraceFirstFrame(GetHandle());
    return true;
}

QElapsedTimer &HostStartTimer() {
    static QElapsedTimer timer;
    return timer;
}

// Diagnostic output for start-up measurements: time from the start of main to
// the first frame the window presents, and resident memory at that point.
void TraceFirstFrame(QQuickWindow *window) {
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [connection] {
        QObject::disconnect(*connection);
        qint64 rssKb = 0;
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmRSS:"))
                    rssKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        std::fprintf(stderr, "startup: first frame after %lld ms, resident memory %lld KiB\n",
                     static_cast<long long>(HostStartTimer().elapsed()), static_cast<long long>(rssKb));
    });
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

