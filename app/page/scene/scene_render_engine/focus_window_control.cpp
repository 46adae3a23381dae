/*
 * Applies the focus window's operations to the app's native window. The window is looked up again
 * for each operation, and nothing happens while there is none. Callers get their object from
 * instance(), which prefers one installed through setInstance() and otherwise returns a static
 * fallback.
 */
#include "focus_window_control.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QQuickWindow>
#include <QScreen>

#include "app_host.h"

namespace {
FocusWindowControl *g_control = nullptr;
}

FocusWindowControl *FocusWindowControl::instance() {
    static FocusWindowControl fallback;
    return g_control ? g_control : &fallback;
}

void FocusWindowControl::setInstance(FocusWindowControl *control) { g_control = control; }

QWindow *FocusWindowControl::window() const { return AppHost::window(); }

void FocusWindowControl::setAlwaysOnTop(bool onTop) {
    if (QWindow *w = window())
        w->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

void FocusWindowControl::resize(int width, int height, bool animated) {
    QWindow *w = window();
    if (!w)
        return;
    // A window that is not on screen takes its size at once, as there is nothing to animate.
    if (!animated || !w->isVisible()) {
        w->resize(width, height);
        return;
    }
    // Parented to the window, so a window destroyed mid-run takes the animation with it; otherwise
    // it deletes itself on stopping.
    auto *animation = new QPropertyAnimation(w, "geometry", w);
    animation->setDuration(200);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(w->geometry());
    animation->setEndValue(QRect(w->position(), QSize(width, height)));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void FocusWindowControl::center() {
    QWindow *w = window();
    if (!w)
        return;
    QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A 400x300 window in an area of 1920x1040 at the origin goes to (959 - 200, 519 - 150) =
    // (759, 369).
    w->setPosition(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

void FocusWindowControl::setHasShadow(bool shadow) { _hasShadow = shadow; }

void FocusWindowControl::setTitleBarHidden(bool hidden) {
    if (QWindow *w = window())
        w->setFlag(Qt::FramelessWindowHint, hidden);
}

void FocusWindowControl::startDragging() {
    if (QWindow *w = window())
        w->startSystemMove();
}
