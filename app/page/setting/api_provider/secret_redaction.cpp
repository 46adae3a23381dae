#include "secret_redaction.h"

#include <QRegularExpression>

QString redactSecrets(const QString &text) {
    static const QRegularExpression authorization(
        QStringLiteral(R"((authorization)(["']?\s*[:=]\s*)("[^"]*"|'[^']*'|(?:bearer|basic)\s+\S+|\S+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bearer(QStringLiteral(R"(\b(bearer)\s+[A-Za-z0-9._~+/=-]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // A query string: "?" right after a URL or path character, up to the next
    // blank, quote or bracket. Fragments go with it (they may hold tokens too).
    static const QRegularExpression query(QStringLiteral(R"(([^\s?"'<>()\[\]])\?[^\s"'<>()\[\]]*)"));

    QString out = text;
    out.replace(authorization, QStringLiteral("\\1\\2<redacted>"));
    out.replace(bearer, QStringLiteral("\\1 <redacted>"));
    out.replace(query, QStringLiteral("\\1"));
    return out;
}
