#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QQuickPaintedItem>
#include <QSGGeometry>
#include <QStringList>
#include <QVariantAnimation>
#include <QVariantList>
#include <functional>
#include <QtQml/qqmlregistration.h>

// One run of a chart from what it shows to new data: a progress from 0 to 1
// over `duration` on Qt's animation timer, started by a data change and
// stopped at its end, so an idle chart asks for no frames.
class ChartTween : public QObject {
    Q_OBJECT
public:
    ChartTween(int duration, QEasingCurve::Type curve, QObject *parent);

    // From the start again (a change during a run starts from what shows).
    void restart();
    // Jumps to the end at once (no frames).
    void finish();
    bool running() const { return _animation.state() == QAbstractAnimation::Running; }
    // 0 at the start of a run, 1 at its end and while idle.
    qreal progress() const { return running() ? _animation.currentValue().toReal() : 1.0; }
    void setDuration(int ms) { _animation.setDuration(ms); }
    int duration() const { return _animation.duration(); }

Q_SIGNALS:
    void advanced();
    void runningChanged();

private:
    QVariantAnimation _animation;
};

// Triangles with a colour per corner (premultiplied), ready for the scene
// graph's vertex colour material.
struct ChartMesh {
    QList<QSGGeometry::ColoredPoint2D> vertices;
    QList<quint32> indices;
    bool isEmpty() const { return indices.isEmpty(); }
    // The box around every vertex; an empty rectangle for none.
    QRectF bounds() const;
};

// How the chart's shapes become triangles. Every edge is softened over one
// pixel, half inside and half outside, as the painter's antialiasing does.
namespace ChartMeshes {
// A convex polygon, its corners in order (either way round).
void addConvex(ChartMesh &mesh, const QList<QPointF> &corners, const QColor &color);
// A rectangle with rounded corners (radius 0: square). One under a pixel wide
// gives each pixel column it touches the share of it that it covers, as the
// painter fills it; one under a pixel high is drawn a pixel high with the
// colour's alpha in proportion.
void addRect(ChartMesh &mesh, const QRectF &rect, qreal radius, const QColor &color);
// A line through the points, `width` wide, with round ends and joins (where
// it turns by 15 degrees or more). Its pieces overlap: meant for an opaque
// colour.
void addPolyline(ChartMesh &mesh, const QList<QPointF> &points, qreal width, const QColor &color);
// The area between the line through the points (left to right) and `bottom`.
void addAreaBelow(ChartMesh &mesh, const QList<QPointF> &points, qreal bottom, const QColor &color);
// A slice of a ring round `centre` between the radii `inner` and `outer`,
// from `fromDegree` clockwise (from the x axis, y down) over `spanDegrees`.
void addRingSlice(ChartMesh &mesh, QPointF centre, qreal inner, qreal outer, qreal fromDegree, qreal spanDegrees,
                  const QColor &color);
} // namespace ChartMeshes

// A picture over or under a chart's geometry, painted by the chart.
class StatisticChartLayer : public QQuickPaintedItem {
public:
    StatisticChartLayer(QQuickItem *chart, qreal z, std::function<void(QPainter *)> paintWith);
    void paint(QPainter *painter) override { _paintWith(painter); }

private:
    std::function<void(QPainter *)> _paintWith;
};

// Whether the item is drawn by the software scene graph (or not yet shown).
bool chartOnSoftwareScene(const QQuickItem *item);

