/*
 * Judges each request of a theme page and blocks the ones it may not make. The rule is a static
 * function of two addresses and a resource type, so it can be checked without a live request. A
 * request that passes is left untouched and goes on as usual.
 */
#include "theme_request_interceptor.h"

#include "page/scene/scene_render_engine/themes_log.h"
#include "theme_url_scheme_handler.h"
#include "utils/redaction.h"

bool ThemeRequestInterceptor::isAllowed(const QUrl &url, const QUrl &firstParty,
                                        QWebEngineUrlRequestInfo::ResourceType type) {
    const QString themeScheme = QString::fromLatin1(ThemeUrlSchemeHandler::scheme);
    const QString scheme = url.scheme().toLower();
    // Bytes the page holds already: nothing leaves the process.
    if (scheme == QLatin1String("data"))
        return true;
    if (scheme == QLatin1String("about"))
        return url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc");
    // A blob: URL names the origin that made it.
    const QUrl target = scheme == QLatin1String("blob") ? QUrl(url.path()) : url;
    if (target.scheme().toLower() != themeScheme || target.host().isEmpty())
        return false;
    // With no page yet, only a top-level load passes. The outer scheme is tested, so a blob: URL
    // cannot be that first load.
    if (firstParty.isEmpty())
        return type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame && scheme == themeScheme;
    return firstParty.scheme().toLower() == themeScheme && firstParty.host() == target.host();
}

void ThemeRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info) {
    if (isAllowed(info.requestUrl(), info.firstPartyUrl(), info.resourceType()))
        return;
    info.block(true);
    qCInfo(lcThemes).noquote() << "theme page: refused a request to"
                               << redactSecrets(info.requestUrl().toString(QUrl::RemoveUserInfo));
}
