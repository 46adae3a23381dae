/*
 * Computes the timeline's grid as a list of thin rectangles and uploads them as coloured triangles
 * to the scene graph. A setter that changes a value, or a new item size, asks for a repaint;
 * updatePaintNode() then calls strokes() afresh and refills a chain of child nodes, each with up
 * to kStrokesPerNode strokes. The child nodes are kept between frames, so their number is first
 * matched to the strokes and only then are the vertices written.
 */
#include "timeline_grid_lines.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>
#include <array>
#include <cmath>

namespace TimelineGridRules {

QList<Stroke> strokes(double width, double left, double top, double heightPerMinute, int days) {
    QList<Stroke> out;
    // No room or no scale gives an empty list, on which updatePaintNode() drops its nodes.
    if (width <= left || heightPerMinute <= 0)
        return out;
    // Whole pixels keep a one pixel line from being smeared over two rows: at 0.75 per minute,
    // 0:30 lies at 22.5 and is drawn at 23.
    const auto row = [&](double minute) { return std::round(top + minute * heightPerMinute); };
    for (int hour = 0; hour <= 24; ++hour) {
        out.append({QRectF(left, row(hour * 60), width - left, 1), 0.1});
        // 24:00 closes the day, so no half-hour line follows it.
        if (hour == 24)
            break;
        const double y = row(hour * 60 + 30);
        // The last dash is cut at the edge: from 50 to a width of 100 dashes start at 50, 58 and
        // so on to 98, and that one is 2 wide.
        for (double x = left; x < width; x += 2 * kDash)
            out.append({QRectF(x, y, std::min(kDash, width - x), 1), 0.05});
    }
    if (days > 0) {
        const double column = (width - left) / days;
        for (int day = 0; day <= days; ++day) {
            const double x = std::round(left + day * column);
            // The line after the last day falls outside when it rounds to the width: with a width
            // of 750, a left of 50 and 7 days, lines stand at 50 to 650 and the one at 750 is left
            // out.
            if (x < width)
                out.append({QRectF(x, top, 1, 1440 * heightPerMinute), 0.05});
        }
    }
    return out;
}

} // namespace TimelineGridRules

TimelineGridLines::TimelineGridLines(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void TimelineGridLines::changedLines() {
    update();
    Q_EMIT changed();
}

void TimelineGridLines::setColor(const QColor &color) {
    if (_color == color)
        return;
    _color = color;
    changedLines();
}

void TimelineGridLines::setColumnStart(double left) {
    if (_left == left)
        return;
    _left = left;
    changedLines();
}

void TimelineGridLines::setDayTop(double top) {
    if (_top == top)
        return;
    _top = top;
    changedLines();
}

void TimelineGridLines::setHeightPerMinute(double value) {
    if (_heightPerMinute == value)
        return;
    _heightPerMinute = value;
    changedLines();
}

void TimelineGridLines::setDays(int days) {
    if (_days == days)
        return;
    _days = days;
    changedLines();
}

void TimelineGridLines::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The lines are in the item's own coordinates, so a mere move needs no new geometry.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

namespace {
// A piece of geometry of at most 1,024 vertices is drawn in one batch with
// its neighbours, by the shader every plain rectangle uses; a larger one is
// drawn on its own, by a shader variant of its own that the renderer would
// have to prepare on the timeline's first frame.
constexpr qsizetype kStrokesPerNode = 256;

QSGGeometryNode *newLineNode() {
    auto *node = new QSGGeometryNode;
    // Starts empty; updatePaintNode() allocates the room each piece needs.
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    node->setGeometry(geometry);
    // With the two ownership flags the node deletes its geometry and material along with itself.
    node->setFlag(QSGNode::OwnsGeometry);
    node->setMaterial(new QSGVertexColorMaterial);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}
} // namespace

QSGNode *TimelineGridLines::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    const QList<TimelineGridRules::Stroke> strokes =
        TimelineGridRules::strokes(width(), _left, _top, _heightPerMinute, _days);
    if (strokes.isEmpty()) {
        // Qt leaves the old node to the item when nullptr is returned; deleting the root takes its
        // children with it.
        delete old;
        return nullptr;
    }
    QSGNode *root = old ? old : new QSGNode;
    // Rounds up: 300 strokes give 555 / 256 = 2 pieces.
    const int pieces = int((strokes.size() + kStrokesPerNode - 1) / kStrokesPerNode);
    while (root->childCount() > pieces) {
        QSGNode *last = root->lastChild();
        root->removeChildNode(last);
        delete last;
    }
    while (root->childCount() < pieces)
        root->appendChildNode(newLineNode());
    // The material takes premultiplied colours.
    const auto shade = [this](double share) {
        // White at a share of 0.05 gives 12.75, so all four bytes become 13.
        const double a = _color.alphaF() * share;
        return std::array<uchar, 4>{uchar(std::lround(_color.redF() * a * 255)),
                                    uchar(std::lround(_color.greenF() * a * 255)),
                                    uchar(std::lround(_color.blueF() * a * 255)), uchar(std::lround(a * 255))};
    };
    QSGNode *child = root->firstChild();
    for (int piece = 0; piece < pieces; ++piece, child = child->nextSibling()) {
        auto *node = static_cast<QSGGeometryNode *>(child);
        const qsizetype first = piece * kStrokesPerNode;
        const qsizetype count = std::min(kStrokesPerNode, strokes.size() - first);
        QSGGeometry *geometry = node->geometry();
        // Four corners and two triangles for each stroke; a full piece has 1,024 vertices, well
        // within 16-bit indices.
        geometry->allocate(int(count) * 4, int(count) * 6);
        QSGGeometry::ColoredPoint2D *vertices = geometry->vertexDataAsColoredPoint2D();
        quint16 *indices = geometry->indexDataAsUShort();
        for (qsizetype i = 0; i < count; ++i) {
            const QRectF &r = strokes[first + i].rect;
            const std::array<uchar, 4> c = shade(strokes[first + i].alpha);
            QSGGeometry::ColoredPoint2D *v = vertices + i * 4;
            v[0].set(float(r.left()), float(r.top()), c[0], c[1], c[2], c[3]);
            v[1].set(float(r.right()), float(r.top()), c[0], c[1], c[2], c[3]);
            v[2].set(float(r.left()), float(r.bottom()), c[0], c[1], c[2], c[3]);
            v[3].set(float(r.right()), float(r.bottom()), c[0], c[1], c[2], c[3]);
            // The triangles are 0-1-2 and 1-3-2, sharing the diagonal from top right to bottom
            // left.
            const auto at = quint16(i * 4);
            quint16 *index = indices + i * 6;
            index[0] = at;
            index[1] = quint16(at + 1);
            index[2] = quint16(at + 2);
            index[3] = quint16(at + 1);
            index[4] = quint16(at + 3);
            index[5] = quint16(at + 2);
        }
        // Without this mark the renderer would not know that the vertices were rewritten.
        node->markDirty(QSGNode::DirtyGeometry);
    }
    return root;
}
