/*
 * Builds the address that initialisePage hands to the sync page: current picks the override, and
 * resolve turns it or the API base into a WebSocket URL. An empty result leaves the page
 * uninitialised.
 */
#include "sync_service_url.h"

#include <QUrl>

#include "global.h"
#include "page/setting/api_provider/api_endpoints.h"
#include "utils/settings.h"

namespace SyncServiceUrl {

namespace {

// Keeps the encryption choice of the given scheme; an empty return makes resolve reject the
// address.
QString websocketScheme(const QString &scheme) {
    if (scheme == QLatin1String("wss") || scheme == QLatin1String("https"))
        return QStringLiteral("wss");
    if (scheme == QLatin1String("ws") || scheme == QLatin1String("http"))
        return QStringLiteral("ws");
    return {};
}

} // namespace

QString resolve(const QString &syncOverride, const QString &apiBase) {
    const QString trimmedOverride = syncOverride.trimmed();
    if (!trimmedOverride.isEmpty()) {
        QUrl url(trimmedOverride, QUrl::StrictMode);
        const QString scheme = websocketScheme(url.scheme().toLower());
        // A bad override ends here with an empty result; it does not fall back to the API base.
        if (!url.isValid() || scheme.isEmpty() || url.host().isEmpty())
            return {};
        url.setScheme(scheme);
        url.setQuery(QString());
        url.setFragment(QString());
        url.setUserInfo(QString());
        QString text = url.toString(QUrl::FullyEncoded);
        // The override's path stays, without closing slashes: /sync/ gives /sync.
        while (text.endsWith(QLatin1Char('/')))
            text.chop(1);
        return text;
    }
    const QUrl base(apiBase.trimmed(), QUrl::StrictMode);
    const QString scheme = websocketScheme(base.scheme().toLower());
    if (!base.isValid() || scheme.isEmpty() || base.host().isEmpty())
        return {};
    // Only scheme and host carry over; the API base's own port and path are dropped.
    QUrl url;
    url.setScheme(scheme);
    url.setHost(base.host());
    url.setPort(kDefaultPort);
    return url.toString(QUrl::FullyEncoded);
}

QString current() {
    QString syncOverride = qEnvironmentVariable("TARVO_SYNC_URL").trimmed();
    // A variable holding only spaces counts as unset.
    if (syncOverride.isEmpty())
        syncOverride = Global::instance()->settings()->map()->value(QStringLiteral("syncServiceUrl")).toString();
    return resolve(syncOverride, ApiEndpoints::apiBase().toString());
}

} // namespace SyncServiceUrl
