/*
 * Shows a local picture covering the item's box, with the slow work done on worker threads.
 * setSource starts the decode; when that finishes, the picture is stored and fit asks a worker for
 * a copy in the box's exact device pixels. Size, pixel ratio and window changes restart a
 * single-shot timer that calls fit again once they pause. updatePaintNode draws the fitted copy
 * only while its box and ratio still match, and the decoded picture otherwise. Each job belongs to
 * a watcher, and deleting the watcher is what keeps an outdated result from being used.
 */
#include "layout_picture.h"
#include "utils/work_pool.h"

#include <QImageReader>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <algorithm>
#include <cmath>

namespace {

// The node shows a texture made from one picture; it keeps that picture's
// key so a frame that shows the same one makes no texture.
class PictureNode : public QSGNode {
public:
    QSGImageNode *image = nullptr;
    qint64 key = 0;
};

} // namespace

LayoutPicture::LayoutPicture(QQuickItem *parent) : QQuickItem(parent) {
    // Without this flag the scene graph does not call updatePaintNode.
    setFlag(ItemHasContents);
    _settle.setSingleShot(true);
    _settle.setInterval(kSettleMs);
    connect(&_settle, &QTimer::timeout, this, &LayoutPicture::fit);
}

void LayoutPicture::setSource(const QUrl &source) {
    if (source == _source)
        return;
    _source = source;
    emit sourceChanged();
    // A picture still being decoded or scaled for the old source is dropped
    // when it arrives (its watcher is gone).
    delete _decoding;
    _decoding = nullptr;
    delete _fitting;
    _fitting = nullptr;
    _settle.stop();
    // Has to be read before _picture is cleared, since isReady looks at nothing else.
    const bool wasReady = isReady();
    _picture = QImage();
    _fitted = QImage();
    setImplicitSize(0, 0);
    update();
    if (wasReady)
        emit readyChanged();
    // A source that is not a local file leaves the item empty and not ready.
    if (!source.isLocalFile())
        return;
    _decoding = new QFutureWatcher<QImage>(this);
    connect(_decoding, &QFutureWatcherBase::finished, this, [this, watcher = _decoding] {
        if (watcher != _decoding)
            return;
        // Cleared before the signals below, because a handler may call setSource, which deletes
        // _decoding; this watcher is still delivering its own signal and may only go by
        // deleteLater.
        _decoding = nullptr;
        watcher->deleteLater();
        QImage picture = watcher->result();
        // A failed decode leaves the item as setSource left it: not ready, with no signal.
        if (picture.isNull())
            return;
        _picture = std::move(picture);
        setImplicitSize(_picture.width(), _picture.height());
        update();
        emit readyChanged();
        // If a readyChanged handler has changed the source, _picture is null again and fit returns
        // at once.
        fit();
    });
    // The path is captured by value, so the worker never touches the item.
    _decoding->setFuture(WorkPool::run([path = source.toLocalFile()] {
        QImageReader reader(path);
        QImage picture = reader.read();
        // The format the renderer draws without converting.
        if (!picture.isNull())
            picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                        : QImage::Format_RGB32);
        return picture;
    }));
}

qreal LayoutPicture::pixelRatio() const {
    return window() ? window()->effectiveDevicePixelRatio() : 1.0;
}

// Example: a 400x200 picture in a 200x50 box gives wide 0.5 and tall 0.25, so rows is 0.25 / 0.5 *
// 200 = 100 and the source is the full width from row 50 to row 150.
LayoutPicture::Crop LayoutPicture::cropOf(const QSize &picture, const QSizeF &box) {
    if (picture.isEmpty() || box.isEmpty())
        return {};
    // Whole rows (or columns) of the picture, as many as the box's
    // proportions take, centred, stretched over the box's whole units: the
    // part Image's PreserveAspectCrop shows.
    Crop crop;
    // A box narrower or lower than one unit truncates to an empty target, for which fitted returns
    // a null image.
    crop.target = QRectF(0, 0, int(box.width()), int(box.height()));
    const qreal wide = box.width() / picture.width();
    const qreal tall = box.height() / picture.height();
    if (wide > tall) {
        const int rows = int(tall / wide * picture.height());
        crop.source = QRectF(0, std::ceil((picture.height() - rows) / 2.0), picture.width(), rows);
    } else {
        const int columns = int(wide / tall * picture.width());
        crop.source = QRectF(std::ceil((picture.width() - columns) / 2.0), 0, columns, picture.height());
    }
    return crop;
}

