/*
 * Drives the card with pointer, drag and swipe calls in place of real input events, and moves a
 * fake clock by hand so that delays end at exact milliseconds. Outcomes are read from the recorded
 * sheet calls, the alerts, the store and the card's signals. The drag state lives in the Global
 * singleton, which the card, the drop helpers and all tests share, so init() puts it back to idle.
 * A full drag runs in a fixed order: press, drag on, an optional report from the target, drag off.
 */
#include <QJSEngine>
#include <QSignalSpy>
#include <QtTest>

#include "box_item_fixture.h"
#include "global.h"
#include "page/box/box_item/box_item_drop.h"
#include "page/box/box_records.h"
#include "page/scene/focus/focus_json.h"

using Json = nlohmann::ordered_json;
using namespace BoxItemFixture;

// The card's press, menu and drag protocol on the fake clock, with the item
// sheets recorded, and the swipe actions of the list entry.
class TestBoxItemPress : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<ScheduleStore> _store;
    std::unique_ptr<RecordingUiBridge> _ui;
    std::unique_ptr<RecordingBoxItemActions> _sheets;

    static BoxData todo() { return todoItem("t1", "买菜", std::nullopt, std::nullopt); }
    static Global::DropEventStatus status() { return Global::instance()->dropEventStatus; }

    // A drag of the card from start to end; `target` reports the drop.
    static void drag(BoxItemCard &card, bool targetReports) {
        card.pointerDown(Qt::LeftButton);
        card.updateDraggingState(true);
        if (targetReports) {
            // What a drop target does with the dragged item.
            QVERIFY(BoxItemDrop::readLocalData(card.boxData()));
            BoxItemDrop::reportHandled();
        }
        // The drag ends before the pointer is released, and its end is the moment when the card
        // looks at whether a target reported the drop.
        card.updateDraggingState(false);
        card.pointerUp();
    }

