// Items on the schedule as a person uses them, in the app's own window with
// the real item store (Europe/Berlin, a fake clock at Friday 14 March 2025,
// 10:30): the calendar strip's handle menu, a card's long-press menu and the
// todo editor opened from it, a menu left open while its item changes, a
// card dragged onto a quadrant, a timeline block selected and left across
// its edge, and a tooltip under a menu. Every journey checks what is stored.
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "global.h"
#include "journey_app.h"
#include "page/schedule/store/box_data_tool.h"
#include "wait_for.h"

namespace {
using Json = nlohmann::ordered_json;

qint64 local(int d, int h = 0, int mi = 0) { return journeyLocalMs(2025, 3, d, h, mi); }

BoxData todo(const QString &uuid, const QString &content, std::optional<qint64> start, qint64 end, Json metadata,
             qint64 changeTime = 1000) {
    BoxData item(uuid, QStringLiteral("todo"), changeTime,
                 QString::fromStdString(Json{{"status", "undone"}, {"content", content.toStdString()}}.dump()),
                 QString::fromStdString(metadata.dump()));
    item.startTime = start;
    item.endTime = end;
    return item;
}

BoxData stored(const QString &uuid) {
    const std::optional<BoxData> item = BoxDataTool::get(uuid);
    return item ? *item : BoxData();
}
Json dataOf(const BoxData &item) { return Json::parse(item.data.toStdString()); }
Json metadataOf(const BoxData &item) { return Json::parse(item.metadata.toStdString()); }
} // namespace

class TestJourneyScheduleItems : public QObject {
    Q_OBJECT
    std::unique_ptr<JourneyApp> _app;

    JourneyApp &app() { return *_app; }

    // A press held while the fake clock runs on (the card's long press
    // counts on the app's clock), then the release.
    void longPress(QPoint at, int holdMs = 1000) {
        app().hover(at);
        app().press(at);
        app().advance(holdMs, 50);
        app().release(at);
        QTest::qWait(50);
    }

