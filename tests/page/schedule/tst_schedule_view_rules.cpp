#include <QtTest>
#include <memory>

#include "app_globals.h"
#include "fake_clock.h"
#include "page/box/box_records.h"
#include "page/schedule/helpers/schedule_view_rules.h"
#include "page/schedule/views/schedule_list_gestures.h"
#include "page/schedule/views/year_calendar_model.h"
#include "schedule_test_support.h"
#include "utils/settings.h"

using Json = nlohmann::ordered_json;

// The rules of the schedule's views. "Now" is Wednesday 2025-03-12 10:00.
class TestScheduleViewRules : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;
    // Declared after the clock, so even plain destruction of the test object releases the store
    // before the clock, in the same order as cleanup().
    std::unique_ptr<ScheduleStore> _store;
    // Has to match the day of the time set in init(), because the items of todayTodoList() are
    // laid around that date.
    const QDate _today{2025, 3, 12};

private Q_SLOTS:
    void init() {
        _clock = std::make_unique<FakeClock>(ms(at(2025, 3, 12, 10)));
        _store = std::make_unique<ScheduleStore>();
        // todayTodoList() ends with this setting off, so it is switched on again here for
        // whichever test or row comes next.
        Tests::appSettings()->setValue(QStringLiteral("showCalendarLoop"), QStringLiteral("true"));
    }
    void cleanup() {
        _store.reset();
        _clock.reset();
    }

    // The today-todo card: the day's bounds, sub-todos and deleted todos
    // out, pinned todos first (in reverse order), undone before done, and
    // today's repeat copies with the loop setting on.
    void todayTodoList() {
        const Json pinned{{"sticky_on_top", "true"}};
        // The last millisecond of the day still counts as today, while "tomorrow", one millisecond
        // later, does not.
        _store->put(todoItem("last-ms", "a", std::nullopt, at(2025, 3, 12, 23, 59, 59, 999), {}, Json::object(), false, 100));
        _store->put(todoItem("tomorrow", "b", std::nullopt, at(2025, 3, 13)));
        _store->put(todoItem("plain", "c", at(2025, 3, 12, 8), at(2025, 3, 12, 18)));
        _store->put(todoItem("pinned-1", "d", at(2025, 3, 12, 9), at(2025, 3, 12, 18), {}, pinned));
        _store->put(todoItem("pinned-2", "e", at(2025, 3, 12, 7), at(2025, 3, 12, 18), {}, pinned));
        _store->put(todoItem("done", "f", std::nullopt, at(2025, 3, 12, 9), {}, Json::object(), true, 200));
        _store->put(todoItem("sub", "g", std::nullopt, at(2025, 3, 12, 9), {}, {{"parent_todo_uuid", "plain"}}));
        BoxData gone = todoItem("gone", "h", std::nullopt, at(2025, 3, 12, 9));
        _store->put(gone);
        QVERIFY(BoxDataTool::del(gone));
        // Its own end is yesterday, so the stored item does not belong on the card; only the copy
        // made for today does.
        _store->put(todoItem("daily", "i", std::nullopt, at(2025, 3, 11, 9), {"daily"}));

        QList<BoxData> list = TodayTodo::build(_today);
        // Base order: start time latest first (none last), ties by change time.
        QCOMPARE(uuidsOf(list).mid(0, 4), (QStringList{"pinned-2", "pinned-1", "plain", "last-ms"}));
        QCOMPARE(list[4].metadataMap["event_repeat_original_uuid"], "daily");
        // The copy ends at 00:00 of today, although its source ends at 09:00: the time of day is
        // not taken over.
        QCOMPARE(list[4].endDateTime(), at(2025, 3, 12));
        QCOMPARE(list[5].uuid, QStringLiteral("done"));
        // Nine items were stored. "tomorrow", "sub" and "gone" drop out and "daily" is replaced by
        // its copy, which leaves six.
        QCOMPARE(list.size(), 6);

        // The watch delivers soft-deleted items too; the card leaves them out.
        QList<BoxData> delivered = BoxDataTool::watch(TodayTodo::condition(_today), this)->find();
        QVERIFY(uuidsOf(delivered).contains("gone"));
        // order() has to do this filtering itself, because it is handed the watched items just as
        // they were delivered, deleted ones included.
        QVERIFY(!uuidsOf(TodayTodo::order(delivered, _today, false)).contains("gone"));

        // Without the loop setting the copy of "daily" is not made, so the six entries become
        // five.
        Tests::appSettings()->setValue(QStringLiteral("showCalendarLoop"), QStringLiteral("false"));
        QCOMPARE(TodayTodo::build(_today).size(), 5);
    }

    // The stored view mode read when the schedule starts.
    void storedViewMode_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<CalendarViewMode>("mode");
        QTest::addColumn<double>("height"); // -1: left as it is
        QTest::addColumn<bool>("refreshAgain");
        // "none" is not a mode of its own: it gives the month view with the strip closed to height
        // 0. The heights 68 and 306 in the next rows are the strip's other two resting heights.
        QTest::newRow("none: month folded") << "none" << CalendarViewMode::month << 0.0 << false;
        QTest::newRow("week") << "week" << CalendarViewMode::week << 68.0 << false;
        QTest::newRow("month") << "month" << CalendarViewMode::month << 306.0 << false;
        QTest::newRow("day") << "day" << CalendarViewMode::day << -1.0 << false;
        QTest::newRow("four_quadrant") << "four_quadrant" << CalendarViewMode::fourQuadrant << -1.0 << false;
        // The only stored value that asks for another refresh after the start.
        QTest::newRow("lite") << "lite" << CalendarViewMode::lite << -1.0 << true;
        // The stored spelling is four_quadrant, so this one is not recognised. It falls back to
        // month but, unlike "month" itself, gives no height.
        QTest::newRow("unknown") << "fourQuadrant" << CalendarViewMode::month << -1.0 << false;
    }
    void storedViewMode() {
        QFETCH(QString, stored);
        QFETCH(CalendarViewMode, mode);
        QFETCH(double, height);
        QFETCH(bool, refreshAgain);
        const auto read = ScheduleModes::calendarViewModeFromSetting(stored);
        QCOMPARE(read.mode, mode);
        // A missing height becomes -1, which no real height equals, so "left as it is" cannot be
        // confused with the height 0 of "none".
        QCOMPARE(read.calendarHeight.value_or(-1), height);
        QCOMPARE(read.refreshAgainAfterStart, refreshAgain);
        // Writing the mode back gives the stored text again, except where several texts lead to
        // the same mode: "none" and the unrecognised spelling both read as month, which is written
        // as "month".
        if (stored != QLatin1String("unknown") && stored != QLatin1String("none") && stored != QLatin1String("fourQuadrant"))
            QCOMPARE(ScheduleModes::calendarViewModeSettingValue(mode), stored);
        // toString() gives another spelling than the setting does, so the two cannot stand in for
        // each other.
        QCOMPARE(ScheduleModes::toString(CalendarViewMode::fourQuadrant), QStringLiteral("CalendarViewMode.fourQuadrant"));
        QCOMPARE(ScheduleModes::monthViewModeFromName("event"), std::optional(MonthViewMode::event));
        // A name the week view does not know gives no value, so the caller has to handle its
        // absence.
        QVERIFY(!ScheduleModes::weekViewModeFromName("timeline"));
    }

    void closestAnchor_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("anchor");
        // 34 is exactly halfway between 0 and 68, and 187 halfway between 68 and 306. On such a
        // tie the lower anchor is taken.
        QTest::newRow("34 ties to the earlier") << 34.0 << 0.0;
        QTest::newRow("187 ties to the earlier") << 187.0 << 68.0;
        // 200 is 132 away from 68 but only 106 away from 306.
        QTest::newRow("200") << 200.0 << 306.0;
        QTest::newRow("above the last") << 400.0 << 306.0;
        QTest::newRow("exactly an anchor") << 68.0 << 68.0;
    }
    void closestAnchor() {
        QFETCH(double, height);
        QFETCH(double, anchor);
        QCOMPARE(CalendarStrip::getClosestAnchor(CalendarStrip::defaultAnchors(), height), anchor);
    }

    void releaseTarget_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("velocity");
        QTest::addColumn<double>("target");
        // The average spacing is 153, so a fifth is 30.6. At 100 the strip is 32 away from 68, the
        // nearest anchor, and goes on to the next one down the drag.
        QTest::newRow("100, slowly down: more than a fifth of the spacing off") << 100.0 << 50.0 << 306.0;
        // Only 22 away from 68, less than 30.6, so it falls back there despite the downward
        // movement.
        QTest::newRow("90, slowly down: near enough") << 90.0 << 50.0 << 68.0;
        // The nearest anchor is 306, 56 away, which is more than 30.6; moving up, the strip goes
        // to the anchor before it. The next row has no direction and so returns to 306.
        QTest::newRow("250, slowly up") << 250.0 << -50.0 << 68.0;
        QTest::newRow("250, still") << 250.0 << 0.0 << 306.0;
        QTest::newRow("fling down at 306 stays") << 306.0 << 900.0 << 306.0;
        // At 10 a slow release would fall back to 0. A fling ignores the distance and takes the
        // next anchor in its direction.
        QTest::newRow("fling down from 10") << 10.0 << 400.0 << 68.0;
        // Only 6 below 306, so a slow release would return there, whereas the fling goes on to 68.
        QTest::newRow("fling up from 300") << 300.0 << -400.0 << 68.0;
        QTest::newRow("fling up at 0 stays") << 0.0 << -400.0 << 0.0;
        QTest::newRow("slow release on an anchor stays") << 68.0 << 200.0 << 68.0;
        QTest::newRow("slow release on an anchor, up") << 68.0 << -200.0 << 68.0;
    }
    void releaseTarget() {
        QFETCH(double, height);
        QFETCH(double, velocity);
        QFETCH(double, target);
        QCOMPARE(CalendarStrip::releaseTarget(CalendarStrip::defaultAnchors(), height, velocity), target);
    }

    void anchorsAndOpacity() {
        const auto &anchors = CalendarStrip::defaultAnchors();
        // The average of the two gaps: 68 and 238 make 306, halved to 153. A single anchor has no
        // gap and gives 0.
        QCOMPARE(CalendarStrip::getAnchorSpacing(anchors), 153.0);
        QCOMPARE(CalendarStrip::getAnchorSpacing({68}), 0.0);
        // Without anchors there is nothing to snap to, and the height comes back unchanged.
        QCOMPARE(CalendarStrip::getClosestAnchor({}, 42), 42.0);
        // Height 0 is stored as "none", the value storedViewMode() reads back as a closed month. A
        // height that is no anchor, like 150 below, has no mode.
        QCOMPARE(CalendarStrip::modeForTarget(anchors, 0)->settingValue, QStringLiteral("none"));
        QCOMPARE(CalendarStrip::modeForTarget(anchors, 68)->mode, CalendarViewMode::week);
        QCOMPARE(CalendarStrip::modeForTarget(anchors, 306)->settingValue, QStringLiteral("month"));
        QVERIFY(!CalendarStrip::modeForTarget(anchors, 150));

        // The week row is fully visible at 68 and fades to 0 at both midpoints, 34 and 187. Beyond
        // them there is no value at all, which is different from an opacity of 0.
        QCOMPARE(*CalendarStrip::weekCalendarOpacity(anchors, 68), 1.0);
        QCOMPARE(*CalendarStrip::weekCalendarOpacity(anchors, 34), 0.0);
        QCOMPARE(*CalendarStrip::weekCalendarOpacity(anchors, 187), 0.0);
        QVERIFY(!CalendarStrip::weekCalendarOpacity(anchors, 20));
        QVERIFY(!CalendarStrip::weekCalendarOpacity(anchors, 188));
        // The month takes over just above 187, where the week row has reached 0, so the two do not
        // overlap. On an even fade 188 gives 1/119, about 0.008, which is under the limit of 0.02.
        QVERIFY(!CalendarStrip::monthCalendarOpacity(anchors, 187));
        QVERIFY(*CalendarStrip::monthCalendarOpacity(anchors, 188) < 0.02);
        QCOMPARE(*CalendarStrip::monthCalendarOpacity(anchors, 306), 1.0);
    }

    // Turning a calendar page: the week strip at rest takes the page's day;
    // the month calendar keeps the day number, clamped to the month's end.
    void pageChange_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<QDateTime>("focused");
        QTest::addColumn<QDate>("pageDay");
        QTest::addColumn<QDateTime>("expected");
        // The page's day replaces the date, but the focused time of 15:00 is kept.
        QTest::newRow("week strip at rest") << 68.0 << at(2025, 3, 12, 15) << QDate(2025, 3, 19) << at(2025, 3, 19, 15);
        QTest::newRow("month keeps the day") << 306.0 << at(2025, 3, 12) << QDate(2025, 4, 1) << at(2025, 4, 12);
        // February 2025 has 28 days, so the 31st becomes the 28th; in the next row the leap year
        // allows the 29th.
        QTest::newRow("31 January to February") << 306.0 << at(2025, 1, 31) << QDate(2025, 2, 1) << at(2025, 2, 28);
        QTest::newRow("31 January to a leap February") << 306.0 << at(2024, 1, 31) << QDate(2024, 2, 1) << at(2024, 2, 29);
        QTest::newRow("31 March back to February") << 306.0 << at(2025, 3, 31) << QDate(2025, 2, 1) << at(2025, 2, 28);
        // At 100 the strip is between two anchors, so the month rule applies: of the page's 2 June
        // only the month counts, and 31 May is clamped to 30 June.
        QTest::newRow("week strip while moving") << 100.0 << at(2025, 5, 31) << QDate(2025, 6, 2) << at(2025, 6, 30);
    }
    void pageChange() {
        QFETCH(double, height);
        QFETCH(QDateTime, focused);
        QFETCH(QDate, pageDay);
        QFETCH(QDateTime, expected);
        QCOMPARE(CalendarStrip::pageChangedFocusedDay(CalendarStrip::defaultAnchors(), height, focused, pageDay), expected);
    }

    void yearArrows() {
        // 2025 has no 29 February, so the day drops to the 28th while the time stays. Four years
        // back, 2020 is a leap year and the 29th survives.
        QCOMPARE(shiftYears(at(2024, 2, 29, 8), 1), at(2025, 2, 28, 8));
        QCOMPARE(shiftYears(at(2024, 2, 29, 8), -4), at(2020, 2, 29, 8));
        QCOMPARE(shiftYears(at(2025, 3, 12, 8), -1), at(2024, 3, 12, 8));
    }

    void dateCalculator_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("days");
        QTest::newRow("positive") << "1" << true << qint64(1);
        QTest::newRow("negative") << "-3" << true << qint64(-3);
        QTest::newRow("plus sign") << "+2" << true << qint64(2);
        QTest::newRow("decimal") << "1.5" << false << qint64(0);
        QTest::newRow("letters") << "abc" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        // Fits easily into a 64-bit number but would lead far outside the usable dates, so the
        // range is checked apart from the parsing. The next row already fails as a number.
        QTest::newRow("beyond the calendar") << "99999999" << false << qint64(0);
        QTest::newRow("beyond a 64-bit number") << "99999999999999999999" << false << qint64(0);
    }
    void dateCalculator() {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(qint64, days);
        const auto parsed = DateCalculator::parseDays(typed);
        // Invalid input gives an empty optional, not 0, since 0 could be taken for a typed number.
        // The 0 in the invalid rows is only a filler and is not compared.
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, days);
    }

    void dateArithmetic() {
        // February 2025 has 28 days: 1 March, 28 February, 27 February.
        QCOMPARE(DateCalculator::addDays(QDate(2025, 3, 2), -3), QDate(2025, 2, 27));
        QCOMPARE(DateCalculator::addDays(_today, 1), QDate(2025, 3, 13));
        QCOMPARE(DateCalculator::intervalDays(_today, _today.addDays(1)), 1);
        // The later date comes first here and the result is still positive, so the order of the
        // two dates does not matter.
        QCOMPARE(DateCalculator::intervalDays(QDate(2025, 3, 20), QDate(2025, 3, 2)), 18);
        QCOMPARE(DateCalculator::intervalDays(_today, _today), 0);
        QCOMPARE(DateCalculator::intervalText(18), QStringLiteral("间隔 18 天"));
    }

    // The focus bar counts the minutes a day's records give that day.
    void focusBar() {
        // Puts the start of the day at midnight, on which the split of the second record depends.
        Tests::appSettings()->setValue(QStringLiteral("focusDaySplitHour"), QStringLiteral("0"));
        // Builds a record with a work phase from one time to the other, closed by a finish entry.
        // The phases are stored either as a JSON array or as text holding that array, and the test
        // uses both forms.
        const auto record = [](const QDateTime &from, const QDateTime &to, bool asText) {
            Json process = Json::array({Json{{"type", "work"}, {"time", ms(from)}, {"data", "{}"}},
                                        Json{{"type", "finish"}, {"time", ms(to)}, {"data", "{}"}}});
            Json data{{"name", "r"}, {"data", {{"color", "#FF0000"}, {"focusProcess", asText ? Json(process.dump()) : process}}}};
            return BoxData("r", "focusRecord", 1000, QString::fromStdString(data.dump()), "{}", ms(from), ms(to));
        };
        const QList<BoxData> records = {record(at(2025, 3, 12, 9), at(2025, 3, 12, 10, 30), true),
                                        record(at(2025, 3, 11, 23, 30), at(2025, 3, 12, 0, 20, 40), false)};
        // The second record lasts 50:40, but 30 minutes of it lie before midnight and belong to 11
        // March. That leaves 110.67 minutes, rounded to 111.
        QCOMPARE(FocusBar::dailyFocusMinutes(records, _today), 111); // 90 + 20.67
        QCOMPARE(FocusBar::dailyFocusMinutes({}, _today), 0);
        // A day without focus keeps a faint bar of 0.05 instead of vanishing, and 600 minutes give
        // the full strength.
        QCOMPARE(FocusBar::barOpacity(0), 0.05);
        QCOMPARE(FocusBar::barOpacity(600), 1.0);
        // The text changes to the colour for the accent background somewhere after 90 and no later
        // than 100.
        QVERIFY(!FocusBar::textOnAccent(90));
        QVERIFY(FocusBar::textOnAccent(100));
    }

    // "标为已完成" ticks todos and copies up to the first done item and
    // leaves countdowns alone; "删除已完成任务" keeps repeating ones.
    void todoListActions() {
        QList<BoxData> list = {countdownItem("cd", at(2025, 3, 12)), todoItem("a", "a", std::nullopt, at(2025, 3, 12, 9)),
                               todoItem("copy", "b", std::nullopt, at(2025, 3, 12), {},
                                        {{"event_repeat_original_uuid", "src"}, {"virtual_boxdata", "true"}}),
                               todoItem("done", "c", std::nullopt, at(2025, 3, 12), {}, Json::object(), true),
                               todoItem("after", "d", std::nullopt, at(2025, 3, 12))};
        // Only the countdown and "a" are stored beforehand. Finding "copy" later therefore shows
        // that marking it also saved it, and not finding "after" shows that the walk stopped at
        // "done".
        _store->put(list[0]);
        _store->put(list[1]);
        // Two items are ticked, "a" and "copy"; the countdown in front of them is passed over
        // without ending the walk or being counted.
        QCOMPARE(TodoListActions::markDoneUntilFirstDone(list), 2);
        QCOMPARE(BoxDataTool::get("cd")->data, list[0].data);
        QVERIFY(!list[0].data.contains("status"));
        QVERIFY(BoxRecords::isTodoDone(*BoxDataTool::get("a")));
        QVERIFY(BoxRecords::isTodoDone(*BoxDataTool::get("copy")));
        QVERIFY(!BoxDataTool::get("after"));

        QList<BoxData> allDone = {list[3]};
        // A list that begins with a done item stops at once.
        QCOMPARE(TodoListActions::markDoneUntilFirstDone(allDone), 0);

        const QList<BoxData> doneList = {todoItem("d1", "a", std::nullopt, std::nullopt, {}, Json::object(), true),
                                         todoItem("d2", "b", std::nullopt, std::nullopt, {}, Json::object(), true),
                                         todoItem("rep", "c", std::nullopt, at(2025, 3, 1), {"daily"}, Json::object(), true),
                                         todoItem("open", "d", std::nullopt, std::nullopt)};
        const auto deletion = TodoListActions::deleteDone(doneList);
        QCOMPARE(uuidsOf(deletion.deleted), (QStringList{"d1", "d2"}));
        // "rep" is done but repeats, so it is counted as kept. "open" is not done and appears in
        // neither number.
        QCOMPARE(deletion.keptRepeating, 1);
        QCOMPARE(TodoListActions::deleteDoneToast(deletion), QStringLiteral("已删除 2 项任务\n\n（循环任务将不会被删除）"));
        QCOMPARE(TodoListActions::deleteDoneToast({}), QStringLiteral("已删除 0 项任务"));
    }

    // A horizontal swipe of the calendar strip (400 wide): to the left is
    // the next page, to the right the previous; a slow swipe must pass a
    // quarter of the width, a fling only its few pixels, and a fling against
    // the movement (the finger turned back) stays.
    void stripSwipePage_data() {
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("velocity");
        QTest::addColumn<int>("page");
        // A quarter of 400 is 100 and has to be exceeded: 101 turns the page, exactly 100 does
        // not.
        QTest::newRow("slow left past a quarter") << -101.0 << -50.0 << 1;
        QTest::newRow("slow right past a quarter") << 120.0 << 0.0 << -1;
        QTest::newRow("slow left, exactly a quarter") << -100.0 << -100.0 << 0;
        QTest::newRow("slow short") << -40.0 << -200.0 << 0;
        QTest::newRow("fling left") << -20.0 << -800.0 << 1;
        QTest::newRow("fling right") << 20.0 << 301.0 << -1;
        QTest::newRow("fling too short") << -5.0 << -900.0 << 0;
        // 150 would be enough for a slow swipe, but the speed points the other way, and that
        // decides.
        QTest::newRow("fling against the movement") << -150.0 << 600.0 << 0;
        // A fling has to be faster than 300, as with the 301 above. At exactly 300 this counts as
        // a slow swipe, and 30 is far from a quarter.
        QTest::newRow("velocity 300 is no fling") << -30.0 << -300.0 << 0;
    }
    void stripSwipePage() {
        QFETCH(double, dx);
        QFETCH(double, velocity);
        QTEST(StripPaging::swipePage(dx, velocity, 400), "page");
        // The pager must give the same answer as the plain rule; a new one is used for each row,
        // so no earlier movement is left in it.
        StripPager pager;
        QTEST(pager.release(dx, velocity, 400), "page");
    }

    // The open month is drawn lower in a small view, so that the lists keep
    // 200 of the room; the week row and the folded strip stay as they are;
    // drags map back to the kept heights.
    void stripFitsTheRoom_data() {
        QTest::addColumn<double>("room");
        QTest::addColumn<double>("month");
        // 441 less the 200 kept for the lists leaves 241. With 506 exactly the full 306 remains.
        QTest::newRow("820x600 window") << 441.0 << 241.0;
        QTest::newRow("tall window") << 900.0 << 306.0;
        QTest::newRow("just enough") << 506.0 << 306.0;
        // 300 less 200 would leave 100, but the month is not drawn lower than 216, so here the
        // lists get less than their 200.
        QTest::newRow("tiny window") << 300.0 << 216.0;
    }
    void stripFitsTheRoom() {
        QFETCH(double, room);
        QFETCH(double, month);
        QCOMPARE(StripFit::monthHeight(room), month);
        QCOMPARE(StripFit::drawnHeight(306, room), month);
        QCOMPARE(StripFit::drawnHeight(68, room), 68.0);
        QCOMPARE(StripFit::drawnHeight(40, room), 40.0);
        QCOMPARE(StripFit::drawnHeight(0, room), 0.0);
        // Between the week row and the open month the height is squeezed, or left at 200 when the
        // room allows the full month.
        QVERIFY(StripFit::drawnHeight(200, room) > 68 && StripFit::drawnHeight(200, room) <= 200);
        // keptHeight() has to undo drawnHeight() over the whole range; otherwise a drag in a small
        // view would end at a height that misses the anchors.
        for (double h : {0.0, 34.0, 68.0, 120.0, 187.0, 250.0, 306.0})
            QVERIFY(qAbs(StripFit::keptHeight(StripFit::drawnHeight(h, room), room) - h) < 1e-9);
        // Dragging below the drawn month gives no more than the full 306.
        QCOMPARE(StripFit::keptHeight(month + 50, room), 306.0);
    }

    // The year's twelve months: three a row (four rows) while a week keeps
    // 14 and a day 12; else four or six a row; else three and scrolling.
    void yearGridLayout_data() {
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("maximised") << QSizeF(1500, 800) << 3 << false;
        // Four rows would leave (560 - 96) / 4 = 116 for a month and, less the fixed 40, about
        // 12.7 for a week, under 14. Three rows give about 20.9.
        QTest::newRow("medium") << QSizeF(1000, 560) << 4 << false;
        // Three rows would leave a week about 10.9, two rows give about 22.3. Six columns are 90
        // wide each, so a day still has about 12.9.
        QTest::newRow("820x600 window") << QSizeF(700, 380) << 6 << false;
        QTest::newRow("tiny") << QSizeF(300, 200) << 3 << true;
    }
    void yearGridLayout() {
        QFETCH(QSizeF, area);
        QFETCH(int, columns);
        QFETCH(bool, scrolls);
        // 32 is the gap between months and 22 a part of each month's fixed height, which the
        // checks below add up as 22 + 4 + 14 before the six weeks.
        const auto layout = YearCalendarRules::gridLayout(area.width(), area.height(), 32, 22);
        QCOMPARE(layout.columns, columns);
        QCOMPARE(layout.scrolls, scrolls);
        const int rows = 12 / columns;
        if (!scrolls) {
            QVERIFY(layout.cellHeight * rows + 32 * (rows - 1) <= area.height() + 1e-6);
            QVERIFY((layout.cellHeight - 22 - 4 - 14) / 6 >= YearCalendarRules::kMinWeekHeight);
        } else {
            // When scrolling, the height no longer follows from the area; each week gets exactly
            // its minimum.
            QCOMPARE(layout.cellHeight, 22 + 4 + 14 + 6 * YearCalendarRules::kMinWeekHeight);
        }
        // Holds for the scrolling layout as well, because it scrolls only vertically.
        QVERIFY(layout.cellWidth * columns + 32 * (columns - 1) <= area.width() + 1e-6);
    }

    // The wheel turns a page per notch: down (or a sideways swipe to the
    // left) is the next page; small touchpad steps add up; a turn the other
    // way starts afresh.
    void stripWheelPage() {
        // One pager serves the whole test, so each result also depends on what the calls before it
        // left behind.
        StripPager pager;
        QCOMPARE(pager.wheel(QPointF(0, -120)), 1);
        QCOMPARE(pager.wheel(QPointF(0, 120)), -1);
        // 60 and 59 add up to 119, one short of a notch, and the single step after them completes
        // the 120.
        QCOMPARE(pager.wheel(QPointF(0, -60)), 0);
        QCOMPARE(pager.wheel(QPointF(0, -59)), 0);
        QCOMPARE(pager.wheel(QPointF(0, -1)), 1);
        QCOMPARE(pager.wheel(QPointF(0, -100)), 0);
        QCOMPARE(pager.wheel(QPointF(0, 100)), 0); // turned back: nothing left over
        QCOMPARE(pager.wheel(QPointF(0, 20)), -1); // 120 upwards in all: previous
        QCOMPARE(pager.wheel(QPointF(-120, 0)), 1);   // a sideways swipe to the left
        // Twice the distance of a notch in one event still turns a single page.
        QCOMPARE(pager.wheel(QPointF(240, 0)), -1);
        QCOMPARE(pager.wheel(QPointF(0, 0)), 0);
    }
};

// Supplies main() and runs the private slots as tests; the moc output included after it holds the
// meta-object through which Qt Test finds them.
QTEST_MAIN(TestScheduleViewRules)
#include "tst_schedule_view_rules.moc"
