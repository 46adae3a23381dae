#include "web_helper_protocol.h"

#include <QCborStreamReader>
#include <QCborValue>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QtEndian>

#include "web_runtime.h"

namespace WebHelperProtocol {

QByteArray encode(const QCborMap &message) {
    const QByteArray body = message.toCborValue().toCbor();
    QByteArray framed(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), framed.data());
    framed += body;
    return framed;
}

bool takeMessages(QByteArray &buffer, QList<QCborMap> &out) {
    qsizetype offset = 0;
    bool ok = true;
    while (buffer.size() - offset >= 4) {
        const quint32 length = qFromBigEndian<quint32>(buffer.constData() + offset);
        if (length > kMaxMessageBytes) {
            ok = false;
            break;
        }
        if (buffer.size() - offset - 4 < qsizetype(length))
            break;
        QCborParserError error;
        const QCborValue value =
            QCborValue::fromCbor(QByteArrayView(buffer.constData() + offset + 4, length).toByteArray(), &error);
        offset += 4 + qsizetype(length);
        if (error.error != QCborError::NoError || !value.isMap()) {
            ok = false;
            break;
        }
        out.append(value.toMap());
    }
    buffer.remove(0, offset);
    return ok;
}

QString themeHostFor(const QString &folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir())
        return {};
    return QString::fromLatin1(
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

bool themeNavigationAllowed(const QUrl &url, const QString &host, bool isMainFrame) {
    if (!host.isEmpty() && url.scheme() == QLatin1String(WebRuntime::kThemeScheme) && url.host() == host)
        return true;
    // Empty frames that pages make for themselves.
    if (!isMainFrame &&
        (url.toString() == QLatin1String("about:blank") || url.toString() == QLatin1String("about:srcdoc")))
        return true;
    return false;
}

} // namespace WebHelperProtocol
