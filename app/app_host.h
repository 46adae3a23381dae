#pragma once

#include <QString>
#include <QStringList>

#include "engine_entry.h"

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

// What the host gave the app at start: the engine, the view to draw into,
// the window and the arguments. Empty in tests that run app code without a
// host.
class AppHost {
public:
    static void set(const TarvoAppLaunch &launch);
    static QQmlEngine *engine();
    static QQuickItem *view();
    static QQuickWindow *window();
    static QStringList arguments();
    // Folder with app.so and assets/; falls back to the program's data folder.
    static QString dataDir();
    static QString assetsDir();
};
