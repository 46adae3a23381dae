/*
 * Checks what a running focus shows outside its own page: tray icon and texts, taskbar progress,
 * system notifications, toasts and sound. Each case builds a FocusTestEnv, writes the settings it
 * depends on, starts a focus and then moves the fake clock, so minutes pass without waiting. The
 * controller's output lands in the env's fakes, which keep lists of icons, notifications, progress
 * values and toasts for the case to compare. Settings are written before startFocus, so the focus
 * runs under them from its first moment.
 */
#include <QTest>

#include "focus_test_env.h"

namespace {
// Milliseconds, 25 minutes. It equals the work period of a pomodoro made without explicit lengths,
// so advancing by it brings such a focus to its first rest.
constexpr qint64 kWork = 1500000;
const QString kIcon = QStringLiteral("assets/image/tray_icon/timer_%1.ico");
} // namespace

class TestFocusFeedback : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The fake tray keeps the list of icons it was given, so comparing the whole list also proves
    // that no icon was set twice within a minute.
    void trayIconFollowsTheMinutesLeft() {
        FocusTestEnv env;
        startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
        env.clock.advance(100);
        QCOMPARE(env.fakes.tray->icons, QStringList{kIcon.arg(25)});
        QCOMPARE(env.fakes.tray->title(), QStringLiteral("阅读"));
        QCOMPARE(env.fakes.tray->toolTip(), QStringLiteral("专注中 · 阅读"));
        env.clock.advance(59900); // 24:00 left
        QCOMPARE(env.fakes.tray->icons, (QStringList{kIcon.arg(25), kIcon.arg(24)}));
        env.clock.advance(24 * 60000);
        // One icon per minute from 25 down to 0 makes 26 entries. Index i holds minute 25 - i, so
        // index 24 is the icon for 1.
        QCOMPARE(env.fakes.tray->icons.size(), 26);
        QCOMPARE(env.fakes.tray->icons.at(24), kIcon.arg(1));
    }

    void trayShowsZeroAndOverdueMinutes() {
        FocusTestEnv env;
        // With this off the work period doesn't give way to the rest when its time is up. It runs
        // on as overdue, which is the state checked below.
        settings()->setValue("autoMoveOnFocusPeriod", "false");
        startFocus(env, startArgs(focusMode(FocusKind::pomodoro, 60100)));
        env.clock.advance(60100); // seconds left: 0
        QCOMPARE(env.fakes.tray->icons.last(), kIcon.arg(0));
        // A minute past the end the icon counts upwards again, now in overdue minutes. The
        // progress is time spent over planned time, about 120000 / 60100, hence close to 2.
        env.clock.advance(60000);
        QCOMPARE(env.fakes.tray->icons.last(), kIcon.arg(1));
        // Taskbar: above 1.0 while waiting.
        QVERIFY(env.fakes.window->progressBar() > 1.9);
    }

    void countUpShowsMinutesSpentAndCapsAt99() {
        FocusTestEnv env;
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::countUp)));
        env.clock.advance(100);
        QCOMPARE(env.fakes.tray->icons.last(), kIcon.arg(0));
        env.clock.advance(99 * 60000);
        QCOMPARE(env.fakes.tray->icons.last(), kIcon.arg(99));
        // The hundredth minute no longer has a number of its own and switches to the 99+ icon. A
        // count-up focus has no planned length, so its taskbar bar is simply full.
        env.clock.advance(60000);
        QCOMPARE(env.fakes.tray->icons.last(), QStringLiteral("assets/image/tray_icon/timer_99+.ico"));
        QCOMPARE(env.fakes.window->progressBar(), 1.0);
        c->togglePause();
        env.clock.advance(1000);
        QCOMPARE(env.fakes.tray->title(), QStringLiteral("已暂停"));
        QCOMPARE(env.fakes.tray->toolTip(), QStringLiteral("已暂停 · 阅读"));
    }

    void taskbarProgressAndFinishReset() {
        FocusTestEnv env;
        // The mode below has a single work period, so its rest is also the last one. The setting
        // must be off for that rest to run at all.
        settings()->setValue("skip_last_rest", "false");
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro, 100000, 100000, 1)));
        // The timeline begins 100 ms after the start, so 50100 on the clock is 50000 of work,
        // exactly half of the 100000 period.
        env.clock.advance(50100);
        c->tick();
        QCOMPARE(env.fakes.window->progressBar(), 0.5);
        // Pausing fills the bar whatever the real progress, here 0.5 before the pause.
        c->togglePause();
        c->tick();
        QCOMPARE(env.fakes.window->progressBar(), 1.0);
        c->togglePause();
        // The first 50000 use up the rest of the work period, the second 50000 lead halfway into
        // the rest.
        env.clock.advance(50000 + 50000);
        QCOMPARE(env.fakes.tray->title(), QStringLiteral("休息中"));
        QCOMPARE(env.fakes.tray->toolTip(), QStringLiteral("休息中 · 阅读"));
        auto t = c->finish();
        // A value of -1 is what the window gets when there is no progress to show.
        QCOMPARE(env.fakes.window->progressBar(), -1.0);
        QCOMPARE(env.fakes.tray->icon(), QStringLiteral("assets/image/tray_icon/logo.ico"));
        QCOMPARE(env.fakes.tray->title(), QString());
        QCOMPARE(env.fakes.tray->toolTip(), QString());
        // Nothing after the finish touches them again.
        const int updates = env.fakes.window->progressValues.size();
        env.clock.advance(5000);
        QCOMPARE(env.fakes.window->progressValues.size(), updates);
    }

    // Only the system sound leaves the notification audible. For a built-in sound the notification
    // is silent and the player plays the file instead, and for none both stay quiet.
    void periodChangeNotification_data() {
        QTest::addColumn<QString>("sound");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("builtInPlays");
        QTest::newRow("system") << QStringLiteral(R"({"type":"system"})") << false << false;
        QTest::newRow("built-in") << QStringLiteral(R"({"type":"built-in","data":"chime.wav"})") << true << true;
        QTest::newRow("none") << QStringLiteral(R"({"type":"none"})") << true << false;
    }
    void periodChangeNotification() {
        QFETCH(QString, sound);
        QFETCH(bool, silent);
        QFETCH(bool, builtInPlays);
        FocusTestEnv env;
        settings()->setValue("skip_last_rest", "false");
        settings()->setValue("restNotificationSound", sound);
        startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
        env.clock.advance(kWork);
        const auto &log = env.fakes.notifications->log;
        // Only the last two log entries matter, as starting the focus may log others. The old
        // notification has to be cancelled before the new one is shown.
        QCOMPARE(log.mid(log.size() - 2), (QStringList{"cancel", "show:阅读"}));
        const ShownNotification n = env.fakes.notifications->shown.last();
        QCOMPARE(n.id, 0);
        QCOMPARE(n.body, QStringLiteral("休息时间到！"));
        QCOMPARE(n.silent, silent);
        QCOMPARE(n.thirdLine, QString());
        // The emptiness check comes first because last() may not be called on an empty list.
        const bool played = !env.player->sources.isEmpty() &&
                            env.player->sources.last().toString().endsWith(QStringLiteral("audio/notification/chime.wav"));
        QCOMPARE(played, builtInPlays);
    }

    void switchedOffPeriodNotificationStillMovesOn() {
        FocusTestEnv env;
        settings()->setValue("skip_last_rest", "false");
        settings()->setValue("showRestStartNotification", "false");
        startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
        // Taken after the start, so that only stops caused by the period change would count.
        // Unlike a finish with its notification off, a period change leaves the player alone.
        const int stops = env.player->stops;
        env.clock.advance(kWork);
        QVERIFY(env.fakes.notifications->shown.isEmpty());
        QCOMPARE(env.player->stops, stops);
        QCOMPARE(timelineTypes(), (QStringList{"work", "rest"}));
    }

    void finishNotification_data() {
        QTest::addColumn<bool>("runToEnd");
        QTest::addColumn<QString>("title");
        QTest::newRow("completed") << true << QStringLiteral("阅读 · 专注已完成");
        QTest::newRow("ended early") << false << QStringLiteral("阅读 · 专注已结束");
    }
    void finishNotification() {
        QFETCH(bool, runToEnd);
        QFETCH(QString, title);
        FocusTestEnv env;
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro, kWork, 300000, 2)));
        if (runToEnd) {
            // Work, rest and work again, plus a second of margin. The focus ends by itself here,
            // with no call to finish.
            env.clock.advance(2 * kWork + 300000 + 1000);
        } else {
            env.clock.advance(kWork + 300000 + 20 * 60000); // into the second work period
            auto t = c->finish();
        }
        QVERIFY(state()->data()->value("isFinished").toBool());
        const ShownNotification n = env.fakes.notifications->shown.last();
        QCOMPARE(n.title, title);
        // Only work counts: 25 + 25 gives 50 minutes, and 25 + 20 gives 45. The 5 minutes of rest
        // are left out of both.
        QCOMPARE(n.body, runToEnd ? QStringLiteral("本次专注: 50分") : QStringLiteral("本次专注: 45分"));
        QCOMPARE(n.thirdLine, QStringLiteral("专注完成"));
        QVERIFY(!n.silent);
        const QString toast = runToEnd ? QStringLiteral("专注已完成\n本次专注: 50分") : QStringLiteral("专注已结束\n本次专注: 45分");
        QCOMPARE(env.ui.toasts.last().first, toast);
        // The fallback is the opposite of the expected value, so a missing key fails the
        // comparison instead of passing by accident.
        QCOMPARE(state()->timeline().last().data.value("complete", !runToEnd), runToEnd);
    }

    // The two texts differ for a count-up focus: the notification title says ended, the toast says
    // completed.
    void countUpFinishReadsEndedButToastsCompleted() {
        FocusTestEnv env;
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::countUp)));
        env.clock.advance(90 * 60000);
        auto t = c->finish();
        QCOMPARE(env.fakes.notifications->shown.last().title, QStringLiteral("阅读 · 专注已结束"));
        QCOMPARE(env.fakes.notifications->shown.last().body, QStringLiteral("本次专注: 1时30分"));
        QCOMPARE(env.ui.toasts.last().first, QStringLiteral("专注已完成\n本次专注: 1时30分"));
    }

    void finishNotificationOffStopsTheAudio() {
        FocusTestEnv env;
        settings()->setValue("showFocusFinishNotification", "false");
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::countUp)));
        env.clock.advance(5 * 60000);
        const int stops = env.player->stops;
        auto t = c->finish();
        QVERIFY(env.fakes.notifications->shown.isEmpty());
        // With the notification off, finishing still stops the player exactly once.
        QCOMPARE(env.player->stops, stops + 1);
        QVERIFY(!MyAudioHandler::instance()->isPlaying());
    }

    void returningToTheAppCancelsScheduledNotifications() {
        FocusTestEnv env;
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
        env.clock.advance(1000);
        // Drops the cancellations made while starting, so the list holds only what the lifecycle
        // changes cause.
        env.fakes.notifications->cancelled.clear();
        c->appLifecycleChange(Qt::ApplicationInactive);
        QVERIFY(env.fakes.notifications->cancelled.isEmpty());
        c->appLifecycleChange(Qt::ApplicationActive);
        // Going inactive cancels nothing; becoming active again cancels 30 notifications in one
        // go.
        QCOMPARE(env.fakes.notifications->cancelled.size(), 30);
    }
};

QTEST_MAIN(TestFocusFeedback)
#include "tst_focus_feedback.moc"
