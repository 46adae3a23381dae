#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QNetworkReply;
template <typename T> class QFutureWatcher;

// A picture clipped to the circle that fills the item (a round avatar),
// scaled to cover it and centred, as Image's PreserveAspectCrop shows it.
// Painted with QPainter, so it draws on every scene graph (the software one
// included), without a shader effect.
//
// `source` is an http(s) address (fetched through the engine's network
// access manager), a local file or a resource (read off the UI thread).
// A download stops at kMaxBytes and a picture larger than kMaxPixels per
// side is not decoded: both end in Error. Decoded pictures are kept in a
// small cache shared by every instance, so a list that builds its rows again
// fetches nothing again.
class RoundPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
public:
    enum Status { Null, Ready, Loading, Error };
    Q_ENUM(Status)

    static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
    static constexpr int kMaxPixels = 8192;
    // An avatar is kept at most this many pixels on its shorter side.
    static constexpr int kKeptSide = 256;

    explicit RoundPicture(QQuickItem *parent = nullptr) : RoundPicture(kKeptSide, parent) {}
    ~RoundPicture() override;

    QUrl source() const { return _source; }
    void setSource(const QUrl &source);
    Status status() const { return _status; }

    void paint(QPainter *painter) override;

    // The rectangle, in item coordinates, that a picture of `picture` size
    // covers when it is scaled to cover `box` and centred.
    static QRectF coverRect(const QSizeF &picture, const QSizeF &box);
    // Decodes `bytes` (or the file at `path` when that is given) within the
    // limits above, scaled down to `keptSide` on its shorter side; a null
    // image when it is no picture or too large.
    static QImage decode(const QByteArray &bytes, const QString &path, int keptSide = kKeptSide);
    // Empties the shared cache (tests; the image-cache setting).
    static void clearCache();

Q_SIGNALS:
    void sourceChanged();
    void statusChanged();

protected:
    // A picture loaded the same way, kept up to `keptSide` pixels on its
    // shorter side, for items that draw it another way.
    RoundPicture(int keptSide, QQuickItem *parent);
    void componentComplete() override;
    const QImage &picture() const { return _picture; }

private:
    void load();
    void cancel();
    void setStatus(Status status);
    void finish(const QImage &picture);
    void decodeLater(QByteArray bytes, QString path);

    QString cacheKey() const;

    const int _keptSide;
    QUrl _source;
    Status _status = Null;
    QImage _picture;
    QPointer<QNetworkReply> _reply;
    QFutureWatcher<QImage> *_decoding = nullptr;
};
