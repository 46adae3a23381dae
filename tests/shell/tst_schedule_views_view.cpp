/*
 * Shows the schedule page in a real window and checks what it builds, what survives hiding, and
 * what keys and mouse do to it. Each test gives a ShellFixture its settings and its own store,
 * writes the items, and only then starts the shell and opens a HomePageWindow. From there it
 * changes views through SchedulePageState or by input events, and finds items in the Quick tree by
 * objectName. Two kinds of time run side by side: f.clock is moved by hand, while the QTRY macros
 * and qWait let real time and events pass.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QPointer>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <nlohmann/json.hpp>

#include "../page/box/box_sheet_fixture.h"
#include "../page/statistic/statistic_test_support.h"
#include "app_globals.h"
#include "page/box/box_records.h"
#include "page/home/pages/schedule_page_state.h"
#include "page/route/app_theme.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/views/timeline_model.h"
#include "home_page_window.h"
#include "shell_fixture.h"
#include "window_grab.h"

namespace {

// Searches depth first and returns the first match, the root included. Visibility plays no part,
// so a view under a covered page is still found; the tests that hide the page rely on this to
// compare pointers. A null root gives null, which lets the search run before anything is built.
QQuickItem *findItem(QQuickItem *root, const QString &name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// Counts the matches in the whole subtree. Tiles named eventTile count even when hidden, while
// other names count only when visible, and isVisible() is also false under a hidden parent. Chips
// on a covered page therefore count as 0, but tiles keep their number.
int countItems(QQuickItem *root, const QString &name) {
    if (!root)
        return 0;
    int n = root->objectName() == name && (name == QLatin1String("eventTile") || root->isVisible()) ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        n += countItems(child, name);
    return n;
}

// A local time in March 2025, so at(13, 8, 30) is 08:30 on the 13th. The 10th is a Monday and the
// 12th, the day the fixtures start on, a Wednesday; the tile counts per week below depend on that.
QDateTime at(int d, int h, int m = 0) { return QDateTime(QDate(2025, 3, d), QTime(h, m)); }

BoxData todo(const QString &uuid, const QString &content, const QDateTime &start, const QDateTime &end,
             const char *color = nullptr, bool done = false) {
    // The content and the metadata travel as JSON text, so both objects are dumped to strings for
    // the constructor. Without a color the metadata stays an empty object, written as {}.
    nlohmann::ordered_json data = {{"status", done ? "done" : "undone"}, {"content", content.toStdString()}};
    nlohmann::ordered_json metadata = nlohmann::ordered_json::object();
    if (color)
        metadata["color"] = color;
    BoxData item(uuid, QStringLiteral("todo"), end.toMSecsSinceEpoch(), QString::fromStdString(data.dump()),
                 QString::fromStdString(metadata.dump()));
    // With no start, startTime keeps the value the constructor gave it, rather than the result of
    // converting an invalid date.
    if (start.isValid())
        item.startTime = start.toMSecsSinceEpoch();
    item.endTime = end.toMSecsSinceEpoch();
    return item;
}

} // namespace

// The day and week timelines, the month event view and the year view in the
// home shell with items in the store, light and dark.
class TestScheduleViewsView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test. The style has to be chosen before any QML that
    // uses Qt Quick Controls is loaded, so it cannot wait for the tests themselves.
    void initTestCase() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // The lists are checked right after a refresh: reloads run to
        // their end inside it (off-thread runs: tst_schedule_heartbeat).
        SchedulePageState::setReloadOffThread(false);
    }

    // Qt Test pairs this with screenshots() by the _data suffix and runs that test once for each
    // row, with a new fixture and window each time.
    void screenshots_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("locale");
        QTest::newRow("light zh") << "light" << "zh-CN";
        QTest::newRow("dark zh") << "dark" << "zh-CN";
        QTest::newRow("light en") << "light" << "en-US";
    }
    void screenshots() {
        QFETCH(QString, mode);
        QFETCH(QString, locale);
        // The clock starts on Wednesday 12 March at 10:30, which makes the 12th the day shown by
        // the day view and 10 to 16 March the week.
        ShellFixture f(localMs(2025, 3, 12, 10, 30), false);
        f.set(QStringLiteral("locale"), locale);
        f.set(QStringLiteral("calendarViewMode"), QStringLiteral("day"));
        f.set(QStringLiteral("calendarEventViewShowType"), QStringLiteral("todo,todoRepeat,focusRecord,focusStatistic,countdown"));
        f.usePrivateStore();
        QList<BoxData> items = {
            todo("t1", "写周报", at(12, 9), at(12, 10, 30), "#E91E63"),
            todo("t2", "Design review", at(12, 10), at(12, 11), "#3F51B5"),
            todo("t3", "买菜", at(12, 12), at(12, 12, 45), nullptr, true),
            todo("t4", "Team sync", at(12, 14), at(12, 15, 30), "#009688"),
            todo("t5", "Gym", at(10, 18), at(10, 19, 30), "#FF9800"),
            todo("t6", "Dentist", at(13, 8, 30), at(13, 9, 30), "#9C27B0"),
            todo("t7", "Night train", at(14, 21), at(15, 7), "#795548"),
            todo("t8", "Read a chapter", QDateTime(), at(20, 0)),
            todo("t9", "Pay rent", QDateTime(), at(3, 0), "#F44336"),
            todo("t10", "Call mum", QDateTime(), at(12, 0), nullptr, true),
            StatTest::focus(QStringLiteral("f1"), at(12, 7).toMSecsSinceEpoch(), 100, QStringLiteral("Deep work"),
                            QStringLiteral("#4CAF50")),
            StatTest::focus(QStringLiteral("f2"), at(11, 15).toMSecsSinceEpoch(), 45, QStringLiteral("阅读"),
                            QStringLiteral("#FF5722")),
        };
        // Stored before the shell starts, and after usePrivateStore(), so that the items land in
        // the test's own store.
        BoxDataTool::setManyNow(items, false);
        f.shell->start();
        f.clock.advance(0);

        // The theme is a single shared object, not part of the fixture. It is set before the
        // window is built and put back to light at the end, so that a dark row does not colour the
        // tests after it.
        AppTheme::instance()->setMode(mode);
        HomePageWindow page({1000, 760});
        QVERIFY2(page.ok(), qPrintable(page.error));
        QQuickWindow &window = page.window;
        std::unique_ptr<QQuickItem> &frame = page.frame;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Tests::changeAppPage(QStringLiteral("schedule"));
        f.clock.advance(0);
        QCoreApplication::processEvents();
        f.clock.advance(400);

        auto *state = qobject_cast<SchedulePageState *>(f.page(QStringLiteral("schedule")));
        QVERIFY(state);
        QQuickItem *root = frame.get();
        const QString tag = QStringLiteral("%1-%2").arg(mode, locale);

        QTRY_VERIFY(findItem(root, QStringLiteral("dayTimelineView")));
        // On the 12th the items with a start are t1, t2, t3, t4 and f1, which makes 5. Call mum
        // ends that day too, but has no start and so no tile.
        QTRY_COMPARE(countItems(root, QStringLiteral("eventTile")), 5);
        QTest::qWait(300);
        // Only a non-empty result is asked for; the picture is not compared with another one here.
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-day-") + tag).isEmpty());

        state->chooseView(QStringLiteral("week"));
        // This test leaves weekViewMode unset, so the switch to the timeline is made by toggling.
        // The tests that set the mode to event beforehand must not toggle.
        state->toggleWeekViewMode();
        f.clock.advance(400);
        QTRY_VERIFY(findItem(root, QStringLiteral("weekTimelineView")));
        // The five of the 12th, plus Gym, Dentist and f2, make 8. Night train runs from the 14th
        // at 21:00 to the 15th at 07:00 and takes one tile on each day, which gives 10.
        QTRY_COMPARE(countItems(root, QStringLiteral("eventTile")), 10);
        QTest::qWait(400);
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-week-timeline-") + tag).isEmpty());

        state->chooseView(QStringLiteral("month"));
        state->toggleMonthViewMode();
        f.clock.advance(400);
        QTRY_VERIFY(findItem(root, QStringLiteral("monthEventView")));
        // A lower bound, because only visible chips count and a crowded cell, such as the 12th
        // with six items, need not show all of its own.
        QTRY_VERIFY(countItems(root, QStringLiteral("eventChip")) >= 8);
        QTest::qWait(300);
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-month-event-") + tag).isEmpty());

        state->chooseYear();
        f.clock.advance(400);
        QTRY_VERIFY(findItem(root, QStringLiteral("yearView")));
        QTest::qWait(900);
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-year-") + tag).isEmpty());

        // Destroys the page's items while the window, the state and the fixture they use still
        // exist, and before the theme changes under them.
        frame.reset();
        AppTheme::instance()->setMode("light");
    }

    // The month event grid stays built while another home page covers the
    // page: it closes the kinds' chooser as it hides, and coming back shows
    // what was stored meanwhile in the same grid.
    void monthEventViewKeptWhileHidden() {
        ShellFixture f(localMs(2025, 3, 12, 10, 30), false);
        f.set(QStringLiteral("calendarViewMode"), QStringLiteral("month"));
        f.set(QStringLiteral("monthViewMode"), QStringLiteral("event"));
        f.set(QStringLiteral("calendarEventViewShowType"), QStringLiteral("todo,todoRepeat,focusRecord,countdown"));
        f.usePrivateStore();
        // A busy day: more chips than its cell shows.
        QList<BoxData> items = {todo("b", "Dentist", at(13, 8, 30), at(13, 9, 30))};
        for (int i = 0; i < 30; ++i)
            items << todo(QStringLiteral("busy%1").arg(i), QStringLiteral("Task %1").arg(i), at(12, 8, i), at(12, 9, i));
        BoxDataTool::setManyNow(items, false);
        f.shell->start();
        f.clock.advance(0);
        HomePageWindow page({1000, 760});
        QVERIFY2(page.ok(), qPrintable(page.error));
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        auto *state = f.openSchedulePage();
        QVERIFY(state);
        QQuickItem *root = page.frame.get();
        QQuickItem *view = nullptr;
        // The assignment sits inside the macro so that each retry searches again and the pointer
        // is kept once the view exists. The later checks compare against this same pointer.
        QTRY_VERIFY((view = findItem(root, QStringLiteral("monthEventView"))));
        QTRY_VERIFY(countItems(root, QStringLiteral("eventChip")) >= 3);
        QTest::qWait(200);
        // Taken after the short wait so that the grid has settled; the count after coming back is
        // measured against it.
        const int shownBefore = countItems(root, QStringLiteral("eventChip"));
        QVERIFY2(shownBefore < 31, "the busy day shows only the chips in sight");
        QObject *grid = view->property("grid").value<QObject *>();
        QVERIFY(grid);
        // Opens the chooser first, so that hiding the page has something to close.
        grid->setProperty("editingShowType", true);
        QTRY_VERIFY(findItem(root, QStringLiteral("showTypeChooser"))->isVisible());

        // Every chip made, shown or not: hiding the page makes none.
        const std::function<int(QQuickItem *)> chipsMade = [&](QQuickItem *item) {
            // Unlike countItems this ignores visibility, which is needed once the page is covered
            // and no chip is visible any more. It is a std::function because the lambda calls
            // itself by name.
            int n = item->objectName() == QLatin1String("eventChip") ? 1 : 0;
            for (QQuickItem *child : item->childItems())
                n += chipsMade(child);
            return n;
        };
        const int made = chipsMade(view);
        // Equal counts mean that no chip exists out of sight: the chips the busy day cannot show
        // are not made at all.
        QCOMPARE(made, shownBefore);

        Tests::changeAppPage(QStringLiteral("scene"));
        f.clock.advance(400);
        QVERIFY(!state->isPageVisible());
        // The same pointer as before proves that the view was kept, not torn down and built again.
        QCOMPARE(findItem(root, QStringLiteral("monthEventView")), view);
        QVERIFY(!grid->property("editingShowType").toBool());
        QCOMPARE(chipsMade(view), made);
        // Stored while the page is covered, on the 14th, which has no other item. Its chip does
        // not compete for room with the busy day, so the visible count must rise by exactly one on
        // return.
        QList<BoxData> late = {todo("late", "Team sync", at(14, 14), at(14, 15, 30))};
        BoxDataTool::setManyNow(late, false);
        f.clock.advance(400);

        Tests::changeAppPage(QStringLiteral("schedule"));
        f.clock.advance(400);
        QVERIFY(state->isPageVisible());
        QCOMPARE(findItem(root, QStringLiteral("monthEventView")), view);
        // The late todo on the 14th joins the grid.
        QTRY_COMPARE(countItems(root, QStringLiteral("eventChip")), shownBefore + 1);
        QVERIFY(view->isVisible());
        QVERIFY(findItem(root, QStringLiteral("showTypeLine"))->isVisible());
        QVERIFY(!findItem(root, QStringLiteral("showTypeChooser"))->isVisible());
        page.frame.reset();
    }

    // The week timeline stays built while another home page covers the
    // page, with the tiles it had made: hiding makes and drops none, and
    // the tiles still to make wait until the page shows again.
    void weekTimelineKeptWhileHidden() {
        ShellFixture f(localMs(2025, 3, 12, 10, 30), false);
        f.set(QStringLiteral("calendarViewMode"), QStringLiteral("week"));
        f.set(QStringLiteral("weekViewMode"), QStringLiteral("event"));
        f.set(QStringLiteral("calendarEventViewShowType"), QStringLiteral("todo,todoRepeat,focusRecord,countdown"));
        f.usePrivateStore();
        // A busy week: more tiles than a frame's share.
        QList<BoxData> items;
        for (int i = 0; i < 1400; ++i)
            items << todo(QStringLiteral("w%1").arg(i), QStringLiteral("Task %1").arg(i), at(10 + i % 7, 6 + i % 14, i % 60),
                          at(10 + i % 7, 7 + i % 14, i % 60));
        BoxDataTool::setManyNow(items, false);
        f.shell->start();
        f.clock.advance(0);
        HomePageWindow page({1000, 760});
        QVERIFY2(page.ok(), qPrintable(page.error));
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        auto *state = f.openSchedulePage();
        QVERIFY(state);
        QQuickItem *root = page.frame.get();
        QQuickItem *view = nullptr;
        QTRY_VERIFY((view = findItem(root, QStringLiteral("weekTimelineView"))));
        QObject *timeline = view->property("timeline").value<QObject *>();
        QVERIFY(timeline);
        QTRY_COMPARE(timeline->property("total").toInt(), 1400);
        // Waits until the limit has grown past kFreshRows, so that the tiles are being added step
        // by step when the page is hidden.
        QVERIFY(QTest::qWaitFor([&] { return timeline->property("limit").toInt() > TimelineModel::kFreshRows; }, 5000));
        // The hiding has to fall in the middle of the work. If all 1400 tiles were there already,
        // the checks below could not show that the rest wait.
        QVERIFY2(timeline->property("limit").toInt() < 1400, "the tiles were made in one go");

        Tests::changeAppPage(QStringLiteral("scene"));
        f.clock.advance(400);
        QVERIFY(!state->isPageVisible());
        QCOMPARE(findItem(root, QStringLiteral("weekTimelineView")), view);
        // Works on the hidden view because countItems takes eventTile items whether visible or
        // not. The number must match the limit, one tile for each row let in so far.
        const int made = countItems(view, QStringLiteral("eventTile"));
        QCOMPARE(made, timeline->property("limit").toInt());
        // A QPointer turns null when its item is destroyed. A matching count alone would miss
        // tiles that were deleted and made anew, and these pointers reveal that at the end.
        QList<QPointer<QQuickItem>> tiles;
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("eventTile"))
                tiles << item;
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        collect(view);
        // Real time passes here with the page covered, which gives any tile work still running the
        // chance to show up as a changed count.
        QTest::qWait(300);
        QCOMPARE(countItems(view, QStringLiteral("eventTile")), made);

        Tests::changeAppPage(QStringLiteral("schedule"));
        f.clock.advance(400);
        QVERIFY(state->isPageVisible());
        QCOMPARE(findItem(root, QStringLiteral("weekTimelineView")), view);
        // Once the page shows again the remaining tiles are made, up to the full 1400, next to the
        // ones collected before.
        QTRY_COMPARE(countItems(view, QStringLiteral("eventTile")), 1400);
        for (const QPointer<QQuickItem> &tile : tiles)
            QVERIFY2(tile, "a tile made before the page hid was made again");
        page.frame.reset();
    }

    // The keyboard reaches the tiles, the month view's days and chips and
    // the year view's days with Tab, in the order of time; each shows its
    // focus ring; Enter does what a click does; Escape hands the keyboard
    // back to the view.
    void keyboard() {
        ShellFixture f(localMs(2025, 3, 12, 10, 30), false);
        RecordingEditors editors;
        f.set(QStringLiteral("calendarViewMode"), QStringLiteral("week"));
        f.set(QStringLiteral("weekViewMode"), QStringLiteral("event"));
        // One pixel for each minute, which turns the 30 pixel drag below into 30 minutes and makes
        // the 90 minute Team sync tile 90 pixels high.
        f.set(QStringLiteral("eventDayAndWeekHeightPerMinute"), QStringLiteral("1"));
        f.set(QStringLiteral("calendarEventViewShowType"), QStringLiteral("todo,todoRepeat,focusRecord,countdown"));
        f.usePrivateStore();
        // Stored out of order on purpose for the Tab check: neither the list order nor the ids
        // match the order of time. Pay rent has no start, so the week has 4 tiles.
        QList<BoxData> items = {todo("late", "Team sync", at(12, 14), at(12, 15, 30)),
                                 todo("tue", "Dentist", at(11, 8, 30), at(11, 9, 30)),
                                 todo("early", "写周报", at(12, 9), at(12, 10, 30)),
                                 todo("mon", "Gym", at(10, 10), at(10, 11, 30)),
                                 todo("rent", "Pay rent", QDateTime(), at(3, 0))};
        BoxDataTool::setManyNow(items, false);
        f.shell->start();
        f.clock.advance(0);
        HomePageWindow page({1000, 760});
        QVERIFY2(page.ok(), qPrintable(page.error));
        QQuickWindow &window = page.window;
        std::unique_ptr<QQuickItem> &frame = page.frame;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Keyboard focus inside a window depends on the window being active, so activation is
        // requested before any key is sent.
        window.requestActivate();
        auto *state = f.openSchedulePage();
        QVERIFY(state);
        QQuickItem *root = frame.get();
        const auto focused = [&] { return window.activeFocusItem(); };
        // Presses Tab until an item of that name has the focus, at most 40 times. It presses
        // nothing when the focus is already on such an item, so it cannot be used to step from one
        // tile to the next.
        const auto tabTo = [&](const QString &name) {
            for (int i = 0; i < 40 && (!focused() || focused()->objectName() != name); ++i)
                QTest::keyClick(&window, Qt::Key_Tab);
            return focused() && focused()->objectName() == name;
        };
        const auto ringShown = [](QQuickItem *item, const QString &ring) {
            QQuickItem *r = findItem(item, ring);
            return r && r->isVisible();
        };

        // Week timeline: the tiles in the order of their days and starts.
        QQuickItem *week = nullptr;
        QTRY_VERIFY((week = findItem(root, QStringLiteral("weekTimelineView"))));
        QTRY_COMPARE(countItems(root, QStringLiteral("eventTile")), 4);
        week->forceActiveFocus();
        QVERIFY(tabTo(QStringLiteral("eventTile")));
        QStringList order;
        // Tab is pressed after the first three tiles only, which leaves the focus on the fourth,
        // Team sync. The Backtab below starts from there and lands on the tile before it.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(focused()->objectName(), QStringLiteral("eventTile"));
            QVERIFY(ringShown(focused(), QStringLiteral("tileFocusRing")));
            order << focused()->property("title").toString();
            if (i < 3)
                QTest::keyClick(&window, Qt::Key_Tab);
        }
        QCOMPARE(order, (QStringList{"Gym", "Dentist", "写周报", "Team sync"}));
        QTest::qWait(400);
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-week-tile-focus")).isEmpty());
        QTest::keyClick(&window, Qt::Key_Backtab);
        QCOMPARE(focused()->property("title").toString(), QStringLiteral("写周报"));
        QTest::keyClick(&window, Qt::Key_Return); // opens the todo, as a click on the selected tile
        QTRY_COMPARE(editors.calls.size(), 1);
        QVERIFY(editors.calls.first().startsWith(QStringLiteral("todo:early:")));
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(focused(), week);

        // A mouse drag of a selected tile's bottom handle: the selected tile
        // sits in the drag layer and the new end is stored at the release,
        // 30 pixels being 30 minutes.
        QQuickItem *sync = nullptr;
        std::function<void(QQuickItem *)> findSync = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("eventTile") && item->property("title") == QStringLiteral("Team sync"))
                sync = item;
            for (QQuickItem *child : item->childItems())
                findSync(child);
        };
        findSync(week);
        QVERIFY(sync);
        // The parent is remembered before the click, as the drag is expected to move the tile to
        // another one.
        QQuickItem *tiles = sync->parentItem();
        // Selects the tile, which brings up its handles. The point 20 pixels below the top keeps
        // clear of the bottom edge.
        QTest::mouseClick(&window, Qt::LeftButton, {}, sync->mapToScene(QPointF(sync->width() / 2, 20)).toPoint());
        QQuickItem *handle = nullptr;
        QTRY_VERIFY((handle = findItem(sync, QStringLiteral("bottomHandle"))));
        // The grip's upper part, inside the tile (leaving the tile deselects it).
        const QPoint grip = handle->mapToScene(QPointF(handle->width() / 2, handle->height() - 10)).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, grip);
        // Moves in six steps of 5 pixels with a pause between them, so that the drag is handled as
        // a series of moves. By the third step, at 15 pixels, the tile must have left its old
        // parent and be the view's liftedTile.
        for (int i = 1; i <= 6; ++i) {
            QTest::qWait(16);
            QTest::mouseMove(&window, grip + QPoint(0, 5 * i));
            if (i == 3) {
                QVERIFY(sync->parentItem() != tiles);
                QCOMPARE(week->property("liftedTile").value<QQuickItem *>(), sync);
            }
        }
        QTest::mouseRelease(&window, Qt::LeftButton, {}, grip + QPoint(0, 30));
        // The end was 15:30 and the pointer went down 30 pixels, so the stored end becomes 16:00.
        // The check retries, as the store may be written a little after the release.
        QTRY_COMPARE(BoxDataTool::get(QStringLiteral("late"))->endDateTime(), at(12, 16, 0));
        f.clock.advance(400);

        // Month event view: a day, then its chips; Enter on a day opens its
        // menu, on a todo's chip ticks the todo.
        state->chooseView(QStringLiteral("month"));
        state->toggleMonthViewMode();
        f.clock.advance(400);
        QQuickItem *month = nullptr;
        QTRY_VERIFY((month = findItem(root, QStringLiteral("monthEventView"))));
        QTRY_VERIFY(countItems(root, QStringLiteral("eventChip")) >= 5);
        QTest::qWait(200);
        month->forceActiveFocus();
        QVERIFY(tabTo(QStringLiteral("eventDay")));
        // The ring is searched from the day's parent, since it need not lie inside the focused
        // item; the chips and the year's days are searched from the item itself.
        QVERIFY(ringShown(focused()->parentItem(), QStringLiteral("eventDayFocusRing")));
        // The count is taken just before the key press and compared with one more, so menus opened
        // earlier do not matter.
        const qsizetype menus = f.ui.ofKind(QStringLiteral("menu")).size();
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_COMPARE(f.ui.ofKind(QStringLiteral("menu")).size(), menus + 1);
        f.ui.pop();
        QVERIFY(tabTo(QStringLiteral("eventChip"))); // the first chip: "Pay rent" on 3 March
        QVERIFY(ringShown(focused(), QStringLiteral("focusRing")));
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-month-chip-focus")).isEmpty());
        QVERIFY(!BoxRecords::isTodoDone(*BoxDataTool::get(QStringLiteral("rent"))));
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_VERIFY(BoxRecords::isTodoDone(*BoxDataTool::get(QStringLiteral("rent"))));
        f.clock.advance(400);
        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_COMPARE(focused(), month);

        // Year view: the days, month by month; Enter opens the day's menu.
        state->chooseYear();
        f.clock.advance(400);
        QQuickItem *year = nullptr;
        QTRY_VERIFY((year = findItem(root, QStringLiteral("yearView"))));
        QTest::qWait(600);
        year->forceActiveFocus();
        QVERIFY(tabTo(QStringLiteral("yearDay")));
        QVERIFY(ringShown(focused(), QStringLiteral("focusRing")));
        // Kept so that the next Tab can be shown to reach a different day, not merely an item with
        // the same name.
        QQuickItem *firstDay = focused();
        QTest::keyClick(&window, Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), QStringLiteral("yearDay"));
        QVERIFY(focused() != firstDay);
        const qsizetype yearMenus = f.ui.ofKind(QStringLiteral("menu")).size();
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_COMPARE(f.ui.ofKind(QStringLiteral("menu")).size(), yearMenus + 1);
        f.ui.pop();
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(focused(), year);

        frame.reset();
    }
};

// Supplies main() with an application object and runs the private slots as tests. The .moc include
// after it is needed because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestScheduleViewsView)
#include "tst_schedule_views_view.moc"
