#pragma once

#include <QHash>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include "utils/web_runtime.h"

// Serves theme pages under "tarvo-theme://<host>/<path>". Each shown theme
// folder is given a host of its own (a digest of its canonical path, so one
// theme keeps one origin across runs); a request is answered only with a
// regular file inside that folder (canonical path checked, so links cannot
// lead out), and only for a page of the same folder or for the app itself.
// Everything else is refused. Only GET is served.
class ThemeUrlSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    static constexpr const char *scheme = WebRuntime::kThemeScheme;

    explicit ThemeUrlSchemeHandler(QObject *parent = nullptr);

    // Declares the scheme to the web engine. Must run before the engine
    // starts (its first profile); the web library does it when it is loaded.
    static void registerScheme();

    // Makes `folder` reachable and returns its base URL
    // ("tarvo-theme://<host>/"); an empty URL when the folder does not exist.
    // Every addRoot is matched by one removeRoot.
    QUrl addRoot(const QString &folder);
    void removeRoot(const QUrl &base);

    // The file a request path names inside the root folder, or "" when it
    // names none (missing, a folder, outside the root, "..", NUL).
    static QString resolve(const QString &canonicalRoot, const QString &urlPath);
    static QString mimeTypeFor(const QString &filePath);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    struct Root {
        QString folder;  // canonical
        int users = 0;
    };
    QHash<QString, Root> _roots;  // host -> root
};
