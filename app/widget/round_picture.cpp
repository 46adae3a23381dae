/*
 * Loads a picture off the UI thread and paints it as a circle. A new source, or the end of the
 * component's creation, starts load(), which drops the work under way and then takes the picture
 * from the shared cache, decodes a local file or resource, or downloads bytes for that same
 * decode. Whichever way is taken, finish() stores the outcome and sets the status. _reply and
 * _decoding name the current work, so a handler that finds another value there does nothing.
 */
#include "round_picture.h"

#include <QBuffer>
#include <QCache>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <algorithm>

#include "widget_log.h"
#include "utils/work_pool.h"

namespace {

// Decoded pictures by address, shared by every round picture (UI thread
// only); the cost is in KiB.
QCache<QString, QImage> &roundPictureCache() {
    // 32 * 1024 KiB is 32 MiB. A 256 x 256 picture at 4 bytes a pixel costs 256, so about 128 of
    // them fit before the least recently used go.
    static QCache<QString, QImage> cache(32 * 1024);
    return cache;
}

constexpr int kRoundPictureTimeoutMs = 30'000;

} // namespace

RoundPicture::RoundPicture(int keptSide, QQuickItem *parent) : QQuickPaintedItem(parent), _keptSide(keptSide) {
    setAntialiasing(true);
}

// The kept side is part of the key because the same address decoded for another side gives a
// different image.
QString RoundPicture::cacheKey() const { return QString::number(_keptSide) + QLatin1Char(' ') + _source.toString(); }

RoundPicture::~RoundPicture() { cancel(); }

void RoundPicture::setSource(const QUrl &source) {
    if (source == _source)
        return;
    _source = source;
    emit sourceChanged();
    // Before completion the address is only stored; componentComplete() then loads it once.
    if (isComponentComplete())
        load();
}

void RoundPicture::componentComplete() {
    QQuickPaintedItem::componentComplete();
    load();
}

void RoundPicture::cancel() {
    if (_reply) {
        QNetworkReply *reply = _reply;
        _reply = nullptr;
        // abort() emits finished at once, so the handlers are taken off first.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (_decoding) {
        // A decode still running is dropped when it ends (its watcher is gone).
        delete _decoding;
        _decoding = nullptr;
    }
}

void RoundPicture::setStatus(Status status) {
    if (status == _status)
        return;
    _status = status;
    emit statusChanged();
}

// A null picture stands for every failure and gives Error. The status changes last, so a
// statusChanged handler already finds the new picture in place.
void RoundPicture::finish(const QImage &picture) {
    _picture = picture;
    update();
    setStatus(picture.isNull() ? Error : Ready);
}

void RoundPicture::load() {
    cancel();
    // The former picture goes at once, so nothing is drawn while the new one loads.
    _picture = QImage();
    update();
    if (_source.isEmpty()) {
        setStatus(Null);
        return;
    }
    // The cache owns the image behind this pointer and may drop it on a later insert; finish()
    // keeps its own QImage.
    if (const QImage *kept = roundPictureCache().object(cacheKey())) {
        finish(*kept);
        return;
    }
    setStatus(Loading);
    const QString scheme = _source.scheme().toLower();
    if (_source.isLocalFile() || scheme == QLatin1String("qrc")) {
        // A resource path "/a.png" becomes ":/a.png", the form QImageReader opens.
        const QString path = _source.isLocalFile() ? _source.toLocalFile() : QLatin1Char(':') + _source.path();
        decodeLater({}, path);
        return;
    }
    QQmlEngine *engine = qmlEngine(this);
    QNetworkAccessManager *network = engine ? engine->networkAccessManager() : nullptr;
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || !network) {
        qCDebug(lcWidget) << "round picture: not loaded:" << _source.scheme();
        finish({});
        return;
    }
    QNetworkRequest request(_source);
    request.setTransferTimeout(kRoundPictureTimeoutMs);
    QNetworkReply *reply = network->get(request);
    _reply = reply;
    // A body past the limit (announced or as it arrives) is not read on.
    const auto tooLarge = [this, reply] {
        // Without an announced length the header reads as 0 and passes, so the arriving bytes
        // decide. Nothing is read before the end, hence bytesAvailable() is the whole body so far.
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced <= kMaxBytes && reply->bytesAvailable() <= kMaxBytes)
            return;
        qCWarning(lcWidget) << "round picture: larger than" << kMaxBytes << "bytes:" << reply->url().host();
        _reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        finish({});
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, tooLarge);
    connect(reply, &QIODevice::readyRead, this, tooLarge);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply != _reply)
            return;
        _reply = nullptr;
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            finish({});
            return;
        }
        decodeLater(reply->readAll(), {});
    });
}

