/*
 * Walks Qt Quick's focus chain from an item and skips whatever lies outside the route around it,
 * then gives the focus to the item found. The two place functions change the sibling order that
 * this walk follows.
 */
#include "focus_chain.h"

#include <QQuickItem>

QQuickItem *FocusChain::routeOf(QQuickItem *item) {
    for (QQuickItem *i = item; i; i = i->parentItem())
        if (i->property("isRouteLayer").toBool())
            return i;
    return nullptr;
}

QQuickItem *FocusChain::next(QQuickItem *from, bool forward) {
    if (!from)
        return nullptr;
    QQuickItem *route = routeOf(from);
    QQuickItem *item = from;
    // The chain is a ring over the whole window; one lap at most.
    for (int steps = 0; steps < 10000; ++steps) {
        item = item->nextItemInFocusChain(forward);
        // Back at the start, or no next item: nothing else in the route takes the focus, which
        // move() reports as false.
        if (!item || item == from)
            return from;
        if (!route || item == route || route->isAncestorOf(item))
            return item;
    }
    return from;
}

bool FocusChain::move(QQuickItem *from, bool forward) {
    QQuickItem *target = next(from, forward);
    if (!target || target == from)
        return false;
    target->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void FocusChain::placeAfter(QQuickItem *item, QQuickItem *sibling) {
    // stackAfter() accepts siblings only, so other pairs are ignored.
    if (item && sibling && item != sibling && item->parentItem() && item->parentItem() == sibling->parentItem())
        item->stackAfter(sibling);
}

void FocusChain::placeBefore(QQuickItem *item, QQuickItem *sibling) {
    if (item && sibling && item != sibling && item->parentItem() && item->parentItem() == sibling->parentItem())
        item->stackBefore(sibling);
}
