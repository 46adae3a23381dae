/*
 * Puts hand-made items into a fresh store, asks the data helper for one view mode's data and
 * compares the uuids that come back, in order, with what that view should list. The selected day
 * is fixed, and the clock is set before the store is made, so day boundaries, ages and repeat
 * copies come out the same on each run. Tests pass a mode, and for months and weeks a sub-mode
 * too, because these decide which parts of the result are filled. Two tests compare routes
 * instead: the today list against the month calendar's, and directly built envelope maps against
 * those made through JSON.
 */
#include <QtTest>
#include <algorithm>
#include <memory>

#include "fake_clock.h"
#include "page/scene/focus/focus_json.h"
#include "page/schedule/helpers/schedule_data_helper.h"
#include "page/schedule/helpers/schedule_envelope.h"
#include "schedule_test_support.h"

// The per-view data of the schedule, against the real store. "Now" is
// Wednesday 2025-03-12 10:00 (Asia/Shanghai).
class TestScheduleData : public QObject {
    Q_OBJECT

    using Json = nlohmann::ordered_json;

    // Made first and dropped last, so the store lives entirely under the fixed time. Tests that
    // need another moment set it here before reading.
    std::unique_ptr<FakeClock> _clock;
    // Replaced for each test. The tests compare whole lists and exact sizes, so an item left from
    // an earlier test would break them.
    std::unique_ptr<ScheduleStore> _store;
    // Has to stay the date that init gives the clock: it is passed as the selected day, while
    // "today" and "tomorrow" in the expected lists are counted from the clock.
    const QDate _today{2025, 3, 12};

    // Reads for the fixed day. The sub-modes matter for month and week; the last argument names
    // the kinds of item to show, and is left empty by tests that don't look at the event map or
    // the focus records.
    ScheduleData get(CalendarViewMode mode, MonthViewMode month = MonthViewMode::calendar,
                     WeekViewMode week = WeekViewMode::calendar, QStringList shown = {}) {
        return ScheduleDataHelper::getData(mode, _today, month, week, shown);
    }

private Q_SLOTS:
    // The clock must exist before the store, so that nothing the store does while starting sees
    // the real time.
    void init() {
        _clock = std::make_unique<FakeClock>(ms(at(2025, 3, 12, 10)));
        _store = std::make_unique<ScheduleStore>();
    }
    // Undone in the reverse order of init: the store goes while the clock is still there.
    void cleanup() {
        _store.reset();
        _clock.reset();
    }

    // Items file under their end day, else start day, else change day;
    // sub-todos under no group but still make their day present.
    void filingByDay() {
        // After the uuid and the content come start, end, repeat modes, metadata, done and change
        // time. With 18:00 on 12 March as its end, this one is filed under the 12th.
        _store->put(todoItem("due-today", "a", std::nullopt, at(2025, 3, 12, 18)));
        _store->put(todoItem("started-yesterday", "b", at(2025, 3, 11, 9), std::nullopt));
        // Neither start nor end is given, so the change time, 9 March 15:00, is what puts it under
        // the 9th.
        _store->put(todoItem("done-3-days-ago", "c", std::nullopt, std::nullopt, {}, Json::object(), true,
                             ms(at(2025, 3, 9, 15))));
        _store->put(todoItem("sub", "d", std::nullopt, at(2025, 3, 20), {}, {{"parent_todo_uuid", "due-today"}}));

        const ScheduleData data = get(CalendarViewMode::year);
        QCOMPARE(uuidsOf(data.dayMap.value(_today).undone), QStringList{"due-today"});
        QCOMPARE(uuidsOf(data.dayMap.value(QDate(2025, 3, 11)).undone), QStringList{"started-yesterday"});
        QCOMPARE(uuidsOf(data.dayMap.value(QDate(2025, 3, 9)).done), QStringList{"done-3-days-ago"});
        QVERIFY(data.dayMap.contains(QDate(2025, 3, 20)));
        // The day's key exists but its groups hold nothing, so code that walks the map has to
        // expect empty days.
        QVERIFY(data.dayMap.value(QDate(2025, 3, 20)).flattened().isEmpty());
        // Days in the order of the sorted items: end time first, latest first.
        QCOMPARE(data.dayMap.days(), (QList<QDate>{{2025, 3, 20}, {2025, 3, 12}, {2025, 3, 11}, {2025, 3, 9}}));
        // The day map is filled in year mode, while the display and quadrant lists stay empty;
        // callers can't take an empty list to mean an empty store.
        QVERIFY(data.displayDataList.isEmpty() && data.fourQuadrantDataList.isEmpty());
    }

