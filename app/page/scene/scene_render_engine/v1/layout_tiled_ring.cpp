#include "layout_tiled_ring.h"

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Pixels the edge smoothing may touch beyond a stroke's outline, with room
// for the curve's flattening.
constexpr qreal kSmoothing = 2;

qreal radiusOf(const QSizeF &size, qreal thickness) {
    return std::max<qreal>(0, (std::min(size.width(), size.height()) - thickness) / 2);
}

QRectF circleBox(const QSizeF &size, qreal thickness) {
    const qreal r = radiusOf(size, thickness);
    return QRectF(size.width() / 2 - r, size.height() / 2 - r, 2 * r, 2 * r);
}

// A path's arc is made of one curve for each quarter of a turn from its
// start (the top): the curve of the quarter the arc ends in follows its
// end, so a change of the arc may change pixels from the start of that
// quarter on, and no others.
qreal quarterStart(qreal turns) { return std::floor(turns * 4 + 1e-9) / 4; }

// The arc of the circle from `from` to `to` (turns, clockwise from the top).
QPainterPath arcBetween(const QSizeF &size, qreal thickness, qreal from, qreal to) {
    const QRectF box = circleBox(size, thickness);
    QPainterPath path;
    path.arcMoveTo(box, 90 - 360 * from);
    path.arcTo(box, 90 - 360 * from, -360 * (to - from));
    return path;
}

QPointF pointAt(const QSizeF &size, qreal thickness, qreal turns) {
    const qreal r = radiusOf(size, thickness);
    const qreal a = turns * 2 * M_PI;
    return QPointF(size.width() / 2 + r * std::sin(a), size.height() / 2 - r * std::cos(a));
}

// Strokes, with `painter`, the part of the arc from the top to `sweep` that
// lies in `areas` (item units; the painter clips to them): the arc split at
// the quarter turns whose points are far from every area, and only the
// pieces that reach an area stroked. Each piece is made of the same quarter
// turn curves as the whole arc and is cut only where its end, cap and
// smoothing stay outside the areas, so the pixels in them are those the
// whole arc gives; the rasteriser walks only the pieces.
void strokeArcIn(QPainter *painter, const QSizeF &size, qreal thickness, qreal sweep, const QColor &stroke,
                 const std::vector<QRectF> &areas) {
    if (sweep <= 0 || stroke.alpha() == 0 || areas.empty())
        return;
    const qreal reach = thickness / 2 + kSmoothing + 1;
    auto nearAnArea = [&](const QRectF &box) {
        return std::any_of(areas.begin(), areas.end(), [&](const QRectF &area) {
            return area.adjusted(-reach, -reach, reach, reach).intersects(box);
        });
    };
    // A full turn is a closed path, stroked with no ends: it is not cut.
    std::vector<qreal> cuts{0};
    for (const qreal quarter : {0.25, 0.5, 0.75}) {
        const QPointF point = pointAt(size, thickness, quarter);
        if (sweep < 1 && quarter < sweep && !nearAnArea(QRectF(point, QSizeF(0, 0)).adjusted(-0.5, -0.5, 0.5, 0.5)))
            cuts.push_back(quarter);
    }
    cuts.push_back(sweep);
    QPainterPath pieces;
    qreal from = -1;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const QRectF box = arcBetween(size, thickness, cuts[i], cuts[i + 1]).controlPointRect();
        const bool needed = nearAnArea(box);
        if (needed && from < 0)
            from = cuts[i];
        // A run of needed pieces is stroked as one, so it joins as the whole arc does.
        const bool last = i + 2 == cuts.size();
        if (from >= 0 && (!needed || last)) {
            pieces.addPath(arcBetween(size, thickness, from, needed ? cuts[i + 1] : cuts[i]));
            from = -1;
        }
    }
    if (pieces.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    QPen pen(stroke, thickness, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin);
    pen.setMiterLimit(2);
    painter->setPen(pen);
    painter->drawPath(pieces);
}

// The ring's tiles: one picture each, cut from the painted ring.
class RingNode : public QSGNode {
public:
    struct Tile {
        QRect pixels;  // in the painted ring (device pixels)
        QRectF box;    // in the item
        QSGImageNode *node = nullptr;
        std::unique_ptr<QSGTexture> texture;
    };

    ~RingNode() override { clearTiles(); }

    void clearTiles() {
        for (Tile &tile : tiles) {
            removeChildNode(tile.node);
            delete tile.node;
        }
        tiles.clear();
    }