// The bar and line chart of the statistics cards: one or more series of
// values per slot (bars of the series stand over each other from zero, the
// first drawn first), or the first series as a line with the area below it
// filled. A right axis with rounded values, a bottom axis with a label per
// slot ("" for none), dashed grid lines and an optional average line.
// The bars, the line, its area and the average line are scene graph
// geometry, made again on each frame of a change; the grid lies in a picture
// under them and the texts in one over them, each painted again only when
// what it shows changes. On the software scene graph, which draws no
// geometry of this kind, the picture over them holds the whole chart.
class StatisticChart : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList series MEMBER _series WRITE setSeries NOTIFY chartChanged)
    Q_PROPERTY(QVariantList seriesColors MEMBER _seriesColors NOTIFY chartChanged)
    Q_PROPERTY(QStringList labels MEMBER _labels NOTIFY chartChanged)
    Q_PROPERTY(bool lineMode MEMBER _lineMode NOTIFY chartChanged)
    // Bar width in pixels; 0 picks one from the slot width.
    Q_PROPERTY(qreal barWidth MEMBER _barWidth NOTIFY chartChanged)
    // A horizontal line at this value; below 0 for none.
    Q_PROPERTY(qreal average MEMBER _average NOTIFY chartChanged)
    Q_PROPERTY(QString averageText MEMBER _averageText NOTIFY chartChanged)
    // Drawn under the average's label, so no bar or line shows through it;
    // invalid for none.
    Q_PROPERTY(QColor labelBackground MEMBER _labelBackground NOTIFY chartChanged)
    Q_PROPERTY(QColor accent MEMBER _accent NOTIFY chartChanged)
    Q_PROPERTY(qreal bottomLabelSize MEMBER _bottomLabelSize NOTIFY chartChanged)
    // The slot under the pointer, -1 for none.
    Q_PROPERTY(int hoveredIndex READ hoveredIndex NOTIFY hoveredIndexChanged)
    // The hovered slot's centre and the top of its highest bar, for the tooltip.
    Q_PROPERTY(QPointF hoveredPoint READ hoveredPoint NOTIFY hoveredIndexChanged)
    // How long a change of the values takes to show (linear); 0: at once.
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    // True while a change of the values is being animated.
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
public:
    explicit StatisticChart(QQuickItem *parent = nullptr);

    void setSeries(const QVariantList &series);
    int duration() const { return _tween.duration(); }
    void setDuration(int ms);
    bool animating() const { return _tween.running(); }
    // The value drawn for slot `index` of `series` at this moment of the run.
    Q_INVOKABLE qreal shownValue(int series, int index) const;
    int hoveredIndex() const { return _hoveredIndex; }
    QPointF hoveredPoint() const;
    // The whole chart as it shows at this moment, drawn with a painter (as
    // on the software scene graph).
    void paint(QPainter *painter);
    // The pieces of geometry the chart shows at this moment, in the order
    // drawn: per series its bars, or in line mode the area and then the
    // line; then the average line (empty pieces included).
    QList<ChartMesh> meshes() const;
    // The points of the line (line mode) at this moment, one per slot.
    QList<QPointF> linePoints() const;

    // The chart's top value: a round number at or above every value.
    static qreal niceMaximum(qreal value);
    // The slot under the point x, -1 outside the plot.
    Q_INVOKABLE int indexAt(qreal x) const;

Q_SIGNALS:
    void chartChanged();
    void hoveredIndexChanged();
    void durationChanged();
    void animatingChanged();

protected:
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    enum class Part { grid, texts, whole };
    struct Look;
    void paintParts(QPainter *painter, Part part) const;
    // What a layer shows, to tell when it must be painted again.
    QString layerKey(Part part) const;
    // Asks for a new frame: the geometry, and the layers whose pictures change.
    void redraw();
    QList<QPointF> linePointsOf(const Look &look) const;
    qreal axisWidth() const;
    QRectF plotRect() const;
    int slotCount() const;
    qreal valueAt(int series, int index) const;
    qreal maximum() const;
    void setHoveredIndex(int index);
    // What the chart is drawn from: the values per series, the top of the
    // value axis and the average line.
    struct Look {
        QList<QList<qreal>> values;
        qreal maximum = 4;
        qreal average = -1;
        bool operator==(const Look &) const = default;
    };
    Look targetLook() const;
    Look shownLook() const;
    // After a change of the data: a new run from what shows now to it.
    void retarget();

    Look _from;
    Look _to;
    ChartTween _tween;
    QVariantList _series;
    QVariantList _seriesColors;
    QStringList _labels;
    bool _lineMode = false;
    qreal _barWidth = 0;
    qreal _average = -1;
    QString _averageText;
    QColor _labelBackground;
    QColor _accent = QColor(0x21, 0x96, 0xF3);
    qreal _bottomLabelSize = 12;
    int _hoveredIndex = -1;
    StatisticChartLayer *_under = nullptr;
    StatisticChartLayer *_over = nullptr;
    QString _underKey;
    QString _overKey;
};

