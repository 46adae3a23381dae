#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// Shared-element transitions: items that stand for a page (a focus-mode
// tile stands for the focus page of its mode) carry a tag, and a page opened
// with the same tag grows out of the tagged item instead of sliding in.
//
// The registry maps tags to items. It holds them weakly: an item that is
// destroyed leaves it by itself, and so does one whose tag is cleared.
// Several items may share a tag (one mode shown in two lists); the one
// looked up is the latest registered that is on screen.
class SharedElementRegistry : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SharedElements)
    QML_SINGLETON
public:
    static SharedElementRegistry *instance();
    static SharedElementRegistry *create(class QQmlEngine *, class QJSEngine *);

    void add(const QString &tag, QQuickItem *item);
    void remove(const QString &tag, QQuickItem *item);
    // The latest registered item of the tag that is on screen (see
    // isOnScreen), or null.
    QQuickItem *shownItem(const QString &tag) const;
    // Every live item registered under the tag, oldest first.
    QList<QQuickItem *> items(const QString &tag) const;

    // Whether a user sees the item now: it is visible with every ancestor,
    // none of them is fully transparent, it has a size, and some of it lies
    // inside its window and inside every clipping ancestor.
    static bool isOnScreen(const QQuickItem *item);
    // The item's rectangle in the coordinates of `target` (both in one
    // window); an empty rectangle when they are not.
    static QRectF rectIn(const QQuickItem *item, const QQuickItem *target);

    // How a page with the tag opens over `target` (the route, filling the
    // window): {"grow": true, "rect": the tagged item's rectangle in the
    // target's coordinates, "color": the item's fill when it has one
    // (transparent otherwise)} when a tagged item is on screen in the
    // target's window, else {"grow": false}. The same question is asked
    // again when the page closes, to shrink back into the item or slide out.
    Q_INVOKABLE QVariantMap flight(const QString &tag, QQuickItem *target) const;

private:
    explicit SharedElementRegistry(QObject *parent = nullptr) : QObject(parent) {}
    void prune(const QString &tag);
    QHash<QString, QList<QPointer<QQuickItem>>> _items;
};

// The tag of an item, set from QML as an attached property:
//   SharedElement.tag: card.heroTag
// An empty tag registers nothing.
class SharedElementAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString tag READ tag WRITE setTag NOTIFY tagChanged)
public:
    explicit SharedElementAttached(QObject *parent);
    ~SharedElementAttached() override;
    QString tag() const { return _tag; }
    void setTag(const QString &tag);

Q_SIGNALS:
    void tagChanged();

private:
    QPointer<QQuickItem> _item;
    QString _tag;
};

class SharedElement : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SharedElement is an attached property")
    QML_ATTACHED(SharedElementAttached)
public:
    static SharedElementAttached *qmlAttachedProperties(QObject *object) { return new SharedElementAttached(object); }
};
