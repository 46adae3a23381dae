#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Texts that come from outside the app (a server, another person) and are
// shown with formatting: what may be done with them. Everything else from
// outside is shown as plain text (Text.PlainText).
class SafeText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // A link that may be handed to the system: an http or https address
    // with a host. Anything else (file:, javascript:, a custom scheme, a
    // relative link) is not opened.
    Q_INVOKABLE static bool isWebLink(const QString &link);
    // Markdown whose pictures and raw HTML can fetch nothing: a picture
    // becomes a link with its description as the text, and HTML shows as
    // the text it is written as.
    Q_INVOKABLE static QString markdownWithoutPictures(const QString &markdown);
};
