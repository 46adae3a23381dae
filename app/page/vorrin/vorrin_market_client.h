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
    // Writes a file to `targetFile`, which exists only once the whole body
    // has arrived; returns "" on success, else what went wrong, in words a
    // person can read. A package that announces or sends more than the cap
    // is stopped at once, and the network layer never holds more than
    // readBufferBytes of it; a transfer that stalls for stallTimeoutMs ends;
    // a body shorter than announced fails. A failed download leaves no file
    // at `targetFile`.
    static QCoro::Task<QString> download(QString relativePath, QString targetFile);

    struct Limits {
        qint64 maxPackageBytes = 256LL * 1024 * 1024;
        qint64 readBufferBytes = 1024LL * 1024;
        int stallTimeoutMs = 30000;
    };
    static Limits limits();
    // Tests make the limits small; resetLimits restores the defaults.
    static void setLimits(const Limits &limits);
    static void resetLimits();
};
