#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickItem>
#include <QRectF>

class QPainter;

// The ring of a layout progress ring where the scene graph draws no shaders
// (the software renderer): the full track and, over it, the arc of `sweep`
// (0..1 of a turn) from the top, clockwise, with round ends, drawn as a grid
// of small cached pictures. The software renderer repaints every rectangle
// that changes together with everything beneath it, so a ring drawn as one
// piece repaints its whole box at each change; here a change repaints only
// the tiles the changed part of the arc touches (a one-second step of a
// 25-minute focus moves the arc's end by less than a pixel: the tiles along
// the quarter turn it ends in), and tiles that hold no part of the ring are not drawn at all.
class LayoutTiledRing : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal sweep READ sweep WRITE setSweep NOTIFY sweepChanged)
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor NOTIFY strokeColorChanged)
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor NOTIFY trackColorChanged)
    Q_PROPERTY(qreal thickness READ thickness WRITE setThickness NOTIFY thicknessChanged)
public:
    // The side of a tile, in item units.
    static constexpr int kTile = 32;

    explicit LayoutTiledRing(QQuickItem *parent = nullptr);

    qreal sweep() const { return _sweep; }
    void setSweep(qreal sweep);
    QColor strokeColor() const { return _strokeColor; }
    void setStrokeColor(const QColor &colour);
    QColor trackColor() const { return _trackColor; }
    void setTrackColor(const QColor &colour);
    qreal thickness() const { return _thickness; }
    void setThickness(qreal thickness);

    // The track's path and the arc's path of a ring in a box of `size`
    // (item units): circles through the middle of the stroke.
    static QPainterPath trackPath(const QSizeF &size, qreal thickness);
    static QPainterPath arcPath(const QSizeF &size, qreal thickness, qreal sweep);
    // Paints the ring, as its tiles show it, with `painter` (in item units).
    static void paint(QPainter *painter, const QSizeF &size, qreal thickness, qreal sweep, const QColor &stroke,
                      const QColor &track);
    // The area whose pixels may differ between the arc at sweep `from` and
    // at `to` (the arc between them, from the start of the quarter turn
    // whose curve changes, with its round ends, widened by the edge smoothing);
    // empty when they are equal.
    static QPainterPath changedArea(const QSizeF &size, qreal thickness, qreal from, qreal to);

    // What the last scene graph update did (for tests): the tiles that hold
    // a part of the ring and the tiles it painted again.
    int tileCount() const { return _tileCount; }
    int repaintedTiles() const { return _repaintedTiles; }

signals:
    void sweepChanged();
    void strokeColorChanged();
    void trackColorChanged();
    void thicknessChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    qreal _sweep = 0;
    QColor _strokeColor = Qt::transparent;
    QColor _trackColor = Qt::transparent;
    qreal _thickness = 4;
    int _tileCount = 0;
    int _repaintedTiles = 0;
};
