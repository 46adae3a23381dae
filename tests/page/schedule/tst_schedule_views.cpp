#include <QAbstractItemModelTester>
#include <QtTest>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <memory>

#include "../box/box_sheet_fixture.h"
#include "../statistic/statistic_test_support.h"
#include "app_globals.h"
#include "fake_clock.h"
#include "page/box/box_records.h"
#include "page/home/pages/schedule_page_state.h"
#include "page/schedule/views/month_event_model.h"
#include "page/schedule/views/timeline_grid_lines.h"
#include "page/schedule/views/timeline_model.h"
#include "page/schedule/views/year_calendar_model.h"
#include "schedule_test_support.h"
#include "utils/database_helper.h"
#include "utils/format_helper.h"
#include "utils/settings.h"
#include "utils/work_pool.h"
#include "wait_for.h"

using TimelineRules::DragEdge;

// The day and week timelines with their tiles, the month event view with
// its cells and the year view, over the real schedule page state, item
// store and settings. "Now" is Wednesday 2025-03-12 10:00.
class TestScheduleViews : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<ScheduleStore> _store;

    static void setSetting(const char *key, const QString &value) {
        Tests::appSettings()->setValue(QString::fromLatin1(key), value);
    }
    static QString setting(const char *key) { return Tests::appSettings()->get(QString::fromLatin1(key)); }
    std::unique_ptr<SchedulePageState> startPage(const QString &mode) {
        setSetting("calendarViewMode", mode);
        auto page = std::make_unique<SchedulePageState>();
        settle();
        return page;
    }
    // Delivers queued watch reports and lets the refresh window close.
    void settle() {
        QCoreApplication::processEvents();
        _clock->advance(0);
        QCoreApplication::processEvents();
        _clock->advance(400);
        QCoreApplication::processEvents();
    }
    static BoxData stored(const QString &uuid) { return BoxDataTool::get(uuid).value_or(BoxData()); }
    static int rowOf(const TimelineModel &model, const QString &uuid, int from = 0) {
        for (int i = from; i < model.rowCount(); ++i)
            if (model.data(model.index(i), TimelineModel::UuidRole).toString() == uuid)
                return i;
        return -1;
    }
    // Every role of each row, as the tiles read them.
    static QList<QVariantMap> rowsOf(const TimelineModel &model) {
        QList<QVariantMap> rows;
        const QHash<int, QByteArray> roles = model.roleNames();
        for (int row = 0; row < model.rowCount(); ++row) {
            QVariantMap values;
            for (auto role = roles.cbegin(); role != roles.cend(); ++role)
                values.insert(QString::fromLatin1(role.value()), model.data(model.index(row), role.key()));
            rows << values;
        }
        return rows;
    }
    // The rows a model made afresh on the same page reads (the first `count`).
    static QList<QVariantMap> freshRowsOf(SchedulePageState *page, bool week, int count = -1) {
        TimelineModel fresh;
        fresh.setWeek(week);
        fresh.setSource(page);
        const QList<QVariantMap> rows = rowsOf(fresh);
        return count < 0 ? rows : rows.mid(0, count);
    }
    // The uuids of the rows a change (dataChanged) named.
    static QStringList changedUuids(const TimelineModel &model, const QSignalSpy &changes) {
        QStringList uuids;
        for (const QList<QVariant> &change : changes)
            for (int row = change[0].toModelIndex().row(); row <= change[1].toModelIndex().row(); ++row)
                uuids << model.data(model.index(row), TimelineModel::UuidRole).toString();
        uuids.sort();
        return uuids;
    }
    static int rowOfDay(const MonthEventModel &model, const QDate &day) {
        for (int i = 0; i < model.rowCount(); ++i)
            if (model.data(model.index(i), MonthEventModel::DateRole).toDateTime().date() == day)
                return i;
        return -1;
    }

    // Lets the month event model's reload jobs end and their results show.
    static bool waitForMonthReload(const MonthEventModel &model) {
        return QTest::qWaitFor([&] { return !model.isReloading(); }, 5000);
    }
    static QList<int> focusMinutesOf(const MonthEventModel &model) {
        QList<int> minutes;
        for (int i = 0; i < model.rowCount(); ++i)
            minutes << model.data(model.index(i), MonthEventModel::FocusMinutesRole).toInt();
        return minutes;
    }
    static QStringList chipUuidsOf(const MonthEventModel &model, int row) {
        QStringList uuids;
        for (int i = 0; i < model.data(model.index(row), MonthEventModel::ChipCountRole).toInt(); ++i)
            uuids << model.chipAt(row, i).value(QStringLiteral("uuid")).toString();
        return uuids;
    }
    void putFocus(const QString &uuid, qint64 from, int minutes) {
        StatTest::RecordSpec spec;
        spec.uuid = uuid;
        spec.process = {{"work", from}, {"finish", from + qint64(minutes) * 60000}};
        _store->put(StatTest::record(spec));
    }

