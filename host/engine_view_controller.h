#pragma once

#include <QLibrary>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <memory>
#include <string>
#include <vector>

#include "engine_entry.h"

class QQuickWindow;

// How the engine is started: the data folder with its assets and the
// compiled app, the entry point and its arguments.
struct EngineProject {
    QString assetsPath;   // <data>/assets
    QString icuDataPath;  // <data>/icudtl.dat (Qt brings its own ICU; kept for the record)
    QString appLibraryPath; // <data>/app.so
    QString entryPoint;   // empty: the app's default entry point
    std::vector<std::string> entrypointArguments;
    int option1 = 0;
    int option2 = 0;

    static EngineProject fromDataFolder(const QString &dataFolder);
};

// Owns the QML engine, the app library and the engine's view (the item the
// app draws into). Releasing it shuts the engine down.
class EngineViewController {
public:
    EngineViewController(int physicalWidth, int physicalHeight, const EngineProject &project,
                         QQuickWindow *window);
    ~EngineViewController();

    QQmlEngine *engine() const { return _engine.get(); }
    QQuickItem *view() const { return _view; }
    void ForceRedraw();
    void ReloadSystemFonts();

private:
    std::unique_ptr<QQmlEngine> _engine;
    QPointer<QQuickItem> _view;
    QLibrary _appLibrary;
    TarvoAppLaunch _launch;
};
