#pragma once

#include <QEasingCurve>
#include <QPointF>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class ClockTimer;

// The horizontal offset of the focus page's overlay: positive values bring
// the cards panel in from the left (fully shown at +width), negative values
// the assistant panel from the right (fully shown at −width). Animated
// scrolls run 300 ms on the standard ease curve, frame by frame on the
// process Clock, and end exactly at their target.
class FocusOverlayScroll : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the focus page")
    Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(QList<double> anchors READ anchors NOTIFY anchorsChanged)
    Q_PROPERTY(bool animating READ isAnimating NOTIFY animatingChanged)
public:
    static constexpr int kDurationMs = 300;
    static constexpr int kFrameMs = 16;

    explicit FocusOverlayScroll(QObject *parent = nullptr);

    double offset() const { return _offset; }
    QList<double> anchors() const { return _anchors; }
    bool isAnimating() const;

    // −width, 0 and +width, in this order.
    Q_INVOKABLE void setWidth(double width);
    // Moves to x, at once or animated; a new call takes over from the
    // animation in progress, starting from the offset reached.
    Q_INVOKABLE void scrollTo(double x, bool animated = true);
    // Follows a drag at once (stops any animation).
    Q_INVOKABLE void dragBy(double dx);
    // The anchor nearest to x; on a tie the earlier of −width, 0, +width;
    // x itself without anchors.
    Q_INVOKABLE double closestAnchor(double x) const;
    // Recomputes the anchors from `width` and snaps, without animation, to
    // the anchor nearest to the current offset (full screen, resize).
    Q_INVOKABLE void snap(double width);

    static const QEasingCurve &standardCurve();

Q_SIGNALS:
    void offsetChanged();
    void anchorsChanged();
    void animatingChanged();

private:
    void setOffset(double offset);
    void frame();
    void stop();

    double _offset = 0;
    QList<double> _anchors;
    ClockTimer *_timer;
    double _from = 0;
    double _to = 0;
    qint64 _startMs = 0;
};