QImage LayoutPicture::fitted(const QImage &picture, const QSizeF &box, qreal ratio) {
    const Crop crop = cropOf(picture.size(), box);
    // At ratio 1.25 a 100x50 target becomes 125x63 pixels, as 62.5 rounds up.
    const QSize pixels(int(std::lround(crop.target.width() * ratio)), int(std::lround(crop.target.height() * ratio)));
    if (picture.isNull() || pixels.isEmpty())
        return {};
    QImage fitted(pixels, picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    fitted.fill(Qt::transparent);
    QPainter painter(&fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Lets the target stay in item units while it fills the device pixels.
    painter.scale(ratio, ratio);
    painter.drawImage(crop.target, picture, crop.source);
    return fitted;
}

void LayoutPicture::fit() {
    const QSizeF box = size();
    const qreal ratio = pixelRatio();
    if (_picture.isNull() || box.isEmpty() || (_fittedBox == box && _fittedRatio == ratio && !_fitted.isNull()))
        return;
    // Drops the result of the earlier job; the job itself is not stopped.
    delete _fitting;
    _fitting = new QFutureWatcher<QImage>(this);
    connect(_fitting, &QFutureWatcherBase::finished, this, [this, watcher = _fitting, box, ratio] {
        if (watcher != _fitting)
            return;
        _fitting = nullptr;
        watcher->deleteLater();
        // A size that moved on since waits for its own turn.
        if (box != size() || ratio != pixelRatio())
            return;
        _fitted = watcher->result();
        _fittedBox = box;
        _fittedRatio = ratio;
        update();
    });
    _fitting->setFuture(WorkPool::run(&LayoutPicture::fitted, _picture, box, ratio));
}

void LayoutPicture::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move changes neither the crop nor the fitted copy.
    if (newGeometry.size() == oldGeometry.size())
        return;
    update();
    if (!_picture.isNull())
        _settle.start();
}

void LayoutPicture::itemChange(ItemChange change, const ItemChangeData &data) {
    QQuickItem::itemChange(change, data);
    // Moving to another window can change the pixel ratio as well, so both changes are treated
    // alike.
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange) {
        update();
        if (!_picture.isNull())
            _settle.start();
    }
}

QSGNode *LayoutPicture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    auto *node = static_cast<PictureNode *>(old);
    const QSizeF box = size();
    QQuickWindow *window = this->window();
    // Reset first so that the early return below also leaves it false.
    _showsFitted = false;
    if (_picture.isNull() || box.isEmpty() || !window) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new PictureNode;
        node->image = window->createImageNode();
        // The image node then deletes the old texture when a new one is set.
        node->image->setOwnsTexture(true);
        node->appendChildNode(node->image);
    }
    const bool useFitted =
        !_fitted.isNull() && _fittedBox == box && _fittedRatio == window->effectiveDevicePixelRatio();
    const QImage &shown = useFitted ? _fitted : _picture;
    // cacheKey differs between the decoded and the fitted image, so switching between them uploads
    // a new texture, while a plain repaint reuses the one it has.
    if (node->key != shown.cacheKey() || !node->image->texture()) {
        const QQuickWindow::CreateTextureOptions options =
            shown.hasAlphaChannel() ? QQuickWindow::TextureHasAlphaChannel : QQuickWindow::CreateTextureOptions();
        node->image->setTexture(window->createTextureFromImage(shown, options));
        node->key = shown.cacheKey();
    }
    const Crop crop = cropOf(_picture.size(), box);
    node->image->setRect(crop.target);
    if (useFitted) {
        // Device pixel for device pixel.
        node->image->setSourceRect(QRectF(QPointF(0, 0), _fitted.size()));
        node->image->setFiltering(QSGTexture::Nearest);
    } else {
        // Scaled with smoothing.
        node->image->setSourceRect(crop.source);
        node->image->setFiltering(QSGTexture::Linear);
    }
    _showsFitted = useFitted;
    return node;
}
