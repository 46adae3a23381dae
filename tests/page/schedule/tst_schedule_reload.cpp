/*
 * Checks what ScheduleReload puts into a ScheduleLists for a given ScheduleReloadRequest, with the
 * items held in a ScheduleStore and the time held by a FakeClock. A typical test stores items,
 * builds a request for one view mode, calls run(), and then compares the lists, the returned
 * result or what BoxDataTool still finds. Several tests send one ScheduleLists through more than
 * one run, because it carries state between runs, such as the folding and the last lite day.
 * Clock, store and one setting are prepared again before each test.
 */
#include <QtTest>
#include <memory>

#include "app_globals.h"
#include "fake_clock.h"
#include "page/schedule/helpers/schedule_reload.h"
#include "schedule_test_support.h"
#include "utils/settings.h"

using Json = nlohmann::ordered_json;
using Span = QPair<QDateTime, QDateTime>;

// The reload of the schedule's view lists, against the real store. "Now" is
// Wednesday 2025-03-12 10:00.
class TestScheduleReload : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;
    // Made anew for each test function and each data row, since Qt Test calls init() and cleanup()
    // around every one of them.
    std::unique_ptr<ScheduleStore> _store;
    // Must name the same day as the time given to the clock in init(); request() focuses on it and
    // liteNewDay() expects the lists to start on it.
    const QDate _today{2025, 3, 12};

    // Fills in just the mode and the focused day. Every other field keeps its default, so a test
    // that depends on a switch sets it on the returned request.
    ScheduleReloadRequest request(CalendarViewMode mode) {
        ScheduleReloadRequest r;
        r.mode = mode;
        r.focusedDay = _today;
        return r;
    }

