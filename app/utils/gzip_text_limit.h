#pragma once

#include <QString>

// Gzip text (as DatabaseHelper::gzipDecode reads it) from outside the app:
// the same decoding, refused (std::runtime_error) as soon as the unpacked
// bytes pass maxBytes, so a small text cannot unpack to gigabytes.
QString gzipDecodeWithLimit(const QString &value, qsizetype maxBytes);
