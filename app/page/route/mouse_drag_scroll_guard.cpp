/*
 * An event filter on the application finds the flickables under a real mouse press and switches
 * off their interactive property before the window handles that press. They wait in _held until
 * release() switches them back on, once the last button is up or the application is deactivated.
 * The filter returns false for every event, so presses and releases still reach their targets.
 */
#include "mouse_drag_scroll_guard.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The topmost visible, enabled item under `scenePos` below `item`.
QQuickItem *deepestAt(QQuickItem *item, QPointF scenePos) {
    const QList<QQuickItem *> children = item->childItems();
    // Later children are drawn above earlier ones (z aside, which the
    // app's scroll views do not use to overlap content).
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QQuickItem *child = *it;
        if (!child->isVisible() || !child->isEnabled() || child->opacity() <= 0)
            continue;
        // Content scrolled out of a clipping item or flickable must not be hit, so a point outside
        // one skips its whole subtree. Other items are searched even when the point misses them,
        // since their children may lie outside their bounds.
        if (child->clip() || child->inherits("QQuickFlickable")) {
            if (!child->contains(child->mapFromScene(scenePos)))
                continue;
        }
        if (QQuickItem *found = deepestAt(child, scenePos))
            return found;
        if (child->contains(child->mapFromScene(scenePos)))
            return child;
    }
    return nullptr;
}

bool isRealMouse(const QMouseEvent *event) {
    const QPointingDevice *device = event->pointingDevice();
    // Mouse events synthesized from touch fail the second test, so touch drags keep scrolling.
    return device && device->type() == QInputDevice::DeviceType::Mouse &&
           event->source() == Qt::MouseEventNotSynthesized;
}

} // namespace

void MouseDragScrollGuard::install() {
    static MouseDragScrollGuard *guard = nullptr;
    if (guard || !qApp)
        return;
    guard = new MouseDragScrollGuard(qApp);
    qApp->installEventFilter(guard);
}

QList<QQuickItem *> MouseDragScrollGuard::flickablesAt(QQuickWindow *window, QPointF scenePos) {
    QList<QQuickItem *> found;
    if (!window)
        return found;
    for (QQuickItem *item = deepestAt(window->contentItem(), scenePos); item; item = item->parentItem())
        if (item->inherits("QQuickFlickable"))
            found << item;
    return found;
}

bool MouseDragScrollGuard::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *window = qobject_cast<QQuickWindow *>(watched);
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!window || !isRealMouse(mouse) || !_held.isEmpty())
            break;
        for (QQuickItem *flickable : flickablesAt(window, mouse->scenePosition())) {
            // Only flickables that were interactive are recorded, so release() cannot enable one
            // that was already off.
            if (flickable->property("mouseDragScrolls").toBool() || !flickable->property("interactive").toBool())
                continue;
            flickable->setProperty("interactive", false);
            _held << flickable;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // buttons() no longer includes the button just released: with left and right down, letting
        // go of right keeps the hold.
        if (qobject_cast<QQuickWindow *>(watched) && mouse->buttons() == Qt::NoButton && !_held.isEmpty()) {
            // After the release is delivered, so the press's own handling
            // (a click, the end of a text selection) sees nothing change.
            QMetaObject::invokeMethod(this, &MouseDragScrollGuard::release, Qt::QueuedConnection);
        }
        break;
    }
    case QEvent::ApplicationDeactivate:
        release();
        break;
    default:
        break;
    }
    return false;
}

void MouseDragScrollGuard::release() {
    // Emptying _held first makes a repeated call harmless; a flickable destroyed during the hold
    // reads as null and is skipped.
    const QList<QPointer<QQuickItem>> held = std::exchange(_held, {});
    for (const QPointer<QQuickItem> &flickable : held)
        if (flickable)
            flickable->setProperty("interactive", true);
}