private Q_SLOTS:
    void init() {
        _clock = std::make_unique<FakeClock>(ms(at(2025, 3, 12, 10)));
        // The store comes after the clock and cleanup() releases it first, so the fake time covers
        // the store's whole life.
        _store = std::make_unique<ScheduleStore>();
        Tests::appSettings()->setValue(QStringLiteral("autoDeleteTodoAfterFinishNextDay"), QStringLiteral("false"));
    }
    void cleanup() {
        _store.reset();
        _clock.reset();
    }

    void timelineSplit_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QList<Span>>("expected");

        QTest::newRow("one day") << at(2025, 3, 12, 9) << at(2025, 3, 12, 11)
                                 << QList<Span>{{at(2025, 3, 12, 9), at(2025, 3, 12, 11)}};
        QTest::newRow("22:00 to 02:00") << at(2025, 3, 12, 22) << at(2025, 3, 13, 2)
                                        << QList<Span>{{at(2025, 3, 12, 22), at(2025, 3, 12, 23, 59, 59)},
                                                       {at(2025, 3, 13), at(2025, 3, 13, 2)}};
        QTest::newRow("Monday 08:00 to Wednesday 00:00")
            << at(2025, 3, 10, 8) << at(2025, 3, 12)
            << QList<Span>{{at(2025, 3, 10, 8), at(2025, 3, 10, 23, 59, 59)},
                           {at(2025, 3, 11), at(2025, 3, 11, 23, 59, 59)},
                           {at(2025, 3, 12), at(2025, 3, 12)}};
        QTest::newRow("09:00 to 09:00") << at(2025, 3, 12, 9) << at(2025, 3, 12, 9) << QList<Span>{};
        QTest::newRow("end before start") << at(2025, 3, 12, 9) << at(2025, 3, 12, 8) << QList<Span>{};
        // A default QDateTime is invalid, and timelineSplit() turns it into a missing start.
        QTest::newRow("only an end") << QDateTime() << at(2025, 3, 12, 9) << QList<Span>{};
    }

    void timelineSplit() {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QList<Span>, expected);
        const BoxData item = todoItem("t", "Trip", start.isValid() ? std::optional(start) : std::nullopt, end);
        const QList<ScheduleTimelineEvent> events = ScheduleReload::timelineEvents(item);
        QList<Span> spans;
        for (const ScheduleTimelineEvent &event : events) {
            spans << Span{event.start, event.end};
            QCOMPARE(event.date, event.start.date());
            QCOMPARE(event.title, QStringLiteral("Trip"));
            QCOMPARE(event.item.uuid, QStringLiteral("t"));
            QCOMPARE(event.color, QColor(0xFF2196F3));
        }
        // Comparing the lists as a whole also checks the number of blocks and their order, which
        // the loop above does not; for an empty result the loop checks nothing.
        QCOMPARE(spans, expected);
    }

    // A month-long todo gives one block per date on the week timeline.
    void weekTimelineOfALongTodo() {
        _store->put(todoItem("long", "Project", at(2025, 3, 5, 10), at(2025, 4, 5, 9)));
        ScheduleReloadRequest r = request(CalendarViewMode::week);
        r.weekViewMode = WeekViewMode::event;
        r.focusedDay = QDate(2025, 4, 2); // the week of its end day
        ScheduleLists lists;
        ScheduleReload::run(r, lists);
        QCOMPARE(lists.weekEvents.size(), 32);
        QCOMPARE(lists.weekEvents.first().start, at(2025, 3, 5, 10));
        QCOMPARE(lists.weekEvents.first().end, at(2025, 3, 5, 23, 59, 59));
        QCOMPARE(lists.weekEvents[1].start, at(2025, 3, 6));
        QCOMPARE(lists.weekEvents[1].end, at(2025, 3, 6, 23, 59, 59));
        QCOMPARE(lists.weekEvents.last().start, at(2025, 4, 5));
        QCOMPARE(lists.weekEvents.last().end, at(2025, 4, 5, 9));
    }

    void dayTimeline() {
        // Crosses midnight into the focused day, so it gives two blocks. The first, on 11 March,
        // stays in dayEvents although the request focuses on 12 March.
        _store->put(todoItem("night", "Night", at(2025, 3, 11, 22), at(2025, 3, 12, 2)));
        // Has an end on the focused day but no start, so it adds no block and the count stays at
        // 2.
        _store->put(todoItem("no-start", "x", std::nullopt, at(2025, 3, 12, 9)));
        ScheduleLists lists;
        ScheduleReload::run(request(CalendarViewMode::day), lists);
        QCOMPARE(lists.dayEvents.size(), 2);
        QCOMPARE(lists.dayEvents[1].start, at(2025, 3, 12));
        QCOMPARE(lists.dayEvents[1].end, at(2025, 3, 12, 2));
    }

    // The automatic removal takes done todos changed before today that do
    // not repeat, and only when the setting asks for it and the run was not
    // started by a new lite day page.
    void autoDelete() {
        const qint64 yesterday = ms(at(2025, 3, 11, 20)), today = ms(at(2025, 3, 12, 8));
        _store->put(todoItem("done-yesterday", "a", std::nullopt, at(2025, 3, 11), {}, Json::object(), true, yesterday));
        _store->put(todoItem("done-today", "b", std::nullopt, at(2025, 3, 11), {}, Json::object(), true, today));
        _store->put(todoItem("repeating", "c", std::nullopt, at(2025, 3, 1), {"daily"}, Json::object(), true, yesterday));
        _store->put(todoItem("undone", "d", std::nullopt, at(2025, 3, 1), {}, Json::object(), false, yesterday));

        ScheduleLists lists;
        ScheduleReload::run(request(CalendarViewMode::month), lists);
        QVERIFY(BoxDataTool::get("done-yesterday"));

        Tests::appSettings()->setValue(QStringLiteral("autoDeleteTodoAfterFinishNextDay"), QStringLiteral("true"));
        // Second run with the setting on, but marked as the load of a new page, which must hold
        // the removal back. The next run drops that mark and deletes.
        ScheduleReloadRequest newPage = request(CalendarViewMode::lite);
        newPage.isLoadNewPage = true;
        ScheduleReload::run(newPage, lists);
        QVERIFY(BoxDataTool::get("done-yesterday"));

        ScheduleReload::run(request(CalendarViewMode::month), lists);
        QVERIFY(!BoxDataTool::get("done-yesterday"));
        // Each survivor misses one condition: "done-today" was changed on 12 March, "repeating"
        // has a repeat rule, and "undone" is not done although it was changed yesterday.
        QVERIFY(BoxDataTool::get("done-today") && BoxDataTool::get("repeating") && BoxDataTool::get("undone"));
        // The run already shows the result.
        for (const QList<BoxData> &list : lists.displayDataList)
            QVERIFY(!uuidsOf(list).contains("done-yesterday"));
    }

    // The first reload in the calendar unfolds today's list and the lists
    // with undone todos; later reloads keep the user's folding.
    void countsAndFirstFolding() {
        _store->put(todoItem("past-undone", "a", std::nullopt, at(2025, 3, 10)));
        _store->put(todoItem("today-done", "b", std::nullopt, at(2025, 3, 12), {}, Json::object(), true));
        _store->put(todoItem("later-1", "c", std::nullopt, at(2025, 4, 30)));
        _store->put(todoItem("later-2", "d", std::nullopt, at(2025, 5, 30)));
        _store->put(countdownItem("cd-later", at(2025, 5, 1)));

        ScheduleLists lists;
        ScheduleReload::run(request(CalendarViewMode::month), lists);
        QCOMPARE(lists.displayUndoneCount, (QList<int>{1, 0, 0, 0, 2}));
        QCOMPARE(lists.displayExpanded, (QList<bool>{true, true, false, false, true}));
        QVERIFY(lists.isFirstRefreshDone);

        lists.displayExpanded = {false, false, false, false, false};
        ScheduleReload::run(request(CalendarViewMode::week), lists);
        QCOMPARE(lists.displayExpanded, (QList<bool>{false, false, false, false, false}));

        // Starts in the day view instead. The month run that follows is then no longer the first
        // reload, so nothing is unfolded, while the counts come out the same as above.
        ScheduleLists other;
        ScheduleReload::run(request(CalendarViewMode::day), other);
        ScheduleReload::run(request(CalendarViewMode::month), other);
        QCOMPARE(other.displayExpanded, (QList<bool>{false, false, false, false, false}));
        QCOMPARE(other.displayUndoneCount, (QList<int>{1, 0, 0, 0, 2}));
    }

    // Search: todos whose stored text holds the text (case-sensitive); other
    // lists and the first-reload flag stay as they were.
    void search() {
        _store->put(todoItem("milk", "Buy Milk", std::nullopt, at(2025, 3, 12, 9)));
        _store->put(todoItem("note", "other", std::nullopt, at(2025, 3, 13), {}, {{"note", "Milk run"}}));
        _store->put(todoItem("lower", "buy milk", std::nullopt, at(2025, 3, 14)));
        _store->put(countdownItem("Milk", at(2025, 3, 20)));

        ScheduleLists lists;
        // "kept" is not in the store. An ordinary run in countdown mode would replace it with the
        // stored countdown, so finding it afterwards shows that a search leaves this list alone.
        lists.countdownShow = {countdownItem("kept", at(2025, 3, 20))};
        ScheduleReloadRequest r = request(CalendarViewMode::countdown);
        r.isSearchMode = true;
        r.searchText = QStringLiteral("Milk");
        ScheduleReload::run(r, lists);
        // "note" matches through its note and "milk" through its title, while "lower" fails on
        // case. The result goes from the later end day to the earlier, 13 March before 12 March.
        QCOMPARE(uuidsOf(lists.searchResultList), (QStringList{"note", "milk"}));
        QCOMPARE(uuidsOf(lists.countdownShow), QStringList{"kept"});
        // The flag has to stay false, so that the first ordinary reload after a search can still
        // unfold the lists.
        QVERIFY(!lists.isFirstRefreshDone);

        r.searchText.clear();
        ScheduleReload::run(r, lists);
        QCOMPARE(uuidsOf(lists.searchResultList), (QStringList{"lower", "note", "milk"}));
    }

    // The search matches what a todo says (its content, its steps' contents
    // and its note), decoded from the stored JSON: the JSON's quotes,
    // escapes and key names match nothing of their own.
    void searchMatchesTheDecodedText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // The three hits cover the three searched places in turn: content, a step's content and
        // the note.
        QTest::newRow("a quote") << "\"" << QStringList{"quoted", "step", "note"};
        QTest::newRow("a key name") << "status" << QStringList{"word"};
        QTest::newRow("another key name") << "content" << QStringList{};
        // In raw JSON the escaped quotes of "quoted", "step" and "note" contain backslashes too,
        // and so does the escaped slash. After decoding, only the path in "backslash" has one.
        QTest::newRow("a backslash") << "\\" << QStringList{"backslash"};
        QTest::newRow("a quoted word") << "\"hi\"" << QStringList{"quoted"};
        QTest::newRow("a repeat rule") << "daily" << QStringList{};
        QTest::newRow("a step") << "bags" << QStringList{"step"};
        QTest::newRow("a note") << "Bo" << QStringList{"note"};
        QTest::newRow("case matters") << "MILK" << QStringList{};
        QTest::newRow("not ASCII") << "牛奶" << QStringList{"chinese"};
        QTest::newRow("a slash") << "/" << QStringList{"slash"};
    }
    void searchMatchesTheDecodedText() {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        Json step = Json::array({Json{{"content", "pack \"bags\""}, {"status", "undone"}}});
        BoxData withStep = todoItem("step", "trip", std::nullopt, at(2025, 3, 12, 9));
        Json data = Json::parse(withStep.data.toStdString());
        data["step"] = step;
        withStep.data = QString::fromStdString(data.dump());
        // A text stored by another writer, its slash escaped.
        BoxData slash = todoItem("slash", "a", std::nullopt, at(2025, 3, 12, 9));
        // The stored characters are either\/or, which decode to either/or. nlohmann's dump()
        // writes a slash without a backslash, so this form has to be written out by hand.
        slash.data = QStringLiteral("{\"status\":\"undone\",\"content\":\"either\\/or\"}");
        _store->put({todoItem("quoted", "say \"hi\" now", std::nullopt, at(2025, 3, 12, 9)),
                     todoItem("backslash", "copy C:\\temp", std::nullopt, at(2025, 3, 12, 9)),
                     todoItem("word", "status report", std::nullopt, at(2025, 3, 12, 9)),
                     todoItem("milk", "buy milk", std::nullopt, at(2025, 3, 12, 9), {"daily"}, Json::object(), true),
                     todoItem("note", "call", std::nullopt, at(2025, 3, 12, 9), {}, {{"note", "ring \"Bo\""}}),
                     todoItem("chinese", "买牛奶", std::nullopt, at(2025, 3, 12, 9)), withStep, slash,
                     countdownItem("countdown", at(2025, 3, 20))});
        QStringList uuids = uuidsOf(ScheduleReload::searchTodos(text));
        uuids.sort();
        found.sort();
        QCOMPARE(uuids, found);
    }

    // A lite day page: undone, done, the repeat copy (while the switch is
    // on), the countdown; plus the overdue and in-progress lists.
    void liteLists() {
        _store->put(todoItem("undone-1", "a", std::nullopt, at(2025, 3, 13, 9)));
        _store->put(todoItem("undone-2", "b", std::nullopt, at(2025, 3, 13, 8)));
        _store->put(todoItem("done", "c", std::nullopt, at(2025, 3, 13, 7), {}, Json::object(), true));
        _store->put(todoItem("daily", "d", std::nullopt, at(2025, 3, 1), {"daily"}));
        _store->put(countdownItem("cd", at(2025, 3, 13)));
        _store->put(todoItem("overdue-old", "e", std::nullopt, at(2025, 3, 1, 9), {}, Json::object(), false, 5000));
        _store->put(todoItem("overdue-new", "f", std::nullopt, at(2025, 3, 11, 9), {}, Json::object(), false, 1000));
        _store->put(todoItem("overdue-done", "g", std::nullopt, at(2025, 3, 11, 9), {}, Json::object(), true));
        _store->put(todoItem("running-a", "h", at(2025, 3, 1), std::nullopt, {}, Json::object(), false, 1000));
        _store->put(todoItem("running-b", "i", at(2025, 3, 2), std::nullopt, {}, Json::object(), false, 2000));
        _store->put(todoItem("starts-today", "j", at(2025, 3, 12, 9), std::nullopt));
        _store->put(todoItem("q", "k", std::nullopt, at(2025, 3, 20), {}, {{"fourQuadrant", 1}}));

        ScheduleLists lists;
        // The keys of this map are the loaded day pages. A run fills the days already present and
        // adds none, so without this insert there would be no page to check.
        lists.liteDayDataMap.insert(QDate(2025, 3, 13), {});
        ScheduleReloadRequest r = request(CalendarViewMode::lite);
        ScheduleReload::run(r, lists);
        const QList<BoxData> page = lists.liteDayDataMap.value(QDate(2025, 3, 13));
        QCOMPARE(page.size(), 5);
        QCOMPARE(uuidsOf(page.mid(0, 3)), (QStringList{"undone-1", "undone-2", "done"}));
        // The copy is recognised by the uuid of its source in the metadata, as it is not the
        // stored "daily" item itself.
        QCOMPARE(page[3].metadataMap["event_repeat_original_uuid"], "daily");
        QCOMPARE(page[4].uuid, QStringLiteral("cd"));
        QCOMPARE(uuidsOf(lists.liteOverdueList), (QStringList{"overdue-new", "overdue-old", "daily"}));
        QCOMPARE(uuidsOf(lists.liteInProgressList), (QStringList{"running-b", "running-a"}));
        QCOMPARE(uuidsOf(lists.fourQuadrantDataList[1]), QStringList{"q"});
        QCOMPARE(lists.liteDayDataMap.size(), 1);

        // Only the repeat copy disappears, and the countdown moves up from the fifth place to the
        // fourth.
        r.liteShowRepeat = false;
        ScheduleReload::run(r, lists);
        QCOMPARE(uuidsOf(lists.liteDayDataMap.value(QDate(2025, 3, 13))),
                 (QStringList{"undone-1", "undone-2", "done", "cd"}));
    }

    // Every loaded page gets its own day's copies; a stored copy stands
    // only for its own day, and a page without items still gets copies.
    void litePagesWithAGap() {
        _store->put(todoItem("daily", "d", std::nullopt, at(2025, 3, 1), {"daily"}));
        // A copy of "daily" that was saved as an item of its own and marked done. On 13 March it
        // takes the place of the generated copy, so that page must not show both.
        _store->put(todoItem("stored", "d", std::nullopt, at(2025, 3, 13), {},
                             {{"event_repeat_original_uuid", "daily"}, {"virtual_boxdata", "true"}}, true));
        ScheduleLists lists;
        for (const QDate &day : {QDate(2025, 3, 13), QDate(2025, 3, 15), QDate(2025, 3, 16)})
            lists.liteDayDataMap.insert(day, {});
        ScheduleReload::run(request(CalendarViewMode::lite), lists);
        QCOMPARE(uuidsOf(lists.liteDayDataMap.value(QDate(2025, 3, 13))), QStringList{"stored"});
        for (const QDate &day : {QDate(2025, 3, 15), QDate(2025, 3, 16)}) {
            const QList<BoxData> page = lists.liteDayDataMap.value(day);
            QCOMPARE(page.size(), 1);
            // Comparing the end with the page's own day catches a copy made for one page being
            // reused on the next.
            QCOMPARE(page.first().endDateTime(), QDateTime(day, QTime(0, 0)));
        }
        QCOMPARE(lists.liteDayDataMap.size(), 3);
    }

    // A lite run on a new day asks the page to reload its day pages once.
    void liteNewDay() {
        // A new ScheduleLists takes its last lite day from the clock, so it has to be created
        // after init() has set the fake time.
        ScheduleLists lists;
        QCOMPARE(lists.liteLastDay, _today);
        QVERIFY(!ScheduleReload::run(request(CalendarViewMode::lite), lists).reloadLitePages);
        // One second past midnight. The request still focuses on 12 March, so the new day is
        // noticed from the clock and liteLastDay alone. The run stores the new day, and that is
        // why the next one no longer asks for a reload.
        _clock->setNow(ms(at(2025, 3, 13, 0, 0, 1)));
        QVERIFY(ScheduleReload::run(request(CalendarViewMode::lite), lists).reloadLitePages);
        QCOMPARE(lists.liteLastDay, QDate(2025, 3, 13));
        QVERIFY(!ScheduleReload::run(request(CalendarViewMode::lite), lists).reloadLitePages);
    }

    // Each mode fills its own lists and empties the others'; the day map is
    // refilled in every mode.
    void modesFillTheirLists() {
        _store->put(todoItem("t", "a", at(2025, 3, 12, 9), at(2025, 3, 12, 11), {}, {{"fourQuadrant", 0}}));
        _store->put(countdownItem("cd", at(2025, 3, 14)));
        // The same object goes through all four runs, since the point is that each run clears what
        // the one before it filled.
        ScheduleLists lists;
        ScheduleReload::run(request(CalendarViewMode::countdown), lists);
        QCOMPARE(uuidsOf(lists.countdownShow), QStringList{"cd"});
        QCOMPARE(lists.oriDataMap.size(), 2);

        ScheduleReloadRequest monthEvent = request(CalendarViewMode::month);
        monthEvent.monthViewMode = MonthViewMode::event;
        monthEvent.eventCalendarShowTypeList = {"todo", "countdown"};
        ScheduleReload::run(monthEvent, lists);
        QVERIFY(lists.countdownShow.isEmpty());
        QCOMPARE(lists.monthEventDataMap.size(), 2);

        ScheduleReload::run(request(CalendarViewMode::fourQuadrant), lists);
        QVERIFY(lists.monthEventDataMap.isEmpty());
        QCOMPARE(uuidsOf(lists.fourQuadrantDataList[0]), QStringList{"t"});

        ScheduleReload::run(request(CalendarViewMode::year), lists);
        QVERIFY(lists.fourQuadrantDataList[0].isEmpty());
        QCOMPARE(lists.oriDataMap.size(), 2);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it;
// otherwise the class's meta-object code would be undefined at link time.
QTEST_MAIN(TestScheduleReload)
#include "tst_schedule_reload.moc"
