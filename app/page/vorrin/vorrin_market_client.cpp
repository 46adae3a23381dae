#include "vorrin_market_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

#include "page/setting/api_provider/api_endpoints.h"
#include "utils/app_network.h"
#include "utils/redaction.h"

namespace {
QNetworkAccessManager *client() { return AppNetwork::shared(); }

using ReplyPtr = std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)>;

ReplyPtr get(const QString &relativePath) {
    QNetworkRequest request(VorrinMarketClient::url(relativePath));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return ReplyPtr(client()->get(request), [](QNetworkReply *r) { r->deleteLater(); });
}

// "" when the reply is a success, else a description that is safe to show.
QString failureOf(QNetworkReply *reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299)
        return {};
    return redactSecrets(status ? QStringLiteral("HTTP %1").arg(status) : reply->errorString());
}
} // namespace

QUrl VorrinMarketClient::url(const QString &relativePath) { return ApiEndpoints::configBase().resolved(QUrl(relativePath)); }

QCoro::Task<std::optional<VorrinMarketClient::Json>> VorrinMarketClient::fetchJson(QString relativePath, QString *error) {
    ReplyPtr reply = get(relativePath);
    co_await reply.get();
    const QString failure = failureOf(reply.get());
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        co_return std::nullopt;
    }
    const QByteArray body = reply->readAll();
    Json value = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (value.is_discarded()) {
        if (error)
            *error = QStringLiteral("not JSON");
        co_return std::nullopt;
    }
    co_return value;
}

QCoro::Task<QString> VorrinMarketClient::download(QString relativePath, QString targetFile) {
    if (!QDir().mkpath(QFileInfo(targetFile).absolutePath()))
        co_return QStringLiteral("cannot create the folder of %1").arg(targetFile);
    auto file = std::make_shared<QSaveFile>(targetFile);
    if (!file->open(QIODevice::WriteOnly))
        co_return file->errorString();
    ReplyPtr reply = get(relativePath);
    auto written = std::make_shared<qint64>(0);
    auto tooLarge = std::make_shared<bool>(false);
    QNetworkReply *raw = reply.get();
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, file, written, tooLarge] {
        const QByteArray chunk = raw->readAll();
        *written += chunk.size();
        if (*written > maxPackageBytes) {
            *tooLarge = true;
            raw->abort();
            return;
        }
        file->write(chunk);
    });
    co_await reply.get();
    if (*tooLarge) {
        file->cancelWriting();
        co_return QStringLiteral("the package is larger than %1 MB").arg(maxPackageBytes / (1024 * 1024));
    }
    const QString failure = failureOf(raw);
    if (!failure.isEmpty()) {
        file->cancelWriting();
        co_return failure;
    }
    file->write(raw->readAll());
    if (!file->commit())
        co_return file->errorString();
    co_return QString();
}
