#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QQuickItem>
#include <QTimer>
#include <QUrl>

// The picture of a layout image item: decoded off the UI thread and shown
// covering its box (scaled to fill it, keeping its proportions, the parts
// beyond the box cut off, as Image's PreserveAspectCrop with clip shows it).
// Once the box's size has stayed the same for a moment the picture is also
// scaled to that size in device pixels, off the UI thread, so the renderer
// copies it as it is (the software renderer otherwise scales the whole
// picture again wherever a frame repaints over it); while the size moves,
// as in an animation, the decoded picture is shown scaled by the renderer.
class LayoutPicture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
public:
    // How long the box's size stays the same before the picture is scaled to it.
    static constexpr int kSettleMs = 120;

    explicit LayoutPicture(QQuickItem *parent = nullptr);

    QUrl source() const { return _source; }
    void setSource(const QUrl &source);
    // The picture is decoded (and shown).
    bool isReady() const { return !_picture.isNull(); }
    // The last frame showed the picture scaled ahead to its box (for tests).
    bool showsFitted() const { return _showsFitted; }

    // The part of a picture of `picture` pixels that covers a box of `box`
    // item units, and where in the box it is drawn.
    struct Crop {
        QRectF source;
        QRectF target;
    };
    static Crop cropOf(const QSize &picture, const QSizeF &box);
    // `picture` covering a box of `box` item units at `ratio` device pixels
    // per unit, drawn as the renderer draws it scaled with smoothing.
    static QImage fitted(const QImage &picture, const QSizeF &box, qreal ratio);

signals:
    void sourceChanged();
    void readyChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    qreal pixelRatio() const;
    void fit();

    QUrl _source;
    QImage _picture;
    // The picture scaled to the box of `_fittedBox` at `_fittedRatio`.
    QImage _fitted;
    QSizeF _fittedBox;
    qreal _fittedRatio = 0;
    bool _showsFitted = false;
    QTimer _settle;
    QFutureWatcher<QImage> *_decoding = nullptr;
    QFutureWatcher<QImage> *_fitting = nullptr;
};
