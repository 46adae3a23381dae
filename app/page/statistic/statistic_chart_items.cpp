/*
 * Turns value lists into two animated Qt Quick charts: one of bars or a line, and one a ring. On a
 * hardware scene graph the shapes become triangle meshes whose edges fade in vertex alpha, while
 * child layers painted with QPainter hold the grid, texts and badges; on the software scene graph
 * those layers paint the shapes too. A data change stores what is now on screen in _from and the
 * new state in _to, then a ChartTween moves between them. Drawing code reads the blend through
 * shownLook(), so the mesh and painter paths must compute the same geometry. On hardware, redraw()
 * repaints a layer only when its text key differs.
 */
#include "statistic_chart_items.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGRendererInterface>
#include <QSGVertexColorMaterial>
#include <QtMath>
#include <cmath>

namespace {
// Height kept free under the plot for the bottom labels, and also the least width kept at its
// right for the value labels.
constexpr qreal kAxisReserve = 22;
constexpr int kAxisLabelSize = 10;

// Shared by axisWidth(), which measures the value labels, and paintParts(), which draws them. If
// the two used different fonts, the reserved column would no longer fit the text.
QFont axisFont() {
    QFont font;
    font.setPixelSize(kAxisLabelSize);
    return font;
}

// Labels the grid line at step quarters of top, with step from 0 to 4. The text is rounded while
// the line stays at the exact quarter: a top of 10 gives 0, 3, 5, 8, 10.
QString axisLabel(qreal top, int step) { return QString::number(qRound(top * step / 4)); }

// Multiplies the colour's own alpha instead of replacing it, so a series colour at alpha 0.5 with
// 0.2 asked for ends at 0.1.
QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

qreal lerp(qreal from, qreal to, qreal t) { return from + (to - from) * t; }
} // namespace

// --- ChartMesh

