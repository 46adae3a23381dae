/*
 * Checks the smaller pieces around a focus: today's total, the rows of the timeline, the members
 * of a shared room, the floating window and the assistant panel. No controller runs here; the
 * tests write the item store and the FocusState singleton directly, build the state object and
 * read its getters. Where shared state or settings are involved, FocusPageTestEnv must be built
 * first, because its constructor resets them. The room card's reload timer is driven through
 * env.clock, while replies of the fake server arrive through the event loop and are therefore
 * awaited with the QTRY macros.
 */
#include <QSignalSpy>
#include <QTest>

#include "fake_api.h"
#include "focus_page_test_env.h"
#include "page/scene/focus_page/chat_page_state.h"
#include "page/scene/focus_page/floating_focus_widget_state.h"
#include "page/scene/focus_page/focus_together_card_state.h"
#include "page/scene/focus_page/instant_state_card_state.h"
#include "page/scene/focus_page/today_focus_card_state.h"

namespace {

// A local time in May 2024. The environment's clock starts at at(6, 10), so day 6 is today in
// these tests.
qint64 at(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2024, 5, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

// Stores a focus record starting at `start` whose data is `data`.
void storeRecord(const QString &uuid, qint64 start, const QString &data, const QString &type = "focusRecord") {
    BoxData item(uuid, type, start, data, QStringLiteral("{}"), start, start + 1);
    auto task = BoxDataTool::set(item);
    // Nothing awaits the task, so the write has to be complete on return. A failing QVERIFY leaves
    // only this helper: the test is marked as failed but its own body runs on.
    QVERIFY(task.isReady());
}

// The total is milliseconds written as JSON text, in quotes; a bare number is one of the cases
// that do not count.
QString recordData(const QString &totalTime) {
    return QStringLiteral(R"({"name":"阅读","data":{"focusProcess":"[]","totalTime":"%1","color":"#4CAF50"}})")
        .arg(totalTime);
}

// The focus state of a pomodoro at `pastMs` into a work period of `workMs`.
void setPomodoro(qint64 pastMs, qint64 workMs, const QString &nowType = QStringLiteral("work"),
                 const QString &kind = QStringLiteral("番茄计时")) {
    state()->setJson(QStringLiteral("dAction"), FocusJson::fromVariant(focusModeMap(kind, workMs)));
    state()->setJson(QStringLiteral("data"), Json{{"work", std::to_string(workMs)}, {"rest", "300000"}, {"repeat", "1"}});
    // Starts at 0 and 1 are enough to put the entries in order; they are not times on the fake
    // clock's day.
    FocusTimeline timeline{FocusProcessEntry(QStringLiteral("work"), 0)};
    if (nowType == QLatin1String("pause"))
        timeline << FocusProcessEntry(QStringLiteral("pause"), 1);
    state()->setTimeline(timeline);
    state()->set(QStringLiteral("nowType"), nowType);
    state()->set(QStringLiteral("pastTime"), pastMs);
    // Drops below zero in overtime: 1600000 ms into a period of 1500000 leaves -100000.
    state()->set(QStringLiteral("remainTime"), workMs - pastMs);
    state()->set(QStringLiteral("isFinished"), false);
}

} // namespace

// Slots with a matching _data function run once per row, each time with a new environment if they
// build one. Tests of static functions that get everything as arguments, such as entriesOf(),
// build none.
class TestFocusCards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- today-focus card ---------------------------------------------------

    // Records of today count (both midnights included), rounded to whole
    // minutes each; other days, other kinds and unreadable records do not.
    void todaySumsTodaysRecords() {
        FocusPageTestEnv env;
        storeRecord("a", at(6, 9), recordData("1500000"));           // 25
        storeRecord("b", at(6, 0), recordData("89999"));             // 1.49… → 1
        storeRecord("c", at(7, 0), recordData("90000"));             // tomorrow's midnight: 1.5 → 2
        storeRecord("d", at(5, 23, 59), recordData("6000000"));      // yesterday
        storeRecord("e", at(7, 0) + 1, recordData("6000000"));       // after tomorrow's midnight
        storeRecord("f", at(6, 10), recordData("6000000"), "todo");  // not a record
        storeRecord("g", at(6, 11), QStringLiteral("{not json"));    // unreadable
        storeRecord("h", at(6, 12), QStringLiteral(R"({"data":{"totalTime":600000}})")); // a number, not text
        storeRecord("i", at(6, 13), QStringLiteral(R"({"data":{"totalTime":"ten"}})"));
        storeRecord("j", at(6, 14), QStringLiteral(R"({"name":"x"})"));
        // 25 + 1 + 2 from "a", "b" and "c". Each of "d", "e" and "f" would add 100 if it were
        // counted, and "h" would add 10.
        QCOMPARE(TodayFocusCardState::focusMinutesOn(QDate(2024, 5, 6)), qint64(28));

        // del() takes the stored item, so it is fetched first. Without the 25 minutes of "a", 1 +
        // 2 = 3 remain, which shows that the sum follows the store.
        std::optional<BoxData> deleted = BoxDataTool::get("a");
        QVERIFY(BoxDataTool::del(*deleted));
        QCOMPARE(TodayFocusCardState::focusMinutesOn(QDate(2024, 5, 6)), qint64(3));
    }

    // The texts: the saved minutes, then "  +" and the current period.
    void todayTexts_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<qint64>("pastTime");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("running");
        // Forty seconds give no minutes after the plus sign, whereas a running time of exactly
        // zero, in the last row, gives "0 分钟".
        QTest::newRow("nothing saved") << QString() << qint64(40000) << QStringLiteral("0 分钟") << QStringLiteral("  +");
        // 3900000 ms are 65 minutes, split into hours and minutes. Spaces are part of the expected
        // text: with an hour there is none in front, while the 25 minutes alone in the next row
        // have one.
        QTest::newRow("an hour and more") << QStringLiteral("3900000") << qint64(25 * 60000)
                                          << QStringLiteral("1 小时 5 分钟") << QStringLiteral("  + 25 分钟");
        QTest::newRow("no running time") << QStringLiteral("1500000") << qint64(0) << QStringLiteral(" 25 分钟")
                                         << QStringLiteral("  +0 分钟");
    }
    void todayTexts() {
        QFETCH(QString, total);
        QFETCH(qint64, pastTime);
        QFETCH(QString, saved);
        QFETCH(QString, running);
        FocusPageTestEnv env;
        // An empty total means that no record is stored at all, not a record of zero length.
        if (!total.isEmpty())
            storeRecord("a", at(6, 9), recordData(total));
        state()->set(QStringLiteral("pastTime"), pastTime);
        TodayFocusCardState card;
        QCOMPARE(card.savedText(), saved);
        QCOMPARE(card.runningText(), running);
    }

