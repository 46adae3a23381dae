/*
 * Loads the compiled app from its shared library and runs it inside a QML engine whose root view
 * is a plain item sized for the given window. The constructor reports failure only by leaving
 * engine and view null, so a caller has to check both. The app's entry function is queued rather
 * than called, and receives a launch record kept as a member.
 */
#include "engine_view_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

EngineProject EngineProject::fromDataFolder(const QString &dataFolder) {
    EngineProject project;
    project.assetsPath = dataFolder + QStringLiteral("/assets");
    project.icuDataPath = dataFolder + QStringLiteral("/icudtl.dat");
    project.appLibraryPath = dataFolder + QStringLiteral("/app.so");
    return project;
}

EngineViewController::EngineViewController(int physicalWidth, int physicalHeight, const EngineProject &project,
                                           QQuickWindow *window) {
    // An absolute path is tried as given, before the loader searches its own library folders.
    _appLibrary.setFileName(QFileInfo(project.appLibraryPath).absoluteFilePath());
    if (!_appLibrary.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(_appLibrary.errorString()));
        return;
    }
    const QByteArray symbol =
        project.entryPoint.isEmpty() ? QByteArray(kTarvoAppEntrySymbol) : project.entryPoint.toUtf8();
    auto entry = reinterpret_cast<TarvoAppEntry>(_appLibrary.resolve(symbol.constData()));
    if (!entry) {
        std::fprintf(stderr, "%s\n", qPrintable(_appLibrary.errorString()));
        return;
    }

    _engine = std::make_unique<QQmlEngine>();
    // Lets asynchronous QML creation use time between the window's frames; the controller stays
    // the window's property.
    _engine->setIncubationController(window->incubationController());
    auto *view = new QQuickItem();
    // The size arrives in physical pixels and items use logical ones: 1920 at ratio 1.5 becomes
    // 1280.
    const qreal ratio = window->devicePixelRatio() > 0 ? window->devicePixelRatio() : 1.0;
    view->setSize(QSizeF(physicalWidth / ratio, physicalHeight / ratio));
    view->setObjectName(QStringLiteral("engineView"));
    _view = view;

    _launch.engine = _engine.get();
    _launch.view = view;
    _launch.window = window;
    _launch.arguments = project.entrypointArguments;
    _launch.dataDir = QFileInfo(project.appLibraryPath).absolutePath();

    // The app runs on the event loop once the host finished its set-up
    // (plug-ins registered, window shown), as an engine runs its entry point.
    QTimer::singleShot(0, view, [this, entry] {
        if (entry(&_launch) != 0) {
            std::fprintf(stderr, "The app failed to start.\n");
            QCoreApplication::exit(1);
        }
    });
}

EngineViewController::~EngineViewController() {
    // The view has no QObject parent, so it is deleted here, before the engine its contents depend
    // on; the QPointer reads null if something else already deleted it.
    delete _view.data();
    _engine.reset();
    // The app library stays loaded: objects of its types may outlive the
    // engine until the process ends.
}

void EngineViewController::ForceRedraw() {
    if (_view && _view->window())
        _view->window()->update();
}

void EngineViewController::ReloadSystemFonts() {
    // The engine is null when the library or its entry symbol could not be found.
    if (_engine)
        _engine->clearComponentCache();
}