// The ring of the distribution card: one slice per value from `startDegree`
// clockwise, a hole in the middle and a gap between slices. A press tells
// which slice it hit (-1 for the hole and outside), a horizontal drag turns
// the ring. With badges on, each slice carries its name and time outside.
// The slices are scene graph geometry; the badges lie in a picture over
// them, painted again only when they change (on the software scene graph
// that picture holds the whole ring).
class StatisticRingChart : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList values MEMBER _values NOTIFY chartChanged)
    Q_PROPERTY(QVariantList colors MEMBER _colors NOTIFY chartChanged)
    Q_PROPERTY(QStringList names MEMBER _names NOTIFY chartChanged)
    Q_PROPERTY(QStringList times MEMBER _times NOTIFY chartChanged)
    Q_PROPERTY(qreal startDegree MEMBER _startDegree NOTIFY chartChanged)
    Q_PROPERTY(qreal holeRadius MEMBER _holeRadius NOTIFY chartChanged)
    Q_PROPERTY(qreal ringWidth MEMBER _ringWidth NOTIFY chartChanged)
    Q_PROPERTY(qreal gap MEMBER _gap NOTIFY chartChanged)
    // The highlighted slice; others are faded. -1 fades all, -2 none.
    Q_PROPERTY(int selectedIndex MEMBER _selectedIndex NOTIFY chartChanged)
    Q_PROPERTY(bool showBadges MEMBER _showBadges NOTIFY chartChanged)
    // False while the ring is dragged: changes then show at once.
    Q_PROPERTY(bool animated MEMBER _animated NOTIFY chartChanged)
    // How long a change of slices, sizes or highlight takes; 0: at once.
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
public:
    explicit StatisticRingChart(QQuickItem *parent = nullptr);

    int duration() const { return _tween.duration(); }
    void setDuration(int ms);
    bool animating() const { return _tween.running(); }
    // The share of the circle slice `index` takes at this moment of the run.
    Q_INVOKABLE qreal shownShare(int index) const;

    // The whole ring as it shows at this moment, drawn with a painter.
    void paint(QPainter *painter);
    // The slices as they show at this moment, one piece of geometry.
    ChartMesh mesh() const;
    // The slice under a point of the item, -1 for none.
    Q_INVOKABLE int sliceAt(QPointF point) const;

Q_SIGNALS:
    void chartChanged();
    void pressed(int index);
    void released();
    void dragStarted();
    void dragMoved(qreal dx);
    void dragEnded();
    void durationChanged();
    void animatingChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void paintRing(QPainter *painter, bool slices, bool badges) const;
    QString badgesKey() const;
    void redraw();
    // What a slice looks like: its share of the circle, its fill's opacity
    // factor and its badge's opacity.
    struct SliceLook {
        qreal share = 0;
        qreal alpha = 1;
        qreal badge = 0;
        bool operator==(const SliceLook &) const = default;
    };
    struct RingLook {
        QList<SliceLook> slices;
        qreal holeRadius = 0;
        qreal ringWidth = 0;
        qreal gap = 0;
        bool operator==(const RingLook &) const = default;
    };
    qreal total() const;
    RingLook targetLook() const;
    RingLook shownLook() const;
    void retarget();

    RingLook _from;
    RingLook _to;
    ChartTween _tween;
    bool _animated = true;
    QVariantList _values;
    QVariantList _colors;
    QStringList _names;
    QStringList _times;
    qreal _startDegree = 180;
    qreal _holeRadius = 50;
    qreal _ringWidth = 14;
    qreal _gap = 1;
    int _selectedIndex = -2;
    bool _showBadges = false;
    QPointF _pressPoint;
    qreal _lastX = 0;
    bool _dragging = false;
    StatisticChartLayer *_badges = nullptr;
    QString _badgesKey;
};
