#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The bar and line chart of the statistics cards: one or more series of
// values per slot (bars of the series stand over each other from zero, the
// first drawn first), or the first series as a line with the area below it
// filled. A right axis with rounded values, a bottom axis with a label per
// slot ("" for none), dashed grid lines and an optional average line.
class StatisticChart : public QQuickPaintedItem {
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
    Q_PROPERTY(QColor accent MEMBER _accent NOTIFY chartChanged)
    Q_PROPERTY(qreal bottomLabelSize MEMBER _bottomLabelSize NOTIFY chartChanged)
    // The slot under the pointer, -1 for none.
    Q_PROPERTY(int hoveredIndex READ hoveredIndex NOTIFY hoveredIndexChanged)
    // The hovered slot's centre and the top of its highest bar, for the tooltip.
    Q_PROPERTY(QPointF hoveredPoint READ hoveredPoint NOTIFY hoveredIndexChanged)
public:
    explicit StatisticChart(QQuickItem *parent = nullptr);

    void setSeries(const QVariantList &series);
    int hoveredIndex() const { return _hoveredIndex; }
    QPointF hoveredPoint() const;
    void paint(QPainter *painter) override;

    // The chart's top value: a round number at or above every value.
    static qreal niceMaximum(qreal value);
    // The slot under the point x, -1 outside the plot.
    Q_INVOKABLE int indexAt(qreal x) const;

Q_SIGNALS:
    void chartChanged();
    void hoveredIndexChanged();

protected:
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF plotRect() const;
    int slotCount() const;
    qreal valueAt(int series, int index) const;
    qreal maximum() const;
    void setHoveredIndex(int index);

    QVariantList _series;
    QVariantList _seriesColors;
    QStringList _labels;
    bool _lineMode = false;
    qreal _barWidth = 0;
    qreal _average = -1;
    QString _averageText;
    QColor _accent = QColor(0x21, 0x96, 0xF3);
    qreal _bottomLabelSize = 12;
    int _hoveredIndex = -1;
};

// The ring of the distribution card: one slice per value from `startDegree`
// clockwise, a hole in the middle and a gap between slices. A press tells
// which slice it hit (-1 for the hole and outside), a horizontal drag turns
// the ring. With badges on, each slice carries its name and time outside.
class StatisticRingChart : public QQuickPaintedItem {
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
public:
    explicit StatisticRingChart(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;
    // The slice under a point of the item, -1 for none.
    Q_INVOKABLE int sliceAt(QPointF point) const;

Q_SIGNALS:
    void chartChanged();
    void pressed(int index);
    void released();
    void dragStarted();
    void dragMoved(qreal dx);
    void dragEnded();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qreal total() const;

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
};
