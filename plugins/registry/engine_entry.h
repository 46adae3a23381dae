#pragma once

#include <QString>
#include <string>
#include <vector>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

// What the host hands to the app library when the engine runs it. The app
// builds its item tree under `view`, which always covers the window's client
// area.
struct TarvoAppLaunch {
    int version = 1;
    QQmlEngine *engine = nullptr;
    QQuickItem *view = nullptr;
    QQuickWindow *window = nullptr;
    std::vector<std::string> arguments; // the program's arguments after its name, UTF-8
    QString dataDir;                    // the folder holding app.so and assets/
};

// The app library's default entry point; returns 0 when the app started.
using TarvoAppEntry = int (*)(TarvoAppLaunch *launch);
inline constexpr const char *kTarvoAppEntrySymbol = "tarvo_app_main";
