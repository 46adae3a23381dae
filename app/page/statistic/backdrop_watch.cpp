/*
 * Reports when something in a source item may have changed inside a band of it. After each
 * animation step of the window, look() walks the items Qt has marked dirty and raises the change
 * count if one of them touches the band. A new source or band counts as a change too. It relies on
 * Qt's private item data, which may differ between Qt releases.
 */
#include "backdrop_watch.h"

#include <QQuickWindow>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qquickwindow_p.h>

BackdropWatch::BackdropWatch(QQuickItem *parent) : QQuickItem(parent) {}

void BackdropWatch::setSource(QQuickItem *source) {
    if (_source == source)
        return;
    _source = source;
    Q_EMIT sourceChanged();
    report();
}

void BackdropWatch::setBand(const QRectF &band) {
    if (_band == band)
        return;
    _band = band;
    Q_EMIT bandChanged();
    report();
}

void BackdropWatch::itemChange(ItemChange change, const ItemChangeData &value) {
    if (change == ItemSceneChange)
        watch(value.window);
    QQuickItem::itemChange(change, value);
}

void BackdropWatch::watch(QQuickWindow *window) {
    if (_window == window)
        return;
    disconnect(_frames);
    _window = window;
    // A direct call makes look() run before the scene graph sync, which empties the dirty list.
    if (window)
        _frames = connect(window, &QQuickWindow::afterAnimating, this, &BackdropWatch::look, Qt::DirectConnection);
}

void BackdropWatch::report() {
    ++_changeCount;
    Q_EMIT changed();
}

bool BackdropWatch::drawsInBand(QQuickItem *item) const {
    QRectF area = item->mapRectToItem(_source, item->boundingRect());
    // Only direct children are added, and the area is one rectangle round them all, so a band in
    // the gap between two children counts as touched.
    for (QQuickItem *child : item->childItems())
        area |= child->mapRectToItem(_source, child->boundingRect());
    return area.intersects(_band);
}

void BackdropWatch::look() {
    if (!_source || !_window || _band.isEmpty())
        return;
    // What moved, resized, came, went or changed its children may have
    // drawn in the band before: its parent's area stands for where.
    constexpr quint32 moved = QQuickItemPrivate::TransformOrigin | QQuickItemPrivate::Transform
                              | QQuickItemPrivate::BasicTransform | QQuickItemPrivate::Position
                              | QQuickItemPrivate::Size | QQuickItemPrivate::ParentChanged
                              | QQuickItemPrivate::Visible | QQuickItemPrivate::ChildrenChanged
                              | QQuickItemPrivate::ChildrenStackingChanged;
    QQuickWindowPrivate *window = QQuickWindowPrivate::get(_window);
    for (QQuickItem *item = window->dirtyItemList; item; item = QQuickItemPrivate::get(item)->nextDirtyItem) {
        if (item != _source && !_source->isAncestorOf(item))
            continue;
        if (drawsInBand(item)) {
            // The first hit ends the walk, so a frame reports at most once however many items
            // changed.
            report();
            return;
        }
        QQuickItem *parent = item->parentItem();
        // The source's own parent is not consulted, since it lies outside the watched subtree.
        if (item != _source && parent && (QQuickItemPrivate::get(item)->dirtyAttributes & moved)
            && drawsInBand(parent)) {
            report();
            return;
        }
    }
}