    // The five display lists: which day goes where, countdowns first,
    // undone day by day, today's repeat copies, then done.
    void displayLists() {
        _store->put(todoItem("today-undone", "a", std::nullopt, at(2025, 3, 12, 18)));
        // Due at 08:00, ten hours before the undone one, yet expected last: the done state
        // outranks the time.
        _store->put(todoItem("today-done", "b", std::nullopt, at(2025, 3, 12, 8), {}, Json::object(), true));
        _store->put(countdownItem("cd-today", at(2025, 3, 12)));
        _store->put(countdownItem("cd-yesterday", at(2025, 3, 11)));
        _store->put(todoItem("yesterday", "c", std::nullopt, at(2025, 3, 11)));
        _store->put(todoItem("tomorrow", "d", std::nullopt, at(2025, 3, 13)));
        // One minute before the end of the seventh day ahead, so it still belongs to the fourth
        // list. The next item, at midnight on the 20th, is on day eight and falls into the fifth.
        _store->put(todoItem("in-7-days", "e", std::nullopt, at(2025, 3, 19, 23, 59)));
        _store->put(todoItem("in-8-days", "f", std::nullopt, at(2025, 3, 20)));
        _store->put(todoItem("in-6-days", "g", std::nullopt, at(2025, 3, 18)));
        _store->put(countdownItem("cd-in-6", at(2025, 3, 18)));
        _store->put(countdownItem("cd-in-7", at(2025, 3, 19)));
        // Counts twice: the source, due 1 March, is itself overdue and sits in the first list, and
        // its rule gives a copy for today in the second.
        _store->put(todoItem("daily", "h", std::nullopt, at(2025, 3, 1), {"daily"}));
        _store->put(todoItem("sub-today", "i", std::nullopt, at(2025, 3, 12, 9), {}, {{"parent_todo_uuid", "x"}}));

        const ScheduleData data = get(CalendarViewMode::month);
        QCOMPARE(data.displayDataList.size(), 5);
        QCOMPARE(uuidsOf(data.displayDataList[0]), (QStringList{"yesterday", "daily"}));
        const QStringList today = uuidsOf(data.displayDataList[1]);
        QCOMPARE(today.size(), 4);
        QCOMPARE(today.mid(0, 2), (QStringList{"cd-today", "today-undone"}));
        // A copy gets a new uuid whenever it is made, so it is recognised by the source uuid in
        // its metadata.
        QCOMPARE(data.displayDataList[1][2].metadataMap["event_repeat_original_uuid"], "daily");
        QCOMPARE(today[3], QStringLiteral("today-done"));
        QCOMPARE(uuidsOf(data.displayDataList[2]), QStringList{"tomorrow"});
        // Each day's countdowns go to the front as the days are visited
        // (latest first), so the earlier day's countdowns end up first.
        QCOMPARE(uuidsOf(data.displayDataList[3]), (QStringList{"cd-in-6", "cd-in-7", "in-7-days", "in-6-days"}));
        QCOMPARE(uuidsOf(data.displayDataList[4]), QStringList{"in-8-days"});
    }

