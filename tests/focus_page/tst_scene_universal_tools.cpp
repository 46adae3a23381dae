/*
 * Drives a focus page's SceneUniversalTools while a focus runs or has ended, and checks the shared
 * focus state, the timeline, the saved record and the recorded UI requests. Each test builds a
 * FocusPageTestEnv first and a RunningFocus after it, then calls a tool and answers any dialog by
 * reporting an event with the dialog's id. Time moves in two ways: env.clock.advance steps the
 * test clock for ticks and the delayed page pop, while the QTRY macros run the event loop for
 * saves and network calls that finish later. The pop counter covers dialogs, sheets and the page
 * together, so expected values add up over a test.
 */
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "fake_api.h"
#include "focus_page_test_env.h"
#include "page/scene/focus/focus_snapshot.h"
#include "page/scene/focus_page/scene_universal_tools.h"
#include "page/scene/focus_page/white_noise_presets.h"
#include "page/scene/focus_page/white_noise_sheet_state.h"
#include "packages/better_page_structure/back_button_type.h"
#include "page/scene/scene_render_engine/scene_render_engine.h"

namespace {

// An engine that draws nothing and counts its renders; its shared actions
// are the page's SceneUniversalTools, as with the real engines.
class CountingEngine : public SceneRenderEngine {
public:
    // Hands the page and the access object on as plain pointers, so both must outlive the engine.
    // RunningFocus sees to that by the order of its members.
    CountingEngine(FocusPageState *page, FocusAccess *access)
        : SceneRenderEngine(page, access, QStringLiteral("counting"), std::nullopt) {}
    // Counting replaces drawing, so a test can prove that a tool asked for a redraw by comparing
    // renders before and after.
    void renderLayout() override { ++renders; }
    void onTick() override { ++ticks; }
    // The cast is not checked at run time. It holds only while the base class keeps a
    // SceneUniversalTools behind sceneUniversalTools(); another type there would be undefined
    // behaviour.
    SceneUniversalTools *tools() const { return static_cast<SceneUniversalTools *>(sceneUniversalTools()); }
    int renders = 0;
    int ticks = 0;
};

// A running focus on a page, with an engine of its own whose tools a test
// drives.
struct RunningFocus {
    // Member order matters: access takes the controller from page, and engine takes pointers to
    // both. Members are built from top to bottom and destroyed in reverse, so the engine goes
    // before what it points to.
    PageUnderTest page;
    FocusControllerAccess access;
    CountingEngine engine;
    // The mode map travels as the page's "action" argument. Tests that care about period lengths
    // pass their own map; the others take the default, whose name a white noise test expects as
    // the sheet's title.
    explicit RunningFocus(const QVariantMap &mode = focusModeMap())
        : page({{QStringLiteral("action"), mode}}), access(page.page.focusController()), engine(&page.page, &access) {
        // Starts from a fully visible page, so that a later opacity of 0.0 proves a fade and 1.0
        // proves that the page was left alone.
        page.page.setContentOpacity(1);
    }
    SceneUniversalTools *tools() { return engine.tools(); }
    FocusController *controller() { return page.page.focusController(); }
};

// Keeps the order of the buttons, which is also the index that reportEvent takes: the text at
// position 1 belongs to the action reported with 1.
QStringList actionTexts(const RecordingUiBridge::Request &alert) {
    QStringList texts;
    for (const QVariant &a : alert.actions)
        texts << a.toMap().value(QStringLiteral("text")).toString();
    return texts;
}

// The index must exist, so tests compare the action texts first. A missing isHighlight key reads
// as false, the same as a button that is explicitly plain.
bool isHighlight(const RecordingUiBridge::Request &alert, int index) {
    return alert.actions.at(index).toMap().value(QStringLiteral("isHighlight")).toBool();
}

// Ends the focus and waits for the isFinished flag, since startFinish may return before the end is
// complete. The record's uuid can come later still, so tests that need it wait for it separately.
// On a timeout the macro leaves only this helper; the failure is recorded and the calling test
// runs on.
void finishNow(FocusPageTestEnv &env, FocusController *controller) {
    controller->startFinish();
    QTRY_VERIFY(state()->data()->value(QStringLiteral("isFinished")).toBool());
    Q_UNUSED(env)
}

// Reads the record from storage on each call, so it shows what was saved and not what the page
// holds in memory. It gives a null Json when no record has this uuid.
Json lastRecordEntry(const QString &uuid) {
    const std::optional<BoxData> record = BoxDataTool::get(uuid);
    if (!record)
        return nullptr;
    const Json item = FocusJson::parse(record->data, Json());
    // focusProcess is a string that itself holds JSON, hence the second parse. The result must be
    // a non-empty array, because back() needs a last element.
    const Json timeline = FocusJson::parse(QString::fromStdString(item["data"]["focusProcess"].get<std::string>()));
    return timeline.back();
}

} // namespace

