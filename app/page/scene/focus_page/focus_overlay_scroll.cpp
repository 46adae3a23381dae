/*
 * Moves one offset value between anchors, either at once or over time. An animation stores its
 * start, target and start time, and each timer tick computes the offset from the time elapsed, so
 * late or lost ticks change the smoothness but not the duration. Drags and direct moves stop the
 * timer first, or its next tick would overwrite them.
 */
#include "focus_overlay_scroll.h"

#include <algorithm>
#include <cmath>

#include "utils/clock.h"

FocusOverlayScroll::FocusOverlayScroll(QObject *parent) : QObject(parent), _timer(new ClockTimer(this)) {
    connect(_timer, &ClockTimer::timeout, this, &FocusOverlayScroll::frame);
}

const QEasingCurve &FocusOverlayScroll::standardCurve() {
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve;
}

bool FocusOverlayScroll::isAnimating() const { return _timer->isActive(); }

void FocusOverlayScroll::setWidth(double width) {
    const QList<double> anchors{-width, 0.0, width};
    if (anchors == _anchors)
        return;
    _anchors = anchors;
    Q_EMIT anchorsChanged();
}

void FocusOverlayScroll::setOffset(double offset) {
    if (_offset == offset)
        return;
    _offset = offset;
    Q_EMIT offsetChanged();
}

void FocusOverlayScroll::stop() {
    if (!_timer->isActive())
        return;
    _timer->stop();
    Q_EMIT animatingChanged();
}

void FocusOverlayScroll::scrollTo(double x, bool animated) {
    if (!animated) {
        stop();
        setOffset(x);
        return;
    }
    _from = _offset;
    _to = x;
    _startMs = Clock::instance()->nowMs();
    // A scroll already under way keeps its timer, and animating stays true without a second
    // signal.
    if (!_timer->isActive()) {
        _timer->start(kFrameMs);
        Q_EMIT animatingChanged();
    }
}

void FocusOverlayScroll::frame() {
    // Clamped, so a clock that steps back gives 0. After 150 of 300 ms t is 0.5, which the curve
    // then eases.
    const double t = std::clamp(double(Clock::instance()->nowMs() - _startMs) / kDurationMs, 0.0, 1.0);
    if (t >= 1.0) {
        stop();
        setOffset(_to);
        return;
    }
    setOffset(_from + (_to - _from) * standardCurve().valueForProgress(t));
}

void FocusOverlayScroll::dragBy(double dx) {
    stop();
    setOffset(_offset + dx);
}

double FocusOverlayScroll::closestAnchor(double x) const {
    if (_anchors.isEmpty())
        return x;
    double best = _anchors.first();
    // With a width of 800 and x at 400, 0 and 800 are equally near; the strict comparison keeps 0.
    for (double a : _anchors)
        if (std::abs(a - x) < std::abs(best - x))
            best = a;
    return best;
}

void FocusOverlayScroll::snap(double width) {
    setWidth(width);
    scrollTo(closestAnchor(_offset), false);
}
