// Items on the schedule as a person uses them, in the app's own window with
// the real item store (Europe/Berlin, a fake clock at Friday 14 March 2025,
// 10:30): the calendar strip's handle menu, a card's long-press menu and the
// todo editor opened from it, a menu left open while its item changes, a
// card dragged onto a quadrant, a timeline block selected and left across
// its edge, and a tooltip under a menu. Every journey checks what is stored.
// Controls are found by name or by their text in the app's language: ctest
// runs it in Chinese (light) and in English (dark).
#include <QColor>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "journey_app.h"
#include "localization/better_localization.h"
#include "page/home/pages/schedule_page_state.h"
#include "page/schedule/lite/lite_view_state.h"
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

// A text as the app shows it in its language.
QString shown(const char *chineseText) { return i18n(QString::fromUtf8(chineseText)); }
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

    // A card dragged from `from` to `to` and let go there: at a person's
    // pace (real delays between the moves), or with every event sent at once,
    // as a window that was busy takes the queued moves and the release.
    // At a person's pace, whether the target outlined itself while the card
    // was over it (true when sent at once).
    bool dragCard(QPoint from, QPoint to, bool atOnce, QQuickItem *target) {
        bool outlined = atOnce;
        app().hover(from);
        QTest::mousePress(app().window(), Qt::LeftButton, Qt::NoModifier, from, atOnce ? 0 : 20);
        const int steps = 30;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(app().window(), from + (to - from) * i / steps, atOnce ? 0 : 16);
        if (!atOnce) {
            // The target outlines itself while the card is over it.
            QQuickItem *frame = nullptr;
            for (QQuickItem *item : app().findAll(QStringLiteral("quadrantFrame")))
                if (target->isAncestorOf(item))
                    frame = item;
            QElapsedTimer timer;
            timer.start();
            while (frame && !outlined && timer.elapsed() < 3000) {
                outlined = frame->isVisible() && frame->property("frameColor").value<QColor>().alpha() > 0;
                QTest::qWait(20);
            }
            app().shot(QStringLiteral("journey_schedule_quadrant_drag") + variant());
        }
        QTest::mouseRelease(app().window(), Qt::LeftButton, Qt::NoModifier, to, atOnce ? 0 : 20);
        QTest::qWait(30);
        return outlined;
    }

    // The open menu once it has come in whole (for its picture).
    void menuShown() {
        QQuickItem *menu = app().find(QStringLiteral("popupMenu"));
        QElapsedTimer timer;
        timer.start();
        while (menu && menu->property("progress").toReal() < 1 && timer.elapsed() < 2000)
            QTest::qWait(20);
    }
    // How many reloads the schedule has started.
    int runs() {
        QObject *state = pageState();
        return state ? state->property("runCount").toInt() : -1;
    }
    // The app's time goes on as a person waits (its refresh window, delays
    // and animations run on it) until the schedule has shown a reload
    // started after the `runs`-th: the one that the last action asked for.
    void settle(int runs) {
        QObject *state = pageState();
        QVERIFY(state);
        QElapsedTimer timer;
        timer.start();
        // A run starts at once, or when the refresh window of the last one
        // closes; either way it is published when it ends.
        do {
            app().advance(100, 20);
        } while ((state->property("runCount").toInt() <= runs || state->property("loading").toBool())
                 && timer.elapsed() < 10000);
        QVERIFY2(state->property("runCount").toInt() > runs && !state->property("loading").toBool(),
                 "the schedule did not reload");
    }
    // The schedule shows the lists of its first reload.
    void settledAfterStart() {
        QObject *state = pageState();
        QVERIFY(state);
        QElapsedTimer timer;
        timer.start();
        while ((state->property("runCount").toInt() < 1 || state->property("loading").toBool())
               && timer.elapsed() < 10000)
            app().advance(100, 20);
        QVERIFY2(!state->property("loading").toBool(), "the schedule's first load did not end");
    }
    QObject *pageState() {
        QQuickItem *page = app().find(QStringLiteral("schedulePage"));
        return page ? page->property("pageState").value<QObject *>() : nullptr;
    }
    // A view chosen with the title bar's switch, the lists of its run shown.
    void switchTo(const QString &value) {
        QQuickItem *segment = viewSegment(value);
        QVERIFY2(segment, qPrintable(value));
        const int before = runs();
        // The title bar lays out again while the page comes in (and while a
        // maximised window takes its size): tap the switch once it rests.
        app().waitStill(segment);
        app().click(segment);
        settle(before);
    }
    // The screenshots' names tell the language and the mode.
    QString variant() {
        return QLatin1Char('_') + app().setting(QStringLiteral("locale")) + QLatin1Char('_') +
               app().setting(QStringLiteral("darkMode")) + QLatin1Char('_') +
               QString::number(app().window()->width());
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

    // The view switch's segment for the view `value` ("day", "week", ...).
    QQuickItem *viewSegment(const QString &value) {
        QQuickItem *bar = app().find(QStringLiteral("scheduleViewSwitch"));
        std::function<QQuickItem *(QQuickItem *)> scan = [&](QQuickItem *item) -> QQuickItem * {
            if (item->isVisible() && item->property("optionValue").toString() == value)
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
        // Screenshot runs at another size: TARVO_JOURNEY_WINDOW_SIZE=1600x1000.
        const QStringList size = qEnvironmentVariable("TARVO_JOURNEY_WINDOW_SIZE").split(QLatin1Char('x'));
        if (size.size() == 2)
            options.windowSize = QSize(size[0].toInt(), size[1].toInt());
        _app = std::make_unique<JourneyApp>(options);
        QVERIFY(_app->start());
        QVERIFY(app().find(QStringLiteral("schedulePage")));
        QCOMPARE(stored(QStringLiteral("milk")).changeTime, 1000);
    }
    void cleanupTestCase() { _app.reset(); }

    // The handle under the month calendar: "周日历" folds the strip to the
    // week row and shows the week calendar with its lists, also while the
    // week view's stored form is the event timeline. The day view chosen
    // next shows the day's blocks; the week switch brings the calendar back.
    void weekCalendarFromTheHandleMenu() {
        QVERIFY(app().find(QStringLiteral("monthCalendarView")));
        // The page's first load has ended and its calendar stands still
        // (on a loaded machine the first lists arrive well after start).
        settledAfterStart();
        QQuickItem *handle = app().find(QStringLiteral("calendarHandle"));
        QVERIFY(handle);
        app().waitStill(handle);
        app().click(handle);
        QVERIFY(app().findText(shown("周日历")));
        menuShown();
        app().shot(QStringLiteral("journey_schedule_handle_menu") + variant());
        const int before = runs();
        app().click(app().findText(shown("周日历")));
        QVERIFY(app().waitForTextGone(shown("月日历")));
        settle(before);
        QCOMPARE(app().setting(QStringLiteral("calendarViewMode")), QStringLiteral("week"));
        QVERIFY(app().find(QStringLiteral("monthCalendarView")));
        QVERIFY(!app().find(QStringLiteral("eventTile"), 300));
        QVERIFY2(app().findText(QStringLiteral("买牛奶")), qPrintable(app().visibleTexts().join(" | ")));
        app().shot(QStringLiteral("journey_schedule_week_calendar") + variant());

        switchTo(QStringLiteral("day"));
        QVERIFY2(tileTitled(QStringLiteral("开会")), "the day after the week calendar shows no block");
        switchTo(QStringLiteral("week"));
        QVERIFY(app().find(QStringLiteral("monthCalendarView")));
        QVERIFY(!app().find(QStringLiteral("eventTile"), 300));
        QVERIFY(app().findText(QStringLiteral("买牛奶")));
    }

    // A long press opens the card's menu and nothing else; "编辑" there opens
    // the editor and the menu goes; the editor's save stamps the change time;
    // the due-date menu goes with the editor.
    void longPressMenuThenEditor() {
        const QString tomorrow = shown("明天") + QStringLiteral(" (") + shown("周六") + QStringLiteral(")");
        const QPoint card = app().pointOf(app().findText(QStringLiteral("买牛奶")));
        longPress(card);
        QVERIFY(app().find(QStringLiteral("popupMenu")));
        QVERIFY2(!app().find(QStringLiteral("todoEditorBody"), 500), "the long press's release also tapped");
        menuShown();
        app().shot(QStringLiteral("journey_schedule_long_press_menu") + variant());
        app().click(app().findText(shown("编辑")));
        QVERIFY(app().find(QStringLiteral("todoEditorBody")));
        QVERIFY2(gone(QStringLiteral("popupMenu")), "the menu stayed open under the editor");
        app().waitStill(app().find(QStringLiteral("todoEditorBody"))); // the sheet slides in

        // Due tomorrow, no star, then Escape.
        app().click(app().find(QStringLiteral("dueChip")));
        QVERIFY2(app().findText(tomorrow), qPrintable(app().visibleTexts().join(" | ")));
        menuShown();
        app().shot(QStringLiteral("journey_schedule_todo_editor_due_menu") + variant());
        app().click(app().findText(tomorrow));
        app().click(app().find(QStringLiteral("starButton")));
        const qint64 savedAt = app().clock().nowMs();
        app().key(Qt::Key_Escape);
        QVERIFY(app().waitForTextGone(shown("设置截止日期")));
        app().advance(1500, 50);
        QTRY_COMPARE(stored(QStringLiteral("milk")).endTime.value_or(-1), local(15));
        const BoxData milk = stored(QStringLiteral("milk"));
        QVERIFY(!metadataOf(milk).contains("star"));
        QVERIFY2(milk.changeTime >= savedAt, qPrintable(QString::number(milk.changeTime)));
        QVERIFY(gone(QStringLiteral("popupMenu")));

        // The due-date menu left open while the editor closes goes with it.
        // The todo is now due tomorrow: its section is opened first.
        QVERIFY(gone(QStringLiteral("todoEditorBody")));
        app().click(app().findText(shown("明天")));
        app().click(reveal(QStringLiteral("买牛奶")));
        QVERIFY(app().find(QStringLiteral("todoEditorBody")));
        app().waitStill(app().find(QStringLiteral("todoEditorBody")));
        app().click(app().find(QStringLiteral("dueChip")));
        QVERIFY(app().findText(tomorrow));
        app().key(Qt::Key_Escape);
        app().advance(1500, 50);
        QVERIFY2(gone(QStringLiteral("todoEditorBody")), "Escape did not close the editor under its menu");
        QVERIFY2(gone(QStringLiteral("popupMenu")), "the due-date menu outlived its editor");
        app().shot(QStringLiteral("journey_schedule_after_editor") + variant());
    }

    // A menu left open while its todo changes elsewhere (another device, a
    // card): its entry sets what it offers on the todo as stored.
    void openMenuActsOnTheStoredTodo() {
        app().click(reveal(QStringLiteral("买牛奶")), Qt::RightButton);
        QVERIFY(app().find(QStringLiteral("popupMenu")));
        QVERIFY(app().findText(shown("未完成")));
        BoxData milk = stored(QStringLiteral("milk"));
        milk.metadata = QStringLiteral("{\"star\":\"true\",\"note\":\"from the phone\"}");
        Tests::waitFor(BoxDataTool::set(milk));
        app().click(app().findText(shown("未完成")));
        app().advance(500, 50);
        const BoxData after = stored(QStringLiteral("milk"));
        QVERIFY(dataOf(after)["status"] == Json("done"));
        QVERIFY(metadataOf(after)["note"] == Json("from the phone"));
        QCOMPARE(after.endTime.value_or(-1), local(15));
        QVERIFY(gone(QStringLiteral("popupMenu")));
    }

    // A card dragged onto a quadrant moves there and opens no menu, at a
    // person's pace and when the window takes the whole drag at once (as
    // after a stall). The four quadrants come from the "more" menu's row.
    void dragOntoAQuadrant_data() {
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<int>("quadrant");
        QTest::newRow("at a person's pace") << false << 1;
        QTest::newRow("all events at once") << true << 3;
    }
    void dragOntoAQuadrant() {
        QFETCH(bool, atOnce);
        QFETCH(int, quadrant);
        if (!app().find(QStringLiteral("fourQuadrantView"), 0)) {
            app().click(app().find(QStringLiteral("scheduleTitle")));
            QVERIFY(app().findText(shown("四象限")));
            menuShown();
            app().shot(QStringLiteral("journey_schedule_more_menu") + variant());
            const int before = runs();
            app().click(app().findText(shown("四象限")));
            settle(before);
        }
        QQuickItem *target = app().find(QStringLiteral("quadrant") + QString::number(quadrant));
        QVERIFY(target);
        QQuickItem *card = app().findText(QStringLiteral("整理房间"));
        QVERIFY(card);
        QVERIFY(!target->isAncestorOf(card));
        app().waitStill(card);
        const int before = runs();
        QVERIFY2(dragCard(app().pointOf(card), app().pointOf(target), atOnce, target),
                 "the quadrant showed no outline under the card");
        QTRY_VERIFY(metadataOf(stored(QStringLiteral("room")))["fourQuadrant"] == Json(quadrant));
        settle(before);
        QTRY_VERIFY(target->isAncestorOf(app().findText(QStringLiteral("整理房间"))));
        QVERIFY2(gone(QStringLiteral("popupMenu")), "the drop also opened the item's menu");
        app().shot(QStringLiteral("journey_schedule_quadrant_drop") + variant());
    }

    // The day timeline: a block selected by a click keeps its handles inside
    // itself; the pointer moving slowly down across its bottom edge leaves it
    // (no crash), and the bottom grip drags the end.
    void timelineBlockEdge() {
        switchTo(QStringLiteral("day"));
        QQuickItem *tile = tileTitled(QStringLiteral("开会"));
        QVERIFY(tile);
        app().click(tile);
        QQuickItem *handle = app().find(QStringLiteral("bottomHandle"));
        QVERIFY(handle);
        const QRectF tileRect = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
        const QRectF handleRect = handle->mapRectToScene(QRectF(0, 0, handle->width(), handle->height()));
        QVERIFY2(tileRect.contains(handleRect), "the bottom handle reaches out of its block");
        QTRY_COMPARE(handle->opacity(), 1.0);
        app().shot(QStringLiteral("journey_schedule_block_selected") + variant());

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
        int before = runs();
        app().drag(grip, grip + QPoint(0, qRound(30 * perMinute)), 100, 30, 16);
        QTRY_COMPARE(stored(QStringLiteral("meet")).endTime.value_or(-1), local(14, 12, 30));
        QCOMPARE(stored(QStringLiteral("meet")).startTime.value_or(-1), local(14, 11));
        settle(before);
        QTRY_COMPARE(tileTitled(QStringLiteral("开会"))->property("endMinute").toReal(), 12 * 60 + 30.0);

        // The week's event form shows the block on its day; the toggle
        // brings the week calendar back.
        switchTo(QStringLiteral("week"));
        QVERIFY(app().find(QStringLiteral("monthCalendarView")));
        before = runs();
        app().click(app().find(QStringLiteral("eventFormToggle")));
        settle(before);
        QVERIFY(app().find(QStringLiteral("weekTimelineView")));
        QVERIFY(tileTitled(QStringLiteral("开会")));
        QCOMPARE(tileTitled(QStringLiteral("开会"))->property("dayIndex").toInt(), 4); // Friday
        app().shot(QStringLiteral("journey_schedule_week_timeline") + variant());
        before = runs();
        app().click(app().find(QStringLiteral("eventFormToggle")));
        settle(before);
        QVERIFY(app().find(QStringLiteral("monthCalendarView")));
    }

    // A tooltip goes when a menu opens over its control.
    void tooltipGoesWhenAMenuOpens() {
        switchTo(QStringLiteral("month"));
        QQuickItem *handle = app().find(QStringLiteral("calendarHandle"));
        QVERIFY(handle);
        app().waitStill(handle);
        app().shot(QStringLiteral("journey_schedule_month_calendar") + variant());
        app().hover(app().pointOf(handle) + QPoint(2, 0));
        app().hover(app().pointOf(handle));
        QVERIFY(app().waitForText(shown("日历高度"), 3000));
        app().click(handle);
        QVERIFY(app().find(QStringLiteral("popupMenu")));
        QVERIFY2(app().waitForTextGone(shown("日历高度"), 1000), "the tooltip stayed over the menu");
        app().shot(QStringLiteral("journey_schedule_menu_without_tooltip") + variant());
        app().key(Qt::Key_Escape);
        QVERIFY(gone(QStringLiteral("popupMenu")));
    }

    // The lite view opens with the card it shows alone: the quadrant card is
    // made once its chip brings it into sight, and then lists the todo filed
    // in its quadrant; the card chosen is stored
    // and the card stays made when the calendar card comes back.
    void liteQuadrantCardMadeWhenShown() {
        app().setSetting(QStringLiteral("scheduleLiteViewCardIndex"), QStringLiteral("0"));
        switchTo(QStringLiteral("lite"));
        QVERIFY(app().find(QStringLiteral("liteView")));
        QVERIFY(app().find(QStringLiteral("liteMonthCard")));
        const auto quadrantCards = [this] {
            int made = 0;
            std::function<void(QQuickItem *)> scan = [&](QQuickItem *item) {
                made += item->objectName() == QLatin1String("fourQuadrantCard");
                for (QQuickItem *child : item->childItems())
                    scan(child);
            };
            scan(app().find(QStringLiteral("liteCardSwiper")));
            return made;
        };
        QCOMPARE(quadrantCards(), 0);

        QQuickItem *chip = app().find(QStringLiteral("liteCardChip1"));
        QVERIFY(chip);
        app().click(chip);
        QQuickItem *card = app().find(QStringLiteral("fourQuadrantCard"));
        QVERIFY2(card, qPrintable(app().visibleTexts().join(" | ")));
        app().waitStill(card);
        // The quadrant the todo is stored in (2 unless a case above moved it).
        const Json metadata = metadataOf(stored(QStringLiteral("room")));
        const int filed = metadata.contains("fourQuadrant") ? metadata["fourQuadrant"].get<int>() : 2;
        QQuickItem *quadrant = nullptr;
        for (QQuickItem *item : app().findAll(QStringLiteral("quadrant") + QString::number(filed)))
            if (card->isAncestorOf(item))
                quadrant = item;
        QVERIFY(quadrant);
        const auto holdsText = [](QQuickItem *root, const QString &text) {
            std::function<bool(QQuickItem *)> scan = [&](QQuickItem *item) {
                if (item->isVisible() && item->property("text").toString() == text)
                    return true;
                for (QQuickItem *child : item->childItems())
                    if (scan(child))
                        return true;
                return false;
            };
            return scan(root);
        };
        QTRY_VERIFY2(holdsText(quadrant, QStringLiteral("整理房间")), "the quadrant card does not list its todo");
        QTRY_COMPARE(app().setting(QStringLiteral("scheduleLiteViewCardIndex")), QStringLiteral("1"));
        app().shot(QStringLiteral("journey_schedule_lite_quadrant_card") + variant());

        app().click(app().find(QStringLiteral("liteCardChip0")));
        QTRY_COMPARE(app().setting(QStringLiteral("scheduleLiteViewCardIndex")), QStringLiteral("0"));
        QCOMPARE(quadrantCards(), 1);
    }

    // Days the wheel brings into the lite view's list fill in with their
    // items: a weekly todo due today has its copies on the rows a week and
    // two weeks on, and the card of the later one shows in the list.
    void liteDaysFillAsTheyScrollIn() {
        auto *state = qobject_cast<SchedulePageState *>(pageState());
        QVERIFY(state);
        if (state->viewName() != QLatin1String("lite"))
            switchTo(QStringLiteral("lite"));
        const int before = runs();
        BoxData weekly = todo(QStringLiteral("weekly"), QStringLiteral("每周例会"), std::nullopt, local(14, 9),
                              Json{{"event_repeat", Json::array({"{\"mode\":\"weekly\"}"})}});
        Tests::waitFor(BoxDataTool::set(weekly));
        settle(before);
        QQuickItem *list = app().find(QStringLiteral("liteDayList"));
        QVERIFY(list);
        const QRectF frame = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        LiteRowModel *rows = state->lite()->rows();
        const auto lastDayShown = [&] {
            int last = -1;
            QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, last), Q_ARG(qreal, 20),
                                      Q_ARG(qreal, list->property("contentY").toReal() + list->height() - 1));
            return last < 0 ? -1 : rows->dayOfRow(last);
        };
        for (int turn = 0; turn < 80 && lastDayShown() < 14; ++turn) {
            app().wheel(frame.center().toPoint(), -1);
            JourneyApp::wait(60);
        }
        QVERIFY2(lastDayShown() >= 14, qPrintable(QString::number(lastDayShown())));
        JourneyApp::wait(300);
        // The day rows hold the copies, as the view reads them.
        LiteDayListModel *days = state->lite()->days();
        const auto holdsCopy = [days](int row) {
            for (const QVariant &item : days->data(days->index(row), LiteDayListModel::ItemsRole).toList())
                if (item.toMap().value(QStringLiteral("data")).toString().contains(QStringLiteral("每周例会")))
                    return true;
            return false;
        };
        QTRY_VERIFY2(holdsCopy(7) && holdsCopy(14), "a week and two weeks on hold no copy");
        QVERIFY(!holdsCopy(10));
        // The later copy's card is in the list's frame.
        const auto cardsShown = [&] {
            int shown = 0;
            std::function<void(QQuickItem *)> scan = [&](QQuickItem *item) {
                if (!item->isVisible())
                    return;
                if (item->property("text").toString() == QStringLiteral("每周例会")
                    && frame.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).center()))
                    ++shown;
                for (QQuickItem *child : item->childItems())
                    scan(child);
            };
            scan(list);
            return shown;
        };
        QTRY_VERIFY2(cardsShown() >= 1, qPrintable(app().visibleTexts().join(" | ")));
        app().shot(QStringLiteral("journey_schedule_lite_days_scrolled") + variant());
    }

    // A lite row brought into the list by the wheel starts as a shell and
    // gets its card between frames; the star of that card, clicked, stars
    // the todo in the store and shows it starred in the row.
    void liteRowStarredAfterScrolling() {
        auto *state = qobject_cast<SchedulePageState *>(pageState());
        QVERIFY(state);
        if (state->viewName() != QLatin1String("lite"))
            switchTo(QStringLiteral("lite"));
        const QString uuid = QStringLiteral("lite-far-todo");
        const int before = runs();
        // Due some seven weeks on: below the list's end in a maximised window too.
        BoxData far = todo(uuid, QStringLiteral("整理书架"), std::nullopt, journeyLocalMs(2025, 4, 30, 18, 0),
                           Json::object());
        Tests::waitFor(BoxDataTool::set(far));
        settle(before);
        QQuickItem *list = app().find(QStringLiteral("liteDayList"));
        QVERIFY(list);
        const QRectF frame = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        // Back to the top (today) with the wheel, then down to the todo.
        for (int turn = 0; turn < 80 && !list->property("atYBeginning").toBool(); ++turn) {
            app().wheel(frame.center().toPoint(), 3);
            JourneyApp::wait(40);
        }
        QTRY_VERIFY(list->property("atYBeginning").toBool());
        const auto uuidOf = [](QQuickItem *item) {
            for (; item; item = item->parentItem()) {
                const QVariantMap data = item->property("boxData").toMap();
                if (data.contains(QStringLiteral("uuid")))
                    return data.value(QStringLiteral("uuid")).toString();
            }
            return QString();
        };
        // The todo's star, once its card is made and in the list's frame,
        // clear of the page's floating button.
        QQuickItem *floating = app().find(QStringLiteral("newTodoButton"));
        QVERIFY(floating);
        const QRectF floatingRect = floating->mapRectToScene(QRectF(0, 0, floating->width(), floating->height()));
        const auto starInFrame = [&]() -> QQuickItem * {
            for (QQuickItem *star : app().findAll(QStringLiteral("todoStar"))) {
                const QRectF at = star->mapRectToScene(QRectF(0, 0, star->width(), star->height()));
                if (list->isAncestorOf(star) && star->isVisible() && uuidOf(star) == uuid && frame.contains(at)
                    && !at.intersects(floatingRect))
                    return star;
            }
            return nullptr;
        };
        QVERIFY(!starInFrame());
        // A notch at a time, each let come to rest.
        const auto rest = [&] {
            QElapsedTimer resting;
            resting.start();
            do
                JourneyApp::wait(20);
            while (list->property("moving").toBool() && resting.elapsed() < 3000);
        };
        for (int turn = 0; turn < 200 && !starInFrame(); ++turn) {
            app().wheel(frame.center().toPoint(), -1);
            rest();
        }
        // The click comes once the list has come to rest (a click on a
        // moving list stops it instead).
        QTRY_VERIFY(!list->property("moving").toBool());
        QQuickItem *star = nullptr;
        QTRY_VERIFY2((star = starInFrame()), qPrintable(app().visibleTexts().join(" | ")));
        app().waitStill(star);
        // The card sits in its row's shell, which has taken the card's height.
        QQuickItem *shell = star;
        while (shell && shell->objectName() != QLatin1String("liteItemShell"))
            shell = shell->parentItem();
        QVERIFY2(shell, "the card is not in a lite row");
        QQuickItem *card = nullptr;
        for (QQuickItem *item = star; item && item != shell; item = item->parentItem())
            if (item->objectName() == QLatin1String("cardFrame"))
                card = item;
        QVERIFY(card);
        QTRY_COMPARE(shell->height(), card->height());
        QVERIFY(metadataOf(stored(uuid)).value("star", "") != "true");

        const int beforeStar = runs();
        app().click(star);
        // The app's time goes on while the store takes the change.
        QElapsedTimer storing;
        storing.start();
        while (metadataOf(stored(uuid)).value("star", "") != "true" && storing.elapsed() < 10000)
            app().advance(100, 20);
        QCOMPARE(metadataOf(stored(uuid)).value("star", ""), std::string("true"));
        settle(beforeStar);
        QTRY_VERIFY((star = starInFrame()));
        QTRY_COMPARE(star->property("color").value<QColor>(), QColor("#FFC107"));
        QVERIFY2(!app().findText(shown("编辑"), 300), "the click reached the star, not the card");
        app().shot(QStringLiteral("journey_schedule_lite_row_starred") + variant());
    }
};

QTEST_MAIN(TestJourneyScheduleItems)
#include "tst_journey_schedule_items.moc"
