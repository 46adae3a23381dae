/*
 * Packs text into a base64url gzip member and unpacks it again. The whole text stays in memory
 * both ways: encode compresses it in one pass, while decode inflates it in 16 KB pieces. Decoding
 * checks length, base64, gzip and UTF-8 in that order, and the first stage to refuse its input
 * ends it with none.
 */
#include "theme_gzip_text.h"

#include <QByteArray>
#include <QStringDecoder>
#include <zlib.h>

namespace ThemeGzipText {

QString encode(const QString &text) {
    const QByteArray input = text.toUtf8();
    z_stream stream{};
    // The 16 added to window bits 15 asks zlib for a gzip wrapper; decode needs the same sum.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so the single Z_FINISH call below has room to end
    // the stream.
    QByteArray output(int(deflateBound(&stream, uLong(input.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = uInt(output.size());
    deflate(&stream, Z_FINISH);
    output.resize(int(stream.total_out));
    deflateEnd(&stream);
    return QString::fromLatin1(output.toBase64(QByteArray::Base64UrlEncoding));
}

std::optional<QString> decode(const QString &value) {
    if (value.size() % 4 != 0)
        return std::nullopt;
    QByteArray text = value.toLatin1();
    // The standard alphabet is taken too, mapped to the URL one.
    text.replace('+', '-').replace('/', '_');
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(decoded.decoded.constData()));
    stream.avail_in = uInt(decoded.decoded.size());
    QByteArray output;
    char buffer[16384];
    int rc = Z_OK;
    do {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        // A cut-off stream ends here as well: with no input left, inflate returns Z_BUF_ERROR.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&stream);
            return std::nullopt;
        }
        output.append(buffer, int(sizeof buffer - stream.avail_out));
    } while (rc != Z_STREAM_END);
    inflateEnd(&stream);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString result = utf8.decode(output);
    if (utf8.hasError())
        return std::nullopt;
    return result;
}

} // namespace ThemeGzipText
