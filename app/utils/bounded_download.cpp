/*
 * Reads a network reply into memory or into a file under a byte limit. Both functions attach a
 * Limiter, which hands chunks to a sink while the reply runs, then wait for the end and drain what
 * is still buffered. Only after that do they look at the outcome, since an abort by the Limiter
 * also ends the wait. The signal connections share ownership of the Limiter, so it lives as long
 * as they do.
 */
#include "bounded_download.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <functional>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

#include "bounded_json.h"

namespace {

// False when the length is absent or not a number; then only the count of received bytes enforces
// the limit.
bool announcesMore(QNetworkReply *reply, qint64 maxBytes) {
    bool known = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    return known && length > maxBytes;
}

// Aborts the reply once it announces or sends more than maxBytes; `sink`
// takes every chunk that arrives within the limit.
struct Limiter {
    qint64 maxBytes = 0;
    qint64 received = 0;
    bool tooLarge = false;
    std::function<bool(const QByteArray &)> sink;

    void watch(QNetworkReply *reply, const std::shared_ptr<Limiter> &self) {
        QPointer<QNetworkReply> guarded(reply);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [self, guarded] {
            if (guarded && announcesMore(guarded, self->maxBytes))
                self->refuse(guarded);
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [self, guarded] { self->drain(guarded); });
    }
    void drain(QNetworkReply *reply) {
        if (!reply || tooLarge)
            return;
        // Asks for one byte more than the limit leaves, which is enough to notice an excess
        // without reading it all. With maxBytes 10 and 8 received, it reads at most 3 bytes; a
        // third one makes 11 and the reply is refused.
        const QByteArray chunk = reply->read(maxBytes + 1 - received);
        received += chunk.size();
        if (received > maxBytes) {
            refuse(reply);
            return;
        }
        if (!chunk.isEmpty() && sink && !sink(chunk))
            reply->abort();
    }
    void refuse(QNetworkReply *reply) {
        // Set before the abort, because aborting finishes the reply and the waiting coroutine then
        // reads this flag.
        tooLarge = true;
        if (!reply->isFinished())
            reply->abort();
    }
};

} // namespace

QCoro::Task<BoundedDownload::Body> BoundedDownload::readAll(QNetworkReply *reply, qint64 maxBytes) {
    auto limiter = std::make_shared<Limiter>();
    limiter->maxBytes = maxBytes;
    auto data = std::make_shared<QByteArray>();
    limiter->sink = [data](const QByteArray &chunk) {
        data->append(chunk);
        return true;
    };
    limiter->watch(reply, limiter);
    if (!reply->isFinished())
        co_await reply;
    // Picks up bytes that no readyRead delivered, including the whole body of a reply that had
    // finished before the call. An aborted reply is closed and is skipped.
    if (reply->isOpen())
        limiter->drain(reply);
    Body body;
    body.tooLarge = limiter->tooLarge;
    if (!body.tooLarge)
        body.data = std::move(*data);
    co_return body;
}

QCoro::Task<bool> BoundedDownload::saveTo(QNetworkReply *reply, QString path, qint64 maxBytes, QString *error) {
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto file = std::make_shared<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        reply->abort();
        co_return fail(QStringLiteral("cannot write %1").arg(path));
    }
    auto limiter = std::make_shared<Limiter>();
    limiter->maxBytes = maxBytes;
    // A short write returns false, which aborts a running reply, so the failure shows up below as
    // a reply error.
    limiter->sink = [file](const QByteArray &chunk) { return file->write(chunk) == chunk.size(); };
    limiter->watch(reply, limiter);
    if (!reply->isFinished())
        co_await reply;
    if (reply->isOpen())
        limiter->drain(reply);
    if (limiter->tooLarge) {
        file->cancelWriting();
        co_return fail(QStringLiteral("the download is larger than %1").arg(BoundedJson::sizeText(maxBytes)));
    }
    if (reply->error() != QNetworkReply::NoError) {
        file->cancelWriting();
        co_return fail(reply->errorString());
    }
    // QSaveFile remembers a failed write, so one in the last drain, when there is nothing left to
    // abort, still fails here.
    if (!file->commit())
        co_return fail(QStringLiteral("cannot write %1").arg(path));
    co_return true;
}