QRectF ChartMesh::bounds() const {
    // An empty mesh has no first vertex to start from, so it reports a null rectangle.
    if (vertices.isEmpty())
        return {};
    // Starting from the first vertex and not from zero keeps the origin out of the result. The
    // faded rim counts too, so the bounds reach about half a pixel past the shape.
    float left = vertices.front().x, right = left, top = vertices.front().y, bottom = top;
    for (const QSGGeometry::ColoredPoint2D &v : vertices) {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

namespace ChartMeshes {
namespace {
// The half pixel either side of an edge over which it fades.
constexpr qreal kFeather = 0.5;

// Appends one vertex and returns its index within the whole mesh, so several shapes can share a
// mesh. QSGVertexColorMaterial expects premultiplied colour, hence each channel is scaled by the
// final alpha: pure red at alpha 0.5 with share 0.5 gives a = 0.25 and stores red 64, alpha 64.
quint32 chartMeshVertex(ChartMesh &mesh, QPointF at, const QColor &color, qreal share) {
    const qreal a = color.alphaF() * share;
    QSGGeometry::ColoredPoint2D v;
    v.set(float(at.x()), float(at.y()), uchar(std::lround(color.redF() * a * 255)),
          uchar(std::lround(color.greenF() * a * 255)), uchar(std::lround(color.blueF() * a * 255)),
          uchar(std::lround(a * 255)));
    mesh.vertices.append(v);
    return quint32(mesh.vertices.size() - 1);
}

// Indices go in threes because chartMeshNode() draws them as separate triangles, not as a strip.
void chartMeshTriangle(ChartMesh &mesh, quint32 a, quint32 b, quint32 c) { mesh.indices << a << b << c; }

qreal chartMeshLength(QPointF p) { return std::hypot(p.x(), p.y()); }
} // namespace

// Fills a polygon as a fan around its centre, with a rim that fades to nothing across each edge.
// It holds for convex shapes only, since both the fan and the choice of outward normals rely on
// the centre lying inside. Corners may run in either direction. For n distinct corners it adds 2n
// + 1 vertices and 3n triangles.
void addConvex(ChartMesh &mesh, const QList<QPointF> &given, const QColor &color) {
    // A corner on its neighbour (two arcs that meet) has no edge between:
    // one of them.
    QList<QPointF> corners;
    corners.reserve(given.size());
    for (const QPointF &p : given)
        if (corners.isEmpty() || chartMeshLength(p - corners.back()) > 1e-6)
            corners.append(p);
    // The outline is closed, so the last corner is also a neighbour of the first. A duplicate left
    // there would make an edge with no length and no normal.
    while (corners.size() > 1 && chartMeshLength(corners.front() - corners.back()) <= 1e-6)
        corners.removeLast();
    const qsizetype n = corners.size();
    // Fewer than three distinct corners enclose no area, and a clear colour shows nothing; either
    // way the mesh is left untouched.
    if (n < 3 || color.alpha() == 0)
        return;
    QPointF centre;
    for (const QPointF &p : corners)
        centre += p;
    centre /= qreal(n);
    // The outward normal of each edge (from corner i to i + 1).
    QList<QPointF> normals(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF a = corners[i], b = corners[(i + 1) % n];
        const QPointF d = b - a;
        const qreal length = chartMeshLength(d);
        QPointF normal = length > 0 ? QPointF(d.y(), -d.x()) / length : QPointF();
        // The perpendicular may point either way depending on the winding. Comparing it with the
        // direction from the centre to the edge's middle turns it outwards, whichever way the
        // corners run.
        if (QPointF::dotProduct(normal, (a + b) / 2 - centre) < 0)
            normal = -normal;
        normals[i] = normal;
    }
    // Each corner moved half a pixel in and out along the mean of its two
    // edges' normals (a sharp corner no further than two pixels).
    const quint32 middle = chartMeshVertex(mesh, centre, color, 1);
    // Ring vertices follow in pairs: corner i has its full-colour vertex at first + 2i and its
    // transparent one right after. The triangle loop below counts on this order.
    const auto first = quint32(mesh.vertices.size());
    for (qsizetype i = 0; i < n; ++i) {
        // The edge before corner i ends there, the edge after starts there. Adding n keeps the
        // index from going negative: with four corners, corner 0 takes normal (0 + 4 - 1) % 4 = 3.
        const QPointF before = normals[(i + n - 1) % n], after = normals[i];
        QPointF mean = before + after;
        const qreal length = chartMeshLength(mean);
        QPointF offset;
        // Two opposite normals cancel out and leave no direction to move in, so such a corner
        // keeps a zero offset instead of dividing by zero.
        if (length > 1e-9) {
            mean /= length;
            // Dividing by the cosine moves both edges by exactly half a pixel, not just the
            // corner. At a right angle the cosine is 0.707, so the corner moves 0.707 along the
            // diagonal, which is 0.5 in x and 0.5 in y. The floor of 0.25 is what caps the move at
            // 0.5 / 0.25 = 2 pixels.
            const qreal cosine = std::max<qreal>(0.25, QPointF::dotProduct(mean, after));
            offset = mean * (kFeather / cosine);
        }
        chartMeshVertex(mesh, corners[i] - offset, color, 1);
        chartMeshVertex(mesh, corners[i] + offset, color, 0);
    }
    for (qsizetype i = 0; i < n; ++i) {
        const quint32 inner = first + quint32(2 * i), outer = inner + 1;
        // The modulo joins the last corner back to the first, closing both the fan and the rim.
        const quint32 nextInner = first + quint32(2 * ((i + 1) % n)), nextOuter = nextInner + 1;
        chartMeshTriangle(mesh, middle, inner, nextInner);
        chartMeshTriangle(mesh, inner, outer, nextOuter);
        chartMeshTriangle(mesh, inner, nextOuter, nextInner);
    }
}

// Adds a filled rectangle in one of three ways: narrow tall bars column by column, sides under a
// pixel by widening and thinning, and the rest as a polygon with optional rounded corners. An
// empty or inverted rectangle adds nothing, and the radius is ignored for narrow bars.
void addRect(ChartMesh &mesh, const QRectF &rect, qreal radius, const QColor &color) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // Under a pixel wide (a year's bars): each pixel column it touches
    // takes the share of it that it covers, as the painter fills it; the
    // top and bottom fade over a pixel.
    if (rect.width() < 1 && rect.height() >= 1) {
        // A bar from 10.7 to 11.3 touches columns 10 and 11 and covers 0.3 of each, so both are
        // drawn a full pixel wide at 0.3 of the colour. Its weight stays the same wherever it
        // falls between pixels.
        for (qreal column = std::floor(rect.left()); column < rect.right(); column += 1) {
            const qreal covered = std::min(rect.right(), column + 1) - std::max(rect.left(), column);
            if (covered <= 0)
                continue;
            const qreal top = rect.top(), bottom = rect.bottom();
            // The branch asks for a height of at least 1 so that top + 0.5 cannot pass bottom -
            // 0.5. Otherwise these rows would cross and the fades would fold over each other.
            const qreal ys[4] = {top - kFeather, top + kFeather, bottom - kFeather, bottom + kFeather};
            const qreal shares[4] = {0, covered, covered, 0};
            // Each column gets its own eight vertices, because the next one usually has another
            // coverage and cannot share them.
            const auto first = quint32(mesh.vertices.size());
            for (int row = 0; row < 4; ++row) {
                chartMeshVertex(mesh, QPointF(column, ys[row]), color, shares[row]);
                chartMeshVertex(mesh, QPointF(column + 1, ys[row]), color, shares[row]);
            }
            // Within a band, at and at + 1 are the left and right of this row, at + 2 and at + 3
            // those of the next.
            for (quint32 row = 0; row < 3; ++row) {
                const quint32 at = first + 2 * row;
                chartMeshTriangle(mesh, at, at + 1, at + 2);
                chartMeshTriangle(mesh, at + 1, at + 3, at + 2);
            }
        }
        return;
    }
    // A side under a pixel: a pixel wide, its colour thinned in proportion.
    QColor shade = color;
    QRectF r = rect;
    if (r.width() < 1) {
        // The alpha must be scaled while r still has its true width, as the next lines set it to
        // 1. A width of 0.4 becomes one pixel at 0.4 of the alpha; if the height is thin too, both
        // factors multiply.
        shade.setAlphaF(shade.alphaF() * r.width());
        // setLeft() keeps the right edge and so alters the width; setWidth() has to come after it
        // to end at exactly one pixel around the original centre.
        r.setLeft(rect.center().x() - 0.5);
        r.setWidth(1);
    }
    if (r.height() < 1) {
        shade.setAlphaF(shade.alphaF() * r.height());
        r.setTop(rect.center().y() - 0.5);
        r.setHeight(1);
    }
    // Clamped against the widened rectangle, so neighbouring arcs can meet but not overlap. At the
    // limit the end of one arc coincides with the start of the next, and addConvex() drops the
    // duplicate.
    radius = std::clamp<qreal>(radius, 0, std::min(r.width(), r.height()) / 2);
    QList<QPointF> corners;
    // A rounding this small disappears within the edge's fade. Four plain corners cost 12
    // triangles, against up to 60 for the twenty corners of four arcs.
    if (radius < 0.5) {
        corners = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    } else {
        // Four arcs, clockwise from the top left one, each in four steps.
        const QPointF centres[4] = {{r.left() + radius, r.top() + radius},
                                    {r.right() - radius, r.top() + radius},
                                    {r.right() - radius, r.bottom() - radius},
                                    {r.left() + radius, r.bottom() - radius}};
        for (int c = 0; c < 4; ++c)
            for (int step = 0; step <= 4; ++step) {
                // With y pointing down, an angle of pi is left and 3 pi / 2 is up, so arc 0 runs
                // from the left side to the top. Each further arc starts a quarter turn later, and
                // each step is 22.5 degrees.
                const qreal angle = M_PI + c * M_PI / 2 + step * M_PI / 8;
                corners.append(centres[c] + QPointF(std::cos(angle), std::sin(angle)) * radius);
            }
    }
    addConvex(mesh, corners, shade);
}

// Builds a thick line from overlapping bands and discs. An opaque colour hides the overlaps, while
// a translucent one would come out denser at the joins. A single point gives a dot, and an empty
// list gives nothing.
void addPolyline(ChartMesh &mesh, const QList<QPointF> &points, qreal width, const QColor &color) {
    const qreal half = width / 2;
    // A band joins neighbours; a disc at each end makes the round ends, and
    // one at each point where the line turns the round join (where it turns
    // by less than 15 degrees the bands leave a gap of under a tenth of a
    // pixel: no disc, and a year's line has a third of the triangles).
    constexpr int kDiscSteps = 10;
    // The cosine of 15 degrees is about 0.966. The dot product of two unit directions falls below
    // it exactly when the line turns by more than that.
    const qreal straight = std::cos(qDegreesToRadians(15.0));
    // Needs a point after from. Points that coincide give a zero direction, whose dot product is 0
    // and below the limit, so a disc is kept there.
    const auto direction = [&](qsizetype from) {
        const QPointF d = points[from + 1] - points[from];
        const qreal length = chartMeshLength(d);
        return length > 1e-6 ? d / length : QPointF();
    };
    // The loop below visits inner points only, so the first and last keep their disc and the line
    // gets its round ends.
    QList<bool> disc(points.size(), true);
    for (qsizetype i = 1; i + 1 < points.size(); ++i)
        disc[i] = QPointF::dotProduct(direction(i - 1), direction(i)) < straight;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (disc[i]) {
            QList<QPointF> corners;
            for (int step = 0; step < kDiscSteps; ++step) {
                const qreal angle = 2 * M_PI * step / kDiscSteps;
                corners.append(points[i] + QPointF(std::cos(angle), std::sin(angle)) * half);
            }
            addConvex(mesh, corners, color);
        }
        // Bands run from the previous point to this one, so the first point has a disc but no
        // band.
        if (i == 0)
            continue;
        const QPointF a = points[i - 1], b = points[i];
        const QPointF d = b - a;
        const qreal length = chartMeshLength(d);
        // Two points in the same place have no direction to build a band along, and dividing by
        // their distance would fail. The discs cover the spot.
        if (length < 1e-6)
            continue;
        const QPointF side = QPointF(-d.y(), d.x()) / length * half;
        // Where no disc joins two bands, each goes on a pixel past the
        // point, so that its end's fade lies under its neighbour (two fades
        // across each other would leave a lighter seam).
        const QPointF along = d / length;
        const QPointF from = disc[i - 1] ? a : a - along;
        const QPointF to = disc[i] ? b : b + along;
        addConvex(mesh, {from + side, to + side, to - side, from - side}, color);
    }
}

// Fills the space between the line and a level bottom. The points must run in one horizontal
// direction, as linePointsOf() gives them; a line that doubled back would cover pixels twice and
// darken them.
void addAreaBelow(ChartMesh &mesh, const QList<QPointF> &given, qreal bottom, const QColor &color) {
    if (given.size() < 2 || color.alpha() == 0)
        return;
    // Its two upright ends fade over a pixel, half in and half out: the
    // full colour starts half a pixel in, on the line's first and last
    // pieces (its top edge lies under the line).
    QList<QPointF> points = given;
    // Moves an end half a pixel sideways while staying on its line piece: with dx = 20, t is
    // 0.025. A piece of one pixel or less is left alone, because with only two points both ends
    // move along the same piece and would otherwise meet or cross.
    const auto inwards = [](QPointF end, QPointF next) {
        const qreal dx = next.x() - end.x();
        if (std::abs(dx) <= 2 * kFeather)
            return end;
        const qreal t = kFeather / std::abs(dx);
        return end + (next - end) * t;
    };
    // The true ends are kept, since edge() needs them to find the outer side of the fade. The
    // neighbours are read from given, so with just two points the second move does not start from
    // the already moved first one.
    const QPointF firstEnd = points.front(), lastEnd = points.back();
    points.front() = inwards(firstEnd, given[1]);
    points.back() = inwards(lastEnd, given[given.size() - 2]);
    // One band per pair of neighbours down to the bottom: side by side, so
    // no pixel is covered twice (the area is translucent).
    const auto first = quint32(mesh.vertices.size());
    // Each point gives a top and a bottom vertex, at first + 2i and first + 2i + 1. Neighbouring
    // bands share them, so there is no seam between bands.
    for (const QPointF &p : points) {
        chartMeshVertex(mesh, p, color, 1);
        chartMeshVertex(mesh, QPointF(p.x(), bottom), color, 1);
    }
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const quint32 top = first + quint32(2 * i);
        chartMeshTriangle(mesh, top, top + 1, top + 2);
        chartMeshTriangle(mesh, top + 1, top + 3, top + 2);
    }
    // Adds the fading strip at one upright end. An end that inwards() did not move equals its
    // inner point and gets no strip.
    const auto edge = [&](QPointF end, QPointF inner) {
        if (end == inner)
            return;
        // Mirrors the inner point about the true end, so the same code serves both sides: an end
        // at 10 with its inner point at 10.5 fades out at 9.5.
        const QPointF outer(2 * end.x() - inner.x(), end.y());
        const quint32 innerTop = chartMeshVertex(mesh, inner, color, 1);
        const quint32 innerBottom = chartMeshVertex(mesh, QPointF(inner.x(), bottom), color, 1);
        const quint32 outerTop = chartMeshVertex(mesh, outer, color, 0);
        const quint32 outerBottom = chartMeshVertex(mesh, QPointF(outer.x(), bottom), color, 0);
        chartMeshTriangle(mesh, innerTop, innerBottom, outerTop);
        chartMeshTriangle(mesh, innerBottom, outerBottom, outerTop);
    };
    edge(firstEnd, points.front());
    edge(lastEnd, points.back());
}