    // What the tiles show.
    bool painted = false;
    QSizeF size;
    qreal pixelRatio = 1;
    qreal thickness = 0;
    qreal sweep = 0;
    QColor stroke;
    QColor track;
    // The whole ring, painted again only where it changes.
    QImage canvas;
    // The track alone (null when it is not drawn): a changed tile starts
    // from its pixels, and only the arc is stroked over them.
    QImage trackLayer;
    std::vector<Tile> tiles;
};

} // namespace

LayoutTiledRing::LayoutTiledRing(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void LayoutTiledRing::setSweep(qreal sweep) {
    sweep = std::clamp<qreal>(std::isnan(sweep) ? 0 : sweep, 0, 1);
    if (sweep == _sweep)
        return;
    _sweep = sweep;
    update();
    emit sweepChanged();
}

void LayoutTiledRing::setStrokeColor(const QColor &colour) {
    if (colour == _strokeColor)
        return;
    _strokeColor = colour;
    update();
    emit strokeColorChanged();
}

void LayoutTiledRing::setTrackColor(const QColor &colour) {
    if (colour == _trackColor)
        return;
    _trackColor = colour;
    update();
    emit trackColorChanged();
}

void LayoutTiledRing::setThickness(qreal thickness) {
    thickness = std::max<qreal>(0, thickness);
    if (thickness == _thickness)
        return;
    _thickness = thickness;
    update();
    emit thicknessChanged();
}

void LayoutTiledRing::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void LayoutTiledRing::itemChange(ItemChange change, const ItemChangeData &data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemDevicePixelRatioHasChanged)
        update();
}

QPainterPath LayoutTiledRing::trackPath(const QSizeF &size, qreal thickness) {
    return arcBetween(size, thickness, 0, 1);
}

QPainterPath LayoutTiledRing::arcPath(const QSizeF &size, qreal thickness, qreal sweep) {
    return arcBetween(size, thickness, 0, std::clamp<qreal>(sweep, 0, 1));
}

void LayoutTiledRing::paint(QPainter *painter, const QSizeF &size, qreal thickness, qreal sweep, const QColor &stroke,
                            const QColor &track) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    if (track.alpha() > 0) {
        QPen pen(track, thickness, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
        pen.setMiterLimit(2);
        painter->setPen(pen);
        painter->drawPath(trackPath(size, thickness));
    }
    if (sweep > 0 && stroke.alpha() > 0) {
        QPen pen(stroke, thickness, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin);
        pen.setMiterLimit(2);
        painter->setPen(pen);
        painter->drawPath(arcPath(size, thickness, sweep));
    }
}

QPainterPath LayoutTiledRing::changedArea(const QSizeF &size, qreal thickness, qreal from, qreal to) {
    const qreal lo = quarterStart(std::clamp<qreal>(std::min(from, to), 0, 1));
    const qreal hi = std::clamp<qreal>(std::max(from, to), 0, 1);
    if (lo == hi)
        return {};
    QPainterPathStroker stroker;
    stroker.setWidth(std::max<qreal>(1, thickness) + 2 * kSmoothing);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(arcBetween(size, thickness, lo, hi));
}

