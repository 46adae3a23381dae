#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

// Tab and Shift+Tab inside the route that holds the focus: the next (or
// previous) item of the window's tab chain that lies in the same route, so
// the keyboard never wanders into the page under a dialog. Routes are the
// items whose property `isRouteLayer` is true; outside one the whole chain
// counts.
class FocusChain : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The item that Tab (forward) or Shift+Tab from `from` reaches; `from`
    // itself when nothing else in its route takes the focus.
    Q_INVOKABLE static QQuickItem *next(QQuickItem *from, bool forward);
    // Moves the focus there; true when it moved.
    Q_INVOKABLE static bool move(QQuickItem *from, bool forward);
    // Puts `item` right after (or before) `sibling` in their parent's child
    // order, the order the tab chain follows (and the order they are drawn
    // in); nothing when they are not siblings. For views that make their
    // rows out of order.
    Q_INVOKABLE static void placeAfter(QQuickItem *item, QQuickItem *sibling);
    Q_INVOKABLE static void placeBefore(QQuickItem *item, QQuickItem *sibling);
    // The route that holds `item` (null outside any).
    static QQuickItem *routeOf(QQuickItem *item);
};
