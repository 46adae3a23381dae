#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

// The hidden page that runs the sync page (assets/html/yjs/index.html),
// made by the web library. It stays on its one page: other navigations, new
// windows and permission requests are refused, console output is dropped.
// Page code reaches the app only through window.tarvo_handler(message).
class WebSyncPage : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Loads the page it was made for (again).
    virtual void load() = 0;
    // Evaluates `script` in the page's main world; `done` gets the result
    // when the engine has it (inside the engine's callback).
    virtual void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) = 0;

Q_SIGNALS:
    void loadFinished(bool ok);
    // One message the page handed to window.tarvo_handler, as JSON text.
    void messageReceived(const QString &messageJson);
};

// Everything of the app that uses the web engine lives in a library of its
// own, data/web.so, beside the app library: the themes' web profile with
// the theme URL scheme and its request interceptor, and the sync page with
// its profile. The app and the host do not link the web engine; the library
// (and with it the engine's own libraries) is loaded the first time a theme
// page or the sync page needs it, so a start that shows neither never loads
// them.
//
// The engine itself needs two things before the application object exists:
// shared OpenGL contexts and the OpenGL graphics API of Qt Quick
// (prepareBeforeApplication). The host does that in main(); the app library
// does it itself when it is loaded before the application object (a program
// that links it, as the tests do).
class WebRuntime {
public:
    // The scheme theme pages are served under: "tarvo-theme://<host>/<path>".
    static constexpr const char *kThemeScheme = "tarvo-theme";

    virtual ~WebRuntime() = default;

    // Sets Qt::AA_ShareOpenGLContexts and, unless another API the engine
    // can draw with was chosen, the OpenGL graphics API. Does nothing once
    // the application object exists (too late then).
    static void prepareBeforeApplication();

    // The web library, loaded on the first call (UI thread only); it
    // registers the theme URL scheme before the engine starts. nullptr when
    // no GUI application runs or the library cannot be loaded (logged once).
    static WebRuntime *instance();
    // Whether the web library is loaded, without loading it.
    static bool isLoaded();

    // The web profile of theme pages (a QQuickWebEngineProfile, for
    // ThemeWebView.qml), separate from every other web view's: its own
    // storage, the theme URL scheme, the request interceptor that keeps each
    // page inside its own theme folder, no downloads. Made on first use,
    // lives as long as the app.
    virtual QObject *themeProfile() = 0;
    // Makes `folder` reachable under the theme scheme and returns its base
    // URL ("tarvo-theme://<host>/"); an empty URL when the folder does not
    // exist. Every addThemeRoot is matched by one removeThemeRoot.
    virtual QUrl addThemeRoot(const QString &folder) = 0;
    virtual void removeThemeRoot(const QUrl &base) = 0;
    // The user agent of theme pages (names the engine's Chromium version).
    virtual QString themeUserAgent() = 0;
    // The Chromium version the engine was built with.
    virtual QString chromiumVersion() const = 0;

    // A new off-the-record profile for the sync page, owned by `parent`: it
    // keeps nothing on disk and shares nothing with theme pages. Delete it
    // after its pages.
    virtual QObject *createSyncProfile(QObject *parent) = 0;
    // A new sync page for `pageUrl` in `profile` (from createSyncProfile).
    virtual WebSyncPage *createSyncPage(QObject *profile, const QUrl &pageUrl, QObject *parent) = 0;
};

// The web library's one export: its runtime (made on the first call).
#define TARVO_WEB_RUNTIME_ENTRY "tarvo_web_runtime"
using WebRuntimeEntry = WebRuntime *(*)();