    // Quadrants hold any kind with a quadrant (sub-todos too); done items
    // leave 25 hours after their last change, "done" anywhere in the data
    // text counting as done; sorted by due time, undone first.
    void quadrants() {
        // Taken from the fixed clock, so the ages below hit the 25-hour limit to the minute.
        const qint64 now = _clock->nowMs();
        const auto quadrant = [](int q) { return Json{{"fourQuadrant", q}}; };
        _store->put(todoItem("late", "a", std::nullopt, at(2025, 3, 20), {}, quadrant(0)));
        _store->put(todoItem("soon", "b", std::nullopt, at(2025, 3, 13), {}, quadrant(0)));
        // Changed 24 hours and 59 minutes ago, one minute inside the limit, so it stays.
        _store->put(todoItem("done-recent", "c", std::nullopt, at(2025, 3, 10), {}, quadrant(0), true,
                             now - (24 * 60 + 59) * 60000LL));
        // Exactly 25 hours old and already gone: the limit itself is outside.
        _store->put(todoItem("done-old", "d", std::nullopt, at(2025, 3, 10), {}, quadrant(0), true,
                             now - 25 * 3600000LL));
        // Undone as a whole, but one of its steps is done. That is enough to count as done, and at
        // 25 hours of age it leaves the second quadrant.
        BoxData stepDone = todoItem("step-done", "e", std::nullopt, at(2025, 3, 14), {}, quadrant(1), false,
                                    now - 25 * 3600000LL);
        // Written by hand to give the item a step list; the top-level status stays undone, so the
        // step is the one place where the done value appears.
        stepDone.data = QStringLiteral("{\"status\":\"undone\",\"content\":\"e\",\"step\":[{\"content\":\"x\",\"status\":\"done\"}]}");
        _store->put(stepDone);
        // Its content is the word itself, so it counts as done too, but it changed an hour ago and
        // is therefore still listed.
        _store->put(todoItem("word-done", "done", std::nullopt, at(2025, 3, 14), {}, quadrant(1), false, now - 3600000));
        _store->put(todoItem("sub", "f", std::nullopt, at(2025, 3, 15), {}, {{"fourQuadrant", 2}, {"parent_todo_uuid", "late"}}));
        // Quadrants run from 0 to 3; an item with 4 goes into none of the lists and adds no fifth
        // one.
        _store->put(todoItem("out-of-range", "g", std::nullopt, at(2025, 3, 15), {}, quadrant(4)));
        _store->put(todoItem("none", "h", std::nullopt, at(2025, 3, 15)));

        const ScheduleData data = get(CalendarViewMode::fourQuadrant);
        QCOMPARE(data.fourQuadrantDataList.size(), 4);
        // The undone ones come by due time, the 13th before the 20th. The done one follows
        // although it was due on the 10th, before both.
        QCOMPARE(uuidsOf(data.fourQuadrantDataList[0]), (QStringList{"soon", "late", "done-recent"}));
        QCOMPARE(uuidsOf(data.fourQuadrantDataList[1]), QStringList{"word-done"});
        QCOMPARE(uuidsOf(data.fourQuadrantDataList[2]), QStringList{"sub"});
        QVERIFY(data.fourQuadrantDataList[3].isEmpty());
        QVERIFY(data.displayDataList.isEmpty());
    }

    // The day list: the selected day's groups in order, a focus record with
    // period tags replaced by its period copies.
    void dayListWithPeriodTags() {
        const qint64 s1 = ms(at(2025, 3, 12, 9)), e1 = ms(at(2025, 3, 12, 10)), s2 = ms(at(2025, 3, 12, 11)),
                     e2 = ms(at(2025, 3, 12, 12));
        // Two periods, 9 to 10 and 11 to 12, with names, notes and colours unlike the record's
        // own, so each copied value can be traced to its tag. The process list is a JSON string
        // here.
        Json data = {{"name", "Focus"},
                     {"actionName", "正计时"},
                     {"data", {{"color", "#FF0000"}, {"focusProcess", "[]"}, {"totalTime", "0"}}},
                     {"periodTag",
                      Json::array({Json{{"start", s1}, {"end", e1}, {"name", "Read"}, {"note", "n1"}, {"color", "#00FF00"}},
                                   Json{{"start", s2}, {"end", e2}, {"name", "Write"}, {"note", "n2"}, {"color", "#0000FF"}}})}};
        // The record itself runs from 8 to 13, wider than either period, so a copy that kept the
        // record's times would be noticed.
        _store->put(BoxData("record", "focusRecord", 1000, QString::fromStdString(data.dump()), "{\"note\":\"x\"}",
                            ms(at(2025, 3, 12, 8)), ms(at(2025, 3, 12, 13))));
        _store->put(todoItem("undone", "a", std::nullopt, at(2025, 3, 12, 15)));
        _store->put(todoItem("done", "b", std::nullopt, at(2025, 3, 12, 7), {}, Json::object(), true));
        _store->put(countdownItem("cd", at(2025, 3, 12)));

        const QList<BoxData> list = get(CalendarViewMode::day).dayList;
        // Both period copies keep the record's uuid, so a uuid does not identify one row of this
        // list. The groups run done, undone, focus records, countdowns.
        QCOMPARE(uuidsOf(list), (QStringList{"done", "undone", "record", "record", "cd"}));
        const Json first = Json::parse(list[2].data.toStdString());
        QCOMPARE(first["name"], "Read");
        QCOMPARE(first["data"]["color"], "#00FF00");
        // The copy's process is rebuilt from the tag as a work entry at its start and a finish
        // entry at its end, and is a real array rather than the string the record held.
        QCOMPARE(first["data"]["focusProcess"],
                 Json::array({Json{{"type", "work"}, {"time", s1}, {"data", "{}"}},
                              Json{{"type", "finish"}, {"time", e1}, {"data", "{}"}}}));
        // The tag's note replaces the record's "x" in the parsed metadata.
        QCOMPARE(list[2].metadataMap["note"], "n1");
        QCOMPARE(list[2].startTime, s1);
        QCOMPARE(list[3].endTime, e2);
        QCOMPARE(Json::parse(list[3].data.toStdString())["name"], "Write");
    }