private Q_SLOTS:
    // The expected titles of alerts and swipe actions are Chinese, so the locale must be set
    // before a card is made.
    void initTestCase() { Global::settingsStore()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN")); }
    void init() {
        _clock = std::make_unique<FakeClock>(ms(at(2025, 3, 12, 10)));
        _store = std::make_unique<ScheduleStore>();
        _ui = std::make_unique<RecordingUiBridge>();
        _sheets = std::make_unique<RecordingBoxItemActions>();
        // The singleton outlives each test, and a reported drop leaves eventHappened behind, so
        // both drag values are reset here.
        Global::instance()->dropEventStatus = Global::DropEventStatus::none;
        Global::instance()->setIsBoxDataDragging(false);
    }
    void cleanup() {
        // The recorder goes first, which also clears the BoxItemActions instance; the clock, made
        // first, goes last.
        _sheets.reset();
        _ui.reset();
        _store.reset();
        _clock.reset();
    }

    void tapAndRightClick() {
        BoxItemCard card;
        card.setItem(todo());
        card.pointerDown(Qt::LeftButton);
        // 300 ms is well short of the 800 ms long press, so this remains a plain tap that opens
        // the item directly.
        _clock->advance(300);
        card.pointerUp();
        card.tap();
        QCOMPARE(_sheets->calls.size(), 1);
        QVERIFY(_sheets->calls[0].preferOpenBlockDirectly);
        QCOMPARE(_sheets->calls[0].uuid, QStringLiteral("t1"));
        // A right click opens the menu once; no long-press menu follows.
        card.pointerDown(Qt::RightButton);
        card.secondaryTap();
        // The right button is still held for longer than the long-press delay, so a second menu
        // would have shown up in the count below.
        _clock->advance(1000);
        card.pointerUp();
        QCOMPARE(_sheets->menus(), 1);
        // The status bar's tap opens the property editor.
        card.statusBarTap();
        QVERIFY(_sheets->calls.last().showEditOnly);
    }

    void customTap() {
        BoxItemCard card;
        card.setCustomTap(true);
        card.setItem(todo());
        // With a custom tap the card only emits the signal and leaves the opening to its owner.
        QSignalSpy spy(&card, &BoxItemCard::tapRequested);
        card.tap();
        QCOMPARE(spy.size(), 1);
        QVERIFY(_sheets->calls.isEmpty());
    }

    void longPress_data() {
        QTest::addColumn<qint64>("holdMs");
        QTest::addColumn<int>("menus");
        // The delay counts as over at exactly 800 ms. A release before that, as in the next row,
        // cancels the menu.
        QTest::newRow("held 800 ms") << qint64(800) << 1;
        QTest::newRow("released at 700 ms") << qint64(700) << 0;
    }
    void longPress() {
        QFETCH(qint64, holdMs);
        BoxItemCard card;
        card.setItem(todo());
        card.pointerDown(Qt::LeftButton);
        _clock->advance(holdMs);
        card.pointerUp();
        // Gives a delay that outlived the release time to fire, so the zero in the second row is a
        // real result.
        _clock->advance(1000);
        QTEST(_sheets->menus(), "menus");
    }

    void onlyTheNewestPressOpens() {
        BoxItemCard card;
        // The first press starts at 0 and is released at 300, where the second begins. At 800 the
        // first delay runs out without effect, and at 1100 the second one opens the menu.
        card.setItem(todo());
        card.pointerDown(Qt::LeftButton);
        _clock->advance(300);
        card.pointerUp();
        card.pointerDown(0, false); // a touch, still held
        _clock->advance(500);       // the first press's delay ends: not the newest
        QCOMPARE(_sheets->menus(), 0);
        _clock->advance(300);
        QCOMPARE(_sheets->menus(), 1);
        // Pressing twice in the same millisecond still counts as two presses.
        card.pointerUp();
        card.pointerDown(Qt::LeftButton);
        card.pointerUp();
        card.pointerDown(Qt::LeftButton);
        card.pointerUp();
        // Both presses were released, and 900 ms is past either delay, so the count must stay at
        // the one menu from before.
        _clock->advance(900);
        QCOMPARE(_sheets->menus(), 1);
    }

    // The long-press delay ends with the card.
    void delayDiesWithTheCard() {
        // Held by pointer so that the card can be destroyed in the middle of a press, while its
        // delay is still pending.
        auto card = std::make_unique<BoxItemCard>();
        card->setItem(todo());
        card->pointerDown(Qt::LeftButton);
        card.reset();
        _clock->advance(1000);
        QVERIFY(_sheets->calls.isEmpty());
    }

    void dragProtocol_data() {
        QTest::addColumn<bool>("targetReports");
        QTest::addColumn<int>("menus");
        QTest::addColumn<Global::DropEventStatus>("after");
        QTest::newRow("a target reports") << true << 0 << Global::DropEventStatus::eventHappened;
        // Without a report the end of the drag opens the menu, as if the user had only held the
        // card, and the status returns to none. A reported drop opens nothing and leaves
        // eventHappened set.
        QTest::newRow("no target reports") << false << 1 << Global::DropEventStatus::none;
    }
    void dragProtocol() {
        QFETCH(bool, targetReports);
        BoxItemCard card;
        card.setItem(todo());
        QSignalSpy fading(&card, &BoxItemCard::isDraggingChanged);
        QSignalSpy todoDragging(Global::instance(), &Global::isBoxDataDraggingChanged);
        card.pointerDown(Qt::LeftButton);
        card.updateDraggingState(true);
        QVERIFY(card.isDragging());
        QVERIFY(Global::instance()->isBoxDataDragging());
        QCOMPARE(status(), Global::DropEventStatus::dragging);
        // Plays the part of the drop target. It has to report while the drag is still on, because
        // the end of the drag reads the result.
        if (targetReports)
            BoxItemDrop::reportHandled();
        card.updateDraggingState(false);
        QVERIFY(!card.isDragging());
        QVERIFY(!Global::instance()->isBoxDataDragging());
        // One change at the start of the drag and one at its end; a third would mean that the
        // state flickered.
        QCOMPARE(fading.size(), 2);
        QCOMPARE(todoDragging.size(), 2);
        QTEST(_sheets->menus(), "menus");
        QTEST(status(), "after");
        // The drag took the pointer's release: the press's long-press delay
        // opens nothing after the drag, whether or not a target took it.
        _clock->advance(1000);
        QTEST(_sheets->menus(), "menus");
    }

    void dragPayload() {
        BoxItemCard card;
        const BoxData item = countdownItem("c-9", at(2025, 4, 1));
        card.setItem(item);
        // The text form of the drag carries just the uuid, while the map read below holds the
        // complete item.
        QCOMPARE(card.dragText(), QStringLiteral("tarvo://c-9/"));
        const auto dropped = BoxItemDrop::readLocalData(card.boxData());
        QVERIFY(dropped);
        QCOMPARE(*dropped, item);
        // A drop target in QML hands the map on as the script object it read.
        QJSEngine engine;
        const QJSValue script = engine.toScriptValue(card.boxData());
        QVERIFY(script.isObject());
        const auto fromScript = BoxItemDrop::readLocalData(QVariant::fromValue(script));
        QVERIFY(fromScript);
        QCOMPARE(*fromScript, item);
        QVERIFY(!BoxItemDrop::readLocalData(QVariant::fromValue(engine.toScriptValue(QStringLiteral("tarvo://c-9/")))));
        // Dragging a countdown leaves the todo flag alone.
        card.updateDraggingState(true);
        QVERIFY(!Global::instance()->isBoxDataDragging());
        card.updateDraggingState(false);
        QVERIFY(!BoxItemDrop::readLocalData(QVariant(QStringLiteral("tarvo://c-9/"))));
        // A map alone is not enough: with a uuid of the wrong type it is refused, like the bare
        // text above.
        QVERIFY(!BoxItemDrop::readLocalData(QVariantMap{{"uuid", 3}}));
    }

    void externalText_data() {
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::newRow("plain") << QStringList{"text/plain"} << QStringLiteral("买牛奶") << 3;
        // The offered formats decide: without text/plain the result is empty, even though there is
        // text.
        QTest::newRow("html only") << QStringList{"text/html"} << QStringLiteral("<b>x</b>") << 0;
        QTest::newRow("blank") << QStringList{"text/plain"} << QStringLiteral("  \n") << 0;
        // Longer text is cut to 10000 characters and not refused, and an extra html format does no
        // harm next to the plain one.
        QTest::newRow("too long") << QStringList{"text/plain", "text/html"} << QString(20000, QLatin1Char('a')) << 10000;
    }
    void externalText() {
        QFETCH(QStringList, formats);
        QFETCH(QString, text);
        QTEST(int(BoxItemDrop::readExternalText(formats, text).size()), "length");
    }

    void notInteractive() {
        BoxItemCard card;
        card.setAllowInteract(false);
        card.setItem(todo());
        card.tap();
        card.secondaryTap();
        card.statusBarTap();
        // Holding for 900 ms and a drag that no target takes would each open a menu on an
        // interactive card, so both are tried here.
        card.pointerDown(Qt::LeftButton);
        _clock->advance(900);
        drag(card, false);
        QVERIFY(_sheets->calls.isEmpty());
        // It still fades while dragged.
        card.updateDraggingState(true);
        QVERIFY(card.isDragging());
        card.updateDraggingState(false);
    }

    void swipeSettle_data() {
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<bool>("hasAction");
        QTest::addColumn<QString>("result");
        // The entry is 400 wide and its action 108. The trigger limit is 300, and the next row
        // shows that exactly 300 counts, in either direction. Half the action is 54, so 60 stays
        // open and 30 closes.
        QTest::newRow("past 75 %") << qreal(301) << true << "trigger";
        QTest::newRow("towards the start, past 75 %") << qreal(-300) << true << "trigger";
        QTest::newRow("past half the action") << qreal(60) << true << "open";
        QTest::newRow("short") << qreal(-30) << true << "close";
        // The distance is beyond the trigger limit, but with no action on that side the entry has
        // to close again.
        QTest::newRow("no action") << qreal(350) << false << "close";
    }
    void swipeSettle() {
        QFETCH(qreal, offset);
        QFETCH(bool, hasAction);
        QTEST(BoxItemCard::swipeSettle(offset, 400, 108, hasAction), "result");
    }

    void swipeActionsByKind_data() {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("end");
        auto map = [](const BoxData &item) { return FocusJson::toVariant(item.toJson()).toMap(); };
        QTest::newRow("todo") << map(todo()) << true << false;
        QTest::newRow("focus mode") << map(focusMode("m", QStringLiteral("正计时"), "#2196F3")) << false << false;
        QTest::newRow("countdown") << map(countdownItem("c", at(2025, 4, 1))) << false << true;
        QTest::newRow("scene") << map(item("s", QStringLiteral("scene"), Json{{"name", "x"}})) << false << true;
        const Json process = Json::array({entry("work", at(2025, 3, 12, 9)), entry("finish", at(2025, 3, 12, 9, 25))});
        QTest::newRow("focus record") << map(focusRecord("r", process)) << false << true;
    }
    void swipeActionsByKind() {
        QFETCH(QVariantMap, map);
        BoxItemCard card;
        card.setBoxData(map);
        QTEST(card.hasSwipeStart(), "start");
        QTEST(card.hasSwipeEnd(), "end");
        // A kind the entry does not show takes no room.
        card.setShownKinds({QStringLiteral("anniversary")});
        QCOMPARE(card.kind(), QStringLiteral("hidden"));
    }

    // The tick after a swipe lands 400 ms later, even when the row is gone.
    void swipeTicksAfterTheRowHasGone() {
        BoxData done = todoItem("t1", "x", std::nullopt, std::nullopt, {}, Json::object(), true);
        _store->put(done);
        auto card = std::make_unique<BoxItemCard>();
        card->setItem(done);
        QCOMPARE(card->swipeStartTitle(), QStringLiteral("未完成"));
        QSignalSpy finished(card.get(), &BoxItemCard::swipeFinished);
        card->swipeStart();
        // The signal is sent at once with true, before the store changes, so the row can leave
        // while the edit is still waiting.
        QCOMPARE(finished.size(), 1);
        QVERIFY(finished[0][0].toBool());
        card.reset();
        // The steps of 399 ms and 1 ms pin the delay to exactly 400 ms. The card is already gone,
        // so the pending edit must not depend on it.
        _clock->advance(399);
        QVERIFY(BoxRecords::isTodoDone(*BoxDataTool::get("t1")));
        _clock->advance(1);
        QVERIFY(!BoxRecords::isTodoDone(*BoxDataTool::get("t1")));
    }

    void swipeDelete_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void swipeDelete() {
        QFETCH(bool, confirm);
        const BoxData countdown = countdownItem("c", at(2025, 4, 1));
        _store->put(countdown);
        BoxItemCard card;
        card.setItem(countdown);
        QSignalSpy finished(&card, &BoxItemCard::swipeFinished);
        card.swipeEnd();
        const auto alerts = _ui->ofKind(QStringLiteral("alert"));
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts[0].title, QStringLiteral("确定删除？"));
        // Action 1 confirms and action 0 cancels; the answer also becomes the argument of
        // swipeFinished.
        _ui->reportEvent(alerts[0].id, QStringLiteral("action"), confirm ? 1 : 0);
        // Polled, because the signal may need a turn of the event loop after the answer. The fake
        // clock stands still meanwhile, so the delete delay has not begun to run down.
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toBool(), confirm);
        _clock->advance(399);
        // In both rows the item is still stored 1 ms before the delay ends. After that it is gone
        // only if the delete was confirmed.
        QVERIFY(BoxDataTool::get("c"));
        _clock->advance(1);
        QCOMPARE(!BoxDataTool::get("c"), confirm);
    }
};

// Defines main() for this test program. The class above uses Q_OBJECT inside a .cpp, so its moc
// file has to be included here as well.
QTEST_MAIN(TestBoxItemPress)
#include "tst_box_item_press.moc"
