#pragma once

#include <QColor>
#include <QList>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// Where the timeline's grid lines lie, as plain functions.
namespace TimelineGridRules {
// One stretch of a line, one logical pixel thick, and how strongly it is
// drawn (the share of the line colour's alpha).
struct Stroke {
    QRectF rect;
    double alpha = 0;
};
// The lines of a `width` wide grid whose day starts `top` down, at
// `heightPerMinute`, the columns of `days` days starting `left` across: a
// full line on each hour (0:00 to 24:00, 10 %), a dashed one on each half
// hour (4 on, 4 off from `left`, 5 %) and one down each day's edge (5 %).
// Each lies on the whole pixel its position rounds to.
QList<Stroke> strokes(double width, double left, double top, double heightPerMinute, int days);
inline constexpr double kDash = 4;
} // namespace TimelineGridRules

// The hour, half-hour and day lines under the timeline's tiles, drawn as
// one piece of geometry in the plain colour material the page's rectangles
// use already: no picture to paint on this thread and upload, and nothing
// new for the renderer to prepare on the timeline's first frame.
class TimelineGridLines : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(double columnStart READ columnStart WRITE setColumnStart NOTIFY changed)
    Q_PROPERTY(double dayTop READ dayTop WRITE setDayTop NOTIFY changed)
    Q_PROPERTY(double heightPerMinute READ heightPerMinute WRITE setHeightPerMinute NOTIFY changed)
    Q_PROPERTY(int days READ days WRITE setDays NOTIFY changed)
public:
    explicit TimelineGridLines(QQuickItem *parent = nullptr);

    QColor color() const { return _color; }
    void setColor(const QColor &color);
    double columnStart() const { return _left; }
    void setColumnStart(double left);
    double dayTop() const { return _top; }
    void setDayTop(double top);
    double heightPerMinute() const { return _heightPerMinute; }
    void setHeightPerMinute(double value);
    int days() const { return _days; }
    void setDays(int days);

Q_SIGNALS:
    void changed();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void changedLines();

    QColor _color = Qt::black;
    double _left = 0;
    double _top = 0;
    double _heightPerMinute = 1;
    int _days = 1;
};