private Q_SLOTS:
    void initTestCase() {
        // The lists are checked right after a refresh: reloads run to
        // their end inside it (off-thread runs: tst_schedule_heartbeat).
        SchedulePageState::setReloadOffThread(false);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(Tests::appSettings()->init());
    }
    void cleanupTestCase() { DatabaseHelper::close(); }
    void init() {
        _clock = std::make_unique<FakeClock>(ms(at(2025, 3, 12, 10)));
        _store = std::make_unique<ScheduleStore>();
        setSetting("autoDeleteTodoAfterFinishNextDay", QStringLiteral("false"));
        setSetting("eventDayAndWeekHeightPerMinute", QStringLiteral("1"));
        setSetting("weekViewMode", QStringLiteral("calendar"));
        setSetting("monthViewMode", QStringLiteral("calendar"));
        setSetting("calendarEventViewShowType", QStringLiteral("todo,todoRepeat,focusRecord,countdown"));
        Tests::setAppPage(QStringLiteral("schedule"));
    }
    void cleanup() {
        _store.reset();
        _clock.reset();
    }

    // Overlapping blocks of a date share its column side by side; a block
    // that starts when the group's last one ends begins a new group.
    void layoutPlacesOverlapsSideBySide() {
        const auto event = [](const QDate &d, QTime from, QTime to) {
            ScheduleTimelineEvent e;
            e.date = d;
            e.start = QDateTime(d, from);
            e.end = QDateTime(d, to);
            return e;
        };
        const QDate mon(2025, 3, 10), tue(2025, 3, 11);
        const QList<ScheduleTimelineEvent> events = {
            event(mon, QTime(9, 0), QTime(10, 0)),   event(mon, QTime(9, 30), QTime(10, 30)),
            event(mon, QTime(9, 45), QTime(10, 0)),  event(mon, QTime(10, 30), QTime(11, 0)),
            event(tue, QTime(9, 30), QTime(10, 0)),  event(QDate(2025, 3, 17), QTime(9, 0), QTime(10, 0)),
        };
        const QList<TimelineRules::Placement> p = TimelineRules::layout(events, mon, 7);
        QCOMPARE(p[0].column, 0);
        QCOMPARE(p[1].column, 1);
        QCOMPARE(p[2].column, 2);
        for (int i : {0, 1, 2})
            QCOMPARE(p[i].columns, 3);
        QCOMPARE(p[3].column, 0);
        QCOMPARE(p[3].columns, 1);
        QCOMPARE(p[3].startMinute, 630.0);
        QCOMPARE(p[4].dayIndex, 1);
        QCOMPARE(p[4].columns, 1);
        QCOMPARE(p[5].dayIndex, -1); // next week: not on the page
    }

    // The grid under the tiles: a full line on each hour where a tile of
    // that hour starts, a dashed one on each half hour (4 on, 4 off from
    // the time column), a line down each day's left edge; all inside the
    // grid's width.
    void gridLinesFollowTheHours_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("hpm");
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("oneOClock");  // y of the 1:00 line
        QTest::addColumn<double>("halfPastZero"); // y of the 0:30 dashes
        QTest::addColumn<double>("midnightEnd"); // y of the 24:00 line
        QTest::addColumn<QList<double>>("dayEdges");
        QTest::addColumn<int>("dashesPerLine");
        QTest::newRow("day") << 500.0 << 1.0 << 1 << 68.0 << 38.0 << 1448.0 << QList<double>{42} << 58;
        QTest::newRow("week zoomed in") << 742.0 << 1.5 << 7 << 98.0 << 53.0 << 2168.0
                                        << QList<double>{42, 142, 242, 342, 442, 542, 642} << 88;
        QTest::newRow("zoomed out, half pixels") << 101.0 << 0.75 << 2 << 53.0 << 31.0 << 1088.0
                                                 << QList<double>{42, 72} << 8;
    }
    void gridLinesFollowTheHours() {
        QFETCH(double, width);
        QFETCH(double, hpm);
        QFETCH(int, days);
        QFETCH(double, oneOClock);
        QFETCH(double, halfPastZero);
        QFETCH(double, midnightEnd);
        QFETCH(QList<double>, dayEdges);
        QFETCH(int, dashesPerLine);
        const double left = 42, top = 8;
        const QList<TimelineGridRules::Stroke> strokes = TimelineGridRules::strokes(width, left, top, hpm, days);
        QList<double> hours, edges;
        QMap<double, QList<QRectF>> dashes;
        for (const TimelineGridRules::Stroke &s : strokes) {
            QVERIFY2(s.rect.left() >= left && s.rect.right() <= width, "inside the grid, right of the time column");
            if (s.rect.height() == 1 && s.alpha == 0.1) {
                QCOMPARE(s.rect.left(), left);
                QCOMPARE(s.rect.right(), width);
                hours << s.rect.top();
            } else if (s.rect.height() == 1) {
                QCOMPARE(s.alpha, 0.05);
                dashes[s.rect.top()] << s.rect;
            } else {
                QCOMPARE(s.alpha, 0.05);
                QCOMPARE(s.rect.width(), 1.0);
                QCOMPARE(s.rect.top(), top);
                QCOMPARE(s.rect.height(), 1440 * hpm);
                edges << s.rect.left();
            }
        }
        QCOMPARE(hours.size(), 25);
        QCOMPARE(hours.first(), top);
        QCOMPARE(hours[1], oneOClock);
        QCOMPARE(hours.last(), midnightEnd);
        QCOMPARE(dashes.size(), 24);
        QCOMPARE(dashes.firstKey(), halfPastZero);
        for (const QList<QRectF> &line : dashes) {
            QCOMPARE(line.size(), dashesPerLine);
            for (qsizetype i = 0; i < line.size(); ++i) {
                QCOMPARE(line[i].left(), left + 8 * i);
                QVERIFY(line[i].width() > 0 && line[i].width() <= 4);
            }
        }
        QCOMPARE(edges, dayEdges);
        // Nothing to draw without room right of the time column.
        QVERIFY(TimelineGridRules::strokes(left, left, top, hpm, days).isEmpty());
    }

    // Dragging a todo's tile stores its new times when the drag ends: the
    // top edge moves the start, the bottom edge the end, the body both;
    // never shorter than 15 minutes, and free to cross midnight.
    void tileDragStoresTimes_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<int>("edge");
        QTest::addColumn<QList<double>>("moves");
        QTest::addColumn<double>("heightPerMinute");
        QTest::addColumn<QDateTime>("newStart");
        QTest::addColumn<QDateTime>("newEnd");
        const QDateTime ten = at(2025, 3, 12, 10), eleven = at(2025, 3, 12, 11);
        QTest::newRow("top edge up") << ten << eleven << int(DragEdge::top) << QList<double>{-20, -10} << 1.0
                                     << at(2025, 3, 12, 9, 30) << eleven;
        QTest::newRow("bottom edge at 1.5 px/min") << ten << eleven << int(DragEdge::bottom) << QList<double>{45, 22.6}
                                                   << 1.5 << ten << at(2025, 3, 12, 11, 45);
        QTest::newRow("whole tile") << ten << eleven << int(DragEdge::whole) << QList<double>{60, 30} << 1.0
                                    << at(2025, 3, 12, 11, 30) << at(2025, 3, 12, 12, 30);
        QTest::newRow("top edge stops at 15 minutes")
            << ten << eleven << int(DragEdge::top) << QList<double>{40, 10, 10} << 1.0 << at(2025, 3, 12, 10, 40)
            << eleven;
        QTest::newRow("bottom edge stops at 15 minutes")
            << ten << eleven << int(DragEdge::bottom) << QList<double>{-50} << 1.0 << ten << eleven;
        QTest::newRow("bottom edge past midnight")
            << at(2025, 3, 12, 23) << at(2025, 3, 12, 23, 30) << int(DragEdge::bottom) << QList<double>{60} << 1.0
            << at(2025, 3, 12, 23) << at(2025, 3, 13, 0, 30);
        QTest::newRow("slow moves under half a minute") << ten << eleven << int(DragEdge::bottom)
                                                        << QList<double>{0.7, 0.7, 0.7} << 1.5 << ten << eleven;
    }
    void tileDragStoresTimes() {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(int, edge);
        QFETCH(QList<double>, moves);
        QFETCH(double, heightPerMinute);
        QFETCH(QDateTime, newStart);
        QFETCH(QDateTime, newEnd);
        setSetting("eventDayAndWeekHeightPerMinute", QString::number(heightPerMinute));
        _store->put(todoItem("a", "写周报", start, end));
        auto page = startPage(QStringLiteral("day"));
        TimelineModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSource(page.get());
        QCOMPARE(model.rowCount(), 1);
        for (double dy : moves)
            model.dragTile(0, dy, edge);
        QVERIFY(model.isSelected(0));
        model.endDrag(0, edge);
        settle();
        const BoxData item = stored(QStringLiteral("a"));
        QCOMPARE(item.startDateTime(), newStart);
        QCOMPARE(item.endDateTime(), newEnd);
        // The page rebuilt the tiles from the stored item (an item ending
        // after midnight now belongs to its end's day).
        page->jumpToDate(newEnd.date());
        settle();
        const int last = rowOf(model, QStringLiteral("a"));
        QVERIFY(last >= 0);
        QCOMPARE(model.data(model.index(last), TimelineModel::EndMinuteRole).toDouble(),
                 double(newEnd.time().msecsSinceStartOfDay() / 60000));
    }

    // Lists that arrive while a block is dragged (another item stored, a
    // sync) leave the dragged tile where the pointer holds it: the drag
    // goes on and its end stores the times; the new lists show after it.
    // Without a store, the drag's end reads them at once.
    void dragOutlastsARefresh() {
        _store->put(todoItem("a", "写周报", at(2025, 3, 12, 10), at(2025, 3, 12, 11)));
        auto page = startPage(QStringLiteral("day"));
        TimelineModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSource(page.get());
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.dragTile(0, 20, int(DragEdge::bottom));
        _store->put(todoItem("b", "买菜", at(2025, 3, 12, 8), at(2025, 3, 12, 9)));
        settle();
        QCOMPARE(resets.count(), 0);
        QCOMPARE(model.rowCount(), 1);
        model.dragTile(0, 10, int(DragEdge::bottom));
        QCOMPARE(model.data(model.index(0), TimelineModel::EndMinuteRole).toDouble(), 11 * 60 + 30.0);
        model.endDrag(0, int(DragEdge::bottom));
        settle();
        QCOMPARE(stored(QStringLiteral("a")).endDateTime(), at(2025, 3, 12, 11, 30));
        QCOMPARE(model.rowCount(), 2);
        const int a = rowOf(model, QStringLiteral("a"));
        QCOMPARE(model.data(model.index(a), TimelineModel::EndMinuteRole).toDouble(), 11 * 60 + 30.0);

        // A drag back to where it began stores nothing and shows the lists
        // that came meanwhile as it ends.
        model.dragTile(a, 15, int(DragEdge::bottom));
        _store->put(todoItem("c", "取快递", at(2025, 3, 12, 15), at(2025, 3, 12, 16)));
        settle();
        QCOMPARE(model.rowCount(), 2);
        model.dragTile(a, -15, int(DragEdge::bottom));
        model.endDrag(a, int(DragEdge::bottom));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(stored(QStringLiteral("a")).endDateTime(), at(2025, 3, 12, 11, 30));
    }

    // Which edges a block may move: a todo's first block its start, its
    // last block its end, a middle block neither; a focus record's none.
    void handlesFollowTheBlocks() {
        _store->put(todoItem("long", "出差", at(2025, 3, 10, 20), at(2025, 3, 12, 9)));
        _store->put(StatTest::focus(QStringLiteral("rec"), ms(at(2025, 3, 11, 14)), 50));
        auto page = startPage(QStringLiteral("week"));
        page->toggleWeekViewMode();
        settle();
        TimelineModel model;
        model.setWeek(true);
        model.setSource(page.get());
        QCOMPARE(model.firstDay(), QDate(2025, 3, 10));
        QCOMPARE(model.rowCount(), 4);
        QMap<int, QPair<bool, bool>> handles;
        for (int i = 0; i < model.rowCount(); ++i) {
            const QModelIndex index = model.index(i);
            if (model.data(index, TimelineModel::UuidRole).toString() == QLatin1String("rec")) {
                QVERIFY(!model.data(index, TimelineModel::AdjustableRole).toBool());
                model.dragTile(i, 30, int(DragEdge::bottom));
                QCOMPARE(model.data(index, TimelineModel::EndMinuteRole).toDouble(), 14 * 60 + 50.0);
                continue;
            }
            handles[model.data(index, TimelineModel::DayIndexRole).toInt()] = {
                model.data(index, TimelineModel::ShowTopHandleRole).toBool(),
                model.data(index, TimelineModel::ShowBottomHandleRole).toBool()};
        }
        QCOMPARE(handles.value(0), qMakePair(true, false));
        QCOMPARE(handles.value(1), qMakePair(false, false));
        QCOMPARE(handles.value(2), qMakePair(false, true));
        const int first = rowOf(model, QStringLiteral("long"));
        QCOMPARE(model.data(model.index(first), TimelineModel::TimeTextRole).toString(), QStringLiteral("20:00 - 24:00"));
        QCOMPARE(model.data(model.index(first), TimelineModel::EndTextRole).toString(), QStringLiteral("23:59"));
        QCOMPARE(model.data(model.index(first), TimelineModel::LengthTextRole).toString(),
                 FormatHelper::minuteToHourMinute(37 * 60));
    }

    // A tap on an empty hour opens the todo editor over that hour.
    void slotTapCreatesTodo_data() {
        QTest::addColumn<bool>("week");
        QTest::addColumn<int>("dayIndex");
        QTest::addColumn<double>("minute");
        QTest::addColumn<QString>("call");
        QTest::newRow("day, 23:10") << false << 0 << 23 * 60 + 10.0 << "todo:new:2025-03-13 00:00:2025-03-12 23:00:-";
        QTest::newRow("week, Friday 9:59") << true << 4 << 9 * 60 + 59.0 << "todo:new:2025-03-14 10:00:2025-03-14 09:00:-";
        QTest::newRow("outside the page") << true << 7 << 60.0 << "";
    }
    void slotTapCreatesTodo() {
        QFETCH(bool, week);
        QFETCH(int, dayIndex);
        QFETCH(double, minute);
        QFETCH(QString, call);
        RecordingEditors editors;
        auto page = startPage(week ? QStringLiteral("week") : QStringLiteral("day"));
        TimelineModel model;
        model.setWeek(week);
        model.setSource(page.get());
        model.tapSlot(dayIndex, minute);
        settle();
        QCOMPARE(editors.calls, call.isEmpty() ? QStringList() : QStringList{call});
    }

    // The first tap selects a tile for three seconds; a second tap while it
    // is selected opens the item (a todo's editor) and deselects it.
    void tileTapSelectsThenOpens() {
        RecordingEditors editors;
        _store->put(todoItem("a", "写周报", at(2025, 3, 12, 10), at(2025, 3, 12, 11)));
        auto page = startPage(QStringLiteral("day"));
        TimelineModel model;
        model.setSource(page.get());
        model.tapTile(0, nullptr);
        QVERIFY(model.isSelected(0));
        _clock->advance(2999);
        QVERIFY(model.isSelected(0));
        _clock->advance(1);
        QVERIFY(!model.isSelected(0));
        model.tapTile(0, nullptr);
        model.tapTile(0, nullptr);
        settle();
        QVERIFY(!model.isSelected(0));
        QCOMPARE(editors.calls.size(), 1);
        QVERIFY(editors.calls.first().startsWith(QStringLiteral("todo:a:")));
    }

    // Enter on a focused tile opens the item at once, selected or not.
    void enterOpensTile() {
        RecordingEditors editors;
        _store->put(todoItem("a", "写周报", at(2025, 3, 12, 10), at(2025, 3, 12, 11)));
        auto page = startPage(QStringLiteral("day"));
        TimelineModel model;
        model.setSource(page.get());
        model.openTile(0, nullptr);
        settle();
        QVERIFY(!model.isSelected(0));
        QCOMPARE(editors.calls.size(), 1);
        QVERIFY(editors.calls.first().startsWith(QStringLiteral("todo:a:")));
    }

    // The rows (and so the tiles and their Tab order) follow the page's
    // dates and start times. A drag lays out only its own date again and
    // tells only the tiles whose place changed, with the dragged one's
    // times; the result is the layout of the whole page.
    void rowsInStartOrderAndDragTouchesItsDay() {
        _store->put(todoItem("late", "晚", at(2025, 3, 10, 11), at(2025, 3, 10, 12)));
        _store->put(todoItem("tue", "周二", at(2025, 3, 11, 9), at(2025, 3, 11, 10)));
        _store->put(todoItem("early", "早", at(2025, 3, 10, 9), at(2025, 3, 10, 10)));
        _store->put(todoItem("noon", "午", at(2025, 3, 10, 13), at(2025, 3, 10, 14)));
        auto page = startPage(QStringLiteral("week"));
        page->toggleWeekViewMode();
        settle();
        TimelineModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setWeek(true);
        model.setSource(page.get());
        QStringList order;
        for (int i = 0; i < model.rowCount(); ++i)
            order << model.data(model.index(i), TimelineModel::UuidRole).toString();
        QCOMPARE(order, (QStringList{"early", "late", "noon", "tue"}));

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const int late = rowOf(model, QStringLiteral("late"));
        model.dragTile(late, -90, int(DragEdge::top)); // 9:30 - 12:00, beside "early"
        QMap<QString, QList<int>> told;
        for (const QList<QVariant> &args : changed) {
            const int row = args[0].toModelIndex().row();
            told[model.data(model.index(row), TimelineModel::UuidRole).toString()] = args[2].value<QList<int>>();
        }
        QCOMPARE(told.keys(), (QStringList{"early", "late"}));
        QVERIFY(told["late"].contains(TimelineModel::TimeTextRole));
        QVERIFY(!told["late"].contains(TimelineModel::TitleRole));
        QVERIFY(!told["early"].contains(TimelineModel::TimeTextRole));
        QCOMPARE(model.data(model.index(late), TimelineModel::TimeTextRole).toString(), QStringLiteral("9:30 - 12:00"));
        const QList<TimelineRules::Placement> whole = TimelineRules::layout(model.events(), model.firstDay(), 7);
        for (int i = 0; i < model.rowCount(); ++i) {
            QCOMPARE(model.data(model.index(i), TimelineModel::ColumnRole).toInt(), whole[i].column);
            QCOMPARE(model.data(model.index(i), TimelineModel::ColumnsRole).toInt(), whole[i].columns);
            QCOMPARE(model.data(model.index(i), TimelineModel::StartMinuteRole).toDouble(), whole[i].startMinute);
        }
        QCOMPARE(model.data(model.index(late), TimelineModel::ColumnsRole).toInt(), 2);
        // Nothing is stored before the drop.
        QCOMPARE(stored(QStringLiteral("late")).startDateTime(), at(2025, 3, 10, 11));
        model.endDrag(late, int(DragEdge::top));
        settle();
        QCOMPARE(stored(QStringLiteral("late")).startDateTime(), at(2025, 3, 10, 9, 30));
    }

    // A reload changes the timeline's rows in place: a block that stays
    // keeps its row (its tile), only the blocks that show something else
    // report a change, blocks that went are removed and new ones inserted;
    // the rows are then those a new model reads. A reload that brings the
    // same lists reports nothing.
    void reloadChangesRowsInPlace() {
        _store->put({todoItem("mon9", "周一早", at(2025, 3, 10, 9), at(2025, 3, 10, 10)),
                     todoItem("mon10", "周一", at(2025, 3, 10, 10), at(2025, 3, 10, 11)),
                     todoItem("tue", "周二", at(2025, 3, 11, 9), at(2025, 3, 11, 10)),
                     todoItem("wed", "周三", at(2025, 3, 12, 14), at(2025, 3, 12, 15)),
                     todoItem("thu", "周四", at(2025, 3, 13, 8), at(2025, 3, 13, 9)),
                     todoItem("night", "夜车", at(2025, 3, 14, 21), at(2025, 3, 15, 7)),
                     todoItem("sun", "周日", at(2025, 3, 16, 10), at(2025, 3, 16, 11))});
        auto page = startPage(QStringLiteral("week"));
        page->toggleWeekViewMode();
        settle();
        TimelineModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setWeek(true);
        model.setSource(page.get());
        QCOMPARE(model.rowCount(), 8); // the night train on two dates
        const QPersistentModelIndex wed = model.index(rowOf(model, QStringLiteral("wed")));
        const QPersistentModelIndex sun = model.index(rowOf(model, QStringLiteral("sun")));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

        page->refresh();
        settle();
        QCOMPARE(resets.count() + inserts.count() + removes.count() + changes.count(), 0);

        // A new block, a new title, a block moved out of the week and one
        // that now overlaps its neighbour (which moves aside).
        _store->put({todoItem("new", "新", at(2025, 3, 12, 9), at(2025, 3, 12, 10)),
                     todoItem("tue", "周二改", at(2025, 3, 11, 9), at(2025, 3, 11, 10)),
                     todoItem("thu", "周四", at(2025, 3, 20, 8), at(2025, 3, 20, 9)),
                     todoItem("mon10", "周一", at(2025, 3, 10, 9, 30), at(2025, 3, 10, 11))});
        settle();
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserts.count(), 1);
        QCOMPARE(removes.count(), 1);
        QCOMPARE(changedUuids(model, changes), (QStringList{"mon10", "mon9", "tue"}));
        QCOMPARE(model.rowCount(), 8);
        QVERIFY(wed.isValid() && sun.isValid());
        QCOMPARE(wed.data(TimelineModel::UuidRole).toString(), QStringLiteral("wed"));
        QCOMPARE(sun.data(TimelineModel::UuidRole).toString(), QStringLiteral("sun"));
        QCOMPARE(rowsOf(model), freshRowsOf(page.get(), true));
        QCOMPARE(model.data(model.index(rowOf(model, QStringLiteral("mon9"))), TimelineModel::ColumnsRole).toInt(), 2);
    }

    // A view that makes its tiles in turn (limit) gets at most kFreshRows
    // new tiles from one reload: many new blocks among the made rows end
    // the made rows there, a new page starts with kFreshRows rows, and the
    // rows are always the first of those a new model reads.
    void reloadMakesFewNewTiles() {
        constexpr int fresh = TimelineModel::kFreshRows;
        QList<BoxData> items;
        for (int i = 0; i < 30; ++i)
            items << todoItem(QStringLiteral("a%1").arg(i), QStringLiteral("A %1").arg(i), at(2025, 3, 10 + i % 7, 12, i),
                              at(2025, 3, 10 + i % 7, 13, i));
        _store->put(items);
        auto page = startPage(QStringLiteral("week"));
        page->toggleWeekViewMode();
        settle();
        TimelineModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setWeek(true);
        model.setLimit(fresh);
        model.setSource(page.get());
        QCOMPARE(model.rowCount(), fresh);
        model.setLimit(model.total()); // every tile made, as the view grows them
        QCOMPARE(model.rowCount(), 30);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        int made = 0, gone = 0;
        connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &, int first, int last) { made += last - first + 1; });
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex &, int first, int last) { gone += last - first + 1; });

        // The same lists: every tile stays.
        page->refresh();
        settle();
        QCOMPARE(model.rowCount(), 30);
        QCOMPARE(made + gone + int(resets.count()) + int(changes.count()), 0);

        // 40 new blocks, each before the old ones of its day.
        items.clear();
        for (int i = 0; i < 40; ++i)
            items << todoItem(QStringLiteral("b%1").arg(i), QStringLiteral("B %1").arg(i), at(2025, 3, 10 + i % 7, 8, i),
                              at(2025, 3, 10 + i % 7, 9, i));
        _store->put(items);
        settle();
        QCOMPARE(model.total(), 70);
        QVERIFY2(made <= fresh, qPrintable(QString::number(made)));
        QCOMPARE(model.limit(), model.rowCount());
        QVERIFY(model.rowCount() >= fresh);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(rowsOf(model), freshRowsOf(page.get(), true, model.rowCount()));

        // The next week: its first kFreshRows blocks.
        for (int i = 0; i < 40; ++i)
            items[i].endTime = *items[i].endTime + 7 * 86'400'000LL, items[i].startTime = *items[i].startTime + 7 * 86'400'000LL;
        _store->put(items);
        model.page(1);
        settle();
        QCOMPARE(model.firstDay(), QDate(2025, 3, 17));
        QCOMPARE(model.total(), 40);
        QCOMPARE(model.rowCount(), fresh);
        QCOMPARE(model.limit(), fresh);
        QCOMPARE(rowsOf(model), freshRowsOf(page.get(), true, fresh));
    }

    // Zoom steps are clamped to 0.4..1.5 and every step writes the setting.
    void zoomClampsAndStores_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<double>("change");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.45 out") << "0.45" << -0.1 << 0.4 << "0.4";
        QTest::newRow("0.4 out") << "0.4" << -0.1 << 0.4 << "0.4";
        QTest::newRow("1.45 in") << "1.45" << 0.1 << 1.5 << "1.5";
        QTest::newRow("1 in") << "1" << 0.1 << 1.1 << "1.1";
        QTest::newRow("pinch spread") << "1" << TimelineRules::pinchChange(1.5) << 1.01 << "1.01";
    }
    void zoomClampsAndStores() {
        QFETCH(QString, from);
        QFETCH(double, change);
        QFETCH(double, expected);
        QFETCH(QString, text);
        setSetting("eventDayAndWeekHeightPerMinute", from);
        auto page = startPage(QStringLiteral("day"));
        TimelineModel model;
        model.setSource(page.get());
        setSetting("eventDayAndWeekHeightPerMinute", QString());
        QSignalSpy changed(&model, &TimelineModel::heightPerMinuteChanged);
        model.zoomBy(change);
        QCOMPARE(model.heightPerMinute(), expected);
        QCOMPARE(setting("eventDayAndWeekHeightPerMinute"), text);
        QCOMPARE(changed.count(), from == text ? 0 : 1);
    }

    // The timelines page by day or week and follow a jump from elsewhere;
    // the titles follow the focused day.
    void timelinePagesAndFollowsJumps() {
        auto page = startPage(QStringLiteral("week"));
        TimelineModel week;
        week.setWeek(true);
        week.setSource(page.get());
        TimelineModel day;
        day.setSource(page.get());
        QCOMPARE(week.title(), QStringLiteral("2025年 第11周"));
        QCOMPARE(day.title(), QStringLiteral("3月12日"));
        week.page(1);
        QCOMPARE(page->focusedDay().date(), QDate(2025, 3, 17));
        QCOMPARE(week.firstDay(), QDate(2025, 3, 17));
        QCOMPARE(day.firstDay(), QDate(2025, 3, 17));
        day.page(-1);
        QCOMPARE(page->focusedDay().date(), QDate(2025, 3, 16));
        QCOMPARE(week.firstDay(), QDate(2025, 3, 10));
        page->jumpToDate(QDate(2025, 6, 4));
        QCOMPARE(week.firstDay(), QDate(2025, 6, 2));
        QCOMPARE(day.title(), QStringLiteral("6月4日"));
        QCOMPARE(week.nowDayIndex(), -1);
    }

    // A todo chip's tap ticks the todo, a second tap unticks it; a repeat
    // copy's tap stores a done item of its own.
    void chipTapTicksTodo() {
        _store->put(todoItem("a", "写周报", std::nullopt, at(2025, 3, 12)));
        _store->put(todoItem("r", "跑步", std::nullopt, at(2025, 3, 1), {QStringLiteral("daily")}));
        setSetting("monthViewMode", QStringLiteral("event"));
        auto page = startPage(QStringLiteral("month"));
        MonthEventModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSource(page.get());
        QCOMPARE(model.rowCount(), 42);
        QVERIFY(waitForMonthReload(model));
        const int row = rowOfDay(model, QDate(2025, 3, 12));
        const QVariantList chips = model.data(model.index(row), MonthEventModel::ChipsRole).toList();
        int todo = -1, copy = -1;
        for (int i = 0; i < chips.size(); ++i) {
            const QVariantMap chip = chips[i].toMap();
            if (chip.value("uuid") == QLatin1String("a"))
                todo = i;
            else if (chip.value("kind") == QLatin1String("todo") && chip.value("text").toString().contains(QStringLiteral("跑")))
                copy = i;
        }
        QVERIFY(todo >= 0);
        QVERIFY(copy >= 0);
        model.tapChip(row, todo, nullptr);
        settle();
        QVERIFY(waitForMonthReload(model));
        QVERIFY(BoxRecords::isTodoDone(stored(QStringLiteral("a"))));
        const int again = rowOfDay(model, QDate(2025, 3, 12));
        int todoAgain = -1;
        const QVariantList after = model.data(model.index(again), MonthEventModel::ChipsRole).toList();
        for (int i = 0; i < after.size(); ++i)
            if (after[i].toMap().value("uuid") == QLatin1String("a")) {
                todoAgain = i;
                QVERIFY(after[i].toMap().value("done").toBool());
            }
        model.tapChip(again, todoAgain, nullptr);
        settle();
        QVERIFY(waitForMonthReload(model));
        QVERIFY(!BoxRecords::isTodoDone(stored(QStringLiteral("a"))));

        // Every reload makes new copies: take the copy shown now.
        const QVariantList now = model.data(model.index(row), MonthEventModel::ChipsRole).toList();
        QString copyUuid;
        for (int i = 0; i < now.size(); ++i)
            if (now[i].toMap().value("text").toString().contains(QStringLiteral("跑"))) {
                copy = i;
                copyUuid = now[i].toMap().value("uuid").toString();
            }
        QVERIFY(!copyUuid.isEmpty());
        model.tapChip(row, copy, nullptr);
        settle();
        QVERIFY(BoxRecords::isTodoDone(stored(copyUuid)));
    }

    // The focus bar adds the day's focus records' work time on that day,
    // rounded to whole minutes; its strength and text colour follow it.
    void focusBarMinutes_data() {
        QTest::addColumn<QList<int>>("seconds");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("textOnCard");
        QTest::newRow("none") << QList<int>{} << 0 << false;
        QTest::newRow("90 minutes") << QList<int>{60 * 60, 30 * 60} << 90 << false;
        QTest::newRow("100 minutes") << QList<int>{100 * 60} << 100 << true;
        QTest::newRow("half a minute rounds up") << QList<int>{20 * 60 + 30} << 21 << false;
    }
    void focusBarMinutes() {
        QFETCH(QList<int>, seconds);
        QFETCH(int, minutes);
        QFETCH(bool, textOnCard);
        qint64 from = ms(at(2025, 3, 12, 8));
        int n = 0;
        for (int s : seconds) {
            StatTest::RecordSpec spec;
            spec.uuid = QStringLiteral("f%1").arg(n++);
            spec.process = {{"work", from}, {"finish", from + qint64(s) * 1000}};
            _store->put(StatTest::record(spec));
            from += qint64(s) * 1000 + 600000;
        }
        setSetting("monthViewMode", QStringLiteral("event"));
        setSetting("calendarEventViewShowType", QStringLiteral("focusStatistic"));
        auto page = startPage(QStringLiteral("month"));
        MonthEventModel model;
        model.setSource(page.get());
        QVERIFY(waitForMonthReload(model));
        QVERIFY(model.showFocusBar());
        const QModelIndex index = model.index(rowOfDay(model, QDate(2025, 3, 12)));
        QCOMPARE(model.data(index, MonthEventModel::FocusMinutesRole).toInt(), minutes);
        QCOMPARE(model.data(index, MonthEventModel::FocusOpacityRole).toDouble(), std::min(minutes / 240.0, 0.95) + 0.05);
        QCOMPARE(model.data(index, MonthEventModel::FocusTextOnCardRole).toBool(), textOnCard);
        // Only focus time is shown: no chips.
        QVERIFY(model.data(index, MonthEventModel::ChipsRole).toList().isEmpty());
    }

    // A reload within the shown month changes the cells in place: only the
    // rows whose chips or focus minutes changed report a change, and the
    // grid is not laid anew (the view keeps its cells). Another month lays
    // the grid anew.
    void sameMonthReloadChangesRowsInPlace() {
        _store->put(todoItem("a", "写周报", std::nullopt, at(2025, 3, 12)));
        _store->put(todoItem("b", "买菜", std::nullopt, at(2025, 3, 20)));
        putFocus(QStringLiteral("f1"), ms(at(2025, 3, 20, 8)), 30);
        setSetting("monthViewMode", QStringLiteral("event"));
        setSetting("calendarEventViewShowType", QStringLiteral("todo,focusStatistic"));
        auto page = startPage(QStringLiteral("month"));
        MonthEventModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSource(page.get());
        QVERIFY(waitForMonthReload(model));
        const int row12 = rowOfDay(model, QDate(2025, 3, 12));
        const int row20 = rowOfDay(model, QDate(2025, 3, 20));
        QCOMPARE(model.data(model.index(row20), MonthEventModel::FocusMinutesRole).toInt(), 30);
        const int revision12 = model.data(model.index(row12), MonthEventModel::ChipRevisionRole).toInt();

        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // A new todo on the 12th and more focus time on the 20th.
        _store->put(todoItem("c", "跑步", std::nullopt, at(2025, 3, 12, 18)));
        putFocus(QStringLiteral("f2"), ms(at(2025, 3, 20, 14)), 45);
        settle();
        QVERIFY(waitForMonthReload(model));
        QCOMPARE(resets.count(), 0);
        QSet<int> changedRows;
        for (const QList<QVariant> &change : changes) {
            const QModelIndex from = change[0].value<QModelIndex>(), to = change[1].value<QModelIndex>();
            for (int r = from.row(); r <= to.row(); ++r)
                changedRows.insert(r);
        }
        QCOMPARE(changedRows, (QSet<int>{row12, row20}));
        QCOMPARE(chipUuidsOf(model, row12).size(), 2);
        QVERIFY(chipUuidsOf(model, row12).contains(QStringLiteral("c")));
        QVERIFY(model.data(model.index(row12), MonthEventModel::ChipRevisionRole).toInt() != revision12);
        QCOMPARE(model.data(model.index(row20), MonthEventModel::FocusMinutesRole).toInt(), 75);
        QCOMPARE(chipUuidsOf(model, row20), QStringList{QStringLiteral("b")});

        // A reload that changes nothing reports nothing.
        changes.clear();
        page->refresh();
        settle();
        QVERIFY(waitForMonthReload(model));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), 0);
        // The days hold the page's own lists, not a second copy of the
        // month's items kept from an earlier reload.
        for (int row = 0; row < model.rowCount(); ++row) {
            const QDate day = model.data(model.index(row), MonthEventModel::DateRole).toDateTime().date();
            const QList<BoxData> pageList = page->viewLists().monthEventDataMap.value(day);
            QVERIFY2(model.chipItems(row).isSharedWith(pageList) || (model.chipItems(row).isEmpty() && pageList.isEmpty()),
                     qPrintable(day.toString(Qt::ISODate)));
        }

        model.page(1);
        settle();
        QVERIFY(waitForMonthReload(model));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.data(model.index(0), MonthEventModel::DateRole).toDateTime().date(), QDate(2025, 3, 31));
    }

    // Reloads that follow one another before their jobs end: only the last
    // one's result is ever shown. The first reload (March, with focus time
    // on the 12th and the 20th) is overtaken by a page to April: no row of
    // the April grid ever shows March's minutes or chips, whichever job
    // ends first.
    void newerReloadWinsOverAnOlderResult() {
        for (int n = 0; n < 200; ++n)
            putFocus(QStringLiteral("m%1").arg(n), ms(at(2025, 3, 12, 6)) + qint64(n) * 60000, 1);
        putFocus(QStringLiteral("m20"), ms(at(2025, 3, 20, 8)), 40);
        _store->put(todoItem("march", "三月", std::nullopt, at(2025, 3, 12)));
        _store->put(todoItem("april", "四月", std::nullopt, at(2025, 4, 16)));
        putFocus(QStringLiteral("a16"), ms(at(2025, 4, 16, 8)), 25);
        setSetting("monthViewMode", QStringLiteral("event"));
        setSetting("calendarEventViewShowType", QStringLiteral("todo,focusStatistic"));
        auto page = startPage(QStringLiteral("month"));
        MonthEventModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Every value the rows show from the April grid on.
        QList<QPair<QDate, int>> shownMinutes;
        QList<QPair<QDate, QStringList>> shownChips;
        bool april = false;
        const auto record = [&](int from, int to) {
            if (!april)
                return;
            for (int r = from; r <= to; ++r) {
                const QDate day = model.data(model.index(r), MonthEventModel::DateRole).toDateTime().date();
                shownMinutes << qMakePair(day, model.data(model.index(r), MonthEventModel::FocusMinutesRole).toInt());
                shownChips << qMakePair(day, chipUuidsOf(model, r));
            }
        };
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex &a, const QModelIndex &b) { record(a.row(), b.row()); });
        connect(&model, &QAbstractItemModel::modelReset, this, [&] { record(0, model.rowCount() - 1); });
        // The work pool's threads are held, so that March's job is still
        // waiting when April's reloads start; then all run together.
        QThreadPool *pool = WorkPool::instance();
        const int threads = pool->maxThreadCount();
        QSemaphore gate, held;
        for (int i = 0; i < threads; ++i)
            pool->start([&] {
                held.release();
                gate.acquire();
            });
        held.acquire(threads);
        model.setSource(page.get()); // March: its job waits
        QVERIFY(model.isReloading());
        april = true;
        model.page(1); // April
        settle();
        gate.release(threads);
        QVERIFY(waitForMonthReload(model));
        QCoreApplication::processEvents();
        QCOMPARE(model.data(model.index(0), MonthEventModel::DateRole).toDateTime().date(), QDate(2025, 3, 31));
        QVERIFY(!shownMinutes.isEmpty());
        for (const auto &[day, minutes] : shownMinutes)
            QVERIFY2(minutes == (day == QDate(2025, 4, 16) ? 25 : 0) || minutes == 0,
                     qPrintable(QStringLiteral("%1 showed %2 minutes").arg(day.toString(Qt::ISODate)).arg(minutes)));
        for (const auto &[day, chips] : shownChips)
            QVERIFY2(!chips.contains(QStringLiteral("march")), qPrintable(day.toString(Qt::ISODate)));
        const int row16 = rowOfDay(model, QDate(2025, 4, 16));
        QCOMPARE(model.data(model.index(row16), MonthEventModel::FocusMinutesRole).toInt(), 25);
        QCOMPARE(chipUuidsOf(model, row16), QStringList{QStringLiteral("april")});
        QCOMPARE(focusMinutesOf(model).count(0), 41);
    }

    // The chooser keeps the order in which kinds were chosen, stores it and
    // names it in the header.
    void showTypesKeepChoiceOrder() {
        setSetting("monthViewMode", QStringLiteral("event"));
        auto page = startPage(QStringLiteral("month"));
        MonthEventModel model;
        model.setSource(page.get());
        QCOMPARE(model.selectedPositions(), (QVariantList{0, 1, 3, 6}));
        model.chooseShowTypes({1, 3, 6});
        model.chooseShowTypes({1, 3, 6, 0});
        QCOMPARE(setting("calendarEventViewShowType"), QStringLiteral("todoRepeat,focusRecord,countdown,todo"));
        QCOMPARE(model.headerText(), QStringLiteral("当前显示内容：循环待办  专注记录  倒数日  待办"));
        model.chooseShowTypes({});
        QCOMPARE(setting("calendarEventViewShowType"), QString());
        QCOMPARE(model.headerText(), QStringLiteral("当前显示内容："));
    }

    // Month paging keeps the day of month, clamped to the month's end.
    void monthPagingClamps() {
        setSetting("monthViewMode", QStringLiteral("event"));
        auto page = startPage(QStringLiteral("month"));
        page->jumpToDate(QDate(2025, 1, 31));
        settle();
        MonthEventModel model;
        model.setSource(page.get());
        model.page(1);
        QCOMPARE(page->focusedDay().date(), QDate(2025, 2, 28));
        QCOMPARE(model.data(model.index(0), MonthEventModel::DateRole).toDateTime().date(), QDate(2025, 1, 27));
        QVERIFY(!model.data(model.index(0), MonthEventModel::InMonthRole).toBool());
        model.page(-1);
        QCOMPARE(page->focusedDay().date(), QDate(2025, 1, 28));
    }

    // The year view steps years without a reload (29 February becomes 28
    // February) and "今天" jumps back with a reload.
    void yearPaging() {
        auto page = startPage(QStringLiteral("year"));
        page->jumpToDate(QDate(2024, 2, 29));
        settle();
        YearCalendarModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSource(page.get());
        QCOMPARE(model.year(), 2024);
        QCOMPARE(model.yearText(), FormatHelper::getYear(at(2024, 6, 1)));
        const int runs = page->runCount();
        model.stepYear(1);
        QCOMPARE(page->focusedDay().date(), QDate(2025, 2, 28));
        QCOMPARE(model.year(), 2025);
        settle();
        QCOMPARE(page->runCount(), runs);
        QVERIFY(model.data(model.index(2), YearCalendarModel::CurrentMonthRole).toBool());
        QCOMPARE(model.data(model.index(2), YearCalendarModel::TodayDayRole).toInt(), 12);
        model.stepYear(1);
        QVERIFY(!model.data(model.index(2), YearCalendarModel::CurrentMonthRole).toBool());
        // March 2026 starts on a Sunday: six places before the 1st, six weeks.
        const QVariantList days = model.data(model.index(2), YearCalendarModel::DaysRole).toList();
        QCOMPARE(days.value(6).toInt(), 1);
        QCOMPARE(model.data(model.index(2), YearCalendarModel::WeeksRole).toInt(), 6);
        QCOMPARE(model.data(model.index(0), YearCalendarModel::TitleRole).toString(), QStringLiteral("1月"));
        const QDateTime tapped = _clock->now();
        model.goToday();
        settle();
        QCOMPARE(page->focusedDay(), tapped);
        QCOMPARE(model.year(), 2025);
        QVERIFY(page->runCount() > runs);
    }

    // The calendar/event toggles store their form and switch the page body.
    void formTogglesStore() {
        auto page = startPage(QStringLiteral("week"));
        QVERIFY(!page->isEventForm());
        page->toggleWeekViewMode();
        QVERIFY(page->isEventForm());
        QCOMPARE(setting("weekViewMode"), QStringLiteral("event"));
        page->chooseView(QStringLiteral("month"));
        QVERIFY(!page->isEventForm());
        page->toggleMonthViewMode();
        QCOMPARE(setting("monthViewMode"), QStringLiteral("event"));
        QVERIFY(page->isEventForm());
        page->chooseYear();
        QCOMPARE(page->viewName(), QStringLiteral("year"));
        QCOMPARE(setting("calendarViewMode"), QStringLiteral("year"));
        page->chooseView(QStringLiteral("day"));
        QCOMPARE(page->viewName(), QStringLiteral("day"));
        QCOMPARE(page->segmentValue(), QStringLiteral("day"));
    }
};

QTEST_MAIN(TestScheduleViews)
#include "tst_schedule_views.moc"