// The slots share no fixture members. Environment, page and engine are locals of each test, so
// they are torn down before the next test or data row starts. A slot ending in _data supplies the
// rows for the slot of the same name.
class TestSceneUniversalTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An ended focus is left without a dialog: fade, then the pop 300 ms later.
    void exitOnAnEndedFocusLeaves() {
        FocusPageTestEnv env;
        RunningFocus f;
        // 61 s is long enough for the focus to be kept: the next test gets a record uuid after the
        // same time, while 30 s gives none in noteWithoutARecordIsRefused.
        env.clock.advance(61000);
        finishNow(env, f.controller());
        f.tools()->exit();
        QVERIFY(env.ui.ofKind(QStringLiteral("alert")).isEmpty());
        QVERIFY(!state()->isFocusing());
        QCOMPARE(f.page.page.contentOpacity(), 0.0);
        // Checks both sides of the delay: at 299 ms nothing has been popped, and one more
        // millisecond makes the pop happen.
        env.clock.advance(299);
        QCOMPARE(env.ui.pops, 0);
        env.clock.advance(1);
        QCOMPARE(env.ui.pops, 1);
    }

    // With the confirmation turned off, exit ends the running focus and
    // closes the page after the fade, with no dialog.
    void exitWithoutConfirmationEndsAndLeaves() {
        FocusPageTestEnv env;
        // Settings hold text, so the switch is the string "true" and not a bool. It has to be in
        // place before exit() is called, as that call chooses between asking and leaving.
        settings()->setValue(QStringLiteral("doNotShowConfirmExitFocusDialog"), QStringLiteral("true"));
        RunningFocus f;
        env.clock.advance(61000);
        f.tools()->exit();
        QVERIFY(env.ui.ofKind(QStringLiteral("alert")).isEmpty());
        QVERIFY(!state()->isFocusing());
        QCOMPARE(timelineTypes().last(), QStringLiteral("finish"));
        QCOMPARE(f.page.page.contentOpacity(), 0.0);
        env.clock.advance(300);
        QCOMPARE(env.ui.pops, 1);
        // The record is saved after exit() has returned. Waiting for its uuid also keeps the
        // environment and the controller alive until the save has come through.
        QTRY_VERIFY(!f.controller()->recordUuid().isEmpty());
    }

    // The default: "结束专注？"; "继续专注" only closes the dialog, "结束" ends
    // the focus and closes only the dialog; the next exit leaves.
    void exitAsksFirst() {
        FocusPageTestEnv env;
        RunningFocus f;
        env.clock.advance(61000);
        f.tools()->exit();
        // ofKind lists the requests made so far, closed ones included. The second alert is
        // therefore at index 1 later on, although the first is no longer open.
        auto alerts = env.ui.ofKind(QStringLiteral("alert"));
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.at(0).title, QStringLiteral("结束专注？"));
        QCOMPARE(alerts.at(0).content, QString());
        QCOMPARE(actionTexts(alerts.at(0)), (QStringList{QStringLiteral("继续专注"), QStringLiteral("结束")}));
        QVERIFY(isHighlight(alerts.at(0), 0));
        QVERIFY(!isHighlight(alerts.at(0), 1));

        // Reports a press on button 0, "继续专注". The single pop that follows is the dialog's own,
        // since the focus is still running and the page has not faded.
        env.ui.reportEvent(alerts.at(0).id, QStringLiteral("action"), 0);
        QCOMPARE(env.ui.pops, 1);
        QVERIFY(!UiBridge::isOpen(alerts.at(0).id));
        QVERIFY(state()->isFocusing());
        // Lets a second pass so that a delayed finish or pause would show up; the timeline must
        // still hold just its first "work" entry.
        env.clock.advance(1000);
        QCOMPARE(timelineTypes(), QStringList{QStringLiteral("work")});

        f.tools()->exit();
        alerts = env.ui.ofKind(QStringLiteral("alert"));
        QCOMPARE(alerts.size(), 2);
        env.ui.reportEvent(alerts.at(1).id, QStringLiteral("action"), 1);
        QVERIFY(!state()->isFocusing());
        QCOMPARE(timelineTypes().last(), QStringLiteral("finish"));
        QCOMPARE(env.ui.pops, 2);
        // The page stays, showing the ended focus.
        QCOMPARE(f.page.page.contentOpacity(), 1.0);
        // Waits well beyond the 300 ms that a page pop takes. The count staying at 2 shows that
        // ending from the dialog did not schedule one.
        env.clock.advance(1000);
        QCOMPARE(env.ui.pops, 2);

        // The focus has ended by now, so this exit opens no third alert. The pops come to 3: two
        // dialogs and, after 300 ms, the page.
        f.tools()->exit();
        QCOMPARE(env.ui.ofKind(QStringLiteral("alert")).size(), 2);
        env.clock.advance(300);
        QCOMPARE(env.ui.pops, 3);
    }

    // A shared focus asks before quitting the room; quitting tells the server
    // (not awaited), ends the focus here and keeps the page.
    void exitFromAFocusTogetherRoom() {
        FocusPageTestEnv env;
        // Server and api are declared before the running focus, so they are destroyed after it and
        // stay reachable for requests it starts.
        FakeServer server;
        QVERIFY(server.start());
        FakeApi api(&server);
        api.pointAppHere();
        RunningFocus f;
        // Puts the running focus into a room by writing the state directly, with no join request.
        // The id 7 is the value that must turn up in the quit request below.
        state()->set(QStringLiteral("focusTogether"),
                     QVariantMap{{QStringLiteral("focus_together_id"), 7},
                                 {QStringLiteral("status"), 3},
                                 {QStringLiteral("cloud_metadata"), QStringLiteral(R"({"members":[1,2]})")}});
        env.clock.advance(61000);

        f.tools()->exit();
        auto alerts = env.ui.ofKind(QStringLiteral("alert"));
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.at(0).title, QStringLiteral("退出本次「一起专注」？"));
        QCOMPARE(alerts.at(0).content,
                 QStringLiteral("退出后，您将无法再次加入本次「一起专注」。其他人不会受到影响"));
        QCOMPARE(actionTexts(alerts.at(0)),
                 (QStringList{QStringLiteral("继续专注"), QStringLiteral("退出「一起专注」")}));
        QVERIFY(isHighlight(alerts.at(0), 0));

        // Staying must have no effect outside the dialog: the focus runs on and the server has
        // seen no quit request.
        env.ui.reportEvent(alerts.at(0).id, QStringLiteral("action"), 0);
        QVERIFY(state()->isFocusing());
        QVERIFY(server.requestsTo(QStringLiteral("/cloud_table/focus_together/quit")).isEmpty());

        f.tools()->exit();
        alerts = env.ui.ofKind(QStringLiteral("alert"));
        env.ui.reportEvent(alerts.at(1).id, QStringLiteral("action"), 1);
        // Checked without waiting, because the focus ends here whether or not the server has
        // answered. The request itself is awaited two lines further down.
        QVERIFY(!state()->isFocusing());
        QCOMPARE(env.ui.pops, 2); // both dialogs, not the page
        QTRY_COMPARE(server.requestsTo(QStringLiteral("/cloud_table/focus_together/quit")).size(), 1);
        // Taking the first request relies on the comparison above having found exactly one. The
        // number 7 from the state arrives as the text "7" in the query.
        QCOMPARE(server.requestsTo(QStringLiteral("/cloud_table/focus_together/quit"))
                     .first()
                     .query.queryItemValue(QStringLiteral("focus_together_id")),
                 QStringLiteral("7"));
        QTRY_VERIFY(state()->data()->value(QStringLiteral("isFinished")).toBool());
        // The room must be gone from the state once the focus has finished. The next exit then
        // treats this as a plain ended focus and leaves without a question.
        QVERIFY(state()->data()->value(QStringLiteral("focusTogether")).isNull());

        f.tools()->exit();
        QCOMPARE(env.ui.ofKind(QStringLiteral("alert")).size(), 2);
        env.clock.advance(300);
        QCOMPARE(env.ui.pops, 3);
    }

    // Pausing follows the setting showFocusPause.
    void pauseFollowsTheSetting() {
        FocusPageTestEnv env;
        RunningFocus f;
        env.clock.advance(1000);
        // The setting is changed while the focus is running, so togglePause has to read it at the
        // time of the call. A refusal shows a toast and adds nothing to the timeline.
        settings()->setValue(QStringLiteral("showFocusPause"), QStringLiteral("false"));
        f.tools()->togglePause();
        QCOMPARE(env.toastTexts().last(), QStringLiteral("当前设置不允许暂停专注哦"));
        QCOMPARE(timelineTypes(), QStringList{QStringLiteral("work")});

        settings()->setValue(QStringLiteral("showFocusPause"), QStringLiteral("true"));
        // Remembers the count, which includes the refusal above, so the last line can show that an
        // allowed pause and resume add no toast.
        const int toasts = int(env.ui.toasts.size());
        f.tools()->togglePause();
        QCOMPARE(timelineTypes(), (QStringList{"work", "pause"}));
        // Resuming appends a second "work" entry; it does not remove the pause or reopen the first
        // entry.
        f.tools()->togglePause();
        QCOMPARE(timelineTypes(), (QStringList{"work", "pause", "work"}));
        QCOMPARE(int(env.ui.toasts.size()), toasts);
    }

    // Do-not-disturb flips the flag, says so and mutes or unmutes.
    void doNotDisturbToggles_data() {
        // Each row gives the stored text and the toast expected from the first toggle. "maybe"
        // stands for text that is neither true nor false and has to behave like "false".
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("firstToast");
        QTest::newRow("off") << QStringLiteral("false") << QStringLiteral("勿扰模式已开启");
        QTest::newRow("on") << QStringLiteral("true") << QStringLiteral("勿扰模式已关闭");
        QTest::newRow("anything else is off") << QStringLiteral("maybe") << QStringLiteral("勿扰模式已开启");
    }
    void doNotDisturbToggles() {
        QFETCH(QString, start);
        QFETCH(QString, firstToast);
        FocusPageTestEnv env;
        RunningFocus f;
        state()->set(QStringLiteral("dnd"), start);
        f.tools()->toggleDND();
        // Derives the expected flag from the toast: "勿扰模式已开启" ends in "开启", so on is true, while
        // "勿扰模式已关闭" gives false. The mute state must match the same value.
        const bool on = firstToast.endsWith(QStringLiteral("开启"));
        QCOMPARE(state()->text(QStringLiteral("dnd")), on ? QStringLiteral("true") : QStringLiteral("false"));
        QCOMPARE(env.toastTexts().last(), firstToast);
        QCOMPARE(env.fakes.mute->isMuted(), on);
        // The second toggle starts from a clean "true" or "false". The row that began with "maybe"
        // thus goes to "true" and then "false", and never returns to its first text.
        f.tools()->toggleDND();
        QCOMPARE(state()->text(QStringLiteral("dnd")), on ? QStringLiteral("false") : QStringLiteral("true"));
        QCOMPARE(env.fakes.mute->isMuted(), !on);
    }

    // The flag is not set beforehand, so the first toggle also shows that a new focus starts with
    // it off.
    void keepScreenOnToggles() {
        FocusPageTestEnv env;
        RunningFocus f;
        f.tools()->toggleKeepScreenOn();
        QCOMPARE(state()->text(QStringLiteral("keepScreenOn")), QStringLiteral("true"));
        QCOMPARE(env.toastTexts().last(), QStringLiteral("屏幕常亮已开启"));
        f.tools()->toggleKeepScreenOn();
        QCOMPARE(state()->text(QStringLiteral("keepScreenOn")), QStringLiteral("false"));
        QCOMPARE(env.toastTexts().last(), QStringLiteral("屏幕常亮已关闭"));
        // Compares the whole call list, so a repeated or missing call to the platform object fails
        // even if the final state is right.
        QCOMPARE(env.fakes.keepScreenOn->calls, (QList<bool>{true, false}));
    }

    // Full screen flips the window's state and the focus flag, and the
    // engine draws again.
    void fullScreenToggles() {
        FocusPageTestEnv env;
        RunningFocus f;
        f.tools()->toggleFullscreen();
        QVERIFY(env.fakes.window->isFullScreen());
        QCOMPARE(state()->text(QStringLiteral("fullscreen")), QStringLiteral("true"));
        // Setting up the page and the engine causes no render, so the counter goes from 0 to 1
        // here and to 2 after the way back.
        QCOMPARE(f.engine.renders, 1);
        f.tools()->toggleFullscreen();
        QVERIFY(!env.fakes.window->isFullScreen());
        QCOMPARE(state()->text(QStringLiteral("fullscreen")), QStringLiteral("false"));
        QCOMPARE(f.engine.renders, 2);
    }

    // Minimising closes the page and, a frame later, shows the home bubble;
    // the focus goes on. Without a running focus it is exit.
    void minimiseKeepsTheFocus() {
        FocusPageTestEnv env;
        RunningFocus f;
        env.clock.advance(1000);
        f.tools()->minimizeFocus();
        QCOMPARE(env.ui.pops, 1);
        // The flag must still be off right after the pop. It is raised by a delayed step, which
        // the 16 ms advance below lets run.
        QVERIFY(!state()->isFocusingMinimizing());
        env.clock.advance(16);
        QVERIFY(state()->isFocusingMinimizing());
        QVERIFY(f.controller()->isTimerRunning());
        QVERIFY(state()->isFocusing());
        QCOMPARE(env.fakes.window->isAlwaysOnTop(), false);
    }
    // The focus has already finished, so there is nothing to keep in a bubble. The page fades and
    // pops after 300 ms, and the minimised flag stays off.
    void minimiseWithoutAFocusIsExit() {
        FocusPageTestEnv env;
        RunningFocus f;
        env.clock.advance(61000);
        finishNow(env, f.controller());
        f.tools()->minimizeFocus();
        QCOMPARE(f.page.page.contentOpacity(), 0.0);
        env.clock.advance(300);
        QCOMPARE(env.ui.pops, 1);
        QVERIFY(!state()->isFocusingMinimizing());
    }

    void continuePeriodMovesOnAtTheNextTick() {
        FocusPageTestEnv env;
        // With automatic moving on turned off, the controller stops at the end of the period and
        // waits, which is the state that continuePeriod acts on. Both settings are written before
        // the focus starts.
        settings()->setValue(QStringLiteral("autoMoveOnFocusPeriod"), QStringLiteral("false"));
        settings()->setValue(QStringLiteral("skip_last_rest"), QStringLiteral("false"));
        RunningFocus f(focusModeMap(QStringLiteral("番茄计时"), 60000, 60000, 1));
        // 60100 ms is just past the 60000 ms period, so the controller is waiting while the
        // timeline still shows only "work".
        env.clock.advance(60100);
        QVERIFY(f.controller()->waitingOnNextPeriod());
        // The tool only raises a request flag. The timeline changes when a tick sees it, which is
        // why "rest" appears after the clock has moved on and not at once.
        f.tools()->continuePeriod();
        QVERIFY(f.controller()->moveOnNextPeriod());
        QCOMPARE(timelineTypes(), QStringList{QStringLiteral("work")});
        env.clock.advance(1000);
        QCOMPARE(timelineTypes(), (QStringList{"work", "rest"}));
    }

    // A note on the running focus goes into the last timeline entry (and the
    // saved focus); an empty note removes the key.
    void noteOnARunningFocus() {
        FocusPageTestEnv env;
        RunningFocus f;
        env.clock.advance(1000);
        f.tools()->showInstantRecordDialog();
        auto sheets = env.ui.ofKind(QStringLiteral("editText"));
        QCOMPARE(sheets.size(), 1);
        QVariantMap options = sheets.at(0).options.toMap();
        QCOMPARE(options.value(QStringLiteral("title")).toString(), QStringLiteral("记录"));
        QCOMPARE(options.value(QStringLiteral("confirmLabel")).toString(), QStringLiteral("完成"));
        // No note exists yet, so the editor opens empty. The second opening below must offer the
        // text saved by the first.
        QCOMPARE(options.value(QStringLiteral("defaultText")).toString(), QString());

        // A confirm event brings the text in its last argument. The note is stored and the sheet
        // closed before reportEvent returns, so no waiting is needed here.
        env.ui.reportEvent(sheets.at(0).id, QStringLiteral("confirm"), -1, QStringLiteral("读完第三章"));
        QCOMPARE(env.ui.pops, 1);
        QCOMPARE(QString::fromStdString(state()->timeline().last().data.value("thought", std::string())),
                 QStringLiteral("读完第三章"));
        // The snapshot is checked as well as the memory, because a note kept only in the state
        // would be missing when the focus is restored from it.
        QVERIFY(env.snapshotText().contains(QStringLiteral("读完第三章")));

        f.tools()->showInstantRecordDialog();
        sheets = env.ui.ofKind(QStringLiteral("editText"));
        options = sheets.at(1).options.toMap();
        QCOMPARE(options.value(QStringLiteral("defaultText")).toString(), QStringLiteral("读完第三章"));
        env.ui.reportEvent(sheets.at(1).id, QStringLiteral("confirm"), -1, QString());
        // Looks for the key itself. An entry with an empty thought would give the same default
        // text but still count as having a note.
        QVERIFY(!state()->timeline().last().data.contains("thought"));
        QCOMPARE(env.ui.pops, 2);
    }

    // After the end, the note goes into the last entry (the finish) of the
    // saved focus record, stored through the item gateway.
    void noteOnAnEndedFocus() {
        FocusPageTestEnv env;
        RunningFocus f;
        env.clock.advance(120000);
        finishNow(env, f.controller());
        // The uuid arrives after the finished flag. Opening the editor earlier would end in the
        // refusal toast, as there would be no record to write to.
        QTRY_VERIFY(!f.controller()->recordUuid().isEmpty());
        const QString uuid = f.controller()->recordUuid();
        QCOMPARE(QString::fromStdString(lastRecordEntry(uuid).value("type", std::string())), QStringLiteral("finish"));

        f.tools()->showInstantRecordDialog();
        auto sheets = env.ui.ofKind(QStringLiteral("editText"));
        QCOMPARE(sheets.size(), 1);
        env.ui.reportEvent(sheets.at(0).id, QStringLiteral("confirm"), -1, QStringLiteral("专注得不错"));
        // The sheet closes once the record has been stored, so waiting for the pop makes the read
        // of the record that follows valid.
        QTRY_COMPARE(env.ui.pops, 1);
        const Json last = lastRecordEntry(uuid);
        QCOMPARE(QString::fromStdString(last["data"].value("thought", std::string())), QStringLiteral("专注得不错"));
        // The finish entry already had a "complete" key. Its presence shows that the note was
        // merged into the entry's data and did not replace it.
        QVERIFY(last["data"].contains("complete"));
        // The page's ended focus shows it too.
        QCOMPARE(QString::fromStdString(state()->timeline().last().data.value("thought", std::string())),
                 QStringLiteral("专注得不错"));

        f.tools()->showInstantRecordDialog();
        sheets = env.ui.ofKind(QStringLiteral("editText"));
        QCOMPARE(sheets.at(1).options.toMap().value(QStringLiteral("defaultText")).toString(),
                 QStringLiteral("专注得不错"));
        env.ui.reportEvent(sheets.at(1).id, QStringLiteral("confirm"), -1, QString());
        // Clearing goes through storage too, hence the same wait before the record is read again.
        QTRY_COMPARE(env.ui.pops, 2);
        QVERIFY(!lastRecordEntry(uuid)["data"].contains("thought"));
    }

    // A focus too short to keep, or whose record is gone, takes no note.
    void noteWithoutARecordIsRefused_data() {
        QTest::addColumn<bool>("deleteRecord");
        QTest::newRow("never saved") << false;
        QTest::newRow("record deleted") << true;
    }
    void noteWithoutARecordIsRefused() {
        QFETCH(bool, deleteRecord);
        FocusPageTestEnv env;
        RunningFocus f;
        // Two minutes leave a record that can then be deleted; 30 seconds are too short for one to
        // be saved at all.
        env.clock.advance(deleteRecord ? 120000 : 30000);
        finishNow(env, f.controller());
        if (deleteRecord) {
            QTRY_VERIFY(!f.controller()->recordUuid().isEmpty());
            // Only the stored record goes away; the test leaves the controller's uuid as it is.
            // The tool therefore has to look the record up and cannot rely on a uuid being
            // present.
            std::optional<BoxData> record = BoxDataTool::get(f.controller()->recordUuid());
            QVERIFY(record);
            QVERIFY(BoxDataTool::del(*record));
        } else {
            QVERIFY(f.controller()->recordUuid().isEmpty());
        }
        f.tools()->showInstantRecordDialog();
        QVERIFY(env.ui.ofKind(QStringLiteral("editText")).isEmpty());
        QCOMPARE(env.toastTexts().last(), QStringLiteral("本次专注尚未被记录"));
    }

    // The schedule sheet: the embedded schedule in a sheet without action
    // bar; once it is closed the engine draws again.
    void eventSheetRendersAgainWhenClosed() {
        FocusPageTestEnv env;
        RunningFocus f;
        f.tools()->showEventDialog();
        const auto sheets = env.ui.ofKind(QStringLiteral("bottomDialog"));
        QCOMPARE(sheets.size(), 1);
        const QVariantMap options = sheets.at(0).options.toMap();
        QCOMPARE(options.value(QStringLiteral("body")).toString(), QStringLiteral("qrc:/qt/qml/Tarvo/FocusPage/FocusEventSheetBody.qml"));
        // Needed alongside the other options because toBool() on an absent value is false too:
        // these checks accept a missing key as well as an explicit false.
        QCOMPARE(options.value(QStringLiteral("showActionBar")).toBool(), false);
        QCOMPARE(options.value(QStringLiteral("allowFullscreen")).toBool(), false);
        // The enum value is stored in the options as an int, so it is compared as one.
        QCOMPARE(options.value(QStringLiteral("backButtonType")).toInt(), int(BackButtonType::Done));
        QCOMPARE(options.value(QStringLiteral("bodyProperties")).toMap().value(QStringLiteral("sheetHeight")).toDouble(),
                 480.0);
        // Opening the sheet must not redraw anything. The single render comes after the close
        // report, through the event loop, hence the waiting comparison.
        QCOMPARE(f.engine.renders, 0);
        env.ui.reportClosed(sheets.at(0).id);
        QTRY_COMPARE(f.engine.renders, 1);
    }

    // White noise: the five presets on the configuration endpoint; a tap
    // plays one (fetched from there) and closes the sheet.
    void whiteNoisePlaysAPreset() {
        FocusPageTestEnv env;
        FakeServer server;
        QVERIFY(server.start());
        FakeApi api(&server);
        api.pointAppHere();
        // Registers the file under the path that the second preset asks for, so the player's
        // request can be answered locally.
        api.setConfigFile(QStringLiteral("resource/3TI2K6PZPODHRF7DOLHAH9E4IFISNMSU.mp3"), QByteArray("ID3 fake mp3"));
        RunningFocus f;
        f.tools()->showWhiteNoiseDialog();
        const auto sheets = env.ui.ofKind(QStringLiteral("bottomDialog"));
        QCOMPARE(sheets.size(), 1);
        const QVariantMap options = sheets.at(0).options.toMap();
        QCOMPARE(options.value(QStringLiteral("title")).toString(), QStringLiteral("白噪音"));
        QCOMPARE(options.value(QStringLiteral("allowFullscreen")).toBool(), true);
        QCOMPARE(options.value(QStringLiteral("bottom")).toString(), QStringLiteral("qrc:/qt/qml/Tarvo/FocusPage/WhiteNoiseBottomBar.qml"));
        QCOMPARE(options.value(QStringLiteral("bottomHeight")).toDouble(), 100.0);

        // Works on the sheet's state object directly, without loading the QML body that the
        // options name.
        WhiteNoiseSheetState sheet;
        QStringList titles;
        for (const QVariant &p : sheet.presets())
            titles << p.toMap().value(QStringLiteral("title")).toString();
        QCOMPARE(titles, (QStringList{"静夜与蝉", "潺潺清流", "森林鸟语", "木柴炉火", "漫漫旅途"}));

        // Presets count from 0, so 1 is the second title, "潺潺清流".
        sheet.play(1);
        const MediaItem playing = MyAudioHandler::instance()->audioMediaItem();
        // The item's id is the complete address, and the player's source must be the same one. The
        // base ends in "/config/", as the request path at the end of the test shows.
        const QString url = api.configBase().toString() + QStringLiteral("resource/3TI2K6PZPODHRF7DOLHAH9E4IFISNMSU.mp3");
        QCOMPARE(playing.id, url);
        QCOMPARE(playing.title, QStringLiteral("潺潺清流"));
        QCOMPARE(playing.album, QStringLiteral("白噪音"));
        QCOMPARE(playing.artist, QStringLiteral("Tarvo"));
        QCOMPARE(env.player->source(), QUrl(url));
        QVERIFY(env.player->isPlaying());
        QCOMPARE(env.ui.pops, 1);
        QVERIFY(sheet.showControls());
        QCOMPARE(sheet.caption(), QStringLiteral("正在播放"));
        // The player fetches on its own, later than play() returns, so the request is waited for.
        // Exactly one is expected.
        QTRY_COMPARE(server.requestsTo(QStringLiteral("/config/resource/3TI2K6PZPODHRF7DOLHAH9E4IFISNMSU.mp3")).size(), 1);
    }

    // While the focus's own track plays, the sheet says "正在进行" over the
    // focus mode's name and hides volume and stop; stop goes back to that
    // track when the setting asks for it, else to silence.
    void whiteNoiseSheetFollowsTheFocusTrack_data() {
        // The rows hold the setting as text. "true" means that stop() goes back to the focus
        // track, and "false" that it leaves the player silent.
        QTest::addColumn<QString>("enhance");
        QTest::newRow("focus track") << QStringLiteral("true");
        QTest::newRow("silence") << QStringLiteral("false");
    }
    void whiteNoiseSheetFollowsTheFocusTrack() {
        QFETCH(QString, enhance);
        FocusPageTestEnv env;
        RunningFocus f;
        settings()->setValue(QStringLiteral("enhanceFocusStatusBackgroundMusic"), enhance);
        WhiteNoiseSheetState sheet;
        // Starts the focus's own track by hand so that the sheet can be checked in that state. The
        // title comes from the default mode map, not from the track.
        MyAudioHandler::instance()->playMediaItem(WhiteNoisePresets::focusStatusItem());
        QCOMPARE(sheet.caption(), QStringLiteral("正在进行"));
        QCOMPARE(sheet.title(), QStringLiteral("阅读"));
        QVERIFY(!sheet.showControls());

        // Switching to a preset must change the same sheet object: volume and stop become
        // available without creating it again.
        MyAudioHandler::instance()->playMediaItem(WhiteNoisePresets::mediaItemOf(WhiteNoisePresets::all().at(0)));
        QVERIFY(sheet.showControls());
        // The sheet counts volume from 0 to 100 and the player from 0 to 1, so 64 must reach the
        // player as 0.64.
        sheet.setVolume(64);
        QCOMPARE(sheet.volume(), 64.0);
        QCOMPARE(env.player->volume(), 0.64);

        sheet.stop();
        QCOMPARE(env.ui.pops, 1);
        // Both rows close the sheet. They differ only in what the player does afterwards.
        if (enhance == QLatin1String("true")) {
            QVERIFY(WhiteNoisePresets::isFocusStatusItem(MyAudioHandler::instance()->audioMediaItem()));
            QVERIFY(env.player->isPlaying());
        } else {
            QVERIFY(!env.player->isPlaying());
        }
    }
};

// Supplies main() with the application object and event loop that the waiting macros need. The moc
// include after it is required because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSceneUniversalTools)
#include "tst_scene_universal_tools.moc"
