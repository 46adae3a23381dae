// The schedule's day timeline as a person first opens it: the stored view is
// the day, the app starts on the focus home and the schedule's entry in the
// navigation pane is clicked (Europe/Berlin, a fake clock at Friday 14 March
// 2025, 10:30). The first switch shows the day's title, its blocks where
// their times lie on the hour grid (none of another day), and opens scrolled
// two hours before the current one; the next-page button then shows the
// next day's block. Run twice: clicked as soon as the home is up, and after
// the home has been idle for a while (the page's files read ahead by then).
// The week timeline, left for the focus home and opened again, is the same
// view with the same tiles, back at its first look, with what was stored
// meanwhile.
#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "journey_app.h"
#include "page/schedule/store/box_data_tool.h"

namespace {
using Json = nlohmann::ordered_json;

qint64 local(int d, int h = 0, int mi = 0) { return journeyLocalMs(2025, 3, d, h, mi); }

BoxData timedTodo(const QString &uuid, const QString &content, qint64 start, qint64 end) {
    BoxData item(uuid, QStringLiteral("todo"), 1000,
                 QString::fromStdString(Json{{"status", "undone"}, {"content", content.toStdString()}}.dump()),
                 QStringLiteral("{}"));
    item.startTime = start;
    item.endTime = end;
    return item;
}

// Every item of that name under `root`, shown or not (the timeline hides
// the blocks scrolled out of view).
QList<QQuickItem *> allNamed(QQuickItem *root, const QString &name) {
    QList<QQuickItem *> found;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->objectName() == name)
            found << item;
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    if (root)
        walk(root);
    return found;
}

// The titles of the blocks the timeline lays out on its page.
QStringList tileTitles(QQuickItem *view) {
    QStringList titles;
    for (QQuickItem *tile : allNamed(view, QStringLiteral("eventTile")))
        if (tile->property("dayIndex").toInt() >= 0)
            titles << tile->property("title").toString();
    titles.sort();
    return titles;
}

QQuickItem *tileTitled(QQuickItem *view, const QString &title) {
    for (QQuickItem *tile : allNamed(view, QStringLiteral("eventTile")))
        if (tile->property("title").toString() == title && tile->property("dayIndex").toInt() >= 0)
            return tile;
    return nullptr;
}

// The hour label "<hour>:00" of the grid.
QQuickItem *hourLabel(QQuickItem *view, int hour) {
    for (QQuickItem *label : allNamed(view, QStringLiteral("hourLabel")))
        if (label->property("text").toString() == QStringLiteral("%1:00").arg(hour))
            return label;
    return nullptr;
}

// Where the middle of `item`'s top edge (or of its whole height) lies in the
// scrolling area's frame: 0 is the top of what shows.
qreal shownY(QQuickItem *item, QQuickItem *flick, bool middle) {
    return item->mapToItem(flick, QPointF(0, middle ? item->height() / 2 : 0)).y();
}

} // namespace

