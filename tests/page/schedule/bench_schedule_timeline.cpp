// Week timeline benchmark (not part of the test run). Run under a display,
// e.g.:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/tests/page/schedule/bench_schedule_timeline [drag frames, default 120]
// It stores 500 timed todos in the current week, opens the week timeline in
// a 1280x800 window and prints the time from show() to the first frame on
// screen, then drags the bottom edge of one tile by mouse, one move per
// frame, and prints the frame times while dragging.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

#include "app_globals.h"
#include "page/home/pages/schedule_page_state.h"
#include "page/route/app_theme.h"
#include "page/schedule/views/timeline_model.h"
#include "schedule_test_support.h"
#include "utils/clock.h"

namespace {

QList<BoxData> weekTodos(const QDate &monday, int count) {
    QRandomGenerator rng(7);
    QList<BoxData> items;
    for (int i = 0; i < count; ++i) {
        const QDate day = monday.addDays(i % 7);
        const QTime start(rng.bounded(6, 22), rng.bounded(4) * 15);
        const QDateTime from(day, start);
        // The length runs from 30 to 135 minutes in steps of 15. The latest possible tile starts
        // at 21:45 and ends exactly at midnight, so none reaches into the hours of the next day.
        const QDateTime to = from.addSecs(60 * (30 + 15 * rng.bounded(8)));
        items.append(todoItem(QStringLiteral("bench-%1").arg(i), QStringLiteral("Task %1").arg(i), from, to));
    }
    return items;
}

// Depth-first search by objectName that returns the first visible match, or null. A hidden match
// does not stop the search: its children and the rest of the tree are still tried.
QQuickItem *findItem(QQuickItem *root, const QString &name) {
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// Takes the times by value because it sorts them; the caller's list keeps the order of the frames.
// An empty list prints nothing.
void report(const char *name, std::vector<double> v) {
    if (v.empty())
        return;
    std::sort(v.begin(), v.end());
    // Picks the nearest stored value without interpolating. With 119 frame times, p90 gives 0.9 *
    // 118 + 0.5 = 106.7, so index 106. The min keeps the index inside the list.
    const auto pct = [&](double p) { return v[std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5))]; };
    std::printf("%-34s n %3zu  median %6.2f ms  p90 %6.2f  p99 %6.2f  max %6.2f\n", name, v.size(), pct(0.5), pct(0.9),
                pct(0.99), v.back());
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to the minimum of 10 moves.
    const int dragFrames = argc > 1 ? std::max(10, atoi(argv[1])) : 120;
    const int eventCount = argc > 2 ? std::max(1, atoi(argv[2])) : 500;
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Declared before the page, so the store is bound before the page first reads it and is closed
    // after the page is gone.
    ScheduleStore store;
    const QDate today = Clock::instance()->now().date();
    // dayOfWeek() counts Monday as 1, so a Wednesday (3) goes back two days and a Monday stays
    // where it is.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    store.put(weekTodos(monday, eventCount));
    Tests::setAppPage(QStringLiteral("schedule"));

    SchedulePageState page;
    page.chooseView(QStringLiteral("week"));
    // The toggle switches between two forms, so it is called just when the page is not yet in the
    // event form; an unconditional call could leave the timeline.
    if (!page.isEventForm())
        page.toggleWeekViewMode();
    // Lets events and timers started by the view change run before the explicit refresh, whose
    // result is counted below.
    QCoreApplication::processEvents();
    QTest::qWait(400);
    page.refresh();
    QTest::qWait(50);
    std::printf("week events loaded: %lld\n", (long long)page.viewLists().weekEvents.size());

