/*
 * Drives a focus controller through whole focuses on a fake clock and checks the timeline, times,
 * notifications, saved snapshot and stored records it leaves behind. The first work entry is
 * written 100 ms after the start, while ticks fall on whole seconds, so many expected times are
 * 100 ms short of a round number. Advancing the clock runs the due ticks; tests that set a flag on
 * the controller call tick() to have it acted on at once. State is read through the FocusState
 * singleton, which the environment resets for each test.
 */
#include <QSignalSpy>
#include <QTest>

#include "focus_test_env.h"
#include "page/scene/scene_render_engine/focus_controller_access.h"
#include "page/scene/focus/focus_snapshot.h"

namespace {
// Both lengths must match the defaults of focusMode, because several tests start a focus without
// naming them.
constexpr qint64 kWork = 1500000;
constexpr qint64 kRest = 300000;
} // namespace

// Each test builds its own environment as its first object, and the controllers it creates belong
// to that environment's owner.
class TestFocusController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultModeRunsWorkThenFinish() {
        FocusTestEnv env;
        auto *c = new FocusController(&env.owner);
        // The reset focus mode: 25 min work, 5 min rest, one cycle.
        c->initVar();
        // The action is read from the state, so initVar() has to run first.
        Json args = startArgs(state()->json(QStringLiteral("dAction")));
        args["action"]["actionName"] = FocusKind::pomodoro.toStdString();
        auto task = c->init(args);
        // The start completes without any clock time passing, but the timeline stays empty until
        // the first entry 100 ms later.
        QVERIFY(task.isReady());
        QVERIFY(state()->isFocusing());
        QVERIFY(c->isReady());
        QVERIFY(state()->timeline().isEmpty());

        env.clock.advance(100);
        QCOMPARE(timelineTypes(), QStringList{"work"});
        QCOMPARE(state()->timeline().first().time, focusTestStart() + 100);

        // The period ends at the tick where less than 500 ms remain.
        env.clock.advance(kWork - 1100);
        QCOMPARE(timelineTypes(), QStringList{"work"});
        QVERIFY(!c->waitingOnNextPeriod());
        // At 1,499,000 ms the work has run 1,498,900 ms and 1,100 remain, so it goes on. At this
        // tick only 100 ms remain, under the 500 ms limit, and the period ends.
        env.clock.advance(1000);
        QCOMPARE(timelineTypes(), (QStringList{"work", "finish"}));
        const FocusProcessEntry finish = state()->timeline().last();
        // The fallback is false, so a missing "complete" key fails the check too.
        QCOMPARE(finish.data.value("complete", false), true);
        QVERIFY(c->complete());

