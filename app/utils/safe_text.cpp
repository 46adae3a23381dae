#include "safe_text.h"

#include <QUrl>

bool SafeText::isWebLink(const QString &link) {
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString SafeText::markdownWithoutPictures(const QString &markdown) {
    QString text = markdown;
    // A picture is "![" followed by the rest of a link; without the "!" it
    // is a link, which opens only on a tap (and only to the web). Removing
    // one "!" can make a new "![" ("!![x](y)"), hence the loop.
    while (text.contains(QLatin1String("![")))
        text.replace(QLatin1String("!["), QLatin1String("["));
    // Raw HTML (an <img>, an <a>, a <style>) is not markup but text: "<"
    // as an entity shows as itself and opens no tag.
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return text;
}
