// The schedule's cards and pickers as a person uses them with the mouse, in
// the app's own window at 820 x 600 over the real item store: the star of a
// todo in a list row (with the row's "more" button beside it), a date taken
// by clicking a day, the wheel on the time wheels and over an open sheet,
// the year and month views fitted to the window, and a todo ticked from its
// chip in the month event view.
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "../page/statistic/statistic_test_support.h"
#include "app_globals.h"
#include "journey_app.h"
#include "localization/better_localization.h"
#include "page/box/box_records.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/format_helper.h"
#include "wait_for.h"

namespace {
using Json = nlohmann::ordered_json;

// A text as the app shows it in its language.
QString shown(const char *chineseText) { return i18n(QString::fromUtf8(chineseText)); }

const QString todoUuid = QStringLiteral("7f9c1b2e-5d43-4a8e-9f61-0c2d3e4f5a61");
const QString quadrantUuid = QStringLiteral("1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d");

BoxData storedItem(const QString &uuid) {
    const std::optional<BoxData> item = BoxDataTool::get(uuid);
    return item ? *item : BoxData();
}

Json metadataOf(const QString &uuid) {
    return Json::parse(storedItem(uuid).metadata.toStdString(), nullptr, false);
}

bool starred(const QString &uuid) {
    const Json meta = metadataOf(uuid);
    return meta.is_object() && meta.value("star", "") == "true";
}

QRectF windowRect(QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The first item named `name` under `root` (the root included).
QQuickItem *findIn(QQuickItem *root, const QString &name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findIn(child, name))
            return found;
    return nullptr;
}
// The uuid of the item whose card holds `item`.
QString cardUuid(QQuickItem *item) {
    for (; item; item = item->parentItem()) {
        const QVariantMap data = item->property("boxData").toMap();
        if (data.contains(QStringLiteral("uuid")))
            return data.value(QStringLiteral("uuid")).toString();
    }
    return {};
}
// The star of the todo `uuid` among `stars`, under `within` when given.
QQuickItem *starOf(const QList<QQuickItem *> &stars, const QString &uuid, QQuickItem *within = nullptr) {
    for (QQuickItem *star : stars)
        if (cardUuid(star) == uuid && (!within || within->isAncestorOf(star)))
            return star;
    return nullptr;
}
// The first text shown under `root`.
QString textIn(QQuickItem *root) {
    if (!root)
        return {};
    const QVariant text = root->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        return text.toString();
    for (QQuickItem *child : root->childItems()) {
        const QString found = textIn(child);
        if (!found.isEmpty())
            return found;
    }
    return {};
}
// The month event view's cell of day `day` of the shown month.
QQuickItem *eventCellOf(const QList<QQuickItem *> &cells, int day) {
    for (QQuickItem *cell : cells)
        if (cell->property("inMonth").toBool() && cell->property("dayNumber").toInt() == day)
            return cell;
    return nullptr;
}
// The uuid of the item a chip shows (its slot's data, a script value).
QString chipUuid(QQuickItem *chip) {
    QVariant data = chip->parentItem() ? chip->parentItem()->property("modelData") : QVariant();
    if (data.canConvert<QJSValue>())
        data = data.value<QJSValue>().toVariant();
    return data.toMap().value(QStringLiteral("uuid")).toString();
}
// The chip of the item `uuid` under `cell`.
QQuickItem *eventChipOf(QQuickItem *cell, const QString &uuid) {
    QList<QQuickItem *> pending{cell};
    while (cell && !pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->objectName() == QLatin1String("eventChip") && item->isVisible() && chipUuid(item) == uuid)
            return item;
        pending << item->childItems();
    }
    return nullptr;
}
} // namespace

class TestJourneyScheduleInput : public QObject {
    Q_OBJECT
    std::unique_ptr<JourneyApp> _app;

    JourneyApp &app() { return *_app; }

