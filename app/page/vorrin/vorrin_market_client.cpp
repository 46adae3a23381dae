/*
 * Fetches files of the theme market over the shared network manager, either as parsed JSON or
 * streamed to disk. Both ways build their request in get() and put failures into words with
 * failureOf(). A download moves its bytes through a size-capped loop into a QSaveFile while a
 * timer watches for silence. The first reason to stop is kept in a shared state, and it is judged
 * before the reply's own error once the transfer is over.
 */
#include "vorrin_market_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

#include "page/setting/api_provider/api_endpoints.h"
#include "localization/better_localization.h"
#include "utils/app_network.h"
#include "utils/redaction.h"

namespace {
QNetworkAccessManager *client() { return AppNetwork::shared(); }

using ReplyPtr = std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)>;

// AlwaysNetwork skips cached copies, so newly published info is seen. The deleter uses deleteLater
// because the owning coroutine may be resumed from one of the reply's own signals, where a direct
// delete would be unsafe.
ReplyPtr get(const QString &relativePath) {
    QNetworkRequest request(VorrinMarketClient::url(relativePath));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return ReplyPtr(client()->get(request), [](QNetworkReply *r) { r->deleteLater(); });
}

// "" when the reply is a success, else a description that is safe to show.
QString failureOf(QNetworkReply *reply) {
    // Without an HTTP response the attribute is empty and reads as 0, and the reply's error text
    // is used instead. A 404 gives "HTTP 404".
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299)
        return {};
    return redactSecrets(status ? QStringLiteral("HTTP %1").arg(status) : reply->errorString());
}
} // namespace

QUrl VorrinMarketClient::url(const QString &relativePath) { return ApiEndpoints::configBase().resolved(QUrl(relativePath)); }

// The path is taken by value because the coroutine outlives the call. An `error` passed in must
// stay valid until the task ends, and it is written only on failure.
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
    // Only a parse failure is discarded; a body of plain `null` is valid JSON and is returned as a
    // value.
    if (value.is_discarded()) {
        if (error)
            *error = QStringLiteral("not JSON");
        co_return std::nullopt;
    }
    co_return value;
}

namespace {
VorrinMarketClient::Limits &limitsSlot() {
    static VorrinMarketClient::Limits limits;
    return limits;
}
} // namespace

VorrinMarketClient::Limits VorrinMarketClient::limits() { return limitsSlot(); }
void VorrinMarketClient::setLimits(const Limits &limits) { limitsSlot() = limits; }
void VorrinMarketClient::resetLimits() { limitsSlot() = Limits(); }