    // A drag of a card: the app's platform drag runs its own loop from the
    // moment the pointer has moved far enough, so the moves and the release
    // are sent from timers that fire inside that loop.
    void dragCard(QPoint from, QPoint to) {
        QQuickWindow *window = app().window();
        app().hover(from);
        app().press(from);
        QTest::qWait(50);
        const int steps = 30;
        auto done = std::make_shared<bool>(false);
        for (int i = 1; i <= steps + 1; ++i) {
            QTimer::singleShot(30 * i, window, [window, from, to, i, steps, done] {
                if (i <= steps) {
                    QTest::mouseMove(window, from + (to - from) * i / steps, 0);
                } else {
                    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to, 0);
                    *done = true;
                }
            });
        }
        QTRY_VERIFY_WITH_TIMEOUT(*done, 10000);
        QTest::qWait(200);
    }

    // No visible item of this name once a closing one has played its exit
    // (real time, up to `ms`).
    bool gone(const QString &objectName, int ms = 2000) {
        QElapsedTimer timer;
        timer.start();
        while (app().find(objectName, 0)) {
            if (timer.elapsed() > ms)
                return false;
            QTest::qWait(20);
        }
        return true;
    }

    // The text's item, the list under it turned by the wheel until it is
    // in the window.
    QQuickItem *reveal(const QString &text) {
        for (int turn = 0; turn < 10; ++turn) {
            QQuickItem *item = app().findText(text);
            if (!item)
                return nullptr;
            const QPoint at = app().pointOf(item);
            if (at.y() < app().window()->height() - 40)
                return item;
            app().wheel(QPoint(at.x(), app().window()->height() - 120), -1);
            JourneyApp::wait(300);
        }
        return app().findText(text);
    }

    // The view switch's segment showing `text` (the week strip shows "日" too).
    QQuickItem *viewSegment(const QString &text) {
        QQuickItem *bar = app().find(QStringLiteral("scheduleViewSwitch"));
        std::function<QQuickItem *(QQuickItem *)> scan = [&](QQuickItem *item) -> QQuickItem * {
            if (item->isVisible() && item->property("text").toString() == text)
                return item;
            for (QQuickItem *child : item->childItems())
                if (QQuickItem *found = scan(child))
                    return found;
            return nullptr;
        };
        return bar ? scan(bar) : nullptr;
    }

    QQuickItem *tileTitled(const QString &title) {
        for (QQuickItem *tile : app().findAll(QStringLiteral("eventTile")))
            if (tile->property("title").toString() == title)
                return tile;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() {
        JourneyApp::Options options;
        options.nowMs = local(14, 10, 30);
        options.settings = {{QStringLiteral("calendarViewMode"), QStringLiteral("month")},
                            {QStringLiteral("monthViewMode"), QStringLiteral("calendar")},
                            {QStringLiteral("weekViewMode"), QStringLiteral("event")},
                            {QStringLiteral("lastHomeOpenPage"), QStringLiteral("schedule")}};
        options.seedStore = [] {
            QList<BoxData> items{todo(QStringLiteral("milk"), QStringLiteral("买牛奶"), std::nullopt, local(14),
                                      Json{{"star", "true"}}),
                                 todo(QStringLiteral("room"), QStringLiteral("整理房间"), std::nullopt, local(14),
                                      Json{{"fourQuadrant", 2}}),
                                 todo(QStringLiteral("meet"), QStringLiteral("开会"), local(14, 11), local(14, 12),
                                      Json::object())};
            // As a sync arrival would store them: their change time kept.
            BoxDataTool::setManyNow(items, false);
        };
        _app = std::make_unique<JourneyApp>(options);
        QVERIFY(_app->start());
        QVERIFY(app().find(QStringLiteral("schedulePage")));
        QCOMPARE(stored(QStringLiteral("milk")).changeTime, 1000);
    }
    void cleanupTestCase() { _app.reset(); }

    // The handle under the month calendar: "周日历" folds the strip to the
    // week row and shows the week calendar with its lists, also while the
    // week view's stored form is the event timeline.
    void weekCalendarFromTheHandleMenu() {
        QVERIFY(app().find(QStringLiteral("monthCalendarView")));
        app().click(app().find(QStringLiteral("calendarHandle")));
        QVERIFY(app().findText(QStringLiteral("周日历")));
        app().shot(QStringLiteral("journey_schedule_handle_menu"));
        app().click(app().findText(QStringLiteral("周日历")));
        QVERIFY(app().waitForTextGone(QStringLiteral("月日历")));
        app().advance(500, 50);
        QTRY_COMPARE(app().setting(QStringLiteral("calendarViewMode")), QStringLiteral("week"));
        QVERIFY(app().find(QStringLiteral("monthCalendarView")));
        QVERIFY(!app().find(QStringLiteral("eventTile"), 300));
        QVERIFY2(app().findText(QStringLiteral("买牛奶")), qPrintable(app().visibleTexts().join(" | ")));
        app().shot(QStringLiteral("journey_schedule_week_calendar"));
    }

    // A long press opens the card's menu and nothing else; "编辑" there opens
    // the editor and the menu goes; the editor's save stamps the change time;
    // the due-date menu goes with the editor.
    void longPressMenuThenEditor() {
        const QPoint card = app().pointOf(app().findText(QStringLiteral("买牛奶")));
        longPress(card);
        QVERIFY(app().find(QStringLiteral("popupMenu")));
        QVERIFY2(!app().find(QStringLiteral("todoEditorBody"), 500), "the long press's release also tapped");
        app().click(app().findText(QStringLiteral("编辑")));
        QVERIFY(app().find(QStringLiteral("todoEditorBody")));
        QVERIFY2(gone(QStringLiteral("popupMenu")), "the menu stayed open under the editor");
        JourneyApp::wait(500); // the sheet slides in

        // Due tomorrow, no star, then Escape.
        app().click(app().find(QStringLiteral("dueChip")));
        QVERIFY(app().findText(QStringLiteral("明天 (周六)")));
        JourneyApp::wait(300);
        app().click(app().findText(QStringLiteral("明天 (周六)")));
        app().click(app().find(QStringLiteral("starButton")));
        const qint64 savedAt = app().clock().nowMs();
        app().key(Qt::Key_Escape);
        QVERIFY(app().waitForTextGone(QStringLiteral("设置截止日期")));
        app().advance(1500, 50);
        QTRY_COMPARE(stored(QStringLiteral("milk")).endTime.value_or(-1), local(15));
        const BoxData milk = stored(QStringLiteral("milk"));
        QVERIFY(!metadataOf(milk).contains("star"));
        QVERIFY2(milk.changeTime >= savedAt, qPrintable(QString::number(milk.changeTime)));
        QVERIFY(gone(QStringLiteral("popupMenu")));

        // The due-date menu left open while the editor closes goes with it.
        // The todo is now due tomorrow: its section is opened first.
        QVERIFY(gone(QStringLiteral("todoEditorBody")));
        app().click(app().findText(QStringLiteral("明天")));
        app().click(reveal(QStringLiteral("买牛奶")));
        QVERIFY(app().find(QStringLiteral("todoEditorBody")));
        JourneyApp::wait(500);
        app().click(app().find(QStringLiteral("dueChip")));
        QVERIFY(app().findText(QStringLiteral("明天 (周六)")));
        app().key(Qt::Key_Escape);
        app().advance(1500, 50);
        QVERIFY2(gone(QStringLiteral("todoEditorBody")), "Escape did not close the editor under its menu");
        QVERIFY2(gone(QStringLiteral("popupMenu")), "the due-date menu outlived its editor");
        app().shot(QStringLiteral("journey_schedule_after_editor"));
    }

    // A menu left open while its todo changes elsewhere (another device, a
    // card): its entry sets what it offers on the todo as stored.
    void openMenuActsOnTheStoredTodo() {
        app().click(reveal(QStringLiteral("买牛奶")), Qt::RightButton);
        QVERIFY(app().find(QStringLiteral("popupMenu")));
        QVERIFY(app().findText(QStringLiteral("未完成")));
        BoxData milk = stored(QStringLiteral("milk"));
        milk.metadata = QStringLiteral("{\"star\":\"true\",\"note\":\"from the phone\"}");
        Tests::waitFor(BoxDataTool::set(milk));
        app().click(app().findText(QStringLiteral("未完成")));
        app().advance(500, 50);
        const BoxData after = stored(QStringLiteral("milk"));
        QVERIFY(dataOf(after)["status"] == Json("done"));
        QVERIFY(metadataOf(after)["note"] == Json("from the phone"));
        QCOMPARE(after.endTime.value_or(-1), local(15));
    }

    // A card dragged onto the important, not urgent quadrant moves there and
    // opens no menu. The four quadrants come from the "more" menu's row.
    void dragOntoAQuadrant() {
        app().click(app().find(QStringLiteral("scheduleTitle")));
        QVERIFY(app().findText(QStringLiteral("四象限")));
        app().shot(QStringLiteral("journey_schedule_more_menu"));
        app().click(app().findText(QStringLiteral("四象限")));
        QQuickItem *target = app().find(QStringLiteral("quadrant1"));
        QVERIFY(target);
        QVERIFY(app().findText(QStringLiteral("整理房间")));
        app().advance(500, 50);
        JourneyApp::wait(300); // the view settles
        dragCard(app().pointOf(app().findText(QStringLiteral("整理房间"))), app().pointOf(target));
        app().advance(500, 50);
        QTRY_VERIFY(metadataOf(stored(QStringLiteral("room")))["fourQuadrant"] == Json(1));
        QVERIFY2(gone(QStringLiteral("popupMenu")), "the drop also opened the item's menu");
        app().shot(QStringLiteral("journey_schedule_quadrant_drop"));
    }

    // The day timeline: a block selected by a click keeps its handles inside
    // itself; the pointer moving slowly down across its bottom edge leaves it
    // (no crash), and the bottom grip drags the end.
    void timelineBlockEdge() {
        QVERIFY(viewSegment(QStringLiteral("日")));
        app().click(viewSegment(QStringLiteral("日")));
        QTRY_VERIFY(tileTitled(QStringLiteral("开会")));
        QQuickItem *tile = tileTitled(QStringLiteral("开会"));
        app().click(tile);
        QQuickItem *handle = app().find(QStringLiteral("bottomHandle"));
        QVERIFY(handle);
        const QRectF tileRect = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
        const QRectF handleRect = handle->mapRectToScene(QRectF(0, 0, handle->width(), handle->height()));
        QVERIFY2(tileRect.contains(handleRect), "the bottom handle reaches out of its block");
        app().shot(QStringLiteral("journey_schedule_block_selected"));

        // Slowly down across the bottom edge and away.
        const QPoint inside = app().pointOf(tile, QPointF(tile->width() / 2, tile->height() - 30));
        app().move(inside, inside + QPoint(0, 60), 60, 16);
        QTest::qWait(100);
        QVERIFY(app().window()->isVisible());
        QTRY_VERIFY(!app().find(QStringLiteral("bottomHandle"), 0));

        // Select again and drag the bottom grip down by half an hour.
        tile = tileTitled(QStringLiteral("开会"));
        app().click(tile);
        handle = app().find(QStringLiteral("bottomHandle"));
        QVERIFY(handle);
        const QPoint grip = app().pointOf(handle, QPointF(handle->width() / 2, handle->height() * 3 / 4));
        const qreal perMinute = tile->property("heightPerMinute").toReal();
        app().drag(grip, grip + QPoint(0, qRound(30 * perMinute)), 100, 30, 16);
        app().advance(500, 50);
        QTRY_COMPARE(stored(QStringLiteral("meet")).endTime.value_or(-1), local(14, 12, 30));
        QCOMPARE(stored(QStringLiteral("meet")).startTime.value_or(-1), local(14, 11));
    }

    // A tooltip goes when a menu opens over its control.
    void tooltipGoesWhenAMenuOpens() {
        QVERIFY(viewSegment(QStringLiteral("月")));
        app().click(viewSegment(QStringLiteral("月")));
        QQuickItem *handle = app().find(QStringLiteral("calendarHandle"));
        QVERIFY(handle);
        app().hover(app().pointOf(handle) + QPoint(2, 0));
        app().hover(app().pointOf(handle));
        QVERIFY(app().waitForText(QStringLiteral("日历高度"), 3000));
        app().click(handle);
        QVERIFY(app().find(QStringLiteral("popupMenu")));
        QVERIFY2(app().waitForTextGone(QStringLiteral("日历高度"), 1000), "the tooltip stayed over the menu");
        app().shot(QStringLiteral("journey_schedule_menu_without_tooltip"));
        app().key(Qt::Key_Escape);
    }
};

QTEST_MAIN(TestJourneyScheduleItems)
#include "tst_journey_schedule_items.moc"
