#include "network_image_provider.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlEngine>
#include <QThread>

#include "page/me/backpack_manager.h"
#include "utils/app_network.h"
#include "utils/database_helper.h"

namespace {

// Made on first use. The QPointer turns null if the manager is destroyed, so the next call makes a
// new one instead of returning a dangling pointer. The cache is the manager's child and holds up
// to 64 MiB.
QNetworkAccessManager *client() {
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = AppNetwork::makeOwned();
        auto *cache = new QNetworkDiskCache(manager);
        cache->setCacheDirectory(DatabaseHelper::getCachePath() + QStringLiteral("network_images"));
        cache->setMaximumCacheSize(64LL * 1024 * 1024);
        manager->setCache(cache);
    }
    return manager;
}

QImage scaled(QImage image, const QSize &requested) {
    // A requested size with a zero or negative side means no scaling. Otherwise the image is
    // fitted inside: 200x100 requested at 50x50 becomes 50x25.
    if (image.isNull() || !requested.isValid() || requested.isEmpty())
        return image;
    return image.scaled(requested, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

class Response : public QQuickImageResponse {
public:
    Response(QUrl url, bool itemFallback, QSize requested)
        : _url(std::move(url)), _itemFallback(itemFallback), _requested(requested) {
        // The network client lives on the UI thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self = QPointer<Response>(this)] {
            if (self)
                self->start();
        });
    }
    QQuickTextureFactory *textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(_image);
    }
    // Aborting still makes the reply emit finished, so finish() runs and the engine gets the
    // signal it waits for before it cleans up, even after a cancel.
    void cancel() override {
        if (_reply)
            _reply->abort();
    }

private:
    void start() {
        QNetworkRequest request(_url);
        // A cached copy is used even when it is stale; the network is asked only when there is
        // none.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        _reply = client()->get(request);
        QObject::connect(_reply, &QNetworkReply::finished, _reply, [self = QPointer<Response>(this), reply = _reply.data()] {
            // Comes before the check, so the reply is freed even when the response is already
            // gone.
            reply->deleteLater();
            if (self)
                self->finish(reply);
        });
    }

    void finish(QNetworkReply *reply) {
        {
            QImage image;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // Status 0 means that the reply carries no HTTP status, so the error code alone
            // decides.
            if (reply->error() == QNetworkReply::NoError && (status == 0 || (status >= 200 && status < 300)))
                image.loadFromData(reply->readAll());
            if (image.isNull() && _itemFallback)
                image.load(BackpackManager::fallbackImageUrl().toLocalFile());
            if (image.isNull()) { // nothing to show, and no error either
                image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
            }
            // Must be set before finished() is emitted, because textureFactory() reads it after
            // that signal.
            _image = scaled(image, _requested);
            Q_EMIT finished();
        }
    }

    QUrl _url;
    bool _itemFallback;
    QSize _requested;
    QImage _image;
    QPointer<QNetworkReply> _reply;
};

} // namespace

QQuickImageResponse *NetworkImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize) {
    // "item/17" gives 17; text that is no number gives 0. Items alone get the fallback picture.
    if (id.startsWith(QLatin1String("item/")))
        return new Response(BackpackManager::itemImageUrl(id.mid(5).toInt()), true, requestedSize);
    const QUrl url = QUrl(QUrl::fromPercentEncoding(id.mid(4).toUtf8()));
    // Schemes other than http and https are replaced by an empty address. Its request fails, and
    // the response ends as a transparent image.
    return new Response(url.scheme().startsWith(QLatin1String("http")) ? url : QUrl(), false, requestedSize);
}

NetworkImages *NetworkImages::create(QQmlEngine *engine, QJSEngine *) {
    install(engine);
    return new NetworkImages();
}

void NetworkImages::install(QQmlEngine *engine) {
    // The engine owns the provider. The test makes repeated calls harmless, since adding the same
    // id again would replace the one in use.
    if (engine && !engine->imageProvider(QString::fromLatin1(NetworkImageProvider::providerId)))
        engine->addImageProvider(QString::fromLatin1(NetworkImageProvider::providerId), new NetworkImageProvider);
}

QUrl NetworkImages::itemSource(int itemId) {
    return QUrl(QStringLiteral("image://%1/item/%2").arg(QLatin1String(NetworkImageProvider::providerId)).arg(itemId));
}

QUrl NetworkImages::urlSource(const QString &url) {
    if (url.isEmpty())
        return {};
    // Encoding keeps the "/", "?" and "#" of the address from being read as parts of the outer
    // one: "a/b?c" becomes "a%2Fb%3Fc".
    return QUrl(QStringLiteral("image://%1/url/").arg(QLatin1String(NetworkImageProvider::providerId)) +
                QString::fromLatin1(QUrl::toPercentEncoding(url)));
}
