#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "object/item.h"
#include "utils/clock.h"

// The "获得物品" cards of received reward items: one card at a time at the
// bottom left, each for 2.5 s, in the order the items were received. C++
// queues them (BackpackManager::onGetItems hands its items here); QML shows
// the current card.
class ReceivedItemCards : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(QString name READ name NOTIFY currentChanged)
    // The name, and "× n" after a blank when two or more were received.
    Q_PROPERTY(QString title READ title NOTIFY currentChanged)
    Q_PROPERTY(int amount READ amount NOTIFY currentChanged)
    Q_PROPERTY(int itemId READ itemId NOTIFY currentChanged)
    Q_PROPERTY(QColor rarityColor READ rarityColor NOTIFY currentChanged)
    // Bumped for every card, so QML restarts its animation for the same item.
    Q_PROPERTY(int serial READ serial NOTIFY currentChanged)
public:
    struct Card {
        int itemId = 0;
        QString name;
        int amount = 0;
        QColor rarityColor;
    };
    // Name and rarity colour of an item kind, from the item catalogue.
    using Describe = std::function<std::pair<QString, QColor>(int itemId)>;

    static ReceivedItemCards *instance();
    static ReceivedItemCards *create(class QQmlEngine *, class QJSEngine *);

    // Merges the items and queues one card each; returns at once.
    void onGetItems(const QList<Item> &items);
    // The catalogue lookup; without one, an unknown item shows as
    // "未知物品" in the star-1 colour.
    void setDescribe(Describe describe) { _describe = std::move(describe); }

    bool showing() const { return _showing; }
    QString name() const { return _current.name; }
    QString title() const;
    int amount() const { return _current.amount; }
    int itemId() const { return _current.itemId; }
    QColor rarityColor() const { return _current.rarityColor; }
    int serial() const { return _serial; }
    int queued() const { return int(_queue.size()); }

    static constexpr int kCardMs = 2500;

Q_SIGNALS:
    void currentChanged();

private:
    explicit ReceivedItemCards(QObject *parent = nullptr);
    void showNext();

    Describe _describe;
    QList<Card> _queue;
    Card _current;
    bool _showing = false;
    int _serial = 0;
};