    // The week timeline: the eight days from Monday through the next Monday.
    void weekEvents() {
        // The week of 12 March starts on Monday the 10th and the timeline ends with Monday the
        // 17th; this item and the one on Tuesday the 18th lie a day outside either end.
        _store->put(todoItem("sunday-before", "a", std::nullopt, at(2025, 3, 9, 10)));
        _store->put(todoItem("monday", "b", std::nullopt, at(2025, 3, 10, 10)));
        _store->put(todoItem("next-monday", "c", std::nullopt, at(2025, 3, 17, 10)));
        _store->put(todoItem("next-tuesday", "d", std::nullopt, at(2025, 3, 18, 10)));
        const QList<QList<BoxData>> week = get(CalendarViewMode::week, MonthViewMode::calendar, WeekViewMode::event).weekEventList;
        // Joined into one list, as the test is about which items come in and in what order, not
        // about how they are split into days.
        QStringList uuids;
        for (const QList<BoxData> &entry : week)
            uuids += uuidsOf(entry);
        QCOMPARE(uuids, (QStringList{"monday", "next-monday"}));
    }

    // The calendars, the quadrants and the countdowns read only the focus
    // records that can reach their lists: one with a quadrant shows in it,
    // one with repeat rules gives today's copy; a plain one is filed only in
    // the modes whose views show records.
    void focusRecordsByMode_data() {
        QTest::addColumn<CalendarViewMode>("mode");
        QTest::addColumn<MonthViewMode>("month");
        QTest::addColumn<WeekViewMode>("week");
        // Whether the record with neither quadrant nor rules is expected in today's groups. For
        // month and week the sub-mode decides: the calendar gives false, the event view true.
        QTest::addColumn<bool>("plainFiled");
        QTest::newRow("month calendar") << CalendarViewMode::month << MonthViewMode::calendar << WeekViewMode::calendar << false;
        QTest::newRow("week calendar") << CalendarViewMode::week << MonthViewMode::calendar << WeekViewMode::calendar << false;
        QTest::newRow("four quadrant") << CalendarViewMode::fourQuadrant << MonthViewMode::calendar << WeekViewMode::calendar << false;
        QTest::newRow("countdown") << CalendarViewMode::countdown << MonthViewMode::calendar << WeekViewMode::calendar << false;
        QTest::newRow("day") << CalendarViewMode::day << MonthViewMode::calendar << WeekViewMode::calendar << true;
        QTest::newRow("month event") << CalendarViewMode::month << MonthViewMode::event << WeekViewMode::calendar << true;
        QTest::newRow("week event") << CalendarViewMode::week << MonthViewMode::calendar << WeekViewMode::event << true;
        QTest::newRow("year") << CalendarViewMode::year << MonthViewMode::calendar << WeekViewMode::calendar << true;
    }
    // The record with a quadrant has to be filed in every row of the table; the plain one follows
    // the column, and the repeating one is looked for where display lists are built.
    void focusRecordsByMode() {
        QFETCH(CalendarViewMode, mode);
        QFETCH(MonthViewMode, month);
        QFETCH(WeekViewMode, week);
        QFETCH(bool, plainFiled);
        // The three records share this text and differ in metadata and times, so the metadata
        // decides which are read.
        const QString record = QStringLiteral("{\"name\":\"r\",\"data\":{}}");
        _store->put(BoxData("plain", "focusRecord", 1000, record, "{}", ms(at(2025, 3, 12, 8)), ms(at(2025, 3, 12, 9))));
        _store->put(BoxData("in-quadrant", "focusRecord", 1000, record, "{\"fourQuadrant\":1}", ms(at(2025, 3, 12, 8)),
                            ms(at(2025, 3, 12, 9))));
        // Each rule is a JSON text inside a JSON array, hence the double escaping. It repeats
        // daily from 7 March, so a copy falls on the 12th.
        BoxData repeating("repeating", "focusRecord", 1000, record, "{\"event_repeat\":[\"{\\\"mode\\\":\\\"daily\\\"}\"]}");
        repeating.endTime = ms(at(2025, 3, 7, 9));
        _store->put(repeating);

        const ScheduleData data = get(mode, month, week, {"focusRecord"});
        const ScheduleDayGroups *today = data.dayMap.find(_today);
        // find gives a pointer, so this has to stop the test before the lines that read through
        // it.
        QVERIFY(today);
        QCOMPARE(uuidsOf(today->focusRecord).contains(QStringLiteral("plain")), plainFiled);
        QVERIFY(uuidsOf(today->focusRecord).contains(QStringLiteral("in-quadrant")));
        // Modes that don't build quadrants give an empty outer list and skip this check; the
        // display lists below are treated the same way.
        if (!data.fourQuadrantDataList.isEmpty())
            QCOMPARE(uuidsOf(data.fourQuadrantDataList.value(1)), QStringList{"in-quadrant"});
        if (!data.displayDataList.isEmpty()) {
            const QList<BoxData> todayList = data.displayDataList.value(1);
            // The copy is alone: the other two records are from today as well, but records as such
            // do not enter the display lists.
            QCOMPARE(todayList.size(), 1);
            QCOMPARE(todayList[0].metadataMap["event_repeat_original_uuid"], "repeating");
        }
    }