    AppTheme::installFonts();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // The inline root passes pageState through an alias to the timeline. The URL given with the
    // text names this source in error messages.
    component.setData(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarvo.Route
import Tarvo.Schedule
Control {
    property alias pageState: view.pageState
    padding: 24
    font: AppTheme.font
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    background: Rectangle { color: AppTheme.scaffoldBackground }
    contentItem: TimelineView { id: view; week: true; focus: true }
})",
                      QUrl(QStringLiteral("qrc:/bench/BenchTimeline.qml")));
    if (component.isError()) {
        std::printf("%s\n", qPrintable(component.errorString()));
        return 1;
    }

    QQuickWindow window;
    window.resize(1280, 800);
    QElapsedTimer clock;
    std::vector<double> swaps;
    // The direct connection runs the lambda at the signal itself, so no wait in an event queue
    // enters the recorded time. Times count from the last start of `clock`.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window,
                     [&] { swaps.push_back(clock.nsecsElapsed() / 1e6); }, Qt::DirectConnection);

    // Started before the view is created, so the first entry in `swaps` covers creation as well as
    // showing the window.
    clock.start();
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{QStringLiteral("pageState"), QVariant::fromValue<QObject *>(&page)}})));
    std::printf("view created: %.1f ms\n", clock.nsecsElapsed() / 1e6);
    // This sets the visual parent alone; the unique_ptr still owns the view and deletes it.
    root->setParentItem(window.contentItem());
    root->setSize(QSizeF(1280, 800));
    window.show();
    // Handles events in short slices until a frame arrives, for at most 20 seconds. Without a
    // frame the printed time is -1.
    while (swaps.empty() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double firstFrame = swaps.empty() ? -1 : swaps.front();
    std::printf("time to first frame (create + show): %.1f ms\n", firstFrame);
    QTest::qWait(500);

    auto *model = root->findChild<TimelineModel *>();
    QList<QQuickItem *> tiles;
    // A std::function because the lambda calls itself. It gathers tiles whether visible or not, so
    // the printed count can exceed what is on screen.
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("eventTile"))
            tiles.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(root.get());
    std::printf("tiles drawn: %lld\n", (long long)tiles.size());
    QQuickItem *tile = nullptr;
    for (QQuickItem *item : tiles)
        if (item->isVisible()) {
            // Scene position of the middle of the tile's bottom edge. The drag goes up to 60
            // pixels further down, so a bottom edge below 650 leaves room in the 800 pixel window.
            const QPointF p = item->mapToScene(QPointF(item->width() / 2, item->height()));
            if (p.y() > 200 && p.y() < 650 && item->height() > 40) {
                tile = item;
                break;
            }
        }
    if (!model || !tile) {
        std::printf("no tile to drag\n");
        return 1;
    }
    // Select the tile (first tap), then drag its bottom handle.
    model->tapTile(tile->property("index").toInt(), tile);
    QTest::qWait(400);
    // Looked up inside the tapped tile, so a handle of another tile cannot be taken by mistake.
    QQuickItem *handle = findItem(tile, QStringLiteral("bottomHandle"));
    if (!handle) {
        std::printf("the tile shows no bottom handle\n");
        return 1;
    }
    // A point 7 pixels above the handle's lower edge, in scene coordinates, which the mouse events
    // below use as window coordinates.
    QPoint pos = handle->mapToScene(QPointF(handle->width() / 2, handle->height() - 7)).toPoint();
    QTest::mousePress(&window, Qt::LeftButton, {}, pos);
    // List and clock are reset together: times taken before the restart count from another zero
    // and would spoil the differences.
    swaps.clear();
    clock.restart();
    int moved = 0;
    std::vector<double> frameTimes;
    for (int i = 0; i < dragFrames; ++i) {
        // Moves 0 to 29 go down 2 pixels each, 60 in all, and moves 30 to 59 come back up. The
        // edge stays near its start however many frames are asked for.
        pos.ry() += (i / 30) % 2 == 0 ? 2 : -2;
        // Counted before the event is sent, so a frame shown while it is being handled also ends
        // the wait.
        const size_t before = swaps.size();
        // A move has no button of its own but must list the left one as held, or it would count as
        // hovering and not as a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(pos), window.mapToGlobal(QPointF(pos)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(&window, &move);
        ++moved;
        QElapsedTimer wait;
        wait.start();
        // One move per frame. A move that brings no new frame is given up after a second, so the
        // run cannot hang here.
        while (swaps.size() == before && wait.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    // Gaps between neighbouring frames: n frames give n - 1 times, and fewer than two give none.
    for (size_t i = 1; i < swaps.size(); ++i)
        frameTimes.push_back(swaps[i] - swaps[i - 1]);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, pos);
    QTest::qWait(100);
    // Deletes the view while the page, window and engine it uses still exist.
    root.reset();
    std::printf("drag: %d moves, %zu frames in %.1f ms\n", moved, swaps.size(), clock.nsecsElapsed() / 1e6);
    report("frame time while dragging", frameTimes);
    return 0;
}