    // A new start of the program with the schedule's view settings.
    void restartWith(const QString &viewMode, const QString &monthViewMode = QStringLiteral("calendar")) {
        app().stop();
        app().setSetting(QStringLiteral("lastHomeOpenPage"), QStringLiteral("schedule"));
        app().setSetting(QStringLiteral("calendarViewMode"), viewMode);
        app().setSetting(QStringLiteral("monthViewMode"), monthViewMode);
        QVERIFY(app().start());
        QVERIFY(app().find(QStringLiteral("schedulePage")));
    }
    QString scheduleTitle() const { return textIn(_app->find(QStringLiteral("scheduleTitle"))); }
    void noErrorShown() {
        QVERIFY2(app().toasts().isEmpty(), qPrintable(app().toasts().join(QLatin1Char('|'))));
        QVERIFY(app().server().requestsTo(QStringLiteral("/app/error")).isEmpty());
    }

    // The window at `size` (a maximised window is made normal first, as a
    // person does before resizing it).
    void resizeWindow(const QSize &size) {
        if (app().window()->windowStates() & Qt::WindowMaximized)
            app().window()->showNormal();
        app().window()->resize(size);
        QTRY_COMPARE(app().window()->size(), size);
    }

private Q_SLOTS:
    void initTestCase() {
        // Screenshot runs in the other language and mode:
        // TARVO_JOURNEY_LOCALE=en-US TARVO_JOURNEY_DARK_MODE=dark.
        JourneyApp::Options options;
        options.settings = {{QStringLiteral("lastHomeOpenPage"), QStringLiteral("schedule")},
                            {QStringLiteral("calendarViewMode"), QStringLiteral("lite")}};
        options.seedStore = [] {
            const qint64 today = journeyLocalMs(2025, 3, 14, 0, 0);
            QList<BoxData> items;
            items << BoxData(todoUuid, QStringLiteral("todo"), today,
                             QStringLiteral(R"({"status":"undone","content":"写周报"})"), QStringLiteral("{}"),
                             std::nullopt, today);
            items << BoxData(quadrantUuid, QStringLiteral("todo"), today,
                             QStringLiteral(R"({"status":"undone","content":"交房租"})"),
                             QStringLiteral(R"({"fourQuadrant":0})"), std::nullopt, today + 86'400'000);
            BoxDataTool::setManyNow(items, false);
        };
        _app = std::make_unique<JourneyApp>(options);
        QVERIFY(app().start());
    }
    void cleanupTestCase() { _app.reset(); }

    // The star of a todo is clicked in a lite row: the "more" button that
    // shows on hover lies beside it, not over it, and opens the item's own
    // menu. (The list entry's star: tst_box_item_widgets.)
    void starInListRows() {
        QVERIFY(app().find(QStringLiteral("liteView")));
        // The rows' content is made between frames: on a busy machine that
        // can take a few seconds after the start. The page's reloads are
        // timed by the app's clock (a reload asked for while one runs waits
        // for its window to end), which moves on here as time would.
        const QDeadlineTimer deadline(15000);
        while (!starOf(app().findAll(QStringLiteral("todoStar")), todoUuid) && !deadline.hasExpired()) {
            app().advance(100);
            app().wait(90);
        }
        QQuickItem *star = starOf(app().findAll(QStringLiteral("todoStar")), todoUuid);
        QVERIFY(star);
        QVERIFY(!starred(todoUuid));
        app().hover(app().pointOf(star));
        QQuickItem *more = app().find(QStringLiteral("rowMenuButton"));
        QVERIFY2(more, "the row's more button shows on hover");
        QVERIFY(!windowRect(more).intersects(windowRect(star)));
        app().shot(QStringLiteral("journey_schedule_lite_row_hover"));

        app().click(star);
        QTRY_VERIFY(starred(todoUuid));
        QTRY_COMPARE(starOf(app().findAll(QStringLiteral("todoStar")), todoUuid)->property("color").value<QColor>(),
                     QColor("#FFC107"));
        QVERIFY2(!app().findText(shown("删除"), 300), "the click reached the star, not a menu");

        // The button opens the item's menu: its operations and delete.
        more = app().find(QStringLiteral("rowMenuButton"));
        QVERIFY(more);
        app().click(more);
        QVERIFY(app().waitForText(shown("编辑")));
        QVERIFY(app().findText(shown("未完成")));
        QVERIFY(app().findText(shown("删除")));
        app().key(Qt::Key_Escape);
        QVERIFY(app().waitForTextGone(shown("编辑")));

        noErrorShown();
    }