QSGNode *LayoutTiledRing::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    auto *node = static_cast<RingNode *>(old);
    const QSizeF size = this->size();
    QQuickWindow *window = this->window();
    if (size.isEmpty() || !window) {
        delete node;
        _tileCount = 0;
        _repaintedTiles = 0;
        return nullptr;
    }
    if (!node)
        node = new RingNode;
    const qreal ratio = window->effectiveDevicePixelRatio();

    // A new box, pixel ratio or stroke width: a new grid of tiles, only
    // those the ring's band (with its smoothed edges) passes through.
    const bool regrid = !node->painted || node->size != size || node->pixelRatio != ratio ||
                        node->thickness != _thickness;
    if (regrid) {
        node->clearTiles();
        node->canvas = QImage(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)),
                              QImage::Format_ARGB32_Premultiplied);
        node->canvas.fill(Qt::transparent);
        const qreal r = radiusOf(size, _thickness);
        const qreal outer = r + _thickness / 2 + kSmoothing;
        const qreal inner = std::max<qreal>(0, r - _thickness / 2 - kSmoothing);
        const QPointF centre(size.width() / 2, size.height() / 2);
        const int step = std::max(1, int(std::lround(kTile * ratio)));
        for (int y = 0; y < node->canvas.height(); y += step) {
            for (int x = 0; x < node->canvas.width(); x += step) {
                const QRect pixels = QRect(x, y, step, step).intersected(node->canvas.rect());
                const QRectF box(pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio,
                                 pixels.height() / ratio);
                // The nearest and the farthest point of the tile from the centre.
                const qreal nx = std::clamp(centre.x(), box.left(), box.right()) - centre.x();
                const qreal ny = std::clamp(centre.y(), box.top(), box.bottom()) - centre.y();
                const qreal fx = std::max(std::abs(box.left() - centre.x()), std::abs(box.right() - centre.x()));
                const qreal fy = std::max(std::abs(box.top() - centre.y()), std::abs(box.bottom() - centre.y()));
                if (std::hypot(nx, ny) > outer || std::hypot(fx, fy) < inner)
                    continue;
                RingNode::Tile tile;
                tile.pixels = pixels;
                tile.box = box;
                tile.node = window->createImageNode();
                tile.node->setRect(box);
                tile.node->setFiltering(QSGTexture::Nearest);
                tile.node->setOwnsTexture(false);
                node->appendChildNode(tile.node);
                node->tiles.push_back(std::move(tile));
            }
        }
    }

    // The tiles to paint again: all of them for a new grid or new colours,
    // else those the arc's change touches.
    const bool all = regrid || node->stroke != _strokeColor || node->track != _trackColor;
    std::vector<RingNode::Tile *> changed;
    if (all) {
        for (RingNode::Tile &tile : node->tiles)
            changed.push_back(&tile);
    } else if (node->sweep != _sweep) {
        const QPainterPath area = changedArea(size, _thickness, node->sweep, _sweep);
        const QRectF bounds = area.boundingRect();
        for (RingNode::Tile &tile : node->tiles)
            if (bounds.intersects(tile.box) && area.intersects(tile.box))
                changed.push_back(&tile);
    }

    if (all) {
        node->trackLayer = QImage();
        if (_trackColor.alpha() > 0) {
            node->trackLayer = QImage(node->canvas.size(), QImage::Format_ARGB32_Premultiplied);
            node->trackLayer.fill(Qt::transparent);
            QPainter painter(&node->trackLayer);
            painter.scale(ratio, ratio);
            paint(&painter, size, _thickness, 0, Qt::transparent, _trackColor);
        }
    }

    if (!changed.empty()) {
        QRegion region;
        for (const RingNode::Tile *tile : changed)
            region += tile->pixels;
        // The track's pixels, then the arc over them, painted on the part
        // of the canvas the changed tiles span (so the rasteriser works in
        // that part only).
        std::vector<QRectF> areas;
        const qsizetype line = node->canvas.bytesPerLine();
        for (const QRect &rect : region) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                uchar *to = node->canvas.scanLine(y) + rect.x() * 4;
                if (node->trackLayer.isNull())
                    std::memset(to, 0, rect.width() * 4);
                else
                    std::memcpy(to, node->trackLayer.constScanLine(y) + rect.x() * 4, rect.width() * 4);
            }
            areas.emplace_back(rect.x() / ratio, rect.y() / ratio, rect.width() / ratio, rect.height() / ratio);
        }
        const QRect span = region.boundingRect();
        QImage part(node->canvas.bits() + span.y() * line + span.x() * 4, span.width(), span.height(), line,
                    node->canvas.format());
        QPainter painter(&part);
        painter.setClipRegion(region.translated(-span.topLeft()));
        painter.translate(-span.x(), -span.y());
        painter.scale(ratio, ratio);
        strokeArcIn(&painter, size, _thickness, _sweep, _strokeColor, areas);
        painter.end();
        for (RingNode::Tile *tile : changed) {
            std::unique_ptr<QSGTexture> texture(
                window->createTextureFromImage(node->canvas.copy(tile->pixels), QQuickWindow::TextureHasAlphaChannel));
            tile->node->setTexture(texture.get());
            tile->texture = std::move(texture);
        }
    }

    node->painted = true;
    node->size = size;
    node->pixelRatio = ratio;
    node->thickness = _thickness;
    node->sweep = _sweep;
    node->stroke = _strokeColor;
    node->track = _trackColor;
    _tileCount = int(node->tiles.size());
    _repaintedTiles = int(changed.size());
    return node;
}
