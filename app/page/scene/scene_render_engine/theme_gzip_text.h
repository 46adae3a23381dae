#pragma once

#include <QString>
#include <optional>

// Gzip text (UTF-8, one gzip member, base64url with padding) for app data.
namespace ThemeGzipText {
QString encode(const QString &text);
// None when the value is not valid base64, gzip or UTF-8.
std::optional<QString> decode(const QString &value);
} // namespace ThemeGzipText
