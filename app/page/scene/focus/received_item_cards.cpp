/*
 * Turns batches of received items into a first-in, first-out queue of cards and exposes the
 * current card through one notify signal. A batch is merged, described and queued; if no card is
 * up, showNext starts a chain of single-shot timers, where each one brings up the next card until
 * the queue runs dry and the showing flag drops.
 */
#include "received_item_cards.h"

#include <QJSEngine>

#include "localization/better_localization.h"

ReceivedItemCards::ReceivedItemCards(QObject *parent) : QObject(parent) {}

ReceivedItemCards *ReceivedItemCards::instance() {
    static ReceivedItemCards *cards = [] {
        auto *c = new ReceivedItemCards();
        QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
        return c;
    }();
    return cards;
}

ReceivedItemCards *ReceivedItemCards::create(QQmlEngine *, QJSEngine *) { return instance(); }

QString ReceivedItemCards::title() const {
    if (_current.amount >= 2)
        return _current.name + QStringLiteral(" × ") + QString::number(_current.amount);
    return _current.name;
}

void ReceivedItemCards::onGetItems(const QList<Item> &items) {
    for (const Item &item : Item::mergeItems(items)) {
        Card card;
        card.itemId = int(item.id);
        card.amount = int(item.amount);
        if (_describe) {
            std::tie(card.name, card.rarityColor) = _describe(card.itemId);
        } else {
            card.name = i18n(QStringLiteral("未知物品"));
            card.rarityColor = QColor(0xFF78909C);
        }
        _queue.append(card);
    }
    // A card that is up has a timer pending that will reach the new cards; calling showNext as
    // well would cut it short and start a second timer chain.
    if (!_showing)
        showNext();
}

void ReceivedItemCards::showNext() {
    if (_queue.isEmpty()) {
        if (_showing) {
            _showing = false;
            Q_EMIT currentChanged();
        }
        return;
    }
    _current = _queue.takeFirst();
    _showing = true;
    ++_serial;
    Q_EMIT currentChanged();
    Clock::singleShot(kCardMs, this, [this] { showNext(); });
}