QCoro::Task<QString> VorrinMarketClient::download(QString relativePath, QString targetFile) {
    // A copy for this transfer: setLimits during the download changes only later ones.
    const Limits limits = limitsSlot();
    // Whatever an earlier download left there goes first: on failure the
    // file is simply absent.
    QFile::remove(targetFile);
    if (!QDir().mkpath(QFileInfo(targetFile).absolutePath()))
        co_return QStringLiteral("cannot create the folder of %1").arg(targetFile);
    // QSaveFile writes to a temporary file and renames it on commit, so a partial body does not
    // appear under the target name.
    auto file = std::make_shared<QSaveFile>(targetFile);
    if (!file->open(QIODevice::WriteOnly))
        co_return file->errorString();

    ReplyPtr reply = get(relativePath);
    QNetworkReply *raw = reply.get();
    // The network layer stops reading from the socket while this much is
    // waiting, so memory stays near the buffer whatever the server sends.
    raw->setReadBufferSize(limits.readBufferBytes);

    enum class Stop { none, tooLarge, stalled, writeFailed };
    struct State {
        qint64 received = 0;
        Stop stop = Stop::none;
    };
    auto state = std::make_shared<State>();
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(limits.stallTimeoutMs);
    // Only the first reason counts, since abort() can emit further signals that would otherwise
    // replace it. A finished reply is not aborted.
    const auto stopWith = [raw, state](Stop why) {
        if (state->stop == Stop::none)
            state->stop = why;
        if (!raw->isFinished())
            raw->abort();
    };
    QObject::connect(&stall, &QTimer::timeout, raw, [stopWith] { stopWith(Stop::stalled); });
    // Headers count as activity and restart the timer. An announced length above the cap ends the
    // transfer before the body is read.
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, stopWith, &stall, limits] {
        stall.start();
        bool known = false;
        const qint64 announced = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > limits.maxPackageBytes)
            stopWith(Stop::tooLarge);
    });
    const auto drain = [raw, file, state, stopWith, limits] {
        while (state->stop == Stop::none && raw->bytesAvailable() > 0) {
            // Asks for at most one byte beyond the cap: with a cap of 100 and 90 received it reads
            // up to 11, and a total of 101 proves the excess.
            const QByteArray chunk = raw->read(qMin<qint64>(raw->bytesAvailable(), limits.maxPackageBytes + 1 - state->received));
            if (chunk.isEmpty())
                break;
            state->received += chunk.size();
            if (state->received > limits.maxPackageBytes) {
                stopWith(Stop::tooLarge);
                return;
            }
            if (file->write(chunk) != chunk.size()) {
                stopWith(Stop::writeFailed);
                return;
            }
        }
    };
    // Restarting on each arrival makes the timeout a limit on silence, not on the whole duration,
    // so a slow but steady download goes on.
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [drain, &stall] {
        stall.start();
        drain();
    });
    stall.start();
    if (!raw->isFinished())
        co_await raw;
    stall.stop();
    // Nothing of this download is called once it is over.
    QObject::disconnect(raw, nullptr, raw, nullptr);
    // Bytes may still be buffered when the reply finishes, and the disconnected signal no longer
    // fetches them.
    if (state->stop == Stop::none && raw->isOpen())
        drain();

    const auto fail = [file, targetFile](const QString &why) {
        file->cancelWriting();
        QFile::remove(targetFile);
        return why;
    };
    const auto megabytes = [](qint64 bytes) { return QString::number(double(bytes) / (1024 * 1024), 'f', 1); };
    // Checked before the reply's error, because an abort leaves a cancel error there that would
    // hide the real cause.
    switch (state->stop) {
    case Stop::tooLarge:
        co_return fail(i18n(QStringLiteral("主题包超过 %1 MB")).arg(limits.maxPackageBytes / (1024 * 1024)));
    case Stop::stalled:
        co_return fail(i18n(QStringLiteral("下载超时：%1 秒内没有收到数据")).arg(limits.stallTimeoutMs / 1000.0));
    case Stop::writeFailed:
        co_return fail(file->errorString());
    case Stop::none:
        break;
    }
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool known = false;
    const qint64 announced = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    const bool statusOk = status >= 200 && status <= 299;
    // A known length exposes a short body by its count, such as 4.0 of 10.0 MB. Without one, only
    // the closed-connection error tells.
    if (statusOk && ((known && state->received < announced) ||
                     raw->error() == QNetworkReply::RemoteHostClosedError)) {
        // The server closed the connection before the whole body arrived.
        co_return fail(known ? i18n(QStringLiteral("下载不完整：只收到 %1 / %2 MB"))
                                   .arg(megabytes(state->received), megabytes(announced))
                             : i18n(QStringLiteral("下载不完整：连接提前断开")));
    }
    // Error codes below ContentAccessDenied are connection and proxy failures, where the error
    // text says more than a status. The others go through failureOf, which prefers the HTTP
    // status.
    if (raw->error() != QNetworkReply::NoError || !statusOk)
        co_return fail(raw->error() != QNetworkReply::NoError && raw->error() < QNetworkReply::ContentAccessDenied
                           ? redactSecrets(raw->errorString())
                           : failureOf(raw));
    // The target name comes into being here; until then a failure only has the temporary file to
    // discard.
    if (!file->commit()) {
        QFile::remove(targetFile);
        co_return file->errorString();
    }
    co_return QString();
}
