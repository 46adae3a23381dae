#pragma once

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestInfo>

// Keeps theme pages off the network. Every request made in the themes' web
// profile (page loads, frames, scripts, styles, images, XHR, fetch,
// beacons, websockets, workers) is refused unless it stays inside the
// requesting page's own theme folder ("tarvo-theme://<its host>/...") or
// is data the page made itself (data: URLs, and blob: URLs of its own
// origin). A theme page therefore can neither load remote code nor send the
// focus, schedule or device data it is given anywhere.
class ThemeRequestInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    // The rule, for a request to `url` made in the page `firstParty`
    // (empty for the first load of a top-level page).
    static bool isAllowed(const QUrl &url, const QUrl &firstParty, QWebEngineUrlRequestInfo::ResourceType type);
};
