#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <nlohmann/json.hpp>

#include "app_globals.h"
#include "page/home/pages/schedule_page_state.h"
#include "page/route/app_theme.h"
#include "page/schedule/date_calculator/date_calculator_sheet.h"
#include "page/schedule/lite/lite_view_state.h"
#include "page/schedule/search/search_view_state.h"
#include "page/schedule/store/box_data_tool.h"
#include "home_page_window.h"
#include "shell_fixture.h"
#include "window_grab.h"

namespace {

// Moves the clock on as time would, so that the page's reloads (timed by the
// app's clock) run and hand their lists to the views.
void letReloadsRun(ShellFixture &f) {
    // Four rounds give 200 ms of real time and 1400 ms of app time. The real wait turns the event
    // loop, so QML takes in one round's lists before the clock moves again. The last round ends on
    // the clock step, so callers that need a settled view wait or poll afterwards.
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(50);
        f.clock.advance(350);
    }
}

// Searches depth first through the visual children and returns the first match, the root included.
// A null root gives null, so the result of another lookup can be passed in unchecked.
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

BoxData todo(const QString &uuid, const QString &content, std::optional<QDateTime> start, std::optional<QDateTime> end,
             bool done = false, const QString &metadata = QStringLiteral("{}")) {
    // Built through the JSON library so that quotes or backslashes in the content are escaped.
    nlohmann::ordered_json data = {{"status", done ? "done" : "undone"}, {"content", content.toStdString()}};
    BoxData item(uuid, QStringLiteral("todo"), localMs(2025, 3, 1, 8, 0), QString::fromStdString(data.dump()), metadata);
    if (start)
        item.startTime = start->toMSecsSinceEpoch();
    if (end)
        item.endTime = end->toMSecsSinceEpoch();
    return item;
}

BoxData countdown(const QString &uuid, const QString &name, const QDate &day) {
    // An invalid QTime with a valid date means midnight, so the countdown starts and ends at the
    // first moment of its day.
    const qint64 at = QDateTime(day, QTime()).toMSecsSinceEpoch();
    // The name goes into the JSON text unescaped, so it must hold no double quote or backslash.
    return BoxData(uuid, QStringLiteral("countdown"), localMs(2025, 3, 1, 8, 0),
                   QStringLiteral("{\"icon\":\"🎂\",\"name\":\"%1\"}").arg(name), QStringLiteral("{}"), at, at);
}

// Dates are chosen around 12 March, 10:30. o1, o2 and the daily r1 (from the 11th) are the three
// overdue ones. t2 is due at midnight of the 12th, already past by the clock, yet it counts as
// today's and not as overdue. The repeat rule of r1 is a JSON string inside a JSON list, hence the
// doubled escapes. Changing a date here shifts the counts both tests expect.
QList<BoxData> sampleItems() {
    const auto day = [](int d, int h = 0, int m = 0) { return QDateTime(QDate(2025, 3, d), QTime(h, m)); };
    return {
        todo("o1", "交房租", std::nullopt, day(10, 18)),
        todo("o2", "Return library books", std::nullopt, day(8)),
        todo("p1", "Learn Spanish", day(1), std::nullopt),
        todo("t1", "写周报", std::nullopt, day(12, 18)),
        todo("t2", "Call the dentist", std::nullopt, day(12)),
        todo("t3", "买菜", std::nullopt, day(12, 9), true),
        todo("t4", "Prepare slides", std::nullopt, day(13, 9)),
        todo("t5", "Book tickets", std::nullopt, day(15)),
        todo("r1", "Stretch", std::nullopt, day(11), false,
             QStringLiteral("{\"event_repeat\":[\"{\\\"mode\\\":\\\"daily\\\"}\"]}")),
        countdown("c1", "Mum's birthday", QDate(2025, 3, 20)),
        countdown("c2", "Release day", QDate(2025, 4, 30)),
        countdown("c3", "Spring trip", QDate(2025, 3, 2)),
    };
}

// Laid out for the 900 by 760 window: two columns of 360 with gaps and padding of 24 take 792
// across, and the left column takes 640 down.
const char *kCards = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarvo.Route
import Tarvo.Schedule
import Tarvo.FocusPage
Control {
    id: root
    property var calculator
    padding: 24
    font: AppTheme.font
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    Material.foreground: AppTheme.bodyTextColor
    background: Rectangle { color: AppTheme.scaffoldBackground }
    contentItem: Row {
        spacing: 24
        Column {
            spacing: 24
            TodayTodoCard { width: 360; height: 328 }
            FocusTodayTodoList { width: 360; height: 240 }
        }
        DateCalculatorBody { width: 360; sheetState: root.calculator }
    }
})";

} // namespace