void RoundPicture::decodeLater(QByteArray bytes, QString path) {
    // Taken now, since the source may differ by the time the decode ends.
    const QString key = cacheKey();
    _decoding = new QFutureWatcher<QImage>(this);
    connect(_decoding, &QFutureWatcherBase::finished, this, [this, key, watcher = _decoding] {
        if (watcher != _decoding)
            return;
        _decoding = nullptr;
        watcher->deleteLater();
        const QImage picture = watcher->result();
        // Failures are not cached, so a later load tries again. A 10 x 10 picture has 400 bytes,
        // which rounds to 0 KiB and is counted as 1.
        if (!picture.isNull())
            roundPictureCache().insert(key, new QImage(picture), std::max<qsizetype>(1, picture.sizeInBytes() / 1024));
        finish(picture);
    });
    // The job holds its own values and nothing of the item, so it may outlive both the item and
    // the watcher.
    auto job = [bytes = std::move(bytes), path = std::move(path), side = _keptSide] { return decode(bytes, path, side); };
    // Set after the connect, so that the end of a quick job is not missed.
    _decoding->setFuture(WorkPool::run(std::move(job)));
}

// Runs on a worker, so it uses its arguments alone. The buffer is declared before the reader and
// thus outlives it.
QImage RoundPicture::decode(const QByteArray &bytes, const QString &path, int keptSide) {
    QBuffer buffer;
    QImageReader reader;
    if (path.isEmpty()) {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
    } else {
        reader.setFileName(path);
    }
    reader.setAutoTransform(true);
    // The size is asked for before the pixels are decoded, so an oversized picture is refused
    // without the memory it would take.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > kMaxPixels || size.height() > kMaxPixels)
        return {};
    // With a kept side of 256, 1024 x 512 is decoded straight to 512 x 256. Formats that can't
    // scale while decoding are scaled after the read.
    const int shorter = std::min(size.width(), size.height());
    if (shorter > keptSide && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(size.scaled(keptSide, keptSide, Qt::KeepAspectRatioByExpanding));
    QImage picture = reader.read();
    if (picture.isNull())
        return {};
    if (std::min(picture.width(), picture.height()) > keptSide)
        picture = picture.scaled(picture.size().scaled(keptSide, keptSide, Qt::KeepAspectRatioByExpanding),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Items on screen keep their picture, as each holds its own QImage.
void RoundPicture::clearCache() { roundPictureCache().clear(); }

// A 200 x 100 picture in a 50 x 50 box is scaled to 100 x 50 and starts at x = -25, so 25 are cut
// off at either side.
QRectF RoundPicture::coverRect(const QSizeF &picture, const QSizeF &box) {
    if (picture.isEmpty() || box.isEmpty())
        return {};
    const QSizeF covering = picture.scaled(box, Qt::KeepAspectRatioByExpanding);
    return QRectF((box.width() - covering.width()) / 2, (box.height() - covering.height()) / 2, covering.width(),
                  covering.height());
}

void RoundPicture::paint(QPainter *painter) {
    const QSizeF box = size();
    const QRectF target = coverRect(_picture.size(), box);
    if (target.isEmpty())
        return;
    // The picture as the brush of an antialiased circle: a smooth edge,
    // where a clip path would cut it pixel by pixel.
    QTransform place;
    // Points are scaled first and then moved, although the calls stand the other way round.
    place.translate(target.x(), target.y());
    place.scale(target.width() / _picture.width(), target.height() / _picture.height());
    QBrush brush(_picture);
    brush.setTransform(place);
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    // In a box that isn't square the circle takes the shorter side and is centred: 60 x 40 gives a
    // circle of 40 at x = 10.
    const qreal side = std::min(box.width(), box.height());
    painter->drawEllipse(QRectF((box.width() - side) / 2, (box.height() - side) / 2, side, side));
}