    // A new countdown: its day is taken by clicking a day of the date
    // picker (which names the weekdays), its time by turning the hour and
    // minute wheels with the mouse wheel.
    void datePickerAndTimeWheel() {
        restartWith(QStringLiteral("countdown"));
        app().clearToasts();
        app().server().clearLog();
        app().click(app().find(QStringLiteral("newTodoButton")));
        QQuickItem *dateRow = app().find(QStringLiteral("dateRow"));
        QVERIFY(dateRow);
        app().waitStill(dateRow);
        app().click(dateRow);
        QQuickItem *day = app().find(QStringLiteral("day_2025-03-20"));
        QVERIFY(day);
        app().waitStill(day);
        QList<QQuickItem *> labels = app().findAll(QStringLiteral("weekdayLabel"));
        std::sort(labels.begin(), labels.end(),
                  [](QQuickItem *a, QQuickItem *b) { return windowRect(a).x() < windowRect(b).x(); });
        QStringList weekdays;
        for (QQuickItem *label : labels)
            weekdays << label->property("text").toString();
        QCOMPARE(weekdays, app().setting(QStringLiteral("locale")) == QLatin1String("en-US")
                               ? QStringList({"M", "T", "W", "T", "F", "S", "S"})
                               : QStringList({"一", "二", "三", "四", "五", "六", "日"}));
        app().shot(QStringLiteral("journey_schedule_date_picker"));
        app().click(day);
        QVERIFY(app().waitForText(QStringLiteral("2025 / 03 / 20")));
        QTRY_VERIFY(!app().find(QStringLiteral("day_2025-03-20"), 300));
        noErrorShown();

        app().click(app().find(QStringLiteral("timeRow")));
        QQuickItem *hours = app().find(QStringLiteral("hourWheel"));
        QQuickItem *minutes = app().find(QStringLiteral("minuteWheel"));
        QVERIFY(hours && minutes);
        // The day was taken at 00:00: the wheels start there (once the
        // sheet has set them).
        QTRY_COMPARE(hours->property("currentIndex").toInt(), 0);
        QTRY_COMPARE(minutes->property("currentIndex").toInt(), 0);
        app().wheel(app().pointOf(hours), -2);
        QTRY_COMPARE(hours->property("currentIndex").toInt(), 2);
        app().wheel(app().pointOf(minutes), 1);
        QTRY_COMPARE(minutes->property("currentIndex").toInt(), 59);
        // The wheel over the sheet's barrier turns nothing.
        app().wheel(QPoint(60, 300), -3);
        JourneyApp::wait(300);
        QCOMPARE(hours->property("currentIndex").toInt(), 2);
        QCOMPARE(minutes->property("currentIndex").toInt(), 59);
        app().shot(QStringLiteral("journey_schedule_time_wheel"));
        app().click(app().findText(shown("完成")));
        QVERIFY(app().waitForText(QStringLiteral("2:59")));
        app().click(app().findText(shown("新建")));
        QVERIFY(app().waitForTextGone(QStringLiteral("2:59")));

        QList<BoxData> countdowns;
        QTRY_VERIFY((countdowns = BoxDataTool::getType(BoxDataType::countdown)).size() == 1);
        QCOMPARE(countdowns.first().endTime.value_or(0), journeyLocalMs(2025, 3, 20, 2, 59));
        noErrorShown();
    }

