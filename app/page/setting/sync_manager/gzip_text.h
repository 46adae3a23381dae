#pragma once

#include <QString>
#include <stdexcept>

// Gzip text: the compact, transport-safe form of a text shared with the
// server and other devices (sync document values, backups): the UTF-8 bytes,
// one gzip member, then URL-safe base64 with "=" padding.
namespace GzipText {

class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString encode(const QString &text);
// Accepts the URL-safe and the standard base64 alphabets; padding is
// required. Throws DecodeError on bad base64, bad gzip data or bad UTF-8.
QString decode(const QString &gzipText);

} // namespace GzipText