    // The month event map: shown kinds per day in their order; with repeat
    // copies every one of the 43 grid days is present.
    void monthEvents() {
        _store->put(todoItem("undone", "a", std::nullopt, at(2025, 3, 12, 18)));
        _store->put(todoItem("done", "b", std::nullopt, at(2025, 3, 12, 9), {}, Json::object(), true));
        _store->put(countdownItem("cd", at(2025, 3, 12)));
        _store->put(BoxData("record", "focusRecord", 1000, "{\"name\":\"r\",\"data\":{}}", "{}", ms(at(2025, 3, 12, 8)),
                            ms(at(2025, 3, 12, 9))));
        // 5 March is a Wednesday, so the weekly copies fall on the 12th, 19th and 26th and on 2
        // April.
        _store->put(todoItem("weekly", "w", std::nullopt, at(2025, 3, 5), {"weekly"}));
        // Rules on an item of another kind repeat too, after the todo (store order).
        BoxData mode("mode", "focusMode", 1000, "{\"name\":\"m\"}", "{\"event_repeat\":[\"{\\\"mode\\\":\\\"weekly\\\"}\"]}");
        mode.endTime = ms(at(2025, 3, 5, 20));
        _store->put(mode);

        const QStringList all{"todo", "todoRepeat", "focusRecord", "countdown"};
        ScheduleData data = get(CalendarViewMode::month, MonthViewMode::event, WeekViewMode::calendar, {"todo", "focusRecord", "countdown"});
        QCOMPARE(data.monthEventMap.size(), 2); // 12 and 5 March
        // The order within a day is fixed and does not follow the list of kinds passed in:
        // countdown, undone, record, done.
        QCOMPARE(uuidsOf(data.monthEventMap.value(_today)), (QStringList{"cd", "undone", "record", "done"}));

        // The kinds do filter: the same day now keeps one of its four items.
        data = get(CalendarViewMode::month, MonthViewMode::event, WeekViewMode::calendar, {"focusRecord"});
        QCOMPARE(uuidsOf(data.monthEventMap.value(_today)), QStringList{"record"});

        data = get(CalendarViewMode::month, MonthViewMode::event, WeekViewMode::calendar, all);
        // March 2025 starts on a Saturday: the grid starts Monday 24 February.
        QCOMPARE(data.monthEventMap.size(), 43);
        // The map is not in calendar order: a day with stored items comes before the grid days, so
        // code that needs dates in order has to sort or look them up.
        QCOMPARE(data.monthEventMap.days().first(), QDate(2025, 3, 12));
        QVERIFY(data.monthEventMap.contains(QDate(2025, 2, 24)) && data.monthEventMap.contains(QDate(2025, 4, 7)));
        // Nothing is stored on the 19th, so its two entries can only be copies.
        const QList<BoxData> wednesday = data.monthEventMap.value(QDate(2025, 3, 19));
        QCOMPARE(wednesday.size(), 2);
        QCOMPARE(wednesday[0].metadataMap["event_repeat_original_uuid"], "weekly");
        QCOMPARE(wednesday[1].metadataMap["event_repeat_original_uuid"], "mode");
        QCOMPARE(wednesday[1].type, QStringLiteral("focusMode"));
        QCOMPARE(wednesday[1].data, QStringLiteral("{\"name\":\"m\"}"));
        // The grid's last copy day is grid start + 41 days (6 April); 7 April
        // is present but holds none.
        QCOMPARE(data.monthEventMap.value(QDate(2025, 4, 2)).size(), 2);
        QVERIFY(data.monthEventMap.value(QDate(2025, 4, 7)).isEmpty());
    }

