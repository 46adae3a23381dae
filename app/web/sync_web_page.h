#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

#include "utils/web_runtime.h"

// The object the sync page reaches as window.tarvo_handler: one call that
// takes the JSON text of a message. Nothing else of the app is exposed.
class SyncScriptHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void postMessage(const QString &messageJson) { Q_EMIT messageReceived(messageJson); }
Q_SIGNALS:
    void messageReceived(const QString &messageJson);
};

// The hidden page that runs the sync page. It stays on its one asset: other
// navigations, new windows and permission requests are refused; console
// output is dropped.
class SyncWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    SyncWebPage(QWebEngineProfile *profile, QUrl pageUrl, QObject *parent = nullptr);

    QUrl pageUrl() const { return _pageUrl; }
    // Installs the web channel under "tarvo_handler" and the script that
    // gives page code window.tarvo_handler(message).
    void installHandler(SyncScriptHandler *handler);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    QUrl _pageUrl;
};

// The sync page as the app sees it (WebSyncPage): a SyncWebPage with the
// handler installed, its load results and messages passed on.
class EngineSyncPage : public WebSyncPage {
    Q_OBJECT
public:
    EngineSyncPage(QWebEngineProfile *profile, const QUrl &pageUrl, QObject *parent = nullptr);

    // A new off-the-record profile for sync pages, owned by `parent`: it
    // keeps nothing on disk and shares nothing with theme pages. Delete it
    // after its pages.
    static QWebEngineProfile *createProfile(QObject *parent);

    void load() override;
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) override;

private:
    SyncWebPage *_page;
};
