#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <nlohmann/json.hpp>

#include "app_globals.h"
#include "page/home/pages/schedule_card_list_model.h"
#include "page/home/pages/schedule_page_state.h"
#include "page/route/app_theme.h"
#include "page/schedule/store/box_data_tool.h"
#include "home_page_window.h"
#include "shell_fixture.h"
#include "window_grab.h"

namespace {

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

BoxData todo(const QString &uuid, const QString &content, const QDateTime &end, bool done = false,
             std::optional<int> quadrant = std::nullopt) {
    nlohmann::ordered_json data = {{"status", done ? "done" : "undone"}, {"content", content.toStdString()}};
    nlohmann::ordered_json metadata = nlohmann::ordered_json::object();
    if (quadrant)
        metadata["fourQuadrant"] = *quadrant;
    BoxData item(uuid, QStringLiteral("todo"), end.toMSecsSinceEpoch(), QString::fromStdString(data.dump()),
                 QString::fromStdString(metadata.dump()));
    item.endTime = end.toMSecsSinceEpoch();
    return item;
}

} // namespace

// The schedule page inside the home shell with items in the store: the
// month, week and four-quadrant views, light and dark, Chinese and English.
class TestSchedulePageView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // The lists are checked right after a refresh: reloads run to
        // their end inside it (off-thread runs: tst_schedule_heartbeat).
        SchedulePageState::setReloadOffThread(false);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("locale");
        QTest::newRow("light zh") << "light" << "zh-CN";
        QTest::newRow("dark zh") << "dark" << "zh-CN";
        QTest::newRow("light en") << "light" << "en-US";
        QTest::newRow("dark en") << "dark" << "en-US";
    }
    void screenshots() {
        QFETCH(QString, mode);
        QFETCH(QString, locale);
        ShellFixture f(localMs(2025, 3, 12, 10, 30), false);
        f.set(QStringLiteral("locale"), locale);
        f.set(QStringLiteral("showLunar"), QStringLiteral("true"));
        f.set(QStringLiteral("calendarViewMode"), QStringLiteral("month"));
        f.usePrivateStore();
        QList<BoxData> items = {
            todo("t1", "写周报", QDateTime(QDate(2025, 3, 12), QTime(18, 0))),
            todo("t2", "Call the dentist", QDateTime(QDate(2025, 3, 12), QTime())),
            todo("t3", "买菜", QDateTime(QDate(2025, 3, 12), QTime()), true),
            todo("t4", "Prepare slides", QDateTime(QDate(2025, 3, 13), QTime(9, 0)), false, 0),
            todo("t5", "Book tickets", QDateTime(QDate(2025, 3, 16), QTime()), false, 2),
            todo("t6", "Renew passport", QDateTime(QDate(2025, 5, 2), QTime()), false, 1),
            todo("t7", "Read a chapter", QDateTime(QDate(2025, 3, 10), QTime()), false, 3),
        };
        BoxDataTool::setManyNow(items, false);
        f.shell->start();
        f.clock.advance(0);

        AppTheme::instance()->setMode(mode);
        HomePageWindow page({900, 760});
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
        QTRY_VERIFY(findItem(root, QStringLiteral("monthCalendarView")));
        QTest::qWait(400);
        const QString tag = QStringLiteral("%1-%2").arg(mode, locale);
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-month-") + tag).isEmpty());

        state->chooseView(QStringLiteral("week"));
        f.clock.advance(400);
        QTRY_COMPARE(state->calendarHeight(), 68.0);
        QTest::qWait(200);
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-week-") + tag).isEmpty());

        state->chooseFourQuadrant();
        f.clock.advance(400);
        QTRY_VERIFY(findItem(root, QStringLiteral("fourQuadrantView")));
        QTest::qWait(300);
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-quadrants-") + tag).isEmpty());

        frame.reset();
        AppTheme::instance()->setMode("light");
    }

    // The gestures of the calendar view: the strip turns its page with a
    // mouse swipe, a touch swipe and the wheel; a list row swiped far to
    // the start deletes its todo without asking; a right click on the
    // floating button opens the kind chooser.
    void gestures() {
        ShellFixture f(localMs(2025, 3, 12, 10, 30), false);
        f.set(QStringLiteral("calendarViewMode"), QStringLiteral("month"));
        f.usePrivateStore();
        QList<BoxData> items = {todo("t1", "写周报", QDateTime(QDate(2025, 3, 12), QTime(18, 0))),
                                 todo("t2", "Call the dentist", QDateTime(QDate(2025, 3, 12), QTime()))};
        BoxDataTool::setManyNow(items, false);
        f.shell->start();
        f.clock.advance(0);
        HomePageWindow page({900, 760});
        QVERIFY2(page.ok(), qPrintable(page.error));
        QQuickWindow &window = page.window;
        std::unique_ptr<QQuickItem> &frame = page.frame;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *state = f.openSchedulePage();
        QVERIFY(state);
        QQuickItem *root = frame.get();
        QTRY_VERIFY(findItem(root, QStringLiteral("monthCalendarView")));
        QTRY_COMPARE(state->calendarHeight(), 306.0);
        QQuickItem *strip = findItem(root, QStringLiteral("calendarStrip"));
        QVERIFY(strip);
        const QDate start(2025, 3, 12);
        QCOMPARE(state->focusedDay().date(), start);

        const auto stripPoint = [&](double fx) {
            return strip->mapToScene(QPointF(strip->width() * fx, strip->height() / 2)).toPoint();
        };
        const auto mouseSwipe = [&](double fromX, double toX) {
            QPoint p = stripPoint(fromX);
            const QPoint end = stripPoint(toX);
            QTest::mousePress(&window, Qt::LeftButton, {}, p);
            for (int i = 1; i <= 10; ++i) {
                QTest::qWait(16);
                QTest::mouseMove(&window, p + (end - p) * i / 10);
            }
            QTest::mouseRelease(&window, Qt::LeftButton, {}, end);
        };
        // Mouse: to the left is the next month, keeping the day.
        mouseSwipe(0.8, 0.2);
        QTRY_COMPARE(state->focusedDay().date(), QDate(2025, 4, 12));
        QCOMPARE(state->calendarHeight(), 306.0); // a sideways swipe leaves the height
        // Touch: to the right is the previous month.
        QPointingDevice *touch = QTest::createTouchDevice();
        QPoint p = stripPoint(0.2);
        QTest::touchEvent(&window, touch).press(0, p);
        for (int i = 1; i <= 10; ++i) {
            QTest::qWait(16);
            QTest::touchEvent(&window, touch).move(0, p + QPoint(int(strip->width() * 0.06) * i, 0));
        }
        QTest::touchEvent(&window, touch).release(0, p + QPoint(int(strip->width() * 0.6), 0));
        QTRY_COMPARE(state->focusedDay().date(), start);
        // Wheel: a notch down is the next page, up the previous.
        const auto wheel = [&](int dy) {
            const QPoint at = stripPoint(0.5);
            QWheelEvent event(at, window.mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(&window, &event);
        };
        wheel(-120);
        QTRY_COMPARE(state->focusedDay().date(), QDate(2025, 4, 12));
        wheel(120);
        QTRY_COMPARE(state->focusedDay().date(), start);
        // The week strip turns a week.
        state->calendarHeightScrollTo(68);
        QTRY_COMPARE(state->calendarHeight(), 68.0);
        mouseSwipe(0.9, 0.3);
        QTRY_COMPARE(state->focusedDay().date(), start.addDays(7));
        state->calendarHeightScrollTo(306);
        QTRY_COMPARE(state->calendarHeight(), 306.0);

        // A list row swiped far to the start deletes its todo 400 ms later.
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = [&]() -> QQuickItem * {
            QList<QQuickItem *> rows;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String("listRow") && item->isVisible()
                    && item->property("uuid").toString() == QLatin1String("t2"))
                    rows.append(item);
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(root);
            return rows.value(0);
        }()));
        QVERIFY(BoxDataTool::get(QStringLiteral("t2")));
        // A short swipe opens the "删除" action.
        const QPoint openFrom = row->mapToScene(QPointF(row->width() * 0.9, row->height() / 2)).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, openFrom);
        for (int i = 1; i <= 5; ++i) {
            QTest::qWait(16);
            QTest::mouseMove(&window, openFrom - QPoint(12 * i, 0));
        }
        QTest::mouseRelease(&window, Qt::LeftButton, {}, openFrom - QPoint(60, 0));
        QTRY_COMPARE(row->property("offset").toDouble(), -80.0);
        QVERIFY(findItem(row, QStringLiteral("swipeDeleteAction"))->isVisible());
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-list-row-swiped")).isEmpty());
        QVERIFY(BoxDataTool::get(QStringLiteral("t2")));
        const QPoint rowStart = row->mapToScene(QPointF(row->width() * 0.95, row->height() / 2)).toPoint();
        const QPoint rowEnd = row->mapToScene(QPointF(row->width() * 0.05, row->height() / 2)).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, rowStart);
        for (int i = 1; i <= 10; ++i) {
            QTest::qWait(16);
            QTest::mouseMove(&window, rowStart + (rowEnd - rowStart) * i / 10);
        }
        QTest::mouseRelease(&window, Qt::LeftButton, {}, rowEnd);
        QTRY_VERIFY(row->property("offset").toDouble() < 0);
        QVERIFY(f.ui.ofKind(QStringLiteral("alert")).isEmpty()); // asks nothing
        QVERIFY(BoxDataTool::get(QStringLiteral("t2")));
        f.clock.advance(400);
        QTRY_VERIFY(!BoxDataTool::get(QStringLiteral("t2")));
        QVERIFY(BoxDataTool::get(QStringLiteral("t1")));

        // The floating button: a right click opens the kind chooser.
        QQuickItem *fab = findItem(root, QStringLiteral("newTodoButton"));
        QVERIFY(fab);
        QTest::mouseClick(&window, Qt::RightButton, {},
                          fab->mapToScene(QPointF(fab->width() / 2, fab->height() / 2)).toPoint());
        QTRY_COMPARE(f.ui.ofKind(QStringLiteral("bottomDialog")).size(), 1);
        QCOMPARE(f.ui.ofKind(QStringLiteral("bottomDialog")).first().options.toMap().value("title").toString(),
                 QStringLiteral("添加数据"));

        frame.reset();
    }

    // The calendar view stays built while another home page covers the
    // page: it goes back to its first look as it hides (lists at the top,
    // each with its first page), and coming back shows what was stored
    // meanwhile in the same view.
    void keptWhileHidden() {
        ShellFixture f(localMs(2025, 3, 12, 10, 30), false);
        f.set(QStringLiteral("calendarViewMode"), QStringLiteral("month"));
        f.usePrivateStore();
        QList<BoxData> items;
        for (int i = 0; i < 45; ++i)
            items << todo(QStringLiteral("t%1").arg(i), QStringLiteral("Task %1").arg(i),
                          QDateTime(QDate(2025, 3, 12), QTime(12, i)));
        BoxDataTool::setManyNow(items, false);
        f.shell->start();
        f.clock.advance(0);
        HomePageWindow page({900, 760});
        QVERIFY2(page.ok(), qPrintable(page.error));
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        auto *state = f.openSchedulePage();
        QVERIFY(state);
        QQuickItem *root = page.frame.get();
        QQuickItem *view = nullptr;
        QTRY_VERIFY((view = findItem(root, QStringLiteral("monthCalendarView"))));
        QQuickItem *todayList = findItem(root, QStringLiteral("todoCardList1"));
        QQuickItem *lists = findItem(root, QStringLiteral("calendarLists"));
        QVERIFY(todayList && lists);
        ScheduleCardListModel *today = state->displayModel(1);
        QTRY_COMPARE(today->count(), 30);
        // A second page asked for is made in pieces between frames.
        todayList->setProperty("wantedCount", 60);
        QTRY_COMPARE(today->count(), 45);
        lists->setProperty("contentY", 300.0);
        QTRY_VERIFY(view->property("settled").toBool());

        Tests::changeAppPage(QStringLiteral("scene"));
        f.clock.advance(400);
        QVERIFY(!state->isPageVisible());
        QCOMPARE(findItem(root, QStringLiteral("monthCalendarView")), view);
        QCOMPARE(lists->property("contentY").toDouble(), 0.0);
        QCOMPARE(today->count(), 30);
        QVERIFY(!view->property("settled").toBool());

        QList<BoxData> late = {todo(QStringLiteral("late"), QStringLiteral("Late one"),
                                    QDateTime(QDate(2025, 3, 12), QTime(20, 0)))};
        BoxDataTool::setManyNow(late, false);
        f.clock.advance(400);
        QCOMPARE(today->total(), 45); // hidden: nothing runs
        Tests::changeAppPage(QStringLiteral("schedule"));
        QVERIFY(state->isPageVisible());
        QCOMPARE(findItem(root, QStringLiteral("monthCalendarView")), view);
        QCOMPARE(today->total(), 46);
        QCOMPARE(today->count(), 30);
        QTRY_VERIFY(view->property("settled").toBool());
        QVERIFY(view->isVisible());
        page.frame.reset();
    }

    // A list asks for its next page only once the rows it has made are
    // built and laid out (the window has drawn a frame since): judged
    // before, its end looks as near as without them and it asks page after
    // page. Here the window draws no frame while the list is scrolled to
    // its end; once it draws again, exactly one more page comes.
    void listAsksForPagesByItsLaidOutEnd() {
        ShellFixture f(localMs(2025, 3, 12, 10, 30), false);
        f.set(QStringLiteral("calendarViewMode"), QStringLiteral("month"));
        f.usePrivateStore();
        QList<BoxData> items;
        for (int i = 0; i < 200; ++i)
            items << todo(QStringLiteral("t%1").arg(i), QStringLiteral("Task %1").arg(i),
                          QDateTime(QDate(2025, 3, 12), QTime(12, 0)).addSecs(i * 20));
        BoxDataTool::setManyNow(items, false);
        f.shell->start();
        f.clock.advance(0);
        HomePageWindow page({900, 760});
        QVERIFY2(page.ok(), qPrintable(page.error));
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        auto *state = f.openSchedulePage();
        QVERIFY(state);
        ScheduleCardListModel *today = state->displayModel(1);
        QQuickItem *root = page.frame.get();
        QQuickItem *view = nullptr;
        QTRY_VERIFY((view = findItem(root, QStringLiteral("monthCalendarView"))));
        QQuickItem *todayList = findItem(root, QStringLiteral("todoCardList1"));
        QQuickItem *lists = findItem(root, QStringLiteral("calendarLists"));
        QVERIFY(todayList && lists);
        QTRY_COMPARE(today->count(), 30);
        QTRY_VERIFY(view->property("settled").toBool());
        QTest::qWait(300);
        QCOMPARE(today->count(), 30);
        QVERIFY2(todayList->height() > lists->height() + 600, qPrintable(QString::number(todayList->height())));

        // Scrolled to the end of the first page while the window draws no
        // frame: the list's end is not judged (nor a page asked for) until
        // a frame has laid out what it holds.
        page.window.hide();
        QCoreApplication::processEvents();
        lists->setProperty("contentY", todayList->y() + todayList->height() - lists->height());
        QTest::qWait(600);
        QCOMPARE(todayList->property("wantedCount").toInt(), 30);
        QCOMPARE(today->count(), 30);

        // Drawn again: the next page comes, and no other once it is laid out.
        page.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QTRY_COMPARE(today->count(), 60);
        for (int frame = 0; frame < 20; ++frame) {
            todayList->update();
            QTest::qWait(20);
        }
        QCOMPARE(today->count(), 60);
        QCOMPARE(todayList->property("wantedCount").toInt(), 60);
        page.frame.reset();
    }

    // A card list makes its rows one at a time in turns between frames: a
    // folded list makes none, unfolding brings its first page back a row a
    // turn (not the whole page within one event), and a list on a page that
    // another home page covers waits until the page shows again.
    void listRowsComeInTurns() {
        ShellFixture f(localMs(2025, 3, 12, 10, 30), false);
        f.set(QStringLiteral("calendarViewMode"), QStringLiteral("month"));
        f.usePrivateStore();
        QList<BoxData> items;
        for (int i = 0; i < 45; ++i)
            items << todo(QStringLiteral("t%1").arg(i), QStringLiteral("Task %1").arg(i),
                          QDateTime(QDate(2025, 3, 12), QTime(12, i)));
        BoxDataTool::setManyNow(items, false);
        f.shell->start();
        f.clock.advance(0);
        HomePageWindow page({900, 760});
        QVERIFY2(page.ok(), qPrintable(page.error));
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        auto *state = f.openSchedulePage();
        QVERIFY(state);
        QQuickItem *root = page.frame.get();
        QQuickItem *view = nullptr;
        QTRY_VERIFY((view = findItem(root, QStringLiteral("monthCalendarView"))));
        QQuickItem *todayList = findItem(root, QStringLiteral("todoCardList1"));
        QQuickItem *header = findItem(todayList, QStringLiteral("listHeader"));
        QVERIFY(todayList && header);
        ScheduleCardListModel *today = state->displayModel(1);
        QTRY_COMPARE(today->count(), 30);
        QTRY_VERIFY(view->property("settled").toBool());
        // The most rows one change of the model brought.
        int mostAtOnce = 0;
        const auto inserted = connect(today, &QAbstractItemModel::rowsInserted, this,
                                      [&](const QModelIndex &, int first, int last) {
                                          mostAtOnce = std::max(mostAtOnce, last - first + 1);
                                      });
        const auto clickHeader = [&] {
            QTest::mouseClick(&page.window, Qt::LeftButton, {},
                              header->mapToScene(QPointF(header->width() / 2, header->height() / 2)).toPoint());
        };

        clickHeader();
        QTRY_VERIFY(!state->displayExpanded().value(1).toBool());
        QCOMPARE(today->count(), 0);
        QTest::qWait(200);
        QCOMPARE(today->count(), 0);

        clickHeader();
        QTRY_VERIFY(state->displayExpanded().value(1).toBool());
        QVERIFY2(today->count() < 30, qPrintable(QString::number(today->count())));
        QTRY_COMPARE(today->count(), 30);
        QCOMPARE(mostAtOnce, 1);
        QVERIFY(!saveWindowPng(&page.window, QStringLiteral("schedule-list-unfolded")).isEmpty());
        disconnect(inserted);

        Tests::changeAppPage(QStringLiteral("scene"));
        f.clock.advance(400);
        QVERIFY(!state->isPageVisible());
        QCOMPARE(today->count(), 30);
        todayList->setProperty("wantedCount", 60);
        QTest::qWait(300);
        QCOMPARE(today->count(), 30);
        Tests::changeAppPage(QStringLiteral("schedule"));
        QVERIFY(state->isPageVisible());
        QTRY_COMPARE(today->count(), 45);
        page.frame.reset();
    }
};

QTEST_MAIN(TestSchedulePageView)
#include "tst_schedule_page_view.moc"
