/*
 * Converts between text and its gzip-and-base64 form using zlib and Qt's decoders. encode runs
 * UTF-8, gzip, base64; decode undoes these in reverse and checks each stage, so damaged input ends
 * in a DecodeError, not in partial text. A zlib failure while compressing throws a plain
 * std::runtime_error instead.
 */
#include "gzip_text.h"

#include <QByteArray>
#include <QStringDecoder>
#include <zlib.h>

namespace GzipText {

namespace {

constexpr int kGzipWindowBits = 15 + 16; // zlib: deflate window 2^15, gzip wrapper

QByteArray gzip(const QByteArray &input) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: deflateInit2 failed");
    QByteArray output;
    // deflateBound gives the worst-case size, so one deflate call with Z_FINISH can complete; any
    // result but Z_STREAM_END is therefore a failure.
    output.resize(qsizetype(deflateBound(&stream, uLong(input.size()))));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = uInt(output.size());
    const int rc = deflate(&stream, Z_FINISH);
    const qsizetype written = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("gzip: deflate failed");
    output.resize(written);
    return output;
}

QByteArray gunzip(const QByteArray &input) {
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK)
        throw DecodeError("gzip text: inflateInit2 failed");
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = uInt(input.size());
    QByteArray output;
    char buffer[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&stream);
            throw DecodeError("gzip text: not valid gzip data");
        }
        output.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        // Input used up with buffer space left means the stream was cut short. A full buffer may
        // still have output pending, so the loop runs again.
        if (rc == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            inflateEnd(&stream);
            throw DecodeError("gzip text: gzip data ends early");
        }
    }
    inflateEnd(&stream);
    return output;
}

} // namespace

QString encode(const QString &text) {
    return QString::fromLatin1(gzip(text.toUtf8()).toBase64(QByteArray::Base64UrlEncoding));
}

QString decode(const QString &gzipText) {
    QByteArray data = gzipText.toLatin1();
    // Checked here because Qt's decoder accepts missing padding: "YWI=" passes, "YWI" is rejected.
    // An empty string passes too, but fails in gunzip.
    if (data.size() % 4 != 0)
        throw DecodeError("gzip text: base64 length is not a multiple of four");
    // Maps the standard alphabet onto the URL-safe one, so "a+b/" is read as "a-b_".
    data.replace('+', '-').replace('/', '_');
    const auto decoded = QByteArray::fromBase64Encoding(
        data, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw DecodeError("gzip text: not valid base64");
    const QByteArray bytes = gunzip(*decoded);
    // Stateless makes a sequence cut off at the end count as an error; ConvertInitialBom keeps a
    // leading U+FEFF that would otherwise be dropped.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        throw DecodeError("gzip text: not valid UTF-8");
    return text;
}

} // namespace GzipText
