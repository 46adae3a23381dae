/*
 * Keeps lists of live items under string tags and works out from which rectangle a page with the
 * same tag can grow. Attached objects add and remove their items as the tag changes, and flight
 * looks up the newest one on screen and maps it into the target's coordinates. The registry is one
 * instance shared by C++ and QML.
 */
#include "shared_element.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickWindow>

SharedElementRegistry *SharedElementRegistry::instance() {
    // Never deleted, so attached objects destroyed late in shutdown can still call remove.
    static SharedElementRegistry *registry = new SharedElementRegistry();
    return registry;
}

SharedElementRegistry *SharedElementRegistry::create(QQmlEngine *, QJSEngine *) {
    SharedElementRegistry *registry = instance();
    // Keeps the QML engine from deleting an object that C++ code goes on using.
    QJSEngine::setObjectOwnership(registry, QJSEngine::CppOwnership);
    return registry;
}

void SharedElementRegistry::add(const QString &tag, QQuickItem *item) {
    if (tag.isEmpty() || !item)
        return;
    // Comes before the reference is taken, since prune may erase the tag's entry. Adding an item
    // again moves it to the end: A, B plus A gives B, A, so A is preferred.
    prune(tag);
    QList<QPointer<QQuickItem>> &list = _items[tag];
    list.removeAll(QPointer<QQuickItem>(item));
    list.append(item);
}

void SharedElementRegistry::remove(const QString &tag, QQuickItem *item) {
    auto it = _items.find(tag);
    if (it == _items.end())
        return;
    it->removeAll(QPointer<QQuickItem>(item));
    prune(tag);
}

void SharedElementRegistry::prune(const QString &tag) {
    auto it = _items.find(tag);
    if (it == _items.end())
        return;
    it->removeAll(QPointer<QQuickItem>());
    if (it->isEmpty())
        _items.erase(it);
}

QList<QQuickItem *> SharedElementRegistry::items(const QString &tag) const {
    QList<QQuickItem *> out;
    for (const QPointer<QQuickItem> &item : _items.value(tag))
        if (item)
            out.append(item);
    return out;
}

QQuickItem *SharedElementRegistry::shownItem(const QString &tag) const {
    const QList<QPointer<QQuickItem>> list = _items.value(tag);
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (*it && isOnScreen(*it))
            return *it;
    return nullptr;
}

bool SharedElementRegistry::isOnScreen(const QQuickItem *item) {
    if (!item || !item->window() || !item->isVisible() || item->width() <= 0 || item->height() <= 0)
        return false;
    QQuickItem *root = item->window()->contentItem();
    // The part of the item not cut away by a clipping ancestor or the window.
    QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // isVisible already covers the ancestors, but opacity does not, so each is checked. An item's
    // own clip cuts its children, not itself, and is skipped. A 100 by 100 item at y 150 in a
    // clipping 300 by 200 list at the origin keeps 100 by 50 and counts as shown.
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        if (up->opacity() <= 0)
            return false;
        if (up != item && up->clip())
            shown &= up->mapRectToScene(up->clipRect());
    }
    shown &= QRectF(QPointF(0, 0), root->size());
    return !shown.isEmpty();
}

QRectF SharedElementRegistry::rectIn(const QQuickItem *item, const QQuickItem *target) {
    // Scene coordinates belong to one window, so they cannot be mapped between two.
    if (!item || !target || !item->window() || item->window() != target->window())
        return {};
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return target->mapRectFromScene(scene);
}

QVariantMap SharedElementRegistry::flight(const QString &tag, QQuickItem *target) const {
    QQuickItem *item = tag.isEmpty() ? nullptr : shownItem(tag);
    // Empty both when no item was found and when the item sits in another window than the target.
    const QRectF rect = rectIn(item, target);
    if (!item || rect.isEmpty())
        return {{QStringLiteral("grow"), false}};
    const QVariant fill = item->property("color");
    return {{QStringLiteral("grow"), true},
            {QStringLiteral("item"), QVariant::fromValue<QObject *>(item)},
            {QStringLiteral("rect"), rect},
            {QStringLiteral("color"), fill.canConvert<QColor>() ? fill.value<QColor>() : QColor(Qt::transparent)}};
}

// A parent that is not a QQuickItem leaves _item null, and add then ignores the tag.
SharedElementAttached::SharedElementAttached(QObject *parent)
    : QObject(parent), _item(qobject_cast<QQuickItem *>(parent)) {}

SharedElementAttached::~SharedElementAttached() {
    // When the item itself is being destroyed, _item is already null here, and remove then drops
    // the tag's dead entries.
    if (!_tag.isEmpty())
        SharedElementRegistry::instance()->remove(_tag, _item);
}

void SharedElementAttached::setTag(const QString &tag) {
    if (tag == _tag)
        return;
    // Must run while _tag still holds the old tag, the key the item is filed under.
    if (!_tag.isEmpty())
        SharedElementRegistry::instance()->remove(_tag, _item);
    _tag = tag;
    if (!_tag.isEmpty())
        SharedElementRegistry::instance()->add(_tag, _item);
    Q_EMIT tagChanged();
}