// The lite, countdown and search views and the today-todo card and the
// focus page's today list with the date calculator's sheet body, with items
// and empty, light and dark.
class TestScheduleLiteView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // The lists are checked right after a refresh: reloads run to
        // their end inside it (off-thread runs: tst_schedule_heartbeat).
        SchedulePageState::setReloadOffThread(false);
    }

    // The month card's cells stay as pages come in and the store changes:
    // each takes its day's dots in place (the grid made again on each change
    // held the window while the day list filled).
    void monthCardCellsStay() {
        ShellFixture f(localMs(2025, 3, 12, 10, 30), false);
        f.set(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        f.set(QStringLiteral("calendarViewMode"), QStringLiteral("lite"));
        f.usePrivateStore();
        QList<BoxData> items = sampleItems();
        BoxDataTool::setManyNow(items, false);
        f.shell->start();
        f.clock.advance(0);
        HomePageWindow page({900, 760});
        QVERIFY2(page.ok(), qPrintable(page.error));
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        Tests::changeAppPage(QStringLiteral("schedule"));
        letReloadsRun(f);
        auto *state = qobject_cast<SchedulePageState *>(f.page(QStringLiteral("schedule")));
        QVERIFY(state);
        QQuickItem *root = page.frame.get();
        QTRY_VERIFY(findItem(root, QStringLiteral("liteMonthCard")));
        QTRY_VERIFY(state->lite()->days()->rowCount() >= 4);
        letReloadsRun(f);
        QQuickItem *card = findItem(root, QStringLiteral("liteMonthCard"));
        // A std::function because the lambda calls itself. Cells are gathered in child order,
        // which the day lookup below relies on.
        const std::function<void(QQuickItem *, QList<QQuickItem *> &)> collect = [&](QQuickItem *item,
                                                                                    QList<QQuickItem *> &into) {
            if (item->objectName() == QLatin1String("liteMonthCell"))
                into << item;
            for (QQuickItem *child : item->childItems())
                collect(child, into);
        };
        const auto cellsNow = [&] {
            QList<QQuickItem *> cells;
            collect(card, cells);
            return cells;
        };
        // March 2025 starts on a Saturday: five padding cells, then 31 days.
        QCOMPARE(cellsNow().size(), 5 + 31);
        // Day 1 sits at index 5 after the padding, so day 13 is index 17. An index out of range or
        // a cell without dots gives -1, which fails the comparison and stays distinct from a day
        // with 0 dots.
        const auto dots = [&](int day) {
            QQuickItem *repeater = findItem(cellsNow().value(4 + day), QStringLiteral("liteMonthDots"));
            return repeater ? repeater->property("count").toInt() : -1;
        };
        const QList<QQuickItem *> first = cellsNow();
        // QPointer turns null when its item is deleted. A plain pointer could match a new cell
        // made at the same address.
        const QList<QPointer<QQuickItem>> before(first.cbegin(), first.cend());
        QCOMPARE(dots(13), 2); // "Prepare slides" and the daily todo
        QCOMPARE(dots(12), 3); // two undone todos and the daily one

        // Due on the 13th only, so that day goes from 2 dots to 3 while the 12th must stay at 3.
        QList<BoxData> more{todo("t6", "Water the plants", std::nullopt, QDateTime(QDate(2025, 3, 13), QTime(20, 0)))};
        BoxDataTool::setManyNow(more, false);
        letReloadsRun(f);
        QTRY_COMPARE(dots(13), 3);
        QCOMPARE(dots(12), 3);
        const QList<QQuickItem *> after = cellsNow();
        // Each cell must still be alive and stand at the same index as before.
        for (int i = 0; i < before.size(); ++i)
            QVERIFY2(before.at(i) && before.at(i) == after.value(i), "a month cell was made again");
    }

    void screenshots_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("withItems");
        QTest::newRow("light items") << "light" << true;
        QTest::newRow("dark items") << "dark" << true;
        QTest::newRow("light empty") << "light" << false;
        QTest::newRow("dark empty") << "dark" << false;
    }
    // Walks one window through five pictures per data row: lite, lite without cards, countdown,
    // search and the separate cards. Apart from the overdue check, it asks only that each view
    // appears and its picture is saved.
    void screenshots() {
        QFETCH(QString, mode);
        QFETCH(bool, withItems);
        ShellFixture f(localMs(2025, 3, 12, 10, 30), false);
        f.set(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        f.set(QStringLiteral("calendarViewMode"), QStringLiteral("lite"));
        f.set(QStringLiteral("showCalendarLoop"), QStringLiteral("true"));
        f.usePrivateStore();
        if (withItems) {
            QList<BoxData> items = sampleItems();
            BoxDataTool::setManyNow(items, false);
        }
        f.shell->start();
        f.clock.advance(0);

        // Set before the window is built, so the page is made in the right mode from the start.
        AppTheme::instance()->setMode(mode);
        HomePageWindow page({900, 760});
        QVERIFY2(page.ok(), qPrintable(page.error));
        QQuickWindow &window = page.window;
        std::unique_ptr<QQuickItem> &frame = page.frame;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Tests::changeAppPage(QStringLiteral("schedule"));
        f.clock.advance(0);
        QCoreApplication::processEvents();
        letReloadsRun(f);

        auto *state = qobject_cast<SchedulePageState *>(f.page(QStringLiteral("schedule")));
        QVERIFY(state);
        QQuickItem *root = frame.get();
        QTRY_VERIFY(findItem(root, QStringLiteral("liteView")));
        letReloadsRun(f);
        // Holds for the empty store too: the day rows come without any items.
        QTRY_VERIFY(state->lite()->days()->rowCount() >= 4);
        letReloadsRun(f);
        QTest::qWait(400);
        // Names the pictures, for example schedule-lite-items-dark.
        const QString tag = QStringLiteral("%1-%2").arg(withItems ? "items" : "empty", mode);
        if (withItems) {
            // Two todos and the daily repeating todo due yesterday.
            QCOMPARE(state->lite()->overdueList().size(), 3);
            QVERIFY(findItem(root, QStringLiteral("liteOverdueHeader"))->isVisible());
        }
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-lite-") + tag).isEmpty());

        state->lite()->setCardShow(false);
        QTest::qWait(400);
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-lite-nocards-") + tag).isEmpty());
        // Shown again so that the later views start from the usual state.
        state->lite()->setCardShow(true);

        state->chooseView(QStringLiteral("countdown"));
        letReloadsRun(f);
        QTRY_VERIFY(findItem(root, QStringLiteral("countdownView")));
        QTest::qWait(300);
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-countdown-") + tag).isEmpty());

        state->search()->toggle();
        QTRY_VERIFY(findItem(root, QStringLiteral("searchView")));
        // The letter "e" occurs in several sample titles, such as "Prepare slides"; the other word
        // is searched in an empty store and shows the view without results.
        state->search()->search(withItems ? QStringLiteral("e") : QStringLiteral("nothing"));
        letReloadsRun(f);
        QTest::qWait(400);
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-search-") + tag).isEmpty());
        // Search is left before the view changes back, undoing the toggle above.
        state->search()->leave();
        state->chooseView(QStringLiteral("lite"));
        letReloadsRun(f);

        // The today card, the focus page's today list and the date
        // calculator's sheet body.
        DateCalculatorSheet calculator(QStringLiteral("add"));
        // Uses the page's own engine. The calculator is declared before the card frame and so
        // outlives the QML that holds a bare pointer to it.
        QQmlComponent cards(&page.engine);
        cards.setData(kCards, QUrl(QStringLiteral("qrc:/test/TestTodayCard.qml")));
        // Only prints the reason; a failed component creates nothing, and the check on cardFrame
        // then ends the test.
        if (cards.isError())
            qWarning().noquote() << cards.errorString();
        std::unique_ptr<QQuickItem> cardFrame(qobject_cast<QQuickItem *>(
            cards.createWithInitialProperties({{QStringLiteral("calculator"), QVariant::fromValue(&calculator)}})));
        QVERIFY(cardFrame);
        // Hidden, not destroyed, so the cards have the window to themselves.
        frame->setVisible(false);
        // This sets the visual parent only; the unique_ptr still owns the item and deletes it
        // below.
        cardFrame->setParentItem(window.contentItem());
        cardFrame->setSize(QSizeF(900, 760));
        letReloadsRun(f);
        QTest::qWait(400);
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-today-card-") + tag).isEmpty());

        // The QML items go first, while the calculator and the engine they use still exist.
        cardFrame.reset();
        frame.reset();
        // The theme object is shared by the whole program, so the mode would otherwise carry over
        // to the next test.
        AppTheme::instance()->setMode("light");
    }
};

QTEST_MAIN(TestScheduleLiteView)
#include "tst_schedule_lite_view.moc"