// Adds one slice of a ring as a grid of four rows of vertices by a number of columns, with
// transparency at the outermost rows and, for a slice short of the full circle, at the end
// columns. Angles are in degrees, clockwise on screen since y points down. A slice whose gap has
// used up its whole span adds nothing.
void addRingSlice(ChartMesh &mesh, QPointF centre, qreal inner, qreal outer, qreal fromDegree, qreal spanDegrees,
                  const QColor &color) {
    if (spanDegrees <= 0 || outer <= inner || color.alpha() == 0)
        return;
    const qreal from = qDegreesToRadians(fromDegree);
    // More than a full turn would cover the start twice, which shows with a translucent colour.
    const qreal span = qDegreesToRadians(std::min<qreal>(spanDegrees, 360));
    // Four rings of corners: the inner edge's fade, the full colour between,
    // the outer edge's fade (a ring under a pixel wide: its colour thinned).
    qreal shareAcross = 1;
    qreal radii[4] = {inner - kFeather, inner + kFeather, outer - kFeather, outer + kFeather};
    if (outer - inner < 2 * kFeather) {
        // (A fade in and out over a pixel more than it is wide puts down
        // as much as it covers.)
        shareAcross = 2 * (outer - inner) / (outer - inner + 2 * kFeather);
        const qreal middle = (inner + outer) / 2;
        // Both full-colour rows meet in the middle, so they cannot swap places. The triangles
        // between them have no area.
        radii[1] = radii[2] = middle;
    }
    // With no hole the first radius would be -0.5, which would put its vertices on the opposite
    // side of the centre.
    radii[0] = std::max<qreal>(0, radii[0]);
    const qreal radialShare[4] = {0, shareAcross, shareAcross, 0};
    // Along the ring: its two ends fade over a pixel at each radius (a
    // whole circle has none), the corners between every 3 degrees at most.
    const bool whole = spanDegrees >= 360;
    // Rounded up, so a column spans at most 3 degrees: 100 degrees take 34 steps of about 2.94. At
    // least one step is made for the thinnest slice.
    const int steps = std::max(1, int(std::ceil(spanDegrees / 3)));
    const auto first = quint32(mesh.vertices.size());
    int columns = 0;
    for (int row = 0; row < 4; ++row) {
        // This radius is only a divisor for turning pixels into angles, so it must not reach zero.
        // The vertices themselves are placed at radii[row].
        const qreal r = std::max<qreal>(radii[row], 0.5);
        QList<std::pair<qreal, qreal>> along; // angle, share
        if (whole) {
            // The last column lies on the first one, which closes the circle without special
            // indices.
            for (int k = 0; k <= steps; ++k)
                along.append({from + span * k / steps, 1});
        } else {
            // Half a pixel is a wider angle near the centre than at the rim, so it is worked out
            // per row: at radius 50 it is 0.01 radians. Capping it at half the span keeps the two
            // fades from crossing.
            const qreal fade = std::min(kFeather / r, span / 2);
            // A slice under a pixel long: its colour thinned.
            const qreal length = span * r;
            // Balances coverage in the same way as shareAcross, but along the arc.
            const qreal shareAlong = length < 2 * kFeather ? 2 * length / (length + 2 * kFeather) : 1;
            along.append({from - kFeather / r, 0});
            along.append({from + fade, shareAlong});
            for (int k = 1; k < steps; ++k) {
                const qreal angle = from + span * k / steps;
                // In a short slice some steps fall within the end fades. Clamping them gives
                // columns with no area instead of triangles that fold back.
                along.append({std::clamp(angle, from + fade, from + span - fade), shareAlong});
            }
            along.append({from + span - fade, shareAlong});
            along.append({from + span + kFeather / r, 0});
        }
        // The count is the same in each row: steps + 1 for a full circle, steps + 3 otherwise, so
        // a 30 degree slice has 10 steps and 13 columns. The indices below rely on that.
        columns = int(along.size());
        for (const auto &[angle, share] : along)
            chartMeshVertex(mesh, centre + QPointF(std::cos(angle), std::sin(angle)) * radii[row], color,
                            share * radialShare[row]);
    }
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column + 1 < columns; ++column) {
            // Vertex a lies in this row and b at the same column one row further out.
            const quint32 a = first + quint32(row * columns + column);
            const quint32 b = a + quint32(columns);
            chartMeshTriangle(mesh, a, a + 1, b);
            chartMeshTriangle(mesh, a + 1, b + 1, b);
        }
}
} // namespace ChartMeshes

// A picture laid over or under a chart, with its content supplied by a callback. The callbacks
// capture the chart, so the layer must not outlive it; being its child ties their lifetimes
// together. The picture is kept between frames and repainted after update().
StatisticChartLayer::StatisticChartLayer(QQuickItem *chart, qreal z, std::function<void(QPainter *)> paintWith)
    : QQuickPaintedItem(chart), _paintWith(std::move(paintWith)) {
    setAntialiasing(true);
    // Below zero: under the chart's own geometry.
    setZ(z);
}