    // Countdowns: the coming ones soonest first with pinned ones before
    // all; the past ones earliest first.
    void countdowns() {
        _store->put(countdownItem("tomorrow", at(2025, 3, 13)));
        // The third argument pins it. Ten days off, it still comes before today's countdown.
        _store->put(countdownItem("pinned-in-10", at(2025, 3, 22), true));
        _store->put(countdownItem("in-3", at(2025, 3, 15)));
        _store->put(countdownItem("today", at(2025, 3, 12)));
        _store->put(countdownItem("yesterday", at(2025, 3, 11)));
        _store->put(countdownItem("last-week", at(2025, 3, 5)));
        const ScheduleData data = get(CalendarViewMode::countdown);
        // A countdown for today counts as coming, although its midnight is ten hours past on the
        // test's clock.
        QCOMPARE(uuidsOf(data.countdownShow), (QStringList{"pinned-in-10", "today", "tomorrow", "in-3"}));
        QCOMPARE(uuidsOf(data.countdownHide), (QStringList{"last-week", "yesterday"}));
    }

    // The today list read through today's range only is the month
    // calendar's today list: same items, same order, same repeat copies
    // (compared by their source and day, as their uuids are new each time),
    // at times of day where the day's edges matter.
    void todayListMatchesMonthRoute_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::newRow("morning") << at(2025, 3, 12, 10);
        QTest::newRow("first moment of the day") << at(2025, 3, 12);
        QTest::newRow("last moment of the day") << at(2025, 3, 12, 23, 59, 59, 999);
    }
    void todayListMatchesMonthRoute() {
        QFETCH(QDateTime, now);
        // Replaces the 10:00 from init before anything is stored or read, so both routes see the
        // row's own moment.
        _clock->setNow(ms(now));
        const QDate today = now.date();
        // Item times are offsets from midnight rather than from now, so the same items stay on the
        // same side of the day's edges in all three rows.
        const QDateTime midnight(today, QTime(0, 0));
        // 01:00 today, and 23:00 yesterday for the next one: two hours apart but on different
        // days, for items filed by change time alone.
        const qint64 changedToday = ms(midnight.addSecs(3600));
        const qint64 changedYesterday = ms(midnight.addSecs(-3600));
        _store->put({
            todoItem("due-today", "a", std::nullopt, midnight.addSecs(18 * 3600)),
            todoItem("done-today", "b", std::nullopt, midnight.addSecs(8 * 3600), {}, Json::object(), true),
            todoItem("pinned-today", "c", std::nullopt, midnight.addSecs(9 * 3600), {}, {{"sticky_on_top", "true"}}),
            todoItem("overdue", "d", std::nullopt, midnight.addSecs(-2 * 3600)),
            todoItem("overdue-done", "e", std::nullopt, midnight.addDays(-3), {}, Json::object(), true),
            // Across midnight: filed under the end's day.
            todoItem("night-into-today", "f", midnight.addSecs(-2 * 3600), midnight.addSecs(3600)),
            todoItem("night-into-tomorrow", "g", midnight.addSecs(23 * 3600), midnight.addDays(1).addSecs(3600)),
            // All day: the day's first moment, and the next day's.
            todoItem("all-day", "h", midnight, midnight),
            todoItem("all-day-tomorrow", "i", midnight.addDays(1), midnight.addDays(1)),
            todoItem("last-ms", "j", std::nullopt, midnight.addDays(1).addMSecs(-1)),
            todoItem("start-only-today", "k", midnight.addSecs(7 * 3600), std::nullopt),
            todoItem("start-only-yesterday", "l", midnight.addSecs(-7 * 3600), std::nullopt),
            todoItem("untimed-today", "m", std::nullopt, std::nullopt, {}, Json::object(), false, changedToday),
            todoItem("untimed-yesterday", "n", std::nullopt, std::nullopt, {}, Json::object(), false, changedYesterday),
            todoItem("sub-today", "o", std::nullopt, midnight.addSecs(3600), {}, {{"parent_todo_uuid", "due-today"}}),
            countdownItem("cd-today", midnight.addSecs(12 * 3600)),
            countdownItem("cd-pinned-today", midnight, true),
            countdownItem("cd-yesterday", midnight.addDays(-1)),
            // Repeats: daily and weekly sources from earlier days, one with a
            // stored copy for today, one of another kind, one ended already.
            todoItem("daily", "p", std::nullopt, midnight.addDays(-10).addSecs(9 * 3600), {"daily"}),
            todoItem("weekly", "q", std::nullopt, midnight.addDays(-14).addSecs(9 * 3600), {"weekly"}),
            todoItem("daily-copied", "r", std::nullopt, midnight.addDays(-5), {"daily"}),
            todoItem("stored-copy", "r", std::nullopt, midnight, {}, {{"event_repeat_original_uuid", "daily-copied"}}),
            todoItem("ended-repeat", "s", midnight.addDays(-9), midnight.addDays(-2), {"daily"}),
            todoItem("repeat-starts-today", "t", std::nullopt, midnight.addSecs(6 * 3600), {"daily"}),
        });
        // Its date is 12 March 2024, so the yearly rule set below gives a copy for today.
        BoxData yearly = countdownItem("cd-yearly", midnight.addYears(-1));
        yearly.startTime.reset(); // with both times, a repeat ends at the end time
        yearly.metadata = QStringLiteral("{\"event_repeat\":[\"{\\\"mode\\\":\\\"yearly\\\"}\"]}");
        BoxData anniversary(QStringLiteral("anniversary-daily"), QStringLiteral("anniversary"), 1000, QStringLiteral("{}"),
                            QStringLiteral("{\"event_repeat\":[\"{\\\"mode\\\":\\\"daily\\\"}\"]}"));
        anniversary.endTime = ms(midnight.addDays(-4));
        // From 01:00 to 02:00 today, so its absence from the list is due to its kind and not to
        // its time.
        BoxData record(QStringLiteral("record-today"), QStringLiteral("focusRecord"), 1000, QStringLiteral("{}"),
                       QStringLiteral("{}"), ms(midnight.addSecs(3600)), ms(midnight.addSecs(7200)));
        BoxData gone = todoItem("deleted-today", "u", std::nullopt, midnight.addSecs(3 * 3600));
        _store->put({yearly, anniversary, record, gone});
        QVERIFY(BoxDataTool::del(gone));

        // Turns items into comparable text. Stored ones give uuid and data; copies give source,
        // end, data and metadata. The "virtual_boxdata" mark tells them apart, not the source
        // uuid, which "stored-copy" has as well. The source is read only for marked copies, so
        // each of those must have one.
        const auto keys = [](const QList<BoxData> &items) {
            QStringList out;
            for (const BoxData &item : items) {
                const auto source = item.metadataMap.find("event_repeat_original_uuid");
                const bool copy = item.metadataMap.contains("virtual_boxdata");
                out << (copy ? QStringLiteral("copy of %1 at %2 %3 %4")
                                   .arg(QString::fromStdString(source->get<std::string>()))
                                   .arg(item.endTime.value_or(-1))
                                   .arg(item.data, item.metadata)
                             : item.uuid + QLatin1Char(' ') + item.data);
            }
            return out;
        };
        const QStringList month = keys(
            ScheduleDataHelper::getData(CalendarViewMode::month, today).displayDataList.value(1));
        // Takes the moment itself, where the month route takes a date.
        const QStringList ranged = keys(ScheduleDataHelper::getTodayList(ms(now)));
        // Compares order as well as content. Two equally wrong or empty lists would also pass,
        // which is why the entries that must and must not appear are checked afterwards.
        QCOMPARE(ranged, month);
        // The fixture reaches every group of the list.
        for (const QString &expected : {"cd-today ", "due-today ", "done-today ", "copy of daily ", "copy of cd-yearly ",
                                        "copy of anniversary-daily ", "night-into-today ", "untimed-today "})
            QVERIFY2(std::any_of(month.cbegin(), month.cend(), [&](const QString &key) { return key.startsWith(expected); }),
                     qPrintable(expected));
        // The trailing space ends the uuid, so "overdue " does not match "overdue-done". The
        // copied daily source is here because its stored copy for today takes the place of a new
        // one.
        for (const QString &absent : {"overdue ", "night-into-tomorrow ", "copy of daily-copied ", "sub-today ",
                                      "record-today ", "deleted-today "})
            QVERIFY2(std::none_of(month.cbegin(), month.cend(), [&](const QString &key) { return key.startsWith(absent); }),
                     qPrintable(absent));
    }

    // Soft-deleted items are never read.
    void deletedItemsLeftOut() {
        BoxData gone = todoItem("gone", "a", std::nullopt, at(2025, 3, 12, 18));
        _store->put(gone);
        // Checked because the empty map below proves something only if the deletion really
        // happened.
        QVERIFY(BoxDataTool::del(gone));
        QVERIFY(get(CalendarViewMode::month).dayMap.isEmpty());
    }

    // The envelope maps handed to the views are exactly those of the JSON
    // route (same keys, value types and values), for stored items and
    // unstored ones, with and without times, lists and a location.
    void envelopeMaps() {
        // Quotes and non-ASCII text have to come through the JSON route's escaping unchanged to
        // equal the direct map.
        BoxData plain = todoItem("plain", "一个待办 \"quoted\"", std::nullopt, std::nullopt);
        BoxData timed = todoItem("timed", "timed", at(2025, 3, 12, 9), at(2025, 3, 12, 18), {"daily"},
                                 Json{{"fourQuadrant", 2}, {"note", "n"}}, true);
        timed.timelineTime = ms(at(2025, 3, 12, 8));
        timed.timelapseId = {"a", "b"};
        timed.vid = {"v1"};
        BoxData located = countdownItem("located", at(2025, 3, 20));
        // 0.1f has no exact binary form, so both routes must widen the float in the same way to
        // give equal values.
        located.location = std::vector<float>{0.1f, -2.5f, 3.0f};
        _store->put({plain, timed, located});
        QList<BoxData> items = BoxDataTool::getAll();
        QCOMPARE(items.size(), 3);
        // Adds an item as it was before storing and a default one without any values, so that bare
        // items are compared too.
        items << plain << BoxData();
        // A std::function because the comparison calls itself for nested lists, which a plain auto
        // lambda cannot do by name.
        const std::function<bool(const QVariant &, const QVariant &)> same = [&](const QVariant &a, const QVariant &b) {
            // QVariant's own == converts between number types, so an int 1 would equal a double
            // 1.0. Comparing the types first makes such a difference fail.
            if (a.metaType() != b.metaType())
                return false;
            // Goes element by element, so the type check also reaches the values inside lists.
            if (a.metaType().id() == QMetaType::QVariantList) {
                const QVariantList la = a.toList(), lb = b.toList();
                if (la.size() != lb.size())
                    return false;
                for (qsizetype i = 0; i < la.size(); ++i)
                    if (!same(la[i], lb[i]))
                        return false;
                return true;
            }
            // Both sides are null here, as the types already matched, so there is no value left to
            // compare.
            if (a.metaType().id() == QMetaType::Nullptr)
                return true;
            return a == b;
        };
        for (const BoxData &item : items) {
            const QVariantMap direct = ScheduleEnvelope::toMap(item);
            const QVariantMap viaJson = FocusJson::toVariant(item.toJson()).toMap();
            // Catches keys that one side lacks. Without it an extra key in the direct map would go
            // unnoticed, since the loop walks the JSON side's keys.
            QCOMPARE(direct.keys(), viaJson.keys());
            for (auto it = viaJson.begin(); it != viaJson.end(); ++it)
                QVERIFY2(same(direct.value(it.key()), it.value()), qPrintable(item.uuid + " " + it.key()));
        }
        // The list form must give one entry per item and not drop the default one.
        QCOMPARE(ScheduleEnvelope::toList(items).size(), items.size());
    }
};

QTEST_MAIN(TestScheduleData)
#include "tst_schedule_data.moc"
