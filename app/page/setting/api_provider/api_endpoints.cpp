/*
 * Picks each base URL from the first source that is not blank: environment variable, then setting,
 * then built-in default. Nothing is cached here, so a changed setting shows at the next call.
 */
#include "api_endpoints.h"

#include "global.h"
#include "utils/settings.h"

namespace {
QUrl withTrailingSlash(QString text) {
    // Relative paths are resolved against or appended to the result, so "/v1" must become "/v1/"
    // to keep its last segment.
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return QUrl(text);
}

QUrl resolve(const char *envName, const QString &settingKey, const char *fallback) {
    // Trimmed first, so a variable holding only spaces counts as unset.
    const QString fromEnv = qEnvironmentVariable(envName).trimmed();
    if (!fromEnv.isEmpty())
        return withTrailingSlash(fromEnv);
    // Read through the map: a key without a built-in default reads as empty.
    const QString fromSettings = Global::instance()->settings()->map()->value(settingKey).toString().trimmed();
    if (!fromSettings.isEmpty())
        return withTrailingSlash(fromSettings);
    return withTrailingSlash(QString::fromLatin1(fallback));
}
} // namespace

QUrl ApiEndpoints::apiBase() { return resolve("TARVO_API_BASE", QStringLiteral("apiBaseUrl"), defaultApiBase); }

QUrl ApiEndpoints::configBase() {
    return resolve("TARVO_CONFIG_BASE", QStringLiteral("configBaseUrl"), defaultConfigBase);
}

QUrl ApiEndpoints::poetryBase() {
    return resolve("TARVO_POETRY_BASE", QStringLiteral("poetryBaseUrl"), defaultPoetryBase);
}
