#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

// Reading gzip text (DatabaseHelper::gzipDecode) with a cap on its size.

// Gzip text whose content is larger than the reader allows.
struct GzipTooLarge : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace GzipText {

// The content bytes of gzip text (UTF-8 is not checked), at most `maxBytes`
// of them: inflating stops and GzipTooLarge is thrown as soon as the content
// would grow past that, so a small text that unpacks to gigabytes costs no
// more than the cap. Other faults throw std::runtime_error as
// DatabaseHelper::gzipDecode does. Safe on any thread.
QByteArray decodeBounded(const QString &value, qint64 maxBytes);

// The same content read as UTF-8 text, as DatabaseHelper::gzipDecode reads
// it (std::runtime_error when it is not UTF-8), with the cap of
// decodeBounded on its bytes; `bytes`, when given, receives their count.
QString decodeTextBounded(const QString &value, qint64 maxBytes, qint64 *bytes = nullptr);

} // namespace GzipText