class TestJourneyScheduleDay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstSwitchShowsTheDay_data() {
        QTest::addColumn<int>("idleMs");
        QTest::newRow("clicked at once") << 0;
        QTest::newRow("clicked after an idle home") << 2500;
    }
    void firstSwitchShowsTheDay() {
        QFETCH(int, idleMs);
        JourneyApp::Options options;
        options.nowMs = local(14, 10, 30);
        options.settings = {{QStringLiteral("calendarViewMode"), QStringLiteral("day")},
                            {QStringLiteral("monthViewMode"), QStringLiteral("calendar")},
                            {QStringLiteral("weekViewMode"), QStringLiteral("calendar")},
                            {QStringLiteral("lastHomeOpenPage"), QStringLiteral("scene")}};
        options.seedStore = [] {
            QList<BoxData> items{timedTodo(QStringLiteral("standup"), QStringLiteral("Standup"), local(14, 9), local(14, 9, 30)),
                                 timedTodo(QStringLiteral("review"), QStringLiteral("设计评审"), local(14, 11), local(14, 12)),
                                 timedTodo(QStringLiteral("gym"), QStringLiteral("Gym"), local(14, 18), local(14, 19)),
                                 timedTodo(QStringLiteral("dentist"), QStringLiteral("Dentist"), local(15, 8, 30),
                                           local(15, 9, 30))};
            BoxDataTool::setManyNow(items, false);
        };
        JourneyApp app(options);
        QVERIFY(app.start());
        QVERIFY(!app.find(QStringLiteral("schedulePage"), 0));
        if (idleMs > 0)
            JourneyApp::wait(idleMs);

        QQuickItem *entry = app.find(QStringLiteral("paneItem_schedule"));
        QVERIFY(entry);
        app.click(entry);
        // The app's time goes on meanwhile (the switch's own work that waits
        // for the next turn of its clock).
        app.advance(100, 20);
        QQuickItem *view = app.find(QStringLiteral("dayTimelineView"), 10'000);
        QVERIFY2(view, qPrintable(app.visibleTexts().join(QStringLiteral(" | "))));
        QQuickItem *flick = app.find(QStringLiteral("timelineFlickable"));
        QVERIFY(flick);

        // The day's title and its blocks, none of the next day.
        QQuickItem *title = app.find(QStringLiteral("timelineTitle"));
        QVERIFY(title);
        QTRY_VERIFY2(title->property("text").toString().contains(QStringLiteral("14")),
                     qPrintable(title->property("text").toString()));
        const QStringList today{QStringLiteral("Gym"), QStringLiteral("Standup"), QStringLiteral("设计评审")};
        QTRY_COMPARE(tileTitles(view), today);

        // The hour grid: 24 labels, one hour apart, and each block starts on
        // its hour's line.
        QCOMPARE(allNamed(view, QStringLiteral("hourLabel")).size(), 24);
        const qreal hourHeight = shownY(hourLabel(view, 10), flick, true) - shownY(hourLabel(view, 9), flick, true);
        QVERIFY2(hourHeight > 20, qPrintable(QString::number(hourHeight)));
        QCOMPARE(shownY(hourLabel(view, 20), flick, true) - shownY(hourLabel(view, 19), flick, true), hourHeight);
        const struct {
            const char *title;
            int hour;
        } starts[] = {{"Standup", 9}, {"设计评审", 11}, {"Gym", 18}};
        // (A block's place follows the page's scroll and layout, which can
        // settle a frame after the blocks are in.)
        for (const auto &start : starts) {
            QQuickItem *tile = tileTitled(view, QString::fromUtf8(start.title));
            QVERIFY2(tile, start.title);
            const auto offBy = [&] { return shownY(tile, flick, false) - shownY(hourLabel(view, start.hour), flick, true); };
            QTRY_VERIFY2(qAbs(offBy()) <= 1.0, qPrintable(QStringLiteral("%1 off its hour line by %2 px")
                                                              .arg(QString::fromUtf8(start.title))
                                                              .arg(offBy())));
        }
        QQuickItem *review = tileTitled(view, QStringLiteral("设计评审"));
        QVERIFY(qAbs(review->height() - hourHeight) <= 1.0); // 11:00 to 12:00

        // Opened two hours before the current one: 8:00 at the top of what
        // shows, 7:00 above it, and the 9:00 block and the current time in
        // sight without scrolling.
        QTRY_VERIFY(flick->property("contentY").toReal() > 0);
        const qreal eight = shownY(hourLabel(view, 8), flick, true);
        QVERIFY2(eight >= 0 && eight <= 20, qPrintable(QString::number(eight)));
        QVERIFY(shownY(hourLabel(view, 7), flick, true) < 0);
        QQuickItem *standup = tileTitled(view, QStringLiteral("Standup"));
        QVERIFY(standup->isVisible());
        QVERIFY(shownY(standup, flick, false) + standup->height() <= flick->height());
        QQuickItem *now = app.find(QStringLiteral("nowLine"));
        QVERIFY(now);
        const qreal nowY = shownY(now, flick, false);
        QVERIFY2(nowY > 0 && nowY < flick->height(), qPrintable(QString::number(nowY)));
        QVERIFY(qAbs(nowY - (shownY(hourLabel(view, 10), flick, true) + hourHeight / 2)) <= 1.0); // 10:30
        app.shot(QStringLiteral("journey_schedule_day_first_switch_") + QString::number(idleMs) + QLatin1Char('_') +
                 app.setting(QStringLiteral("locale")) + QLatin1Char('_') + app.setting(QStringLiteral("darkMode")) +
                 QLatin1Char('_') + QString::number(app.window()->width()));

        // The next page is the next day, with its block alone (its reload
        // runs when the refresh window of the last one closes, on the
        // app's clock).
        QObject *state = app.find(QStringLiteral("schedulePage"))->property("pageState").value<QObject *>();
        QVERIFY(state);
        const int runs = state->property("runCount").toInt();
        app.click(app.find(QStringLiteral("nextPage")));
        QElapsedTimer waited;
        waited.start();
        while ((state->property("runCount").toInt() <= runs || state->property("loading").toBool()) &&
               waited.elapsed() < 10'000)
            app.advance(100, 20);
        QTRY_VERIFY2(title->property("text").toString().contains(QStringLiteral("15")),
                     qPrintable(title->property("text").toString()));
        QTRY_COMPARE(tileTitles(view), QStringList{QStringLiteral("Dentist")});
        QQuickItem *dentist = tileTitled(view, QStringLiteral("Dentist"));
        QVERIFY(qAbs(shownY(dentist, flick, false) -
                     (shownY(hourLabel(view, 8), flick, true) + hourHeight / 2)) <= 1.0); // 8:30
    }

    // The stored view is the week's timeline. A block is selected and the
    // grid scrolled; the focus home is opened from the navigation pane and
    // a todo stored meanwhile; the schedule's entry brings back the same
    // view with the same tiles (none made again), no block selected, the
    // grid two hours before the current one again, and the new todo's block.
    void weekTimelineComesBackInPlace() {
        JourneyApp::Options options;
        options.nowMs = local(14, 10, 30);
        options.settings = {{QStringLiteral("calendarViewMode"), QStringLiteral("week")},
                            {QStringLiteral("monthViewMode"), QStringLiteral("calendar")},
                            {QStringLiteral("weekViewMode"), QStringLiteral("event")},
                            {QStringLiteral("lastHomeOpenPage"), QStringLiteral("scene")}};
        options.seedStore = [] {
            QList<BoxData> items{timedTodo(QStringLiteral("standup"), QStringLiteral("Standup"), local(14, 9), local(14, 9, 30)),
                                 timedTodo(QStringLiteral("review"), QStringLiteral("设计评审"), local(14, 11), local(14, 12)),
                                 timedTodo(QStringLiteral("gym"), QStringLiteral("Gym"), local(14, 18), local(14, 19)),
                                 timedTodo(QStringLiteral("dentist"), QStringLiteral("Dentist"), local(12, 8, 30),
                                           local(12, 9, 30))};
            BoxDataTool::setManyNow(items, false);
        };
        JourneyApp app(options);
        QVERIFY(app.start());
        QQuickItem *entry = app.find(QStringLiteral("paneItem_schedule"));
        QVERIFY(entry);
        app.click(entry);
        app.advance(100, 20);
        QPointer<QQuickItem> view = app.find(QStringLiteral("weekTimelineView"), 10'000);
        QVERIFY2(view, qPrintable(app.visibleTexts().join(QStringLiteral(" | "))));
        QObject *state = app.find(QStringLiteral("schedulePage"))->property("pageState").value<QObject *>();
        QVERIFY(state);
        const QStringList week{QStringLiteral("Dentist"), QStringLiteral("Gym"), QStringLiteral("Standup"),
                               QStringLiteral("设计评审")};
        QTRY_COMPARE(tileTitles(view), week);
        QPointer<QQuickItem> flick = app.find(QStringLiteral("timelineFlickable"));
        QVERIFY(flick);
        QTRY_VERIFY(flick->property("contentY").toReal() > 0);
        const qreal firstY = flick->property("contentY").toReal();
        QList<QPointer<QQuickItem>> tiles;
        for (QQuickItem *tile : allNamed(view, QStringLiteral("eventTile")))
            tiles << tile;

        // A block selected, the grid scrolled down.
        QPointer<QQuickItem> review = tileTitled(view, QStringLiteral("设计评审"));
        QVERIFY(review);
        app.click(review);
        QTRY_VERIFY(review->property("selected").toBool());
        app.wheel(app.pointOf(flick, QPointF(flick->width() / 2, flick->height() - 40)), -3);
        QTRY_VERIFY(flick->property("contentY").toReal() > firstY + 20);

        app.click(app.find(QStringLiteral("paneItem_scene")));
        app.advance(100, 20);
        QTRY_VERIFY(!state->property("isPageVisible").toBool());
        QList<BoxData> late{timedTodo(QStringLiteral("lunch"), QStringLiteral("Lunch"), local(13, 12), local(13, 13))};
        BoxDataTool::setManyNow(late, false);
        app.advance(500, 20);

        const int runs = state->property("runCount").toInt();
        app.click(app.find(QStringLiteral("paneItem_schedule")));
        QElapsedTimer waited;
        waited.start();
        while ((state->property("runCount").toInt() <= runs || state->property("loading").toBool()) &&
               waited.elapsed() < 10'000)
            app.advance(100, 20);
        QCOMPARE(app.find(QStringLiteral("weekTimelineView")), view.data());
        QTRY_COMPARE(tileTitles(view), (QStringList{QStringLiteral("Dentist"), QStringLiteral("Gym"), QStringLiteral("Lunch"),
                                                    QStringLiteral("Standup"), QStringLiteral("设计评审")}));
        for (const QPointer<QQuickItem> &tile : tiles)
            QVERIFY2(tile && allNamed(view, QStringLiteral("eventTile")).contains(tile.data()), "a tile was made again");
        QVERIFY(!review->property("selected").toBool());
        QCOMPARE(app.find(QStringLiteral("timelineFlickable")), flick.data());
        QTRY_COMPARE(flick->property("contentY").toReal(), firstY);
        const qreal eight = shownY(hourLabel(view, 8), flick, true);
        QVERIFY2(eight >= 0 && eight <= 20, qPrintable(QString::number(eight)));
        QVERIFY(tileTitled(view, QStringLiteral("Lunch"))->isVisible());
        app.shot(QStringLiteral("journey_schedule_week_back_") + app.setting(QStringLiteral("locale")) + QLatin1Char('_') +
                 app.setting(QStringLiteral("darkMode")));
    }
};

QTEST_MAIN(TestJourneyScheduleDay)
#include "tst_journey_schedule_day.moc"