    // With a sheet open over the month calendar, the wheel and the hover
    // over the calendar strip stop at the sheet: the month stays and the
    // strip's arrows stay hidden. Once the sheet has gone the same wheel
    // turns the month.
    void wheelAndHoverStopAtSheets() {
        restartWith(QStringLiteral("month"));
        QQuickItem *strip = app().find(QStringLiteral("calendarStrip"));
        QVERIFY(strip);
        const QRectF stripRect = windowRect(strip);
        const QPoint over(int(stripRect.left()) + 12, int(stripRect.center().y()));
        const QString month = scheduleTitle();
        QVERIFY(!month.isEmpty());

        app().click(app().find(QStringLiteral("newTodoButton")));
        QQuickItem *panel = app().find(QStringLiteral("panel"));
        QVERIFY(panel);
        QVERIFY2(!windowRect(panel).contains(over), "the point lies on the barrier, over the strip");
        app().hover(over);
        app().move(over, over + QPoint(4, 20), 5);
        app().wheel(over, -3);
        JourneyApp::wait(400);
        QCOMPARE(scheduleTitle(), month);
        QQuickItem *previous = findIn(strip, QStringLiteral("previousPage"));
        QVERIFY(previous);
        QCOMPARE(previous->opacity(), 0.0);
        app().shot(QStringLiteral("journey_schedule_wheel_over_sheet"));

        app().key(Qt::Key_Escape);
        QTRY_VERIFY(!app().find(QStringLiteral("panel"), 200));
        JourneyApp::wait(400);
        app().hover(over);
        app().wheel(over, -1);
        QTRY_VERIFY(scheduleTitle() != month);
        noErrorShown();
    }