    // ---- instant-state card -----------------------------------------------------

    // Work, pause, work while focusing: the first two show their own
    // lengths, the last one the minutes since it began.
    void instantEntriesOfARunningFocus() {
        // An entry stores only its start, so its length is the next entry's start minus its own:
        // the pause runs from 9:25:00 to 9:30:30.
        const FocusTimeline timeline{
            FocusProcessEntry(QStringLiteral("work"), at(6, 9)),
            FocusProcessEntry(QStringLiteral("pause"), at(6, 9, 25), Json{{"thought", "电话"}}),
            FocusProcessEntry(QStringLiteral("work"), at(6, 9, 30) + 30000),
        };
        // `true` means the focus is still running, so the last entry is measured up to the given
        // time: from 9:30:30 to 10:00:59 is 30 min 29 s, which rounds down to 30.
        const auto rows = InstantStateCardState::entriesOf(timeline, true, at(6, 10, 0) + 59000);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).label, QStringLiteral("专注"));
        QCOMPARE(rows.at(0).duration, QStringLiteral("25分"));
        QCOMPARE(rows.at(1).label, QStringLiteral("暂停"));
        QCOMPARE(rows.at(1).duration, QStringLiteral("6分")); // 5.5 min: halves away from zero
        QCOMPARE(rows.at(1).thought, QStringLiteral("电话"));
        QCOMPARE(rows.at(2).duration, QStringLiteral("30分")); // 29.48 min so far
        // From 9:30:30 to 11:00:00 is 89.5 minutes; it rounds to 90 first and is then split into 1
        // hour and 30 minutes.
        const auto later = InstantStateCardState::entriesOf(timeline, true, at(6, 11, 0));
        QCOMPARE(later.at(2).duration, QStringLiteral("1时30分"));
    }

    void instantEntriesOfAnEndedFocus() {
        const FocusTimeline timeline{
            FocusProcessEntry(QStringLiteral("work"), at(6, 9)),
            FocusProcessEntry(QStringLiteral("rest"), at(6, 9, 25)),
            FocusProcessEntry(QStringLiteral("finish"), at(6, 9, 30), Json{{"complete", true}}),
        };
        // With `false` the time passed in adds nothing to the last entry: the finish row stays
        // without a length although 12:00 is two and a half hours later. The rest still gets 9:30
        // - 9:25 = 5 minutes.
        const auto rows = InstantStateCardState::entriesOf(timeline, false, at(6, 12));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(1).label, QStringLiteral("休息"));
        QCOMPARE(rows.at(1).duration, QStringLiteral("5分"));
        QVERIFY(rows.at(2).isFinish);
        QCOMPARE(rows.at(2).label, QStringLiteral("完成"));
        QCOMPARE(rows.at(2).duration, QString());
        // A type the card does not know has no label; an unmeasurable last
        // entry shows no length.
        const auto other = InstantStateCardState::entriesOf(
            {FocusProcessEntry(QStringLiteral("empty"), at(6, 9))}, false, at(6, 12));
        QCOMPARE(other.at(0).label, QString());
        QCOMPARE(other.at(0).duration, QString());
    }

    void instantCardFollowsTheFocusState() {
        FocusPageTestEnv env;
        setPomodoro(60000, 1500000);
        InstantStateCardState card;
        QCOMPARE(card.name(), QStringLiteral("阅读"));
        // This is the fake clock's day; the timeline written by setPomodoro() starts at 0, which
        // lies decades earlier.
        QCOMPARE(card.dateText(), QStringLiteral("2024/5/6"));
        QSignalSpy spy(&card, &InstantStateCardState::changed);
        state()->set(QStringLiteral("pastTime"), qint64(61000));
        // A lower bound, since one change of the state may be signalled more than once.
        QVERIFY(spy.count() >= 1);
        state()->setIsFocusing(true);
        QVERIFY(spy.count() >= 2);
        QCOMPARE(card.entries().size(), 1);
    }

    // ---- focus-together card ---------------------------------------------------------

    // Members load when the card starts; each reply fills its own position,
    // whatever order they come back in.
    void membersFillTheirOwnPositions() {
        FocusPageTestEnv env;
        FakeServer server;
        QVERIFY(server.start());
        FakeApi api(&server);
        api.pointAppHere();
        server.delayNext(QStringLiteral("/account/profile/search"), 200); // the first asked answers last
        // The room is a map held in the focus state, but its member ids sit inside
        // "cloud_metadata" as JSON text.
        state()->set(QStringLiteral("focusTogether"),
                     QVariantMap{{QStringLiteral("focus_together_id"), 7},
                                 {QStringLiteral("cloud_metadata"), QStringLiteral(R"({"members":[1,2]})")}});
        FocusTogetherCardState card;
        QVERIFY(card.hasRoom());
        card.start();
        // Both rows exist as soon as start() returns, before the event loop can deliver a reply; a
        // null uid marks a row that is still a placeholder.
        QCOMPARE(card.members().size(), 2);
        QVERIFY(card.members().at(0).toMap().value(QStringLiteral("uid")).isNull());
        QTRY_VERIFY(!card.members().at(0).toMap().value(QStringLiteral("uid")).isNull() &&
                    !card.members().at(1).toMap().value(QStringLiteral("uid")).isNull());
        QCOMPARE(card.members().at(0).toMap().value(QStringLiteral("username")).toString(), QStringLiteral("Tarvo 用户"));
        // Member 1 is first in the room's list but its reply was held back. If rows were filled in
        // order of arrival, member 2 would stand here.
        QCOMPARE(card.members().at(0).toMap().value(QStringLiteral("uid")).toLongLong(), 1);
        QCOMPARE(card.members().at(1).toMap().value(QStringLiteral("username")).toString(), QStringLiteral("开发者"));
        const auto asked = server.requestsTo(QStringLiteral("/account/profile/search"));
        QCOMPARE(asked.size(), 2);

        // Every member shown: the next minute asks nothing.
        env.clock.advance(FocusTogetherCardState::kReloadMs);
        QCOMPARE(server.requestsTo(QStringLiteral("/account/profile/search")).size(), 2);
    }

    // A member whose profile cannot be had keeps the placeholder, is told
    // about, and makes the whole list load again the next minute.
    void unknownMemberReloadsEachMinute() {
        FocusPageTestEnv env;
        FakeServer server;
        QVERIFY(server.start());
        FakeApi api(&server);
        api.pointAppHere();
        state()->set(QStringLiteral("focusTogether"),
                     QVariantMap{{QStringLiteral("cloud_metadata"), QStringLiteral(R"({"members":[1,99]})")}});
        FocusTogetherCardState card;
        card.start();
        QTRY_VERIFY(env.toastTexts().contains(QStringLiteral("用户信息获取失败")));
        // The two replies are independent, so the toast for member 99 does not prove that member 1
        // has arrived; this waits for it before the clock moves on.
        QTRY_COMPARE(card.members().at(0).toMap().value(QStringLiteral("uid")).toLongLong(), 1);
        QVERIFY(card.members().at(1).toMap().value(QStringLiteral("uid")).isNull());
        env.clock.advance(FocusTogetherCardState::kReloadMs);
        // Two loads of two members each: member 1 is asked for again although its profile was
        // already shown.
        QTRY_COMPARE(server.requestsTo(QStringLiteral("/account/profile/search")).size(), 4);
    }

    // The timer ends at the first tick after the room is gone or the card
    // was disposed.
    void timerEndsWithTheRoomOrTheCard_data() {
        QTest::addColumn<bool>("dispose");
        QTest::newRow("room gone") << false;
        QTest::newRow("card disposed") << true;
    }
    void timerEndsWithTheRoomOrTheCard() {
        QFETCH(bool, dispose);
        FocusPageTestEnv env;
        // An empty member list is still a room, so the timer starts, and the test needs no fake
        // server.
        state()->set(QStringLiteral("focusTogether"),
                     QVariantMap{{QStringLiteral("cloud_metadata"), QStringLiteral(R"({"members":[]})")}});
        FocusTogetherCardState card;
        card.start();
        QVERIFY(card.isTimerActive());
        QCOMPARE(card.members().size(), 0);
        // One tick with both the room and the card in place comes first, to show that a tick by
        // itself does not end the timer.
        env.clock.advance(FocusTogetherCardState::kReloadMs);
        QVERIFY(card.isTimerActive());
        if (dispose)
            card.dispose();
        else
            state()->set(QStringLiteral("focusTogether"), QVariant::fromValue(nullptr));
        QVERIFY(card.isTimerActive());
        env.clock.advance(FocusTogetherCardState::kReloadMs);
        QVERIFY(!card.isTimerActive());
    }

    void elapsedTextIsTheAbsoluteRunningTime() {
        FocusPageTestEnv env;
        // The sign is dropped: -65000 ms reads as 65 seconds, "01 : 05".
        state()->set(QStringLiteral("pastTime"), qint64(-65000));
        QCOMPARE(FocusTogetherCardState::elapsedText(), QStringLiteral("已共同专注 01 : 05"));
    }

    // ---- floating window ------------------------------------------------------------------

    void displayColour_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("expected");
        // White has lightness 1 and no saturation, so lowering the lightness to 0.5 gives a middle
        // grey.
        QTest::newRow("white") << QColor(Qt::white) << QColor::fromHslF(0, 0, 0.5);
        // Its lightness is (0x3F + 0xB5) / 2 = 122 of 255, about 0.48, so the colour comes back
        // unchanged. The pale yellow below, at about 0.94, is lowered to 0.5 and keeps its hue and
        // saturation.
        QTest::newRow("dark") << QColor(0x3F, 0x51, 0xB5) << QColor(0x3F, 0x51, 0xB5);
        QTest::newRow("pale yellow") << QColor(0xFF, 0xFF, 0xE0) << QColor::fromHslF(QColor(0xFF, 0xFF, 0xE0).hslHueF(),
                                                                                      QColor(0xFF, 0xFF, 0xE0).hslSaturationF(), 0.5);
    }
    void displayColour() {
        QFETCH(QColor, colour);
        QFETCH(QColor, expected);
        // Compared as 8-bit RGB because QColor's == also compares the colour model, so an HSL
        // colour would differ from the same colour given in RGB.
        QCOMPARE(FloatingFocusWidgetState::displayColorFor(colour).rgb(), expected.rgb());
    }

    // A finished pomodoro: "已完成" (the small layout says "专注已完成"), a
    // full ring, and the main button returns to the full screen.
    void finishedPomodoro() {
        FocusPageTestEnv env;
        setPomodoro(600000, 1500000);
        // Has to follow setPomodoro(), which sets this flag to false.
        state()->set(QStringLiteral("isFinished"), true);
        QStringList calls;
        FloatingFocusWidgetState::Actions actions;
        actions.onToggleFloating = [&] { calls << "toggleFloating"; };
        actions.onTogglePause = [&] { calls << "togglePause"; };
        actions.onExitFocus = [&] { calls << "exit"; };
        FloatingFocusWidgetState w(QColor(Qt::red), actions);
        QCOMPARE(w.clockText(), QStringLiteral("已完成"));
        // The elapsed time alone would give 600000 / 1500000 = 0.4; the finished flag takes
        // precedence.
        QCOMPARE(w.ringProgress(), 1.0);
        w.tapMain();
        w.longPressMain();
        // Tap and long press do the same once the focus is finished: neither pauses nor exits.
        QCOMPARE(calls, (QStringList{"toggleFloating", "toggleFloating"}));
        // `w` was built with the large layout; the second widget is built after this write and
        // picks the small one up from the setting.
        settings()->setValue(QStringLiteral("useSmallerFocusFloatingWindow"), QStringLiteral("true"));
        FloatingFocusWidgetState small(QColor(Qt::red), {});
        QVERIFY(small.small());
        QCOMPARE(small.clockText(), QStringLiteral("专注已完成"));
    }

    // Running: a tap pauses, a long press goes back and ends the focus.
    void mainButtonOfARunningFocus() {
        FocusPageTestEnv env;
        setPomodoro(65000, 1500000);
        QStringList calls;
        FloatingFocusWidgetState::Actions actions;
        actions.onToggleFloating = [&] { calls << "toggleFloating"; };
        actions.onTogglePause = [&] { calls << "togglePause"; };
        actions.onExitFocus = [&] { calls << "exit"; };
        actions.onRecord = [&] { calls << "record"; };
        FloatingFocusWidgetState w(QColor(Qt::red), actions);
        // 1500000 - 65000 = 1435000 ms are left, which is 23 minutes and 55 seconds.
        QCOMPARE(w.clockText(), QStringLiteral("23 : 55"));
        w.tapMain();
        w.longPressMain();
        w.record();
        w.returnToFull();
        // The long press accounts for two calls, and their order matters: the window goes back to
        // full size before the exit is requested.
        QCOMPARE(calls, (QStringList{"togglePause", "toggleFloating", "exit", "record", "toggleFloating"}));
    }

    // Shrinking and growing store the layout for the next floating window and
    // let the engine resize it.
    void layoutIsStoredAndApplied() {
        FocusPageTestEnv env;
        setPomodoro(0, 1500000);
        int applied = 0;
        FloatingFocusWidgetState::Actions actions;
        actions.onApplyWindowConfig = [&] { ++applied; };
        FloatingFocusWidgetState w(QColor(Qt::red), actions);
        // The environment stores "false" for this setting, so the widget starts with the large
        // layout.
        QVERIFY(!w.small());
        QSignalSpy spy(&w, &FloatingFocusWidgetState::smallChanged);
        w.shrink();
        QVERIFY(w.small());
        QCOMPARE(settings()->get(QStringLiteral("useSmallerFocusFloatingWindow")), QStringLiteral("true"));
        // Each change of layout calls the engine's callback once, so the count doubles as a check
        // that nothing is applied twice.
        QCOMPARE(applied, 1);
        w.grow();
        QVERIFY(!w.small());
        QCOMPARE(settings()->get(QStringLiteral("useSmallerFocusFloatingWindow")), QStringLiteral("false"));
        QCOMPARE(applied, 2);
        QCOMPARE(spy.count(), 2);
    }

    // The small layout's fill and white icons follow the period's progress;
    // a paused or count-up focus has no fill and keeps its icons in colour.
    void smallLayoutFill_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("nowType");
        QTest::addColumn<qint64>("pastTime");
        QTest::addColumn<double>("fill");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("right");
        // The fill is elapsed over planned time: 60000 / 1500000 = 0.04, too little to reach
        // either group of icons.
        QTest::newRow("start") << QStringLiteral("番茄计时") << QStringLiteral("work") << qint64(60000) << 0.04 << false
                               << false;
        // At one half the left icon is on the fill, while the right ones are not yet.
        QTest::newRow("half") << QStringLiteral("番茄计时") << QStringLiteral("work") << qint64(750000) << 0.5 << true
                              << false;
        QTest::newRow("past 90 %") << QStringLiteral("番茄计时") << QStringLiteral("work") << qint64(1400000)
                                   << 1400000.0 / 1500000 << true << true;
        // 1600000 / 1500000 would be about 1.07; the fill is capped at 1.
        QTest::newRow("overtime") << QStringLiteral("番茄计时") << QStringLiteral("work") << qint64(1600000) << 1.0
                                  << true << true;
        // The same elapsed time as in the "past 90 %" row, so the zero comes from the pause alone.
        QTest::newRow("paused") << QStringLiteral("番茄计时") << QStringLiteral("pause") << qint64(1400000) << 0.0
                                << false << false;
        QTest::newRow("count-up") << QStringLiteral("正计时") << QStringLiteral("work") << qint64(1400000) << 0.0 << false
                                  << false;
    }
    void smallLayoutFill() {
        QFETCH(QString, kind);
        QFETCH(QString, nowType);
        QFETCH(qint64, pastTime);
        QFETCH(double, fill);
        QFETCH(bool, left);
        QFETCH(bool, right);
        FocusPageTestEnv env;
        setPomodoro(pastTime, 1500000, nowType, kind);
        FloatingFocusWidgetState w(QColor(Qt::red), {});
        // An absolute tolerance, because QCOMPARE compares doubles relatively, which is of no use
        // where the expected fill is 0.
        QVERIFY(std::abs(w.fillFraction() - fill) < 1e-9);
        QCOMPARE(w.leftIconOnFill(), left);
        QCOMPARE(w.rightIconsOnFill(), right);
        // Counting up shows the elapsed time: 1400000 ms are 23 minutes and 20 seconds. A
        // countdown would show the 100 seconds left.
        if (kind == QLatin1String("正计时"))
            QCOMPARE(w.clockText(), QStringLiteral("23 : 20"));
    }

    // ---- assistant panel --------------------------------------------------------------------

    void askingOnlySaysItIsComing_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("question") << QStringLiteral("帮我安排今天的任务");
    }
    void askingOnlySaysItIsComing() {
        QFETCH(QString, text);
        FocusPageTestEnv env;
        ChatPageState chat;
        QVERIFY(chat.showIntro());
        chat.setInputText(text);
        chat.send();
        // Comparing the whole list also checks that there is exactly one toast, for empty input as
        // well as for a question.
        QCOMPARE(env.toastTexts(), QStringList{QStringLiteral("仍在开发中...敬请期待")});
        QCOMPARE(env.ui.toasts.first().second, 2000);
        // Sending clears the input although the question is not kept: the message list stays
        // empty.
        QCOMPARE(chat.inputText(), QString());
        QVERIFY(chat.messageViews().isEmpty());
    }
};

// The class with Q_OBJECT is defined in this source file rather than in a header, so the moc
// output has to be included after it.
QTEST_MAIN(TestFocusCards)
#include "tst_focus_cards.moc"
