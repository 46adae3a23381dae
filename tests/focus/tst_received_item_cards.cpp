/*
 * Checks the cards that show received items, from merging equal items to rendering the QML layers.
 * onGetItems() merges its list and queues one card for each merged item; the clock then moves the
 * queue on, 2500 ms a card. ReceivedItemCards is a single shared object, so a test has to let its
 * cards run out before it ends, or they would show up in the next one.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "fake_clock.h"
#include "page/scene/focus/focus_rewards.h"
#include "page/scene/focus/received_item_cards.h"
#include "window_grab.h"

namespace {
Item item(long long id, long long amount, long long expire = -1, bool event = false) {
    Item i;
    i.id = id;
    i.amount = amount;
    i.expire = expire;
    i.event = event;
    return i;
}
} // namespace

class TestFocusCards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mergeItems() {
        // The two items with id 17 become one of 5 + 3 = 8 in the place of the first. A different
        // event flag does not keep them apart, while a different expire or data, below, does.
        const QList<Item> merged = Item::mergeItems({item(17, 5), item(18, 20), item(17, 3, -1, true)});
        QCOMPARE(merged.size(), 2);
        QCOMPARE(merged.at(0).id, 17);
        QCOMPARE(merged.at(0).amount, 8);
        QCOMPARE(merged.at(1).amount, 20);
        QVERIFY(!merged.at(0).event);
        QCOMPARE(Item::mergeItems({item(17, 1, -1), item(17, 1, 100)}).size(), 2);
        Item withData = item(17, 1);
        withData.data["k"] = 1;
        QCOMPARE(Item::mergeItems({item(17, 1), withData}).size(), 2);
        QVERIFY(Item::mergeItems({}).isEmpty());
    }

    void cardsShowOneAtATime() {
        FakeClock clock;
        ReceivedItemCards *cards = ReceivedItemCards::instance();
        cards->setDescribe([](int id) {
            return std::make_pair(id == 17 ? QStringLiteral("灯泡") : QStringLiteral("经验"), QColor(0xFF29B6F6));
        });
        QSignalSpy changed(cards, &ReceivedItemCards::currentChanged);
        cards->onGetItems({item(17, 1), item(18, 20), item(17, 2)});
        QVERIFY(cards->showing());
        // The count is part of the title when it is above one: 1 + 2 = 3 here. A single item,
        // further down, shows its name alone.
        QCOMPARE(cards->title(), QStringLiteral("灯泡 × 3"));
        QCOMPARE(cards->rarityColor(), QColor(0xFF29B6F6));
        clock.advance(2499);
        QCOMPARE(cards->itemId(), 17);
        clock.advance(1);
        QCOMPARE(cards->title(), QStringLiteral("经验 × 20"));
        // A second call queues behind the cards still showing.
        cards->onGetItems({item(17, 1)});
        clock.advance(2500);
        QCOMPARE(cards->title(), QStringLiteral("灯泡"));
        clock.advance(2500);
        QVERIFY(!cards->showing());
        // One change for each of the three cards shown and one when the last disappears.
        QCOMPARE(changed.count(), 4);
        cards->onGetItems({});
        QVERIFY(!cards->showing());
        // Removes the describe function from the shared object; the placeholder test relies on
        // none being set.
        cards->setDescribe({});
    }

    void unknownItemUsesThePlaceholder() {
        FakeClock clock;
        ReceivedItemCards *cards = ReceivedItemCards::instance();
        cards->onGetItems({item(99, 1)});
        QCOMPARE(cards->name(), QStringLiteral("未知物品"));
        QCOMPARE(cards->rarityColor(), QColor(0xFF78909C));
        clock.advance(2500);
    }

    // Both layers load in the app's QML module and show their state.
    void layersRender() {
        FakeClock clock;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml")); // the app's module
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Tarvo.Focus\nWindow { width: 480; height: 360; visible: true; color: 'white'\n"
                          "  ReceivedItemCard { id: card }\n  FocusCelebrationLayer { id: celebration }\n}",
                          QUrl(QStringLiteral("qrc:/test/FocusLayers.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        // Child items follow the order of declaration in the QML text: the card is 0, the
        // celebration 1.
        auto *celebration = window->contentItem()->childItems().at(1);
        QVERIFY(!celebration->isVisible());
        ReceivedItemCards::instance()->onGetItems({item(17, 5)});
        FocusCelebration::instance()->schedule();
        clock.advance(500);
        QVERIFY(celebration->isVisible());
        QVERIFY(!saveWindowPng(window, QStringLiteral("focus_reward_layers")).isEmpty());
        FocusCelebration::instance()->close();
        QVERIFY(!celebration->isVisible());
        // Longer than the 2500 ms of a card, so the shared queue is empty again.
        clock.advance(3000);
    }
};

QTEST_MAIN(TestFocusCards)
#include "tst_received_item_cards.moc"
