/*
 * Passes a text through four patterns and then replaces the current token literally, each step
 * working on the result of the one before. The patterns keep their first group, such as the
 * address before "?" or the header name, and replace what follows it.
 */
#include "redaction.h"

#include <QRegularExpression>

#include "global.h"
#include "settings.h"

QString redactSecrets(const QString &text) {
    // The query (and fragment) of a web address, and of a bare path whose
    // query holds "name=value" pairs: passwords and one-time tokens travel
    // there.
    static const QRegularExpression query(
        QStringLiteral("((?:https?|wss?)://[^\\s?#\"'<>]*)\\?[^\\s\"'<>]*"), QRegularExpression::CaseInsensitiveOption);
    // A "=" is required: "/login?code=1" becomes "/login?" plus the mark, while "/login?code"
    // stays.
    static const QRegularExpression pathQuery(
        QStringLiteral("(/[^\\s?\"'<>()\\[\\]]*)\\?(?!<redacted>)[^\\s\"'<>()\\[\\]]*=[^\\s\"'<>()\\[\\]]*"));
    // The scheme word goes together with its value, so no "Bearer" is left for the next pattern.
    static const QRegularExpression authorization(
        QStringLiteral("(\"?Authorization\"?\\s*[:=]\\s*\"?)(?:Bearer\\s+|Basic\\s+)?[^\\s\"',}]+"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bearer(QStringLiteral("(Bearer\\s+)(?!<redacted>)[A-Za-z0-9._~+/=-]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(query, QStringLiteral("\\1?<redacted>"));
    out.replace(pathQuery, QStringLiteral("\\1?<redacted>"));
    out.replace(authorization, QStringLiteral("\\1<redacted>"));
    out.replace(bearer, QStringLiteral("\\1<redacted>"));
    const QString token = Global::instance()->settings()->map()->value(QStringLiteral("token")).toString();
    // An empty token would match at every position of the text.
    if (token.size() >= 4)
        out.replace(token, QStringLiteral("<redacted>"));
    return out;
}
