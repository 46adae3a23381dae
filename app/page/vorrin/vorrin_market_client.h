#pragma once

#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

// Plain GETs of the theme market's files on the public configuration
// endpoint (no token, no toast): JSON files, and theme packages downloaded
// into a file.
class VorrinMarketClient {
public:
    using Json = nlohmann::ordered_json;

    // The full address of a file under the configuration endpoint.
    static QUrl url(const QString &relativePath);
    // The decoded JSON of a file, or none with `error` set (status, network
    // error or a body that is not JSON).
    static QCoro::Task<std::optional<Json>> fetchJson(QString relativePath, QString *error = nullptr);
    // Writes a file to `targetFile` (replaced only when the download is
    // complete); returns "" on success, else what went wrong.
    static QCoro::Task<QString> download(QString relativePath, QString targetFile);

    // Packages above this size are refused while they arrive.
    static constexpr qint64 maxPackageBytes = 256LL * 1024 * 1024;
};
