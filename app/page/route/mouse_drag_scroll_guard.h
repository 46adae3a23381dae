#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

// Drag scrolling follows touch, trackpad and stylus but not the mouse: a
// mouse press makes every flickable under the pointer non-interactive until
// the button is released, so a mouse drag selects, moves or presses what it
// is on instead of scrolling. The wheel, touch and the keyboard still
// scroll. A flickable that declares `property bool mouseDragScrolls: true`
// keeps following the mouse.
//
// Installed once on the application; it watches every Qt Quick window.
class MouseDragScrollGuard : public QObject {
    Q_OBJECT
public:
    static void install();

    // The flickables, innermost first, that a press at `scenePos` in
    // `window` reaches.
    static QList<QQuickItem *> flickablesAt(QQuickWindow *window, QPointF scenePos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    void release();

    QList<QPointer<QQuickItem>> _held;
};