// Tells whether the painter has to draw the shapes. An item without a window, or whose window has
// no renderer interface yet, counts as software. The answer can change once the item is shown, so
// callers ask at the time of drawing and do not store it.
bool chartOnSoftwareScene(const QQuickItem *item) {
    const QQuickWindow *shownIn = item->window();
    return !shownIn || !shownIn->rendererInterface() ||
           shownIn->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

namespace {
// A scene graph node for a mesh in the vertex colour material, made or
// reused, its geometry replaced by the mesh's.
QSGGeometryNode *chartMeshNode(QSGNode *reuse, const ChartMesh &mesh) {
    // The cast is unchecked: reuse must be null or a node this function made earlier.
    auto *node = static_cast<QSGGeometryNode *>(reuse);
    if (!node) {
        node = new QSGGeometryNode;
        // The index type must match the quint32 copy further down. It also allows more than 65536
        // vertices, where 16-bit indices would run out.
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0,
                                         QSGGeometry::UnsignedIntType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        // With both ownership flags set, deleting the node also frees its geometry and material;
        // without them both would leak.
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    QSGGeometry *geometry = node->geometry();
    // Allocating discards the old content and may move the buffers, so the data pointers are
    // fetched afterwards. An empty mesh leaves a node that draws nothing.
    geometry->allocate(int(mesh.vertices.size()), int(mesh.indices.size()));
    std::copy(mesh.vertices.cbegin(), mesh.vertices.cend(), geometry->vertexDataAsColoredPoint2D());
    std::copy(mesh.indices.cbegin(), mesh.indices.cend(), static_cast<quint32 *>(geometry->indexData()));
    // The renderer does not notice writes to the buffers by itself; without this mark it could go
    // on showing the old vertices.
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}
} // namespace

// --- ChartTween

ChartTween::ChartTween(int duration, QEasingCurve::Type curve, QObject *parent) : QObject(parent) {
    // The animation carries only a progress from 0 to 1. What it means is left to the charts,
    // which blend their two looks by it.
    _animation.setStartValue(0.0);
    _animation.setEndValue(1.0);
    _animation.setDuration(duration);
    _animation.setEasingCurve(curve);
    connect(&_animation, &QVariantAnimation::valueChanged, this, &ChartTween::advanced);
    connect(&_animation, &QAbstractAnimation::stateChanged, this,
            [this](QAbstractAnimation::State now, QAbstractAnimation::State before) {
                // Reports only a change into or out of the running state, so a step between paused
                // and stopped stays silent.
                if ((now == QAbstractAnimation::Running) != (before == QAbstractAnimation::Running))
                    Q_EMIT runningChanged();
                // Stopping midway changes no value and so sends no valueChanged. This extra signal
                // makes listeners redraw once more, after runningChanged has gone out.
                if (now == QAbstractAnimation::Stopped)
                    Q_EMIT advanced();
            });
}

// Starts over from zero. A duration of zero or less ends the tween at once, leaving the caller to
// draw the final state.
void ChartTween::restart() {
    if (_animation.duration() <= 0) {
        finish();
        return;
    }
    // start() does nothing on an animation that is already running, so that one is rewound. Its
    // state does not change, hence listeners see no stop and start in between.
    if (running())
        _animation.setCurrentTime(0);
    else
        _animation.start();
}

// Stopping triggers the final advanced signal through stateChanged. If nothing runs, no signal is
// sent, which is why the retarget() methods call redraw() themselves.
void ChartTween::finish() {
    if (running())
        _animation.stop();
}

// --- StatisticChart

StatisticChart::StatisticChart(QQuickItem *parent)
    : QQuickItem(parent), _tween(150, QEasingCurve::Linear, this) {
    // Without this flag Qt Quick does not call updatePaintNode().
    setFlag(ItemHasContents);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    // Holds the grid beneath the bars or line. On a software scene it paints nothing, because the
    // upper layer draws the whole chart there and the grid would appear twice.
    _under = new StatisticChartLayer(this, -1, [this](QPainter *painter) {
        if (!chartOnSoftwareScene(this))
            paintParts(painter, Part::grid);
    });
    _over = new StatisticChartLayer(this, 0, [this](QPainter *painter) {
        paintParts(painter, chartOnSoftwareScene(this) ? Part::whole : Part::texts);
    });
    // Set before the signals are connected, so the first retarget() has a valid look to compare
    // with and to start from.
    _from = _to = targetLook();
    connect(this, &StatisticChart::chartChanged, this, &StatisticChart::retarget);
    connect(&_tween, &ChartTween::advanced, this, &StatisticChart::redraw);
    connect(&_tween, &ChartTween::runningChanged, this, &StatisticChart::animatingChanged);
}

void StatisticChart::setDuration(int ms) {
    if (ms == _tween.duration())
        return;
    _tween.setDuration(ms);
    Q_EMIT durationChanged();
}

// The look the chart comes to rest in, taken straight from the properties, with the maximum
// already rounded up to a tidy axis value.
StatisticChart::Look StatisticChart::targetLook() const {
    Look look;
    for (const QVariant &values : _series) {
        QList<qreal> list;
        for (const QVariant &value : values.toList())
            list.append(value.toReal());
        look.values.append(list);
    }
    look.maximum = maximum();
    look.average = _average;
    return look;
}

// The look at this moment of the animation. It takes its shape from _to: values that are gone
// disappear at once, while new ones rise from 0. A value going from 2 to 6 shows as 3 at t = 0.25.
StatisticChart::Look StatisticChart::shownLook() const {
    const qreal t = _tween.progress();
    if (t >= 1)
        return _to;
    Look look = _to;
    for (int s = 0; s < look.values.size(); ++s) {
        const QList<qreal> from = _from.values.value(s);
        for (int i = 0; i < look.values[s].size(); ++i)
            look.values[s][i] = lerp(from.value(i, 0), _to.values[s][i], t);
    }
    look.maximum = lerp(_from.maximum, _to.maximum, t);
    // An average line that appears or goes does so at once.
    if (_from.average >= 0 && _to.average >= 0)
        look.average = lerp(_from.average, _to.average, t);
    return look;
}

void StatisticChart::retarget() {
    Look target = targetLook();
    // The look holds just values, maximum and average. Labels or colours may have changed all the
    // same, so a redraw is due even without an animation.
    if (target == _to) {
        redraw();
        return;
    }
    // Must come before _to is replaced and the tween rewound, as shownLook() depends on both. That
    // way a change during an animation carries on from what is on screen instead of jumping.
    _from = shownLook();
    _to = std::move(target);
    _tween.restart();
    redraw();
}

// update() schedules a new mesh. On hardware the two pictures are repainted only if their key
// changed, so bars can move without the texts being painted again; on software the upper picture
// contains the bars and has to follow each step.
void StatisticChart::redraw() {
    update();
    if (chartOnSoftwareScene(this)) {
        _over->update();
        return;
    }
    // The tuples carry pointers to the key members, so the new key is stored in the chart and not
    // in a copy.
    for (auto [layer, key, part] : {std::tuple{_under, &_underKey, Part::grid}, std::tuple{_over, &_overKey, Part::texts}}) {
        QString now = layerKey(part);
        if (now != *key) {
            *key = std::move(now);
            layer->update();
        }
    }
}

void StatisticChart::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move leaves meshes and pictures valid, since they are in the item's own coordinates.
    if (newGeometry.size() == oldGeometry.size())
        return;
    // The layers have no size of their own, and a painted item without one shows nothing.
    for (StatisticChartLayer *layer : {_under, _over})
        layer->setSize(newGeometry.size());
    redraw();
}

// The value as drawn during the animation, whereas valueAt() gives the one set. Indices out of
// range give 0.
qreal StatisticChart::shownValue(int series, int index) const {
    const Look look = shownLook();
    return look.values.value(series).value(index, 0);
}

void StatisticChart::setSeries(const QVariantList &series) {
    _series = series;
    // Done after the new series is stored and before chartChanged, so listeners do not meet a
    // hovered index past the last slot.
    if (_hoveredIndex >= slotCount())
        setHoveredIndex(-1);
    Q_EMIT chartChanged();
}

// The longest series sets the number of slots; shorter ones read as 0 in the remaining slots.
int StatisticChart::slotCount() const {
    int count = 0;
    for (const QVariant &values : _series)
        count = std::max(count, int(values.toList().size()));
    return count;
}

qreal StatisticChart::valueAt(int series, int index) const {
    const QVariantList values = _series.value(series).toList();
    return index >= 0 && index < values.size() ? values.at(index).toReal() : 0;
}

qreal StatisticChart::niceMaximum(qreal value) {
    if (value <= 0)
        return 4;
    const qreal step = std::pow(10.0, std::floor(std::log10(value / 4)));
    for (qreal factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (4 * step * factor >= value)
            return 4 * step * factor;
    }
    // Factor 10 already covers the value in exact arithmetic; this return catches rounding in the
    // logarithm.
    return 40 * step;
}

qreal StatisticChart::maximum() const {
    // The average counts too, so its line stays inside the plot. A negative one, meaning none, is
    // dropped by the maximum with 0.
    qreal top = std::max<qreal>(0, _average);
    for (int s = 0; s < _series.size(); ++s)
        for (const QVariant &value : _series.at(s).toList())
            top = std::max(top, value.toReal());
    return niceMaximum(top);
}

// The room right of the plot for the value axis: its widest label (at the
// top the chart has or is moving to) and a gap, at least kAxisReserve.
qreal StatisticChart::axisWidth() const {
    const QFontMetricsF metrics(axisFont());
    qreal widest = 0;
    // Looking at both ends of the animation, and not at the blended top, keeps the plot's width
    // steady while the axis numbers change.
    for (const qreal top : {_from.maximum, _to.maximum})
        for (int i = 0; i <= 4; ++i)
            widest = std::max(widest, metrics.horizontalAdvance(axisLabel(top, i)));
    return std::max(kAxisReserve, std::ceil(widest) + 6);
}

QRectF StatisticChart::plotRect() const {
    // An item of 300 by 200 with an axis 22 wide gets a plot of 270 by 170, from (4, 8) to (274,
    // 178). Items too small for the margins get a plot of zero size, not a negative one.
    return QRectF(4, 8, std::max<qreal>(0, width() - axisWidth() - 8), std::max<qreal>(0, height() - kAxisReserve - 8));
}

int StatisticChart::indexAt(qreal x) const {
    const QRectF plot = plotRect();
    const int n = slotCount();
    // A plot of zero width is turned away here as well, because x cannot be both at or past its
    // left and before its right; the division below therefore has a positive divisor.
    if (n == 0 || x < plot.left() || x >= plot.right())
        return -1;
    // With a plot 270 wide and 10 slots of 27, x = 60 gives 56 / 27 = 2.07 and so slot 2. The
    // clamp absorbs rounding at the right edge.
    return std::clamp(int((x - plot.left()) / (plot.width() / n)), 0, n - 1);
}

// The centre of the hovered slot at the height of its tallest value. It uses the set values and
// _to.maximum, so the point stays where the bar will come to rest and does not move with the
// animation.
QPointF StatisticChart::hoveredPoint() const {
    if (_hoveredIndex < 0)
        return {};
    const QRectF plot = plotRect();
    const qreal slot = plot.width() / std::max(1, slotCount());
    qreal top = 0;
    for (int s = 0; s < _series.size(); ++s)
        top = std::max(top, valueAt(s, _hoveredIndex));
    return {plot.left() + slot * (_hoveredIndex + 0.5), plot.bottom() - plot.height() * top / _to.maximum};
}

void StatisticChart::setHoveredIndex(int index) {
    if (_hoveredIndex == index)
        return;
    _hoveredIndex = index;
    Q_EMIT hoveredIndexChanged();
    // (The hovered bar is drawn lighter.)
    if (!_lineMode)
        redraw();
}

void StatisticChart::hoverMoveEvent(QHoverEvent *event) { setHoveredIndex(indexAt(event->position().x())); }

void StatisticChart::hoverLeaveEvent(QHoverEvent *) { setHoveredIndex(-1); }

// Pressing selects a slot just as hovering does. The event stays accepted, so the release comes to
// this item too.
void StatisticChart::mousePressEvent(QMouseEvent *event) { setHoveredIndex(indexAt(event->position().x())); }

// Leaves the index alone, so the slot chosen by the press remains after letting go.
void StatisticChart::mouseReleaseEvent(QMouseEvent *) {}

void StatisticChart::paint(QPainter *painter) { paintParts(painter, Part::whole); }

// One point at the centre of each slot, from the first series only, with x rising as
// addAreaBelow() needs. Both the painter and the mesh path use it, so they draw the same line.
// Without slots the list is empty.
QList<QPointF> StatisticChart::linePointsOf(const Look &look) const {
    const QRectF plot = plotRect();
    const int n = slotCount();
    // Keeps the division below valid even if the maximum were zero.
    const qreal top = std::max<qreal>(look.maximum, 1e-9);
    const qreal slot = n > 0 ? plot.width() / n : plot.width();
    QList<QPointF> points;
    points.reserve(n);
    for (int i = 0; i < n; ++i)
        points.append(QPointF(plot.left() + slot * (i + 0.5),
                              plot.bottom() - plot.height() * look.values.value(0).value(i, 0) / top));
    return points;
}

QList<QPointF> StatisticChart::linePoints() const { return _lineMode ? linePointsOf(shownLook()) : QList<QPointF>(); }

namespace {
// The colour of a series: its own, or the accent.
QColor chartSeriesColor(const QVariantList &colors, int series, const QColor &accent) {
    const QColor color = colors.value(series).value<QColor>();
    return color.isValid() ? color : accent;
}

// Where the average's label lies and what it says.
struct ChartAverageLabel {
    QRectF rect;
    QString text;
};

// Gives the label's place and elided text. Both layerKey() and paintParts() call it, so the key
// describes just what gets painted. The font size of 14 must match the one paintParts() sets, or
// the text would not fit its box.
ChartAverageLabel chartAverageLabel(const QRectF &plot, qreal y, const QString &averageText) {
    QFont font = axisFont();
    font.setPixelSize(14);
    const QFontMetricsF metrics(font);
    // Never wider than the plot, so it never reaches the value labels right
    // of it (a longer text is elided).
    const qreal room = std::max<qreal>(0, plot.width() - 8);
    // The 8 pixels taken off here come back in the box's width, leaving 4 on each side of the
    // text.
    const QString text = metrics.elidedText(averageText, Qt::ElideRight, std::max<qreal>(0, room - 8));
    const QSizeF size(std::min(room, metrics.horizontalAdvance(text) + 8), metrics.height() + 2);
    // With y = 100 and a box 18 high, the box starts at 79 and ends 3 above the line. Where that
    // would be above the item's top, it goes 3 below the line instead.
    const qreal above = y - 3 - size.height();
    return {QRectF(QPointF(plot.right() - 4 - size.width(), above >= 0 ? above : y + 3), size), text};
}
} // namespace

// Describes in text what a layer's picture depends on, for redraw() to compare. Anything new that
// paintParts() reads for the grid or texts must be added here too, or the picture goes stale.
QString StatisticChart::layerKey(Part part) const {
    const Look look = shownLook();
    const QRectF plot = plotRect();
    const int n = slotCount();
    QString key = QStringLiteral("%1 %2 %3 %4 %5 %6 %7|")
                      .arg(width()).arg(height()).arg(plot.left()).arg(plot.top()).arg(plot.width()).arg(plot.height())
                      .arg(_accent.name(QColor::HexArgb));
    // Beyond size and accent, the grid varies only with its number of vertical lines, which stops
    // growing at 7.
    if (part == Part::grid)
        return key + QString::number(std::min(n, 7));
    const qreal top = std::max<qreal>(look.maximum, 1e-9);
    // The rounded labels stand in for the exact maximum, so an animated axis repaints the texts
    // only when a number on it changes.
    for (int i = 0; i <= 4; ++i)
        key += axisLabel(top, i) + QLatin1Char(' ');
    key += QStringLiteral("|%1|%2|").arg(n).arg(_bottomLabelSize);
    // The separator keeps labels apart: without it "1", "23" and "12", "3" would give the same
    // key.
    for (int i = 0; i < n && i < _labels.size(); ++i)
        key += _labels.at(i) + QLatin1Char('\x1f');
    if (look.average >= 0 && n > 0) {
        const ChartAverageLabel label =
            chartAverageLabel(plot, plot.bottom() - plot.height() * look.average / top, _averageText);
        key += QStringLiteral("|%1 %2 %3 %4 %5|")
                   .arg(label.rect.x()).arg(label.rect.y()).arg(label.rect.width()).arg(label.rect.height())
                   .arg(_labelBackground.isValid() ? _labelBackground.name(QColor::HexArgb) : QString()) +
               label.text;
    }
    return key;
}

// Paints the grid, the texts or the whole chart, in stacking order from back to front. The shapes
// belong to the whole part only; on hardware they come from meshes(), and changes to bar or line
// geometry must be made in both.
void StatisticChart::paintParts(QPainter *painter, Part part) const {
    const Look look = shownLook();
    // Hides the member function of the same name, so the bars below use the animated values and
    // not the set ones.
    const auto valueAt = [&look](int series, int index) { return look.values.value(series).value(index, 0); };
    const qreal average = look.average;
    const QRectF plot = plotRect();
    const int n = slotCount();
    const qreal top = std::max<qreal>(look.maximum, 1e-9);
    const auto yOf = [&](qreal value) { return plot.bottom() - plot.height() * value / top; };
    const qreal slot = n > 0 ? plot.width() / n : plot.width();
    const bool grid = part != Part::texts;
    const bool texts = part != Part::grid;
    const bool shapes = part == Part::whole;

    // Grid, dashed (2 on, 2 off), both ways. The dashes are drawn as short
    // solid segments in one call: a dashed pen goes through the stroker,
    // which costs several times more on every picture of it.
    QList<QLineF> dashes;
    // A line of length 9 gives the dashes 0 to 2, 4 to 6 and 8 to 9, the last cut at the end. A
    // line without length is skipped, since it has no direction.
    const auto dashed = [&dashes](QPointF from, QPointF to) {
        const qreal length = QLineF(from, to).length();
        if (length <= 0)
            return;
        const QPointF step = (to - from) / length;
        for (qreal at = 0; at < length; at += 4)
            dashes.append(QLineF(from + step * at, from + step * std::min(at + 2, length)));
    };
    QFont font = axisFont();
    painter->setFont(font);
    painter->setPen(withAlpha(_accent, 0.6));
    // The value labels right of the plot, right-aligned to the item's edge
    // less 2 (their room is as wide as the widest of them).
    const qreal axisRight = width() - 2;
    for (int i = 0; i <= 4; ++i) {
        const qreal y = plot.bottom() - plot.height() * i / 4;
        dashed(QPointF(plot.left(), y), QPointF(plot.right(), y));
        if (texts)
            painter->drawText(QRectF(plot.right(), y - 7, axisRight - plot.right(), 14),
                              Qt::AlignRight | Qt::AlignVCenter, axisLabel(top, i));
    }
    const int verticalLines = std::min(n, 7);
    for (int i = 0; i <= verticalLines; ++i) {
        // With no slots the loop still runs once, for the left line, and the maximum with 1 avoids
        // dividing by zero.
        const qreal x = plot.left() + plot.width() * i / std::max(1, verticalLines);
        dashed(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    if (grid) {
        painter->setPen(QPen(withAlpha(_accent, 0.2), 1));
        painter->drawLines(dashes);
    }

    // Bottom labels, each centred under its slot but moved inwards where
    // that would take it past the chart's edge (a quarter's or a year's
    // first day sits a pixel or two from the edge): the item clips what
    // it paints to its bounds, and a label cut in half reads as another.
    if (texts) {
        font.setPixelSize(int(_bottomLabelSize));
        painter->setFont(font);
        painter->setPen(withAlpha(_accent, 0.6));
        const QFontMetricsF bottomMetrics(font);
        for (int i = 0; i < n && i < _labels.size(); ++i) {
            if (_labels.at(i).isEmpty())
                continue;
            const qreal cx = plot.left() + slot * (i + 0.5);
            const qreal textWidth = std::ceil(bottomMetrics.horizontalAdvance(_labels.at(i))) + 2;
            // The upper bound is kept at 0 or more because clamp needs ordered limits; a label
            // wider than the item starts at its left edge. In a chart 300 wide, a text 30 wide
            // centred at 10 would start at -5 and is moved to 0.
            const qreal left = std::clamp(cx - textWidth / 2, 0.0, std::max<qreal>(0, width() - textWidth));
            painter->drawText(QRectF(left, plot.bottom() + 4, textWidth, kAxisReserve - 4),
                              Qt::AlignHCenter | Qt::AlignTop, _labels.at(i));
        }
    }

    painter->setRenderHint(QPainter::Antialiasing, true);
    if (shapes && _lineMode) {
        if (n > 0) {
            const QList<QPointF> points = linePointsOf(look);
            QPainterPath line;
            line.moveTo(points.front());
            for (int i = 1; i < n; ++i)
                line.lineTo(points.at(i));
            QPainterPath area = line;
            area.lineTo(points.back().x(), plot.bottom());
            area.lineTo(points.front().x(), plot.bottom());
            area.closeSubpath();
            const QColor color = chartSeriesColor(_seriesColors, 0, _accent);
            // The area goes down first, so the line's stroke covers its upper edge.
            painter->fillPath(area, withAlpha(color, 0.2));
            painter->strokePath(line, QPen(color, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
    } else if (shapes) {
        // A set width is limited to 90 percent of the slot, so neighbours do not touch. Otherwise
        // a bar takes 60 percent, up to 24: a slot of 27 gives 16.2, one of 50 gives 24. meshes()
        // uses the same rule.
        const qreal barWidth = _barWidth > 0 ? std::min(_barWidth, slot * 0.9) : std::min<qreal>(slot * 0.6, 24);
        for (int s = 0; s < _series.size(); ++s) {
            const QColor color = chartSeriesColor(_seriesColors, s, _accent);
            for (int i = 0; i < n; ++i) {
                const qreal value = valueAt(s, i);
                if (value <= 0)
                    continue;
                const qreal cx = plot.left() + slot * (i + 0.5);
                const QRectF bar(cx - barWidth / 2, yOf(value), barWidth, plot.bottom() - yOf(value));
                const qreal radius = std::min<qreal>(4, std::min(bar.width(), bar.height()) / 2);
                const QColor fill = (i == _hoveredIndex) ? color.lighter(110) : color;
                // A bar too thin to show its rounding (a year's, under a
                // pixel wide) is a plain rectangle, far cheaper to fill.
                if (radius < 1) {
                    painter->fillRect(bar, fill);
                    continue;
                }
                QPainterPath path;
                path.addRoundedRect(bar, radius, radius);
                painter->fillPath(path, fill);
            }
        }
    }

    if (average >= 0 && n > 0) {
        const qreal y = yOf(average);
        if (shapes) {
            painter->setPen(QPen(withAlpha(_accent, 0.3), 2, Qt::SolidLine, Qt::RoundCap));
            painter->drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        // The grid picture ends here; the label belongs to the texts.
        if (!texts)
            return;
        // The label at the right end above the line (below it when the line
        // runs along the top), on an opaque patch of the card's colour: the
        // days' bars, the series' line and the average line are drawn
        // before it, and none of them shows through its text.
        const ChartAverageLabel label = chartAverageLabel(plot, y, _averageText);
        font.setPixelSize(14);
        painter->setFont(font);
        if (_labelBackground.isValid()) {
            painter->setPen(Qt::NoPen);
            QColor patch = _labelBackground;
            // Full alpha is forced even if the given background is translucent, or the bars would
            // show through.
            patch.setAlphaF(1.0);
            painter->setBrush(patch);
            painter->drawRoundedRect(label.rect, 4, 4);
        }
        painter->setPen(withAlpha(_accent, 0.8));
        painter->drawText(label.rect, Qt::AlignCenter, label.text);
    }
}

// Builds the hardware version of the shapes, listed back to front: area, line and average, or one
// mesh per series and then the average. Empty meshes stay in the list, so the number of pieces
// does not depend on the data's values and updatePaintNode() can reuse its nodes.
QList<ChartMesh> StatisticChart::meshes() const {
    const Look look = shownLook();
    const QRectF plot = plotRect();
    const int n = slotCount();
    const qreal top = std::max<qreal>(look.maximum, 1e-9);
    const auto yOf = [&](qreal value) { return plot.bottom() - plot.height() * value / top; };
    const qreal slot = n > 0 ? plot.width() / n : plot.width();
    QList<ChartMesh> pieces;
    if (_lineMode) {
        ChartMesh area, line;
        if (n > 0) {
            const QList<QPointF> points = linePointsOf(look);
            const QColor color = chartSeriesColor(_seriesColors, 0, _accent);
            ChartMeshes::addAreaBelow(area, points, plot.bottom(), withAlpha(color, 0.2));
            ChartMeshes::addPolyline(line, points, 4, color);
        }
        pieces << area << line;
    } else {
        const qreal barWidth = _barWidth > 0 ? std::min(_barWidth, slot * 0.9) : std::min<qreal>(slot * 0.6, 24);
        for (int s = 0; s < _series.size(); ++s) {
            ChartMesh bars;
            const QColor color = chartSeriesColor(_seriesColors, s, _accent);
            for (int i = 0; i < n; ++i) {
                const qreal value = look.values.value(s).value(i, 0);
                if (value <= 0)
                    continue;
                const qreal cx = plot.left() + slot * (i + 0.5);
                const QRectF bar(cx - barWidth / 2, yOf(value), barWidth, plot.bottom() - yOf(value));
                const qreal radius = std::min<qreal>(4, std::min(bar.width(), bar.height()) / 2);
                // A radius under 1 becomes 0, matching the plain rectangle paintParts() fills for
                // such bars.
                ChartMeshes::addRect(bars, bar, radius < 1 ? 0 : radius,
                                     (i == _hoveredIndex) ? color.lighter(110) : color);
            }
            pieces << bars;
        }
    }
    ChartMesh average;
    if (look.average >= 0 && n > 0) {
        // Two pixels thick with round ends: one translucent piece, so no
        // pixel of it is drawn twice.
        const qreal y = yOf(look.average);
        // One pixel longer at each end and with a radius of half its height, this has the shape of
        // the round-capped pen of width 2 in paintParts().
        ChartMeshes::addRect(average, QRectF(plot.left() - 1, y - 1, plot.width() + 2, 2), 1,
                             withAlpha(_accent, 0.3));
    }
    pieces << average;
    return pieces;
}

// Qt calls this with the GUI thread blocked, so the item's members can be read here. It keeps a
// plain root with one child node per mesh, in drawing order.
QSGNode *StatisticChart::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    // The software scene graph draws no geometry: the picture over the
    // chart holds all of it there.
    if (chartOnSoftwareScene(this)) {
        // The node belongs to the item, so returning null without deleting it would leak it.
        delete old;
        return nullptr;
    }
    const QList<ChartMesh> pieces = meshes();
    QSGNode *root = old ? old : new QSGNode;
    // Surplus nodes are taken from the end, so the earlier ones keep their buffers. A child is
    // detached before it is deleted.
    while (root->childCount() > pieces.size()) {
        QSGNode *last = root->lastChild();
        root->removeChildNode(last);
        delete last;
    }
    while (root->childCount() < pieces.size())
        root->appendChildNode(chartMeshNode(nullptr, {}));
    QSGNode *child = root->firstChild();
    // The loops above have made the counts equal, so child is valid for each mesh.
    for (const ChartMesh &mesh : pieces) {
        chartMeshNode(child, mesh);
        child = child->nextSibling();
    }
    return root;
}

// --- StatisticRingChart

StatisticRingChart::StatisticRingChart(QQuickItem *parent)
    : QQuickItem(parent), _tween(300, QEasingCurve::OutCubic, this) {
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::LeftButton);
    // On hardware this layer holds only the badges over the ring's mesh; on software it paints the
    // slices as well.
    _badges = new StatisticChartLayer(this, 0, [this](QPainter *painter) {
        const bool software = chartOnSoftwareScene(this);
        paintRing(painter, software, true);
    });
    _from = _to = targetLook();
    connect(this, &StatisticRingChart::chartChanged, this, &StatisticRingChart::retarget);
    connect(&_tween, &ChartTween::advanced, this, &StatisticRingChart::redraw);
    connect(&_tween, &ChartTween::runningChanged, this, &StatisticRingChart::animatingChanged);
}

void StatisticRingChart::setDuration(int ms) {
    if (ms == _tween.duration())
        return;
    _tween.setDuration(ms);
    Q_EMIT durationChanged();
}

// Negative values count as 0 here, in targetLook() and in sliceAt(), so the shares agree in all
// three.
qreal StatisticRingChart::total() const {
    qreal sum = 0;
    for (const QVariant &value : _values)
        sum += std::max<qreal>(0, value.toReal());
    return sum;
}

StatisticRingChart::RingLook StatisticRingChart::targetLook() const {
    RingLook look;
    look.holeRadius = _holeRadius;
    look.ringWidth = _ringWidth;
    look.gap = _gap;
    const qreal sum = total();
    for (int i = 0; i < _values.size(); ++i) {
        SliceLook slice;
        // The shares add up to 1. If all values are zero or less, each share is 0 and no slice is
        // drawn.
        slice.share = sum > 0 ? std::max<qreal>(0, _values.at(i).toReal()) / sum : 0;
        // The index -2 highlights all slices. An index that matches no slice, such as -1, dims
        // them all.
        const bool highlighted = _selectedIndex == -2 || _selectedIndex == i;
        slice.alpha = highlighted ? 1.0 : 0.2;
        slice.badge = _showBadges ? (highlighted ? 1.0 : 0.1) : 0.0;
        look.slices.append(slice);
    }
    return look;
}

// The ring at this moment of the animation. Unlike the line and bar chart, it covers the longer of
// the two slice lists, so slices on their way out stay until t reaches 1 and _to is returned.
StatisticRingChart::RingLook StatisticRingChart::shownLook() const {
    const qreal t = _tween.progress();
    if (t >= 1)
        return _to;
    RingLook look;
    look.holeRadius = lerp(_from.holeRadius, _to.holeRadius, t);
    look.ringWidth = lerp(_from.ringWidth, _to.ringWidth, t);
    look.gap = lerp(_from.gap, _to.gap, t);
    // A slice that comes grows from nothing; one that goes shrinks to nothing.
    const int count = int(std::max(_from.slices.size(), _to.slices.size()));
    for (int i = 0; i < count; ++i) {
        // A new slice starts at full alpha and without share or badge, and one that leaves keeps
        // its alpha while it shrinks. Going from shares 0.5 and 0.5 to a single 1 shows 0.75 and
        // 0.25 halfway, so the ring stays closed.
        const SliceLook from = _from.slices.value(i, SliceLook{0, 1, 0});
        const SliceLook to = _to.slices.value(i, SliceLook{0, from.alpha, 0});
        look.slices.append({lerp(from.share, to.share, t), lerp(from.alpha, to.alpha, t), lerp(from.badge, to.badge, t)});
    }
    return look;
}

void StatisticRingChart::retarget() {
    RingLook target = targetLook();
    if (target == _to) {
        redraw();
        return;
    }
    // Taken before _to is overwritten, so a ring in motion carries on from its present state.
    _from = shownLook();
    _to = std::move(target);
    if (_animated)
        _tween.restart();
    else
        _tween.finish();
    redraw();
}

void StatisticRingChart::redraw() {
    update();
    // A key from badgesKey() starts with the size and is not empty, so an empty one marks the
    // software scene. There the picture contains the moving slices and is repainted each time.
    QString key = chartOnSoftwareScene(this) ? QString() : badgesKey();
    if (key.isEmpty() || key != _badgesKey) {
        _badgesKey = std::move(key);
        _badges->update();
    }
}

void StatisticRingChart::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() == oldGeometry.size())
        return;
    _badges->setSize(newGeometry.size());
    redraw();
}

qreal StatisticRingChart::shownShare(int index) const { return shownLook().slices.value(index).share; }

// Finds the slice under a point from the set values and sizes, not the animated ones. The gap
// beside a slice counts as part of it. Points in the hole or outside the ring give -1.
int StatisticRingChart::sliceAt(QPointF point) const {
    const QPointF centre(width() / 2, height() / 2);
    const QPointF d = point - centre;
    const qreal distance = std::hypot(d.x(), d.y());
    const qreal sum = total();
    if (sum <= 0 || distance < _holeRadius || distance > _holeRadius + _ringWidth)
        return -1;
    // Degrees clockwise from the positive x axis (screen y points down).
    qreal angle = qRadiansToDegrees(std::atan2(d.y(), d.x()));
    qreal from = _startDegree;
    for (int i = 0; i < _values.size(); ++i) {
        const qreal sweep = 360 * std::max<qreal>(0, _values.at(i).toReal()) / sum;
        // fmod keeps the sign of its first argument, so 360 is added and the remainder taken again
        // to land in 0 to 360. With an angle of -170 and a start of -90, -80 becomes 280 degrees
        // past the start.
        const qreal offset = std::fmod(std::fmod(angle - from, 360) + 360, 360);
        // A slice without a value has sweep 0 and cannot match, since the offset is not negative.
        if (offset < sweep)
            return i;
        from += sweep;
    }
    // Reached when rounding leaves the sweeps just short of a full circle.
    return -1;
}

void StatisticRingChart::paint(QPainter *painter) { paintRing(painter, true, true); }

namespace {
// Where a ring's slices lie at a moment: each one's colour, start and sweep
// (degrees), the gap taken off it included.
struct RingSliceSpan {
    // Position in the values, names and colours. It can differ from the position in the list of
    // spans, because slices that are not drawn are left out.
    int index = 0;
    QColor color;
    qreal from = 0;  // where its room starts
    qreal sweep = 0; // its room
    qreal start = 0; // where it is drawn from
    qreal span = 0;  // and over how many degrees
};
} // namespace

// The slices drawn, in order: those with a share and a colour that can be
// read (a slice on its way out has none).
static QList<RingSliceSpan> ringSliceSpans(const QList<qreal> &shares, const QVariantList &colors, qreal startDegree,
                                           qreal gap, qreal outer) {
    int drawn = 0;
    for (qreal share : shares)
        drawn += share > 0 ? 1 : 0;
    // A lone slice gets no gap, so it closes into a full ring.
    const bool several = drawn > 1;
    QList<RingSliceSpan> spans;
    qreal from = startDegree;
    for (int i = 0; i < shares.size(); ++i) {
        const qreal sweep = 360 * shares.at(i);
        if (sweep <= 0)
            continue;
        const QColor color = colors.value(i).value<QColor>();
        if (color.isValid()) {
            // Qt angles run counter-clockwise; ours clockwise from the x axis.
            const qreal gapDegrees = several && outer > 0 ? qRadiansToDegrees(gap / outer) : 0;
            // The gap is a length at the outer edge, split between both ends. A gap of 4 at radius
            // 100 is about 2.29 degrees, so a 90 degree slice from 0 starts at 1.15 and spans
            // 87.7. A slice narrower than its gap has span 0 but stays listed, so it can still
            // have a badge.
            spans.append({i, color, from, sweep, from + gapDegrees / 2, std::max<qreal>(0, sweep - gapDegrees)});
        }
        // Advances even when the colour could not be read, so that slice's room stays empty and
        // the following ones keep their angles.
        from += sweep;
    }
    return spans;
}

// Lists what the badges' picture depends on. Alpha is rounded to 255ths and the angle to
// thousandths of a degree, so changes too small to see cause no repaint. New inputs to the badge
// drawing in paintRing() must be added here.
QString StatisticRingChart::badgesKey() const {
    const RingLook look = shownLook();
    QList<qreal> shares;
    for (const SliceLook &slice : look.slices)
        shares.append(slice.share);
    QString key = QStringLiteral("%1 %2|").arg(width()).arg(height());
    for (const RingSliceSpan &span :
         ringSliceSpans(shares, _colors, _startDegree, look.gap, look.holeRadius + look.ringWidth)) {
        const SliceLook &slice = look.slices.at(span.index);
        // The same test as in paintRing(): a badge that is not painted must not affect the key.
        if (slice.badge <= 0 || span.index >= _names.size())
            continue;
        // The three strings go in together through one last arg() call, so a "%1" inside a name is
        // not taken for a placeholder.
        key += QStringLiteral("%1 %2 %3 %4 %5 %6 %7|")
                   .arg(span.index)
                   .arg(qRound(slice.badge * 255))
                   .arg(span.from + span.sweep / 2, 0, 'f', 3)
                   .arg(look.holeRadius + look.ringWidth * 1.5, 0, 'f', 3)
                   .arg(span.color.name(QColor::HexArgb), _names.value(span.index), _times.value(span.index));
    }
    return key;
}

// All slices share one mesh, as they lie side by side and need no stacking order. It uses the same
// spans as paintRing(), so both paths show the same ring.
ChartMesh StatisticRingChart::mesh() const {
    const RingLook look = shownLook();
    QList<qreal> shares;
    for (const SliceLook &slice : look.slices)
        shares.append(slice.share);
    const QPointF centre(width() / 2, height() / 2);
    const qreal outer = look.holeRadius + look.ringWidth;
    ChartMesh mesh;
    for (const RingSliceSpan &span : ringSliceSpans(shares, _colors, _startDegree, look.gap, outer))
        ChartMeshes::addRingSlice(mesh, centre, look.holeRadius, outer, span.start, span.span,
                                  withAlpha(span.color, look.slices.at(span.index).alpha));
    return mesh;
}

QSGNode *StatisticRingChart::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    // The software scene graph draws no geometry: the badges' picture holds
    // the whole ring there.
    if (chartOnSoftwareScene(this)) {
        delete old;
        return nullptr;
    }
    // The ring's node is its own root, so the old one, null the first time, is passed straight
    // back for reuse.
    return chartMeshNode(old, mesh());
}

// Paints the slices, the badges or both from the current look. On hardware only badges are asked
// for, as the slices are in the mesh.
void StatisticRingChart::paintRing(QPainter *painter, bool slices, bool badges) const {
    const RingLook look = shownLook();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre(width() / 2, height() / 2);
    const qreal outer = look.holeRadius + look.ringWidth;
    const QRectF outerRect(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerRect(centre.x() - look.holeRadius, centre.y() - look.holeRadius, 2 * look.holeRadius,
                           2 * look.holeRadius);
    QList<qreal> shares;
    for (const SliceLook &slice : look.slices)
        shares.append(slice.share);
    for (const RingSliceSpan &span : ringSliceSpans(shares, _colors, _startDegree, look.gap, outer)) {
        const int i = span.index;
        const SliceLook &slice = look.slices.at(i);
        if (slices) {
            // Qt angles run counter-clockwise; ours clockwise from the x axis.
            QPainterPath path;
            path.arcMoveTo(outerRect, -span.start);
            // Angles are negated to run clockwise. For start 10 and span 80 the outer arc goes
            // from -10 to -90; the inner one then starts at -90 and sweeps back to -10, with
            // arcTo() adding the straight side between them.
            path.arcTo(outerRect, -span.start, -span.span);
            path.arcTo(innerRect, -(span.start + span.span), span.span);
            path.closeSubpath();
            painter->fillPath(path, withAlpha(span.color, slice.alpha));
        }
        if (badges && slice.badge > 0 && i < _names.size()) {
            const qreal middle = qDegreesToRadians(span.from + span.sweep / 2);
            // One and a half ring widths from the hole puts the badge half a ring width outside
            // the ring: a hole of 60 and a width of 20 give an outer edge of 80 and a badge at 90.
            const qreal r = look.holeRadius + look.ringWidth * 1.5;
            const QPointF at(centre.x() + r * std::cos(middle), centre.y() + r * std::sin(middle));
            QColor text = span.color;
            text.setAlphaF(slice.badge);
            QFont font = painter->font();
            font.setPixelSize(12);
            painter->setFont(font);
            painter->setPen(text);
            // The name sits just above the point and the time just below, both centred in a box
            // 120 wide. A missing time gives an empty text.
            painter->drawText(QRectF(at.x() - 60, at.y() - 16, 120, 16), Qt::AlignCenter, _names.value(i));
            font.setPixelSize(10);
            painter->setFont(font);
            text.setAlphaF(slice.badge * 0.6);
            painter->setPen(text);
            painter->drawText(QRectF(at.x() - 60, at.y(), 120, 14), Qt::AlignCenter, _times.value(i));
        }
    }
}

// Starts a possible drag and reports the slice pressed, or -1. Accepting the event makes the moves
// and the release come to this item.
void StatisticRingChart::mousePressEvent(QMouseEvent *event) {
    _pressPoint = event->position();
    _lastX = event->position().x();
    _dragging = false;
    event->accept();
    Q_EMIT pressed(sliceAt(event->position()));
}

void StatisticRingChart::mouseMoveEvent(QMouseEvent *event) {
    const qreal x = event->position().x();
    // Only sideways movement of more than 4 pixels starts a drag, so a slightly unsteady click
    // stays a click.
    if (!_dragging && std::abs(x - _pressPoint.x()) > 4) {
        _dragging = true;
        // Stops a parent such as a Flickable from taking over the mouse during the drag.
        setKeepMouseGrab(true);
        Q_EMIT dragStarted();
    }
    if (_dragging) {
        // _lastX stands still until the drag begins, so the first step includes the distance
        // covered before it. A press at 100 with moves to 103, 106 and 110 sends nothing, then 6,
        // then 4.
        Q_EMIT dragMoved(x - _lastX);
        _lastX = x;
    }
}

// Sends dragEnded before released, and released also after a plain click, so a listener can close
// the drag first. The grab is given back for the next press.
void StatisticRingChart::mouseReleaseEvent(QMouseEvent *) {
    if (_dragging) {
        _dragging = false;
        setKeepMouseGrab(false);
        Q_EMIT dragEnded();
    }
    Q_EMIT released();
}
