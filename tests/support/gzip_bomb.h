#pragma once

#include <QByteArray>
#include <QString>
#include <zlib.h>

// Gzip text (base64url, as the app stores and sends it) whose content is
// `prefix` followed by `size` blanks: a few hundred kilobytes that unpack to
// as much as asked, made without ever holding the content in memory. Link
// ZLIB::ZLIB.
inline QString gzipBombText(qint64 size, const QByteArray &prefix = QByteArrayLiteral("[")) {
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    QByteArray out;
    char buffer[64 * 1024];
    const QByteArray blanks(1 << 20, ' ');
    auto feed = [&](const QByteArray &in, int flush) {
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        zs.avail_in = uInt(in.size());
        do {
            zs.next_out = reinterpret_cast<Bytef *>(buffer);
            zs.avail_out = sizeof buffer;
            deflate(&zs, flush);
            out.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
        } while (zs.avail_out == 0);
    };
    feed(prefix, Z_NO_FLUSH);
    for (qint64 left = size; left > 0; left -= blanks.size())
        feed(left >= blanks.size() ? blanks : blanks.left(left), Z_NO_FLUSH);
    feed(QByteArray(), Z_FINISH);
    deflateEnd(&zs);
    return QString::fromLatin1(out.toBase64(QByteArray::Base64UrlEncoding));
}