    // At the default 820 x 600 and at a large window: the year view's day
    // numbers fit their cells, the month event view's six weeks lie inside
    // the window with no add button over them, and the open month strip
    // leaves the lists below room.
    void viewsFitTheWindow_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("820x600") << QSize(820, 600);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }
    void viewsFitTheWindow() {
        QFETCH(QSize, size);
        const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
        restartWith(QStringLiteral("year"));
        resizeWindow(size);
        QTRY_COMPARE(app().findAll(QStringLiteral("yearDayNumber")).size(), 365);
        JourneyApp::wait(600);
        const QRectF yearArea = windowRect(app().find(QStringLiteral("yearArea")));
        for (QQuickItem *number : app().findAll(QStringLiteral("yearDayNumber"))) {
            const QRectF cell = windowRect(number);
            QVERIFY2(number->property("paintedHeight").toReal() <= number->height() + 0.5,
                     qPrintable(QStringLiteral("day %1 is %2 high in a %3 cell")
                                    .arg(number->property("text").toString())
                                    .arg(number->property("paintedHeight").toReal())
                                    .arg(number->height())));
            QVERIFY(number->height() >= 11);
            QVERIFY2(yearArea.contains(cell), "every day lies in the view");
        }
        QVERIFY(!app().find(QStringLiteral("newTodoButton"), 300));
        app().shot(QStringLiteral("journey_schedule_year") + suffix);

        restartWith(QStringLiteral("month"), QStringLiteral("event"));
        resizeWindow(size);
        QTRY_COMPARE(app().findAll(QStringLiteral("eventCalendarCell")).size(), 42);
        JourneyApp::wait(300);
        app().shot(QStringLiteral("journey_schedule_month_event") + suffix);
        qreal bottom = 0;
        for (QQuickItem *cell : app().findAll(QStringLiteral("eventCalendarCell"))) {
            const QRectF r = windowRect(cell);
            bottom = std::max(bottom, r.bottom());
            QVERIFY(r.height() >= 40);
        }
        QVERIFY2(bottom <= size.height() - 8, qPrintable(QStringLiteral("the last week ends at %1").arg(bottom)));
        QVERIFY(!app().find(QStringLiteral("newTodoButton"), 300));

        restartWith(QStringLiteral("month"));
        resizeWindow(size);
        QQuickItem *lists = app().find(QStringLiteral("calendarLists"));
        QVERIFY(lists);
        QTRY_VERIFY(lists->height() >= 190);
        // (Laid out anew in the frames after a resize.)
        QTRY_VERIFY2(windowRect(lists).bottom() <= size.height() + 0.5,
                     qPrintable(QStringLiteral("the lists end at %1").arg(windowRect(lists).bottom())));
        QVERIFY(app().find(QStringLiteral("newTodoButton")));
        app().shot(QStringLiteral("journey_schedule_month_calendar") + suffix);
        noErrorShown();
    }

    // The year view stays built while another home page covers the
    // schedule: coming back shows the same view with the same day cells
    // (not a view made again), and a year stepped to before leaving goes
    // back to the year of today, its days laid out anew.
    void yearViewKeptAcrossPages() {
        restartWith(QStringLiteral("year"));
        QTRY_COMPARE(app().findAll(QStringLiteral("yearDayNumber")).size(), 365);
        const QString thisYear = textIn(app().find(QStringLiteral("yearTitle")));
        QCOMPARE(thisYear, FormatHelper::getYear(app().clock().now()));
        QPointer<QQuickItem> view = app().find(QStringLiteral("yearView"));
        QVERIFY(view);
        QList<QPointer<QQuickItem>> days;
        for (QQuickItem *day : app().findAll(QStringLiteral("yearDay")))
            days << day;
        QCOMPARE(days.size(), 365);
        const auto switchTo = [this](const QString &page) {
            QQuickItem *entry = app().find(QStringLiteral("paneItem_") + page);
            QVERIFY(entry);
            app().click(entry);
            QTRY_COMPARE(Tests::appPage(), page);
        };

        switchTo(QStringLiteral("scene"));
        QTRY_VERIFY(!view || !view->isVisible());
        JourneyApp::wait(300);
        switchTo(QStringLiteral("schedule"));
        QVERIFY2(view, "the year view is kept while the page is hidden");
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(app().find(QStringLiteral("yearView")), view.data());
        const QList<QQuickItem *> shownDays = app().findAll(QStringLiteral("yearDay"));
        QCOMPARE(shownDays.size(), days.size());
        for (const QPointer<QQuickItem> &day : days)
            QVERIFY2(day && shownDays.contains(day.data()), "the day cells are the ones shown before");
        QCOMPARE(textIn(app().find(QStringLiteral("yearTitle"))), thisYear);

        app().click(app().find(QStringLiteral("nextYear")));
        QTRY_VERIFY(textIn(app().find(QStringLiteral("yearTitle"))) != thisYear);
        switchTo(QStringLiteral("scene"));
        JourneyApp::wait(300);
        switchTo(QStringLiteral("schedule"));
        QTRY_COMPARE(textIn(app().find(QStringLiteral("yearTitle"))), thisYear);
        QCOMPARE(app().find(QStringLiteral("yearView")), view.data());
        QTRY_COMPARE(app().findAll(QStringLiteral("yearDayNumber")).size(), 365);
        JourneyApp::wait(600); // (the months made again fade in)
        app().shot(QStringLiteral("journey_schedule_year_back"));
        noErrorShown();
    }

    // The four-quadrant view: the todo of quadrant 0 as the compact card
    // (its due date still shown, no star while not starred), the empty
    // quadrants with their two hint lines.
    void quadrants() {
        restartWith(QStringLiteral("four_quadrant"));
        QTRY_COMPARE(app().findAll(QStringLiteral("quadrantEmpty")).size(), 3);
        app().shot(QStringLiteral("journey_schedule_quadrants"));
        QQuickItem *first = app().find(QStringLiteral("quadrant0"));
        QVERIFY(first);
        QVERIFY(!findIn(first, QStringLiteral("quadrantEmpty"))->isVisible());
        QTRY_VERIFY(findIn(first, QStringLiteral("todoText")));
        // The compact card without its extra data: no star for a todo not starred.
        QVERIFY(!findIn(first, QStringLiteral("todoStar")) || !findIn(first, QStringLiteral("todoStar"))->isVisible());
        QVERIFY(app().findText(shown("暂无事项")));
        QVERIFY(app().findText(shown("双击添加或拖入事项")));
        noErrorShown();
    }

    // The month event view: a click on a todo's chip ticks the todo and the
    // chip shows it done in the same cell (a refresh changes the cells that
    // changed, it does not lay the grid anew); a second click unticks it.
    // The day's focus bar names its focus time. The next-month button shows
    // the next month's grid (laid anew), the previous-month button this one.
    void monthEventChipTicksInPlace() {
        // The page's refreshes are timed by the app's clock, moved on here
        // as time would while a condition is waited for.
        const auto until = [this](const std::function<bool()> &condition) {
            const QDeadlineTimer deadline(15000);
            while (!condition() && !deadline.hasExpired()) {
                app().advance(100);
                app().wait(90);
            }
            return condition();
        };
        BoxData record = StatTest::focus(QStringLiteral("journey-focus"), journeyLocalMs(2025, 3, 14, 8, 0), 90);
        Tests::waitFor(BoxDataTool::set(record));
        app().setSetting(QStringLiteral("calendarEventViewShowType"),
                         QStringLiteral("todo,todoRepeat,focusRecord,focusStatistic,countdown"));
        restartWith(QStringLiteral("month"), QStringLiteral("event"));
        // Cells tall enough for the day's todo and focus record both (a
        // maximised window is).
        if (app().window()->height() < 900) {
            app().window()->resize(QSize(1280, 900));
            QTRY_COMPARE(app().window()->size(), QSize(1280, 900));
        }
        QTRY_COMPARE(app().findAll(QStringLiteral("eventCalendarCell")).size(), 42);
        QPointer<QQuickItem> cell = eventCellOf(app().findAll(QStringLiteral("eventCalendarCell")), 14);
        QVERIFY(cell);
        QTRY_VERIFY(eventChipOf(cell, todoUuid));
        QTRY_VERIFY(eventChipOf(cell, QStringLiteral("journey-focus")));
        QQuickItem *bar = findIn(cell, QStringLiteral("focusBar"));
        QVERIFY(bar && bar->isVisible());
        QTRY_COMPARE(textIn(bar), FormatHelper::minuteToHourMinute(90));
        const QString month = scheduleTitle();
        QVERIFY(!BoxRecords::isTodoDone(storedItem(todoUuid)));
        QVERIFY(!eventChipOf(cell, todoUuid)->property("done").toBool());

        // Clicked where it shows once the grid has placed its days (a cell
        // made for a new month takes its place in the grid at the next
        // layout).
        app().waitStill(eventChipOf(cell, todoUuid));
        app().click(eventChipOf(cell, todoUuid));
        QTRY_VERIFY(BoxRecords::isTodoDone(storedItem(todoUuid)));
        QVERIFY(until([&] { return cell && eventChipOf(cell, todoUuid) && eventChipOf(cell, todoUuid)->property("done").toBool(); }));
        QVERIFY2(app().findAll(QStringLiteral("eventCalendarCell")).contains(cell.data()), "the day's cell is kept");
        QCOMPARE(textIn(findIn(cell, QStringLiteral("focusBar"))), FormatHelper::minuteToHourMinute(90));
        app().shot(QStringLiteral("journey_schedule_month_event_ticked"));

        app().click(eventChipOf(cell, todoUuid));
        QTRY_VERIFY(!BoxRecords::isTodoDone(storedItem(todoUuid)));
        QVERIFY(until([&] { return cell && eventChipOf(cell, todoUuid) && !eventChipOf(cell, todoUuid)->property("done").toBool(); }));
        QVERIFY(app().findAll(QStringLiteral("eventCalendarCell")).contains(cell.data()));

        // The next-month button shows while the pointer is over the view.
        QQuickItem *next = app().find(QStringLiteral("nextMonth"));
        QVERIFY(next);
        app().hover(app().pointOf(cell));
        QTRY_COMPARE(next->opacity(), 1.0);
        app().click(next);
        QVERIFY(until([&] { return scheduleTitle() != month; }));
        QVERIFY(until([&] { return !cell || !app().findAll(QStringLiteral("eventCalendarCell")).contains(cell.data()); }));
        QTRY_COMPARE(app().findAll(QStringLiteral("eventCalendarCell")).size(), 42);
        QVERIFY(!eventCellOf(app().findAll(QStringLiteral("eventCalendarCell")), 31)); // April has 30 days
        app().click(app().find(QStringLiteral("previousMonth")));
        QVERIFY(until([&] { return scheduleTitle() == month; }));
        QVERIFY(until([&] {
            QQuickItem *day14 = eventCellOf(app().findAll(QStringLiteral("eventCalendarCell")), 14);
            return eventCellOf(app().findAll(QStringLiteral("eventCalendarCell")), 31) && eventChipOf(day14, todoUuid);
        }));
        noErrorShown();
    }
};

QTEST_MAIN(TestJourneyScheduleInput)
#include "tst_journey_schedule_input.moc"
