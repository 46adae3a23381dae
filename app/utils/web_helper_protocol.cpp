/*
 * Frames the messages between app and helper, and holds the rules for theme hosts and navigation.
 * A message is a CBOR map behind its length in four big-endian bytes; encode() and encodeFrame()
 * write that form, and takeMessages() cuts a receive buffer back into maps, leaving an unfinished
 * message for the next call.
 */
#include "web_helper_protocol.h"

#include <QBuffer>
#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QtEndian>

#include "web_runtime.h"

namespace WebHelperProtocol {

QByteArray encode(const QCborMap &message) {
    const QByteArray body = message.toCborValue().toCbor();
    QByteArray framed(4, Qt::Uninitialized);
    // The length counts the body alone: a body of 10 bytes makes 14 in all.
    qToBigEndian<quint32>(quint32(body.size()), framed.data());
    framed += body;
    return framed;
}

bool encodeFrame(QByteArray &out, qint64 view, const QImage &image) {
    out.resize(0);
    if (image.isNull())
        return false;
    const qsizetype pixels = image.sizeInBytes();
    // The map's keys and small values take well under 128 bytes.
    const qsizetype reserved = 4 + 128 + pixels;
    // Also keeps the frame within the length that takeMessages() accepts.
    if (reserved > qsizetype(kMaxMessageBytes))
        return false;
    out.reserve(reserved);
    out.resize(4);
    {
        // After the length, which is filled in last.
        QBuffer device(&out);
        // Append puts the writer behind the four bytes kept for the length.
        if (!device.open(QIODevice::WriteOnly | QIODevice::Append)) {
            out.resize(0);
            return false;
        }
        QCborStreamWriter writer(&device);
        // The count is fixed, so a key added or removed below must change it too.
        writer.startMap(6);
        writer.append(QLatin1StringView("op"));
        writer.append(QLatin1StringView("view.frame"));
        writer.append(QLatin1StringView("view"));
        writer.append(view);
        writer.append(QLatin1StringView("width"));
        writer.append(qint64(image.width()));
        writer.append(QLatin1StringView("height"));
        writer.append(qint64(image.height()));
        // Rows may be padded: at 24 bits, 3 pixels fill 9 bytes of a 12-byte line.
        writer.append(QLatin1StringView("stride"));
        writer.append(qint64(image.bytesPerLine()));
        writer.append(QLatin1StringView("pixels"));
        writer.appendByteString(reinterpret_cast<const char *>(image.constBits()), pixels);
        writer.endMap();
    }
    qToBigEndian<quint32>(quint32(out.size() - 4), out.data());
    return true;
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
        // With 20 bytes buffered and a first length of 10, 14 are used; if the last 6 announce 8
        // bytes, only 2 are there and all 6 stay.
        if (buffer.size() - offset - 4 < qsizetype(length))
            break;
        QCborParserError error;
        // Parsed in place: the parser copies what it keeps.
        const QCborValue value =
            QCborValue::fromCbor(QByteArray::fromRawData(buffer.constData() + offset + 4, qsizetype(length)), &error);
        // Moved on before the check, so a message that fails to parse leaves the buffer too.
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
    // The canonical path gives two spellings of one folder the same host. Its 32 hex digits fit
    // the 63 characters of a DNS label, which the full 64 would not.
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
