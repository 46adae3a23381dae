#pragma once

#include <QString>

// The one web environment of the process: the user-data folder under the
// app's documents folder ("webview2", with "user-data" inside) that the web
// views keep their data in. It exists once the home shell found that the web
// engine can start; the sync page and the version-2 themes start only then.
// Web views keep web security on: the environment adds no browser switches.
class SharedWebViewEnvironment {
public:
    // <documents>/Tarvo/webview2/
    static QString webViewFolder();
    // Makes sure `folder` exists (with its parents) and sets the environment
    // up with <folder>/user-data as its user-data folder. False when the
    // folder cannot be made.
    static bool create(const QString &folder);
    static bool exists();
    // "" while there is no environment.
    static QString userDataFolder();
    // Forgets the environment (tests).
    static void reset();
};
