#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

// The hidden page that runs the sync page (assets/html/yjs/index.html). It
// stays on its one page: other navigations, new windows and permission
// requests are refused, console output is dropped. Page code reaches the
// app only through window.tarvo_handler(message).
class WebSyncPage : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Loads the page it was made for (again).
    virtual void load() = 0;
    // Evaluates `script` in the page's main world; `done` gets the result
    // when the engine has it (an invalid variant when there is none).
    virtual void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) = 0;

Q_SIGNALS:
    void loadFinished(bool ok);
    // One message the page handed to window.tarvo_handler, as JSON text.
    void messageReceived(const QString &messageJson);
};

// The web engine as the app uses it. The engine runs in a helper process of
// its own ("tarvo-web", see web_helper_process.h), started when a theme page
// (RemoteThemeView) or the sync page needs it and ended when neither does:
// the app process never loads the engine, so its memory and its child
// processes go when the last page goes. The helper's side lives in the web
// library (app/web/).
class WebRuntime {
public:
    // The scheme theme pages are served under: "tarvo-theme://<host>/<path>".
    static constexpr const char *kThemeScheme = "tarvo-theme";

    virtual ~WebRuntime() = default;

    // The app's runtime (UI thread only); nullptr when no GUI application
    // runs. Starts nothing by itself.
    static WebRuntime *instance();
    // Whether the engine's helper process runs now.
    static bool isLoaded();

    // Makes `folder` reachable under the theme scheme for theme pages and
    // returns its base URL ("tarvo-theme://<host>/"); an empty URL when the
    // folder does not exist. Every addThemeRoot is matched by one
    // removeThemeRoot.
    virtual QUrl addThemeRoot(const QString &folder) = 0;
    virtual void removeThemeRoot(const QUrl &base) = 0;
    // The user agent of theme pages (names the engine's Chromium version);
    // empty until the helper has started once.
    virtual QString themeUserAgent() = 0;
    // The Chromium version the engine was built with; empty until the
    // helper has started once.
    virtual QString chromiumVersion() const = 0;

    // A new off-the-record profile for sync pages, owned by `parent`: it
    // keeps nothing on disk and shares nothing with theme pages. Delete it
    // after its pages.
    virtual QObject *createSyncProfile(QObject *parent) = 0;
    // A new sync page for `pageUrl` in `profile` (from createSyncProfile).
    virtual WebSyncPage *createSyncPage(QObject *profile, const QUrl &pageUrl, QObject *parent) = 0;
};