        // The last work period ends the focus (skip_last_rest): only the
        // finish notification shows, no call to rest.
        const auto &shown = env.fakes.notifications->shown;
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.at(0).title.endsWith(QStringLiteral(" · 专注已完成")));

        QVERIFY(state()->data()->value("isFinished").toBool());
        QVERIFY(!state()->isFocusing());
        QVERIFY(state()->data()->value("focusTogether").isNull());
        // A finished and stored focus leaves no snapshot, so there is nothing to resume at the
        // next start.
        QCOMPARE(env.snapshotText(), QString());
        QVERIFY(!c->isTimerRunning());
        QCOMPARE(env.store.rows.size(), size_t(1));
    }

    void skipLastRestOffRunsTheRest() {
        FocusTestEnv env;
        settings()->setValue("skip_last_rest", "false");
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
        env.clock.advance(kWork);
        QCOMPARE(timelineTypes(), (QStringList{"work", "rest"}));
        // The cycle count rises when the rest ends, not when the work does: it is 0 here and 1
        // after the rest.
        QCOMPARE(state()->integer("repeat"), qint64(0));
        env.clock.advance(kRest);
        QCOMPARE(timelineTypes(), (QStringList{"work", "rest", "finish"}));
        QCOMPARE(state()->integer("repeat"), qint64(1));
        QVERIFY(c->complete());
    }

    void twoCyclesAlternate() {
        FocusTestEnv env;
        startFocus(env, startArgs(focusMode(FocusKind::pomodoro, kWork, kRest, 2)));
        // Work ends at 1,500,000 ms, the rest at 1,800,000 and the second work at 3,300,000; the
        // extra second is slack. The second rest is skipped, so "repeat" stays at 1.
        env.clock.advance(2 * kWork + kRest + 1000);
        QCOMPARE(timelineTypes(), (QStringList{"work", "rest", "work", "finish"}));
        QCOMPARE(state()->integer("repeat"), qint64(1));
    }

    void autoMoveOffWaitsWithNegativeRemainTime() {
        FocusTestEnv env;
        settings()->setValue("autoMoveOnFocusPeriod", "false");
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro, kWork, kRest, 2)));
        // Attached before the period ends, so that the change to waiting is caught.
        QSignalSpy waiting(c, &FocusController::waitingOnNextPeriodChanged);
        env.clock.advance(kWork);
        QVERIFY(c->waitingOnNextPeriod());
        QVERIFY(!c->moveOnNextPeriod());
        QCOMPARE(timelineTypes(), QStringList{"work"});
        const int notificationsAtEnd = env.fakes.notifications->shown.size();

        env.clock.advance(60000);
        // At 1,560,000 ms the work has run 1,559,900 ms of its 1,500,000, which leaves -59,900.
        // The remaining time keeps falling below zero while the controller waits.
        QCOMPARE(state()->integer("remainTime"), qint64(-59900));
        QCOMPARE(env.fakes.tray->icons.last(), QStringLiteral("assets/image/tray_icon/timer_1.ico"));
        // Waiting repeats no mode change.
        QCOMPARE(env.fakes.notifications->shown.size(), notificationsAtEnd);
        QCOMPARE(waiting.count(), 1);

        // The flag alone changes nothing; the following tick reads it and starts the rest.
        c->setMoveOnNextPeriod(true);
        c->tick();
        QCOMPARE(timelineTypes(), (QStringList{"work", "rest"}));
        QVERIFY(!c->waitingOnNextPeriod());
        // The rest starts when the user moves on, not at the planned end of the work a minute
        // earlier, so the waiting time is not taken from it.
        QCOMPARE(state()->timeline().last().time, env.clock.nowMs());
    }

    void skipRestEndsTheRestAtOnce() {
        FocusTestEnv env;
        settings()->setValue("skip_last_rest", "false");
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro, kWork, kRest, 2)));
        // Set during work: no effect, cleared at that period's end.
        env.clock.advance(10000);
        c->setSkipRest(true);
        c->tick();
        QCOMPARE(timelineTypes(), QStringList{"work"});
        QVERIFY(c->skipRest());
        // The clock is now at 1,510,000 ms, 10 s into the rest. The early request was dropped at
        // the period change, otherwise this rest would be skipped as well.
        env.clock.advance(kWork);
        QCOMPARE(timelineTypes(), (QStringList{"work", "rest"}));
        QVERIFY(!c->skipRest());

        env.clock.advance(30000);
        const int shown = env.fakes.notifications->shown.size();
        c->setSkipRest(true);
        c->tick();
        QCOMPARE(timelineTypes(), (QStringList{"work", "rest", "work"}));
        // A skipped rest still completes its cycle.
        QCOMPARE(state()->integer("repeat"), qint64(1));
        // Only the call to work is shown, with no second message for the rest that was cut short.
        QCOMPARE(env.fakes.notifications->shown.size(), shown + 1);
        QCOMPARE(env.fakes.notifications->shown.last().body, QStringLiteral("专注时间到！"));
        QVERIFY(!c->skipRest());
    }

    void pauseInRestResumesRest() {
        FocusTestEnv env;
        settings()->setValue("skip_last_rest", "false");
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
        env.clock.advance(kWork + 60000); // one minute into the rest
        QCOMPARE(state()->text("nowType"), QStringLiteral("rest"));
        // Drops earlier cancellations, so that the list holds just those made by the pause.
        env.fakes.notifications->cancelled.clear();
        c->togglePause();
        QCOMPARE(state()->text("nowType"), QStringLiteral("pause"));
        // Pausing withdraws the whole id range 100 to 129, as 30 separate cancellations.
        QCOMPARE(env.fakes.notifications->cancelled.size(), 30);
        QCOMPARE(env.fakes.notifications->cancelled.first(), 100);
        QCOMPARE(env.fakes.notifications->cancelled.last(), 129);
        const qint64 remainAtPause = state()->integer("remainTime");
        env.clock.advance(120000);
        QCOMPARE(state()->integer("remainTime"), remainAtPause);
        c->togglePause();
        // Resuming goes back to the period that was interrupted, here the rest, instead of
        // starting work.
        QCOMPARE(timelineTypes(), (QStringList{"work", "rest", "pause", "rest"}));
        env.clock.advance(1000);
        // Time spent in the rest leaves the two paused minutes out.
        const qint64 pausedAt = state()->timeline().at(2).time;
        const qint64 restStart = state()->timeline().at(1).time;
        const qint64 resumedAt = state()->timeline().at(3).time;
        // The rest ran 60,000 ms before the pause and 1,000 after it, 61,000 in all. With the
        // pause included it would be 181,000, which the bound below rules out.
        QCOMPARE(state()->integer("pastTime"), (pausedAt - restStart) + (env.clock.nowMs() - resumedAt));
        QVERIFY(state()->integer("pastTime") < 65000);
    }

    void pauseNeedsTheSetting() {
        FocusTestEnv env;
        settings()->setValue("showFocusPause", "false");
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
        env.clock.advance(5000);
        const QString before = env.snapshotText();
        // With the setting off the call must do nothing at all, so the saved snapshot is compared
        // as well as the timeline.
        c->togglePause();
        QCOMPARE(timelineTypes(), QStringList{"work"});
        QCOMPARE(env.snapshotText(), before);
    }

    void longPauseReminderFrom299AndAHalfSeconds() {
        FocusTestEnv env;
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
        env.clock.advance(10500); // half a second after a tick
        c->togglePause();
        // Counts the reminder toasts shown so far; other toasts are ignored.
        auto reminders = [&] {
            int n = 0;
            for (const auto &t : env.ui.toasts)
                n += t.first == QStringLiteral("不要暂停太久哦～");
            return n;
        };
        env.clock.advance(500); // the tick right after: 0.5 s rounds to... 1 s
        QCOMPARE(reminders(), 0);
        env.clock.advance(298000); // tick at 298.5 s
        QCOMPARE(reminders(), 0);
        env.clock.advance(1000); // tick at 299.5 s rounds to 300
        QCOMPARE(reminders(), 1);
        const ShownNotification n = env.fakes.notifications->shown.last();
        QCOMPARE(n.title, QStringLiteral("专注暂停时长提醒"));
        QCOMPARE(n.body, QStringLiteral("不要暂停太久哦～"));
        QCOMPARE(n.thirdLine, QStringLiteral("专注暂停时长提醒"));
        QVERIFY(n.silent);
        // The pause now lasts 300.5 s, past the 300 mark, so the reminder is not repeated on each
        // following tick.
        env.clock.advance(1000);
        QCOMPARE(reminders(), 1);
        env.clock.advance(299000); // 599.5 s
        // The next one comes at the second multiple of 300: 599.5 s rounds to 600.
        QCOMPARE(reminders(), 2);
    }

    void countUpCountsTimeNotPaused() {
        FocusTestEnv env;
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::countUp)));
        env.clock.advance(30 * 60000);
        // Counting starts with the first entry at 100 ms, hence 1,799,900 ms after half an hour.
        QCOMPARE(state()->integer("pastTime"), 30 * 60000 - 100);
        c->togglePause();
        env.clock.advance(10 * 60000);
        QCOMPARE(state()->integer("pastTime"), 30 * 60000 - 100);
        c->togglePause();
        env.clock.advance(60000);
        // Ten paused minutes add nothing: 30 minutes before the pause plus 1 after it, less the
        // first 100 ms.
        QCOMPARE(state()->integer("pastTime"), 31 * 60000 - 100);
        QCOMPARE(state()->integer("remainTime"), qint64(0));
        QCOMPARE(state()->integer("currentTotalTime"), qint64(0));
        // Ten more hours show that a count-up has no period end and runs until it is finished by
        // hand.
        env.clock.advance(10 * 60 * 60000);
        QCOMPARE(timelineTypes(), (QStringList{"work", "pause", "work"}));
        QVERIFY(!c->waitingOnNextPeriod());
    }

    void untimedKindLeavesTheStateAlone() {
        FocusTestEnv env;
        // A value the controller would not write itself, so any reset of the state would show.
        state()->set("nowType", QStringLiteral("marker"));
        auto *c = startFocus(env, startArgs(focusMode(QStringLiteral("theme-1234"))));
        QVERIFY(c->isReady());
        QVERIFY(!c->isTimerRunning());
        QVERIFY(!state()->isFocusing());
        QCOMPARE(state()->text("nowType"), QStringLiteral("marker"));
        env.clock.advance(5000);
        // No pending callbacks means the controller left no timer behind on the clock.
        QCOMPARE(env.clock.pendingCount(), 0);
    }

    void renderOnlyTicksOnlyTheCallback() {
        FocusTestEnv env;
        auto *c = new FocusController(&env.owner);
        int ticks = 0;
        // The third argument is the tick callback. In this mode it runs once a second with no
        // focus behind it, and finishing stores no record.
        auto t = c->init(Json{{"onlyRender", true}}, {}, [&] { ++ticks; });
        env.clock.advance(3000);
        QCOMPARE(ticks, 3);
        QVERIFY(!state()->isFocusing());
        auto f = c->finish();
        QVERIFY(!c->isTimerRunning());
        QCOMPARE(env.store.insertCalls, 0);
    }

    void secondFinishDuringSaveDoesNothing() {
        FocusTestEnv env;
        // Makes the insert take 5 s of clock time, so finish() stays pending and a second call can
        // arrive in between.
        env.store.holdMs = 5000;
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
        env.clock.advance(10 * 60000);
        auto first = c->finish();
        QVERIFY(!first.isReady());
        QVERIFY(c->isFinishing());
        auto second = c->finish();
        QVERIFY(second.isReady());
        // The periodic timer still fires while the record is saved; its
        // ticks change nothing.
        env.clock.advance(3000);
        // 3 s into the save the finish entry is already there, but "isFinished" is set only once
        // the record is stored.
        QCOMPARE(timelineTypes(), (QStringList{"work", "finish"}));
        QVERIFY(!state()->data()->value("isFinished").toBool());
        env.clock.advance(3000);
        QVERIFY(first.isReady());
        QVERIFY(state()->data()->value("isFinished").toBool());
        QCOMPARE(env.store.insertCalls, 1);
        QCOMPARE(env.store.rows.size(), size_t(1));
        QCOMPARE(timelineTypes(), (QStringList{"work", "finish"}));
        // The fallback is true, so the entry must state explicitly that the focus was ended early.
        QVERIFY(!state()->timeline().last().data.value("complete", true));
    }

    void failedRecordWriteFinishesAndKeepsTheFocus() {
        FocusTestEnv env;
        // The store refuses the record, yet finish() must still complete and end the focus.
        env.store.failInserts = true;
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::countUp)));
        int onTicks = 0;
        c->setOnTick([&] { ++onTicks; });
        env.clock.advance(5 * 60000);
        auto t = c->finish();
        QVERIFY(t.isReady());
        // The focus ended all the same, and the failure was shown.
        QVERIFY(state()->data()->value("isFinished").toBool());
        QVERIFY(!state()->isFocusing());
        QVERIFY(!c->isTimerRunning());
        QVERIFY(onTicks > 0);
        QVERIFY(std::any_of(env.ui.toasts.begin(), env.ui.toasts.end(),
                            [](const auto &t) { return t.first.contains(QStringLiteral("保存失败")); }));
        // No uuid, because no record was stored.
        QCOMPARE(c->recordUuid(), QString());
        // The ended focus stays saved with its one finish entry ...
        const auto saved = FocusSnapshot::read();
        // The snapshot is kept on purpose here: it is the only copy of the focus until a later
        // start can store it.
        QVERIFY(saved.has_value());
        QCOMPARE(FocusTimelineCodec::fromJson((*saved)["focusProcess"]).last().type, QStringLiteral("finish"));

        // ... and the next start stores it and clears it.
        env.store.failInserts = false;
        auto *next = new FocusController(&env.owner);
        auto r = next->resume(*saved);
        // Resuming does its work after a short delay, so the clock has to move before the results
        // are read.
        env.clock.advance(100);
        QCOMPARE(env.store.rows.size(), size_t(1));
        // The saved timeline already ends with a finish entry, and resuming must not append
        // another.
        QCOMPARE(timelineTypes(), (QStringList{"work", "finish"}));
        QCOMPARE(env.snapshotText(), QString());
        QVERIFY(!next->recordUuid().isEmpty());
    }

    void finishUndoesOnlyWhatTheFocusDid_data() {
        QTest::addColumn<bool>("mutedBefore");
        QTest::newRow("system was not muted") << false;
        QTest::newRow("user had muted") << true;
    }
    void finishUndoesOnlyWhatTheFocusDid() {
        QFETCH(bool, mutedBefore);
        FocusTestEnv env;
        // The qualified call runs the base class version even if the fake overrides it, which sets
        // the mute state as something done outside the focus.
        env.fakes.mute->SystemMuteService::setMuted(mutedBefore);
        settings()->setValue("isAutoDND", "true");
        settings()->setValue("isAutoKeepScreenOn", "true");
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
        QCOMPARE(state()->text("dnd"), QStringLiteral("true"));
        QCOMPARE(state()->text("keepScreenOn"), QStringLiteral("true"));
        QVERIFY(env.fakes.mute->isMuted());
        QVERIFY(env.fakes.keepScreenOn->isKeepScreenOn());
        env.clock.advance(5000);
        auto t = c->finish();
        // Mute returns to its earlier value, so a user who had muted the system stays muted.
        // Keep-screen-on was off before and ends off.
        QCOMPARE(env.fakes.mute->isMuted(), mutedBefore);
        QVERIFY(!env.fakes.keepScreenOn->isKeepScreenOn());
    }

    void themeEnginesSeeTheFocusThroughTheAccess() {
        FocusTestEnv env;
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
        FocusControllerAccess access(c);
        // The extra 100 ms puts the clock between two ticks, which separates values stored by a
        // tick from values computed on request.
        env.clock.advance(60100);
        QVERIFY(access.isFocusing());
        QCOMPARE(access.color(), QColor(0x4C, 0xAF, 0x50));
        QCOMPARE(access.nowTypeTotalTime(), kWork);
        QCOMPARE(access.focusData()["pastTime"].get<qint64>(), 59900); // as the last tick left it
        access.setFocusValue(QStringLiteral("floatingWindow"), QStringLiteral("true"));
        QCOMPARE(state()->text("floatingWindow"), QStringLiteral("true"));
        const Json process = FocusTimelineCodec::toJson(state()->timeline());
        QCOMPARE(access.currentTotalTime(process, true), qint64(0));
        // Computed up to the current time: 60,100 - 100 = 60,000. The stored "pastTime" above is
        // still 59,900 from the tick at 60,000.
        QCOMPARE(access.currentTotalTime(process, false), qint64(60000));
        access.finish();
        QVERIFY(state()->data()->value("isFinished").toBool());
    }

    void noServicesRegisteredStillRuns() {
        FocusTestEnv env;
        // Runs after the environment has installed its fakes, so the controller finds no service.
        // Automatic mute is on to make it ask for one.
        PluginRegistry::instance()->clear();
        settings()->setValue("isAutoDND", "true");
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro, 60000, 60000, 1)));
        // The one-minute work ends at the 60,000 ms tick with 100 ms left, and the second after it
        // is slack.
        env.clock.advance(61000);
        QVERIFY(state()->data()->value("isFinished").toBool());
        QVERIFY(c->complete());
    }
};

QTEST_MAIN(TestFocusController)
#include "tst_focus_controller.moc"
