/*
 * Checks the snapshot that carries a focus over an app restart: its layout, when it is written or
 * cleared, and what a controller resumed from it does. The restart tests start a focus, move the
 * test clock, delete the controller in place of closing the app, then hand the saved Json to a new
 * controller's resume(). state() and settings() outlive the controller, so whatever the first run
 * left there meets the second one. Time that passed without a controller takes effect at the first
 * tick after resume(), which is why these tests advance the clock before they look at the
 * timeline.
 */
#include <QTest>

#include "focus_test_env.h"
#include "page/scene/focus/focus_snapshot.h"

namespace {
// Milliseconds: 1500000 is 25 minutes of work, 300000 below is 5 minutes of rest.
constexpr qint64 kWork = 1500000;
constexpr qint64 kRest = 300000;

// Lists the keys in the order the iterator meets them, which is what the order checks compare. j
// has to be an object, since other Json values have no keys to ask for.
QStringList keysOf(const Json &j) {
    QStringList keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

// Counts writes of the snapshot setting.
struct SnapshotWrites {
    int count = 0;
    QMetaObject::Connection c;
    // The lambda holds this and the connection has no context object, so Qt will not drop it when
    // the counter dies. Counting starts at construction: writes made earlier are not seen.
    SnapshotWrites() {
        c = QObject::connect(settings(), &Settings::changed, [this](const QString &key) {
            if (key == FocusSnapshot::kSettingKey)
                ++count;
        });
    }
    // Without this, a later change of a setting would call the lambda on a destroyed counter. A
    // copy of the struct would share the connection and cut it here for the first one too, so
    // don't copy it.
    ~SnapshotWrites() { QObject::disconnect(c); }
};
} // namespace

class TestFocusSnapshot : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportHasItsKeysInOrder() {
        FocusTestEnv env;
        Json box = Json::object();
        box["id"] = 7;
        box["uuid"] = "mode-uuid";
        box["type"] = "focusMode";
        startFocus(env, startArgs(focusMode(FocusKind::pomodoro), box));
        env.clock.advance(100);
        // Parses the stored setting text and not the result of exportVar(), so the checks below
        // cover what a restart would really read. The order checks need a Json type that keeps
        // keys as they were inserted.
        const Json snapshot = Json::parse(env.snapshotText().toStdString());
        QCOMPARE(keysOf(snapshot),
                 (QStringList{"dAction", "actionName", "name", "boxData", "style", "data", "focusProcess", "remainTime",
                              "pastTime", "repeat", "currentTotalTime", "nowType", "dnd", "fullscreen", "floatingWindow",
                              "keepScreenOn", "waitingOnNextPeriod", "moveOnNextPeriod", "mutedByFocus",
                              "keepScreenOnByFocus"}));
        // Nested maps keep their own order.
        QCOMPARE(keysOf(snapshot["dAction"]), (QStringList{"id", "position", "name", "sceneId", "actionName", "style",
                                                           "data", "info", "createTime"}));
        QCOMPARE(keysOf(snapshot["boxData"]), (QStringList{"id", "uuid", "type"}));
        QCOMPARE(keysOf(snapshot["focusProcess"][0]), (QStringList{"type", "time", "data"}));
        QCOMPARE_JSON(snapshot["actionName"], Json("番茄计时"));
        // Durations inside data are decimal strings, not numbers; a comparison with the number
        // 1500000 would fail.
        QCOMPARE_JSON(snapshot["data"]["work"], Json("1500000"));
        QCOMPARE_JSON(snapshot["moveOnNextPeriod"], Json(true));
        QCOMPARE_JSON(snapshot["mutedByFocus"], Json(false));
        QVERIFY(FocusSnapshot::isValid(snapshot));
        // Compact text, no extra white space.
        QVERIFY(!env.snapshotText().contains(QStringLiteral(": ")));
    }

    void writtenOnStateChangesOnly() {
        FocusTestEnv env;
        // Keeps the rest after the last work period, so the focus passes through a rest before it
        // finishes.
        settings()->setValue("skip_last_rest", "false");
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
        // Created after startFocus(), so the first write counted is the one for the first work
        // entry.
        SnapshotWrites writes;
        env.clock.advance(100); // first work entry
        QCOMPARE(writes.count, 1);
        env.clock.advance(60000); // plain ticks
        QCOMPARE(writes.count, 1);
        c->togglePause();
        QCOMPARE(writes.count, 2);
        env.clock.advance(5000);
        c->togglePause();
        QCOMPARE(writes.count, 3);
        // 60 s of work were done before the pause, so about 1440 s remain. Advancing 1500 s passes
        // the end of the work by about 60 s, well inside the 5 minutes of rest, so exactly one
        // move happens: two writes, from 3 to 5.
        env.clock.advance(kWork); // mode change, then the move to the rest
        QCOMPARE(timelineTypes().last(), QStringLiteral("rest"));
        QCOMPARE(writes.count, 5);
        // About 240 s of rest remain, so 300 s is enough to reach the finish. The finish leaves
        // the setting empty, so a later start finds nothing to resume.
        env.clock.advance(kRest); // mode change, then the finish
        QVERIFY(state()->data()->value("isFinished").toBool());
        QCOMPARE(env.snapshotText(), QString());
    }

    void resumeAfterRestartInWork() {
        FocusTestEnv env;
        Json saved;
        {
            auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
            env.clock.advance(2 * 60000);
            saved = c->exportVar();
            delete c; // the app is closed
        }
        // Set to true on purpose: the check after resume() then proves that resuming resets the
        // flag, and not that it happened to be false.
        state()->set("isFinished", true); // whatever the last run left
        // Jumps the clock while no controller exists, so these 40 minutes go by without a tick.
        env.clock.setNow(env.clock.nowMs() + 40 * 60000);
        const qint64 resumedAt = env.clock.nowMs();
        auto *c = new FocusController(&env.owner);
        // read() returns an optional; dereferencing it relies on the first run having written a
        // snapshot that is still valid.
        auto t = c->resume(*FocusSnapshot::read());
        Q_UNUSED(saved)
        QVERIFY(!state()->data()->value("isFinished").toBool());
        env.clock.advance(100);
        // The work period ran 42 minutes: it ends at once and the focus
        // (one cycle, no last rest) finishes, counting all 42 minutes.
        QCOMPARE(timelineTypes(), (QStringList{"work", "finish"}));
        QCOMPARE(env.store.rows.size(), size_t(1));
        // The row keeps the record as JSON text inside its data field, so it is parsed a second
        // time. totalTime in it is again a decimal string.
        const Json record = Json::parse(env.store.rows[0]["data"].get<std::string>());
        // The work entry was made at the first tick, 100 ms after the start, and the finish falls
        // on the first tick after the resume. The two 100 ms offsets cancel out: 2 + 40 minutes
        // give 2520000 ms.
        QCOMPARE_JSON(record["totalTime"], Json(std::to_string(resumedAt + 100 - (focusTestStart() + 100))));
        QVERIFY(resumedAt + 100 - (focusTestStart() + 100) >= 42 * 60000 - 200);
    }

    // The mute and keep-screen-on a focus set survive a restart in its
    // snapshot: the resumed focus shows dnd on and undoes both at its
    // finish. A mute the user had made is not the focus's to lift.
    void systemChangesSurviveARestart_data() {
        QTest::addColumn<bool>("mutedBefore");
        QTest::newRow("muted by the focus") << false;
        QTest::newRow("muted by the user") << true;
    }
    void systemChangesSurviveARestart() {
        QFETCH(bool, mutedBefore);
        FocusTestEnv env;
        // The qualified name calls the SystemMuteService version of the method directly, past any
        // override in the fake.
        env.fakes.mute->SystemMuteService::setMuted(mutedBefore);
        settings()->setValue("isAutoDND", "true");
        settings()->setValue("isAutoKeepScreenOn", "true");
        {
            auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
            env.clock.advance(60000);
            delete c; // the app ends abruptly: nothing is undone
        }
        const Json saved = *FocusSnapshot::read();
        QCOMPARE_JSON(saved["dnd"], Json("true"));
        // The flag records who muted: true if the focus did, false if the system was muted
        // already. The finish uses this difference to decide whether to unmute.
        QCOMPARE_JSON(saved["mutedByFocus"], Json(!mutedBefore));
        QCOMPARE_JSON(saved["keepScreenOnByFocus"], Json(true));
        QVERIFY(env.fakes.mute->isMuted());
        env.fakes.keepScreenOn->KeepScreenOnService::setKeepScreenOn(false); // gone with the old process

        // Both settings are now off, so the dnd text and the keep-screen-on state checked after
        // resume() can come from the snapshot alone.
        settings()->setValue("isAutoDND", "false");
        settings()->setValue("isAutoKeepScreenOn", "false");
        auto *c = new FocusController(&env.owner);
        auto t = c->resume(saved);
        QCOMPARE(state()->text("dnd"), QStringLiteral("true"));
        QVERIFY(env.fakes.keepScreenOn->isKeepScreenOn());
        env.clock.advance(1000);
        auto f = c->finish();
        QVERIFY(state()->data()->value("isFinished").toBool());
        QCOMPARE(env.fakes.mute->isMuted(), mutedBefore);
        QVERIFY(!env.fakes.keepScreenOn->isKeepScreenOn());
        // Nothing is left for the next start to lift.
        env.fakes.mute->SystemMuteService::setMuted(true);
        // The mute set just before stands for a new one by the user. It has to stay, which shows
        // that the finish also cleared the mark of a mute left by a focus.
        FocusFeedback::liftMuteLeftByAFocus();
        QVERIFY(env.fakes.mute->isMuted());
    }

    // A focus muted the system and the app ended; the snapshot is gone (or
    // unreadable): the next start without a focus lifts that mute, once.
    void startWithoutAFocusLiftsAMuteLeftBehind() {
        FocusTestEnv env;
        settings()->setValue("isAutoDND", "true");
        {
            auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
            env.clock.advance(1000);
            delete c;
        }
        QVERIFY(env.fakes.mute->isMuted());
        // The first call finds the mark left by the deleted controller, lifts the mute and uses
        // the mark up. The second call below finds no mark and leaves the user's mute alone.
        FocusFeedback::liftMuteLeftByAFocus();
        QVERIFY(!env.fakes.mute->isMuted());
        env.fakes.mute->SystemMuteService::setMuted(true); // the user mutes later
        FocusFeedback::liftMuteLeftByAFocus();
        QVERIFY(env.fakes.mute->isMuted());
    }

    // The snapshot names the period that runs after every move, so a
    // restart resumes it as what it is.
    void snapshotNamesThePeriodAfterEveryMove() {
        FocusTestEnv env;
        settings()->setValue("skip_last_rest", "false");
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro, kWork, kRest, 2)));
        // Reads the stored snapshot again at each call, so it shows what a restart at that moment
        // would resume, not the live state.
        auto savedType = [] { return QString::fromStdString((*FocusSnapshot::read())["nowType"].get<std::string>()); };
        env.clock.advance(1000);
        QCOMPARE(savedType(), QStringLiteral("work"));
        env.clock.advance(kWork);
        QCOMPARE(timelineTypes(), (QStringList{"work", "rest"}));
        QCOMPARE(savedType(), QStringLiteral("rest"));
        c->togglePause();
        QCOMPARE(savedType(), QStringLiteral("pause"));
        c->togglePause();
        QCOMPARE(savedType(), QStringLiteral("rest"));
        // The rest had run for about 900 ms before the pause and the pause took no clock time, so
        // a full kRest passes its end and starts the second work period.
        env.clock.advance(kRest);
        QCOMPARE(timelineTypes(), (QStringList{"work", "rest", "pause", "rest", "work"}));
        QCOMPARE(savedType(), QStringLiteral("work"));
    }

    // Time spent closed is not replayed as periods. The hour away would cover the 4 minutes of
    // rest left, another 25 of work and the last rest, yet the first tick ends just the running
    // rest and starts the work at the current time.
    void resumeInRestStartsTheNextPeriodAtTheResume() {
        FocusTestEnv env;
        settings()->setValue("skip_last_rest", "false");
        Json saved;
        {
            auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro, kWork, kRest, 2)));
            env.clock.advance(kWork + 60000);
            QCOMPARE(timelineTypes(), (QStringList{"work", "rest"}));
            saved = c->exportVar();
            delete c;
        }
        env.clock.setNow(env.clock.nowMs() + 60 * 60000);
        auto *c = new FocusController(&env.owner);
        auto t = c->resume(saved);
        env.clock.advance(100);
        // Only one period ends per tick; the new work starts now.
        QCOMPARE(timelineTypes(), (QStringList{"work", "rest", "work"}));
        QCOMPARE(state()->timeline().last().time, env.clock.nowMs());
        // One of the two cycles is complete once the first rest has ended.
        QCOMPARE(state()->integer("repeat"), qint64(1));
        env.clock.advance(1000);
        QCOMPARE(timelineTypes().size(), 3);
    }

    void resumePausedStaysPaused() {
        FocusTestEnv env;
        Json saved;
        {
            auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
            env.clock.advance(5 * 60000);
            c->togglePause();
            // Takes the snapshot that togglePause() wrote by itself, so the test also shows that
            // pausing saves enough to resume from.
            saved = Json::parse(env.snapshotText().toStdString());
            delete c;
        }
        env.clock.setNow(env.clock.nowMs() + 60 * 60000);
        auto *c = new FocusController(&env.owner);
        auto t = c->resume(saved);
        env.clock.advance(100);
        QCOMPARE(timelineTypes(), (QStringList{"work", "pause"}));
        QCOMPARE(state()->text("nowType"), QStringLiteral("pause"));
        c->togglePause();
        QCOMPARE(timelineTypes(), (QStringList{"work", "pause", "work"}));
        env.clock.advance(1000);
        // Ticks by hand so that pastTime is worked out for the clock's present time before it is
        // compared.
        c->tick();
        // The work before the pause counts, the hour paused does not.
        const qint64 resumedAt = state()->timeline().last().time;
        // The first work entry came 100 ms after the start, so the work before the pause is 300000
        // - 100 = 299900 ms. Added to it is the time since the work entry made by the second
        // togglePause().
        QCOMPARE(state()->integer("pastTime"), (env.clock.nowMs() - resumedAt) + (5 * 60000 - 100));
    }

    void resumeWaitingDoesNotRepeatTheModeChange() {
        FocusTestEnv env;
        // With automatic moves off, a work period that reaches its end stays open and waits for
        // the user.
        settings()->setValue("autoMoveOnFocusPeriod", "false");
        Json saved;
        {
            auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
            env.clock.advance(kWork + 5000);
            QVERIFY(c->waitingOnNextPeriod());
            saved = c->exportVar();
            delete c;
        }
        // The mode change was already announced in the first run. The count is taken before the
        // resume, so a repeated notification would raise it.
        const int shown = env.fakes.notifications->shown.size();
        auto *c = new FocusController(&env.owner);
        auto t = c->resume(saved);
        env.clock.advance(2000);
        QVERIFY(c->waitingOnNextPeriod());
        QCOMPARE(env.fakes.notifications->shown.size(), shown);
        // Remaining time goes on below zero while the focus waits; it is not held at 0.
        QVERIFY(state()->integer("remainTime") < 0);
    }

    void kindComesFromTheFocusMode() {
        FocusTestEnv env;
        Json saved;
        {
            auto *c = startFocus(env, startArgs(focusMode(FocusKind::countUp)));
            env.clock.advance(100);
            saved = c->exportVar();
            delete c;
        }
        // Gives the count-up focus the label of a pomodoro. The controller's kind has to come from
        // the saved focus mode, while the state still shows the saved label as it is.
        saved["actionName"] = "番茄计时";
        saved["name"] = "其他";
        auto *c = new FocusController(&env.owner);
        auto t = c->resume(saved);
        QCOMPARE(c->actionName(), FocusKind::countUp);
        QCOMPARE(state()->text("actionName"), QStringLiteral("番茄计时"));
        env.clock.advance(60000);
        QVERIFY(!c->waitingOnNextPeriod());
    }

    void finishedTimelineIsFinishedOnceAtTheFirstTick() {
        FocusTestEnv env;
        Json saved;
        {
            auto *c = startFocus(env, startArgs(focusMode(FocusKind::countUp)));
            env.clock.advance(3 * 60000);
            saved = c->exportVar();
            delete c;
        }
        Json finish = Json::object();
        finish["type"] = "finish";
        finish["time"] = env.clock.nowMs();
        finish["data"] = Json{{"complete", false}};
        // Builds a snapshot whose timeline already ends in a finish, as if the app had closed
        // between adding that entry and storing the record. The first tick has to complete the
        // finish without adding a second entry.
        saved["focusProcess"].push_back(finish);
        env.clock.setNow(env.clock.nowMs() + 10 * 60000);
        auto *c = new FocusController(&env.owner);
        auto t = c->resume(saved);
        env.clock.advance(100);
        QCOMPARE(timelineTypes(), (QStringList{"work", "finish"}));
        QVERIFY(state()->data()->value("isFinished").toBool());
        QCOMPARE(env.store.rows.size(), size_t(1));
        // The finish toast comes once.
        int finishToasts = 0;
        for (const auto &toast : env.ui.toasts)
            finishToasts += toast.first.startsWith(QStringLiteral("专注已完成"));
        QCOMPARE(finishToasts, 1);
    }

    // The rows fail at different depths: text that does not parse, an object without the needed
    // keys, and a timeline entry whose time is the string "x" instead of a number.
    void unreadableSnapshotIsClearedWithAToast_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("not JSON") << QStringLiteral("{broken");
        QTest::newRow("missing keys") << QStringLiteral(R"({"dAction":{}})");
        QTest::newRow("wrong type") << QStringLiteral(R"({"dAction":{},"actionName":"","name":"","boxData":null,"style":{},"data":{},"focusProcess":[{"type":"work","time":"x","data":{}}],"remainTime":0,"pastTime":0,"repeat":0,"currentTotalTime":0,"nowType":"work","dnd":"false","fullscreen":"false","floatingWindow":"false","keepScreenOn":"false","waitingOnNextPeriod":false,"moveOnNextPeriod":true})");
    }
    void unreadableSnapshotIsClearedWithAToast() {
        QFETCH(QString, text);
        FocusTestEnv env;
        settings()->setValue(FocusSnapshot::kSettingKey, text);
        // read() does more than return nothing here: it also empties the setting and shows the
        // toast, so the second read below meets an empty setting and stays silent.
        QVERIFY(!FocusSnapshot::read().has_value());
        QCOMPARE(env.snapshotText(), QString());
        QCOMPARE(env.ui.toasts.size(), 1);
        // Nothing saved: no toast.
        QVERIFY(!FocusSnapshot::read().has_value());
        QCOMPARE(env.ui.toasts.size(), 1);
    }
};

QTEST_MAIN(TestFocusSnapshot)
#include "tst_focus_snapshot.moc"
