// The item editors against the real item store and settings: the todo
// editor's save machine on the fake clock (Enter, closing, quitting), the
// repeat-copy question, steps, repeat rules, quadrants, due dates and the
// suggestion; the countdown and scene editors; the day menu and day sheet.
#include <QtTest>
#include <memory>

#include "../../schedule/schedule_test_support.h"
#include "fake_clock.h"
#include "app_host.h"
#include "app_globals.h"
#include "localization/better_localization.h"
#include "page/box/box_records.h"
#include "page/box/editors/day_dialog.h"
#include "page/box/editors/event_dialog.h"
#include "page/box/editors/scene_dialog.h"
#include "page/box/editors/todo_dialog.h"
#include "page/box/editors/todo_save_service.h"
#include "recording_ui_bridge.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "wait_for.h"

using Json = nlohmann::ordered_json;

namespace {
Json dataOf(const BoxData &item) { return BoxRecords::decodeObject(item.data); }
Json metadataOf(const BoxData &item) { return BoxRecords::decodeObject(item.metadata); }
BoxData repeatCopy(const QString &uuid, const QString &planUuid, const QDateTime &day, const QString &content) {
    return todoItem(uuid, content, std::nullopt, day, {},
                    Json{{"virtual_boxdata", "true"}, {"event_repeat_original_uuid", planUuid.toStdString()}});
}

// Notes the days a sheet wants to jump to. It does not install itself: the test sets it as the
// instance and has to clear that again before the object goes.
class RecordingNavigator : public ScheduleNavigator {
public:
    void jumpToDate(const QDate &day) override { days << day; }
    QList<QDate> days;
};
} // namespace

// Drives the editors without a window: requests for sheets, menus and alerts are read back from
// the recording bridge, and the user's answers are reported to it by request id. Time stands still
// until a test advances the clock, so a save that waits 300 ms can be looked at just before and
// just after it runs.
class TestItemEditors : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<ScheduleStore> _store;
    std::unique_ptr<RecordingUiBridge> _ui;
    // Holds the saves that are waiting for their delay. It is installed by hand in init(), and the
    // instance has to be cleared before this object is released.
    std::unique_ptr<TodoSaveService> _saves;

    Settings *settings() const { return Tests::appSettings(); }
    // The newest request of a kind, or an empty one if there was none, so a dialog that did not
    // open fails a comparison instead of reading from an empty list.
    RecordingUiBridge::Request lastOf(const QString &kind) const {
        const auto all = _ui->ofKind(kind);
        return all.isEmpty() ? RecordingUiBridge::Request{} : all.last();
    }
    // Writes dividers as "-", so one comparison checks the titles, their order and the grouping.
    QStringList menuTitles(const QList<PopupMenuEntry> &entries) const {
        QStringList out;
        for (const PopupMenuEntry &e : entries)
            out << (e.kind == PopupMenuEntry::Divider ? QStringLiteral("-") : e.title);
        return out;
    }
    int storedCount() const { return int(BoxDataTool::getAll().size()); }
    // The user dismisses the editor's sheet.
    void closeSheet(TodoEditorState *editor) { _ui->reportClosed(editor->requestId()); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(settings()->init());
    }
    void init() {
        // Thursday 1 May 2025, 10:00.
        _clock = std::make_unique<FakeClock>(ms(at(2025, 5, 1, 10)));
        _store = std::make_unique<ScheduleStore>();
        _ui = std::make_unique<RecordingUiBridge>();
        _saves = std::make_unique<TodoSaveService>();
        TodoSaveService::setInstance(_saves.get());
        // The settings outlive a test, and some tests change these values, so they are set anew
        // before each one.
        settings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        // Off by default here, as a random colour would end up in the metadata that several tests
        // compare as exact text.
        settings()->setValue(QStringLiteral("useRandomTodoColor"), QStringLiteral("false"));
        settings()->setValue(QStringLiteral("removeTextAfterSuggestion"), QStringLiteral("true"));
    }
    void cleanup() {
        // Closing what is still open may start further saves. The clock then runs well past their
        // 300 ms while the service and the store still exist, and after that the objects go in the
        // reverse order of init().
        _ui->popToHome();
        _clock->advance(1000);
        TodoSaveService::setInstance(nullptr);
        _saves.reset();
        // For a test that stopped before clearing its own navigator.
        ScheduleNavigator::setInstance(nullptr);
        _ui.reset();
        _store.reset();
        _clock.reset();
    }

    // ---- Todo editor: the save machine ------------------------------------------

    void enterThenCloseSavesOnceAfterTheDelay() {
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog(std::nullopt, at(2025, 5, 2));
        QVERIFY(editor && editor->isOpen());
        QCOMPARE(lastOf("bottomDialog").options.toMap().value("tag").toString(), TodoDialog::kTag);
        QList<QList<BoxData>> finished;
        // Keeps one list for each time the signal comes, so both the number of reports and their
        // contents can be checked.
        connect(editor.data(), &TodoEditorState::finished, this, [&](const QList<BoxData> &l) { finished << l; });
        editor->setContent(QStringLiteral("buy milk"));
        editor->submit(); // Enter: closes the sheet and asks for the step
        QVERIFY(!editor->isOpen());
        // 100 of the 300 ms are over when the close report arrives. If the report started the
        // delay again, the item would not be there at 300 ms but at 400 ms.
        _clock->advance(100);
        closeSheet(editor); // a late close report changes nothing
        QCOMPARE(storedCount(), 0);
        _clock->advance(200);
        QCOMPARE(storedCount(), 1);
        // Leaves room for a second save, which would show as another report or another item.
        _clock->advance(1000);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().size(), 1);
        const BoxData stored = BoxDataTool::getAll().first();
        QCOMPARE(stored.type, QStringLiteral("todo"));
        // Compared as text, so the order of the keys counts too: status comes before content.
        QCOMPARE(stored.data, QStringLiteral("{\"status\":\"undone\",\"content\":\"buy milk\"}"));
        QCOMPARE(stored.endTime, std::optional(ms(at(2025, 5, 2))));
        QCOMPARE(_saves->pendingCount(), 0);
    }

    // An editor's save is the user's write: it carries the time it was
    // made, not the item's older change time (lists by change and sync's
    // newer-wins read it).
    void savesStampTheChangeTime_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("todo") << QStringLiteral("todo");
        QTest::newRow("countdown") << QStringLiteral("countdown");
        QTest::newRow("scene") << QStringLiteral("scene");
    }
    void savesStampTheChangeTime() {
        QFETCH(QString, kind);
        BoxData item = kind == QLatin1String("todo")        ? todoItem("x", "read", std::nullopt, at(2025, 5, 1))
                       : kind == QLatin1String("countdown") ? countdownItem("x", at(2025, 5, 9))
                                                            : BoxData("x", "scene", 0, "{\"name\":\"Desk\"}", "{}");
        // The store keeps this old value as it is, which the check below confirms, so a newer one
        // can come only from the editor's save.
        item.changeTime = 1000;
        _store->put(item);
        QCOMPARE(BoxDataTool::get("x")->changeTime, 1000);
        // Moves on a minute, so the time of the save differs from the time the item was put in.
        _clock->advance(60'000);
        const qint64 savedAt = _clock->nowMs();
        if (kind == QLatin1String("todo")) {
            QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog(*BoxDataTool::get("x"));
            editor->setContent(QStringLiteral("read more"));
            closeSheet(editor);
            _clock->advance(400);
            QCOMPARE(dataOf(*BoxDataTool::get("x"))["content"], Json("read more"));
        } else if (kind == QLatin1String("countdown")) {
            CountdownEditorState *editor = EventDialog::showAddOrEditEventDialog(*BoxDataTool::get("x"));
            editor->setName(QStringLiteral("exam"));
            QVERIFY(editor->save());
        } else {
            SceneEditorState *editor = SceneDialog::showAddOrEditSceneDialog(*BoxDataTool::get("x"));
            editor->setName(QStringLiteral("Study"));
            QVERIFY(editor->save());
        }
        QCOMPARE(storedCount(), 1);
        // The todo editor stores a moment after its sheet closed.
        const qint64 changeTime = BoxDataTool::get("x")->changeTime;
        QVERIFY2(changeTime >= savedAt && changeTime <= _clock->nowMs(), qPrintable(QString::number(changeTime)));
    }

    void nothingToSave_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("copy");
        QTest::newRow("unchanged todo") << true << false;
        QTest::newRow("unchanged repeat copy") << true << true;
        QTest::newRow("blank new todo") << false << false;
    }
    void nothingToSave() {
        QFETCH(bool, existing);
        QFETCH(bool, copy);
        std::optional<BoxData> item;
        if (existing && copy)
            item = repeatCopy("copy", "plan", at(2025, 5, 1), "read");
        else if (existing)
            item = todoItem("t", "read", std::nullopt, at(2025, 5, 1), {"weekly"}, Json{{"note", "n"}});
        // The copy stays out of the store: closing it unchanged must not create it.
        if (existing && !copy)
            _store->put(*item);
        // The whole item as text, change time included, so a save that altered nothing but the
        // time would be noticed as well.
        const QString before = existing && !copy ? QString::fromStdString(BoxDataTool::get("t")->toJsonText()) : QString();
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog(item);
        QList<QList<BoxData>> finished;
        connect(editor.data(), &TodoEditorState::finished, this, [&](const QList<BoxData> &l) { finished << l; });
        closeSheet(editor);
        _clock->advance(400);
        // The signal comes even when nothing was saved, with an empty list, so a caller waiting
        // for the outcome still gets its answer.
        QCOMPARE(finished.size(), 1);
        QVERIFY(finished.first().isEmpty());
        // An unchanged repeat copy leaves nothing to decide, so the question is not asked.
        QVERIFY(_ui->ofKind("alert").isEmpty());
        QCOMPARE(storedCount(), existing && !copy ? 1 : 0);
        if (!before.isEmpty())
            QCOMPARE(QString::fromStdString(BoxDataTool::get("t")->toJsonText()), before);
    }

    void enterOnBlankStarredTodoStoresIt() {
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog();
        editor->toggleStar();
        editor->submit();
        _clock->advance(300);
        QCOMPARE(storedCount(), 1);
        const BoxData stored = BoxDataTool::getAll().first();
        QCOMPARE(dataOf(stored)["content"], Json(""));
        // The star is kept as the text "true", not as a JSON boolean.
        QCOMPARE(stored.metadata, QStringLiteral("{\"star\":\"true\"}"));
    }

    // The sheet, the page or the window may go within the 300 ms: the
    // service still runs the step, and quitting runs it at once.
    void closingThenQuittingStillSaves() {
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog();
        editor->setContent(QStringLiteral("call Anna"));
        closeSheet(editor);
        // 50 of the 300 ms have passed, so the step is still waiting when the page goes.
        _clock->advance(50);
        _ui->popToHome(); // the page goes
        QCOMPARE(storedCount(), 0);
        _saves->flushPending(); // the app quits
        QCOMPARE(storedCount(), 1);
        // The time at which the delay would have ended passes here. The step has been run already
        // and must not store a second item.
        _clock->advance(500);
        QCOMPARE(storedCount(), 1);
        QCOMPARE(_saves->pendingCount(), 0);
    }

    void quittingWithTheSheetOpenSaves() {
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog();
        editor->setContent(QStringLiteral("pack bags"));
        QVERIFY(editor->isOpen());
        // The sheet was neither submitted nor closed, so no step is waiting yet: the service has
        // to reach editors that are still open too.
        _saves->flushPending();
        QCOMPARE(storedCount(), 1);
        QCOMPARE(dataOf(BoxDataTool::getAll().first())["content"], Json("pack bags"));
        // A blank open sheet leaves nothing behind.
        QPointer<TodoEditorState> blank = TodoDialog::showAddOrEditTodoDialog();
        _saves->flushPending();
        QCOMPARE(storedCount(), 1);
    }

    void secondRequestOpensNoSheet() {
        _store->put(todoItem("t", "read", std::nullopt, std::nullopt));
        QPointer<TodoEditorState> first = TodoDialog::showAddOrEditTodoDialog();
        // Counted after the first sheet has opened, so an equal number later means that the second
        // request added none.
        const int sheets = int(_ui->ofKind("bottomDialog").size());
        QPointer<TodoEditorState> second = TodoDialog::showAddOrEditTodoDialog(*BoxDataTool::get("t"));
        QCOMPARE(int(_ui->ofKind("bottomDialog").size()), sheets);
        // The caller gets an editor that is not open rather than null, and can hold it without
        // checking how the request went.
        QVERIFY(second && !second->isOpen());
        _clock->advance(400);
        // By now the second editor may already be gone; if it still exists, it has saved nothing.
        QVERIFY(second.isNull() || second->savedList().isEmpty());
        QCOMPARE(storedCount(), 1);
        QVERIFY(first && first->isOpen());
    }

    // ---- Todo editor: the repeat-copy question --------------------------------------

    void repeatCopyAsksFirst_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("planStored");
        QTest::addColumn<QString>("planContent");
        QTest::addColumn<QString>("toast");
        // The answers are the indexes of the alert's two actions, and -1 closes the alert without
        // choosing. In all four rows the copy is stored with the new text; what differs is whether
        // the plan changes as well.
        QTest::newRow("this copy only") << 0 << true << "read" << "";
        QTest::newRow("all copies") << 1 << true << "read more" << "";
        QTest::newRow("all copies, plan deleted") << 1 << false << "" << "计划任务已被删除";
        QTest::newRow("dismissed") << -1 << true << "read" << "";
    }
    void repeatCopyAsksFirst() {
        QFETCH(int, answer);
        QFETCH(bool, planStored);
        QFETCH(QString, planContent);
        QFETCH(QString, toast);
        if (planStored)
            _store->put(todoItem("plan", "read", std::nullopt, at(2025, 4, 1), {"daily"}, Json{{"star", "true"}}));
        QPointer<TodoEditorState> editor =
            TodoDialog::showAddOrEditTodoDialog(repeatCopy("copy", "plan", at(2025, 5, 1), "read"));
        // A copy does not repeat by itself: in place of the repeat chip it offers a way to its
        // plan.
        QVERIFY(!editor->showRepeatChip());
        QVERIFY(editor->showPlanButton());
        QVERIFY(editor->dueText().endsWith(QStringLiteral(" （计划）")));
        editor->setContent(QStringLiteral("read more"));
        closeSheet(editor);
        // The question waits for the same 300 ms as an ordinary save.
        _clock->advance(300);
        const auto alert = lastOf("alert");
        QCOMPARE(alert.title, QStringLiteral("提示"));
        QCOMPARE(alert.content, QStringLiteral("这是一项循环待办"));
        QCOMPARE(alert.actions.size(), 2);
        QCOMPARE(alert.actions[0].toMap().value("text").toString(), QStringLiteral("仅修改本次待办"));
        QCOMPARE(alert.actions[1].toMap().value("text").toString(), QStringLiteral("修改全部同类待办"));
        QVERIFY(!BoxDataTool::get("copy")); // nothing before the answer
        if (answer >= 0)
            _ui->reportEvent(alert.id, QStringLiteral("action"), answer);
        else
            _ui->reportClosed(alert.id);
        QVERIFY(!UiBridge::isOpen(alert.id));
        const auto copy = BoxDataTool::get("copy");
        QVERIFY(copy);
        // The copy keeps its two marker keys when it is stored, so it is still known as a copy of
        // that plan.
        QCOMPARE(dataOf(*copy)["content"], Json("read more"));
        QCOMPARE(metadataOf(*copy)["virtual_boxdata"], Json("true"));
        QCOMPARE(metadataOf(*copy)["event_repeat_original_uuid"], Json("plan"));
        const auto plan = BoxDataTool::get("plan");
        // A deleted plan must not come back by being written to; the toast tells the user instead.
        QCOMPARE(plan.has_value(), planStored);
        if (plan) {
            QCOMPARE(dataOf(*plan)["content"], Json(planContent.toStdString()));
            // The new text is merged into the plan, which keeps metadata the copy does not have,
            // such as its star.
            QCOMPARE(metadataOf(*plan)["star"], Json("true"));
        }
        QCOMPARE(_ui->toasts.isEmpty() ? QString() : _ui->toasts.last().first, toast);
        QCOMPARE(_saves->pendingCount(), 0);
    }

    void quittingWithTheQuestionOpenStoresTheCopy() {
        QPointer<TodoEditorState> editor =
            TodoDialog::showAddOrEditTodoDialog(repeatCopy("copy", "plan", at(2025, 5, 1), "read"));
        editor->setContent(QStringLiteral("read twice"));
        editor->submit();
        _clock->advance(300);
        QCOMPARE(_ui->ofKind("alert").size(), 1);
        // Nobody can answer any more once the app quits, so the open question ends like a
        // dismissed one and the typed text is kept.
        _saves->flushPending();
        QCOMPARE(dataOf(*BoxDataTool::get("copy"))["content"], Json("read twice"));
    }

    void planButtonOpensThePlanOrToasts() {
        QPointer<TodoEditorState> orphan =
            TodoDialog::showAddOrEditTodoDialog(repeatCopy("copy", "gone", at(2025, 5, 1), "read"));
        orphan->openPlanItem();
        QCOMPARE(_ui->toasts.last().first, QStringLiteral("计划任务已被删除"));
        // With the plan gone there is nowhere to go, so the copy's own sheet stays open.
        QVERIFY(orphan->isOpen());
        closeSheet(orphan);
        _clock->advance(400);

        _store->put(todoItem("plan", "read", std::nullopt, std::nullopt, {"daily"}));
        QPointer<TodoEditorState> copy =
            TodoDialog::showAddOrEditTodoDialog(repeatCopy("copy", "plan", at(2025, 5, 1), "read"));
        const int sheets = int(_ui->ofKind("bottomDialog").size());
        copy->openPlanItem();
        QVERIFY(!copy->isOpen());
        _clock->advance(300);
        QCOMPARE(int(_ui->ofKind("bottomDialog").size()), sheets + 1);
        // The editor behind a sheet is not returned on this path, so it is taken from the
        // properties that were handed to the sheet's body.
        auto *plan = qobject_cast<TodoEditorState *>(lastOf("bottomDialog").options.toMap().value("bodyProperties")
                                                         .toMap().value("sheetState").value<QObject *>());
        QVERIFY(plan);
        QCOMPARE(plan->item().uuid, QStringLiteral("plan"));
        QVERIFY(plan->showRepeatChip());
    }

    // ---- Todo editor: the controls -------------------------------------------------------

    void stepsAreCleanedAtSaving() {
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog();
        editor->setContent(QStringLiteral("trip"));
        editor->toggleSteps(); // shows the steps with one empty step
        QVERIFY(editor->stepsShown());
        // From here the steps go from one empty step to "a", then to "a" with two empty ones, and
        // the last of those becomes a single blank.
        editor->setStepContent(0, QStringLiteral("a"));
        editor->addStep();
        editor->addStep();
        editor->setStepContent(2, QStringLiteral(" "));
        editor->toggleStep(0);
        // Editing removes nothing: the empty step in the middle is still there until the save.
        QCOMPARE(editor->steps().size(), 3);
        editor->submit();
        _clock->advance(300);
        // Only the truly empty step is dropped. The one holding a blank stays, as the texts are
        // not trimmed for this check.
        QCOMPARE(dataOf(BoxDataTool::getAll().first())["step"],
                 Json::parse("[{\"content\":\"a\",\"status\":\"done\"},{\"content\":\" \",\"status\":\"undone\"}]"));
    }

    void emptyStepsLeaveNoStepKey_data() {
        QTest::addColumn<bool>("closeWithToggle");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one empty step") << false << "{\"status\":\"undone\",\"content\":\"x\"}";
        // Hiding the steps writes a null under the key, while a lone empty step leaves the key out
        // altogether.
        QTest::newRow("steps toggled off") << true << "{\"status\":\"undone\",\"content\":\"x\",\"step\":null}";
    }
    void emptyStepsLeaveNoStepKey() {
        QFETCH(bool, closeWithToggle);
        QFETCH(QString, expected);
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog();
        editor->setContent(QStringLiteral("x"));
        editor->toggleSteps();
        if (closeWithToggle) {
            editor->toggleSteps();
            QVERIFY(!editor->stepsShown());
        }
        editor->submit();
        _clock->advance(300);
        const BoxData stored = BoxDataTool::getAll().first();
        QCOMPARE(stored.data, expected);
        QPointer<TodoEditorState> again = TodoDialog::showAddOrEditTodoDialog(stored);
        // Both stored forms, no key and a null, have to open with the steps hidden.
        QVERIFY(!again->stepsShown());
    }

    void olderRepeatRulesAreStoredAsTexts() {
        BoxData todo = todoItem("t", "gym", std::nullopt, std::nullopt);
        // The rule stands here as a JSON object; in the current form it is a text that holds JSON.
        todo.metadata = QStringLiteral("{\"event_repeat\":[{\"mode\":\"weekly\"}]}");
        // The item carries its metadata twice, as text and decoded, so the decoded form is renewed
        // after the text was replaced.
        todo.metadataMap = BoxData::decodeMetadata(todo.metadata);
        _store->put(todo);
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog(*BoxDataTool::get("t"));
        closeSheet(editor);
        _clock->advance(300);
        // Nothing was edited, yet the item is written: opening turned the rule into its text form,
        // and that difference alone is enough for a save.
        QCOMPARE(BoxDataTool::get("t")->metadata, QStringLiteral("{\"event_repeat\":[\"{\\\"mode\\\":\\\"weekly\\\"}\"]}"));
    }

    void repeatMenuTogglesModes() {
        QPointer<TodoEditorState> editor =
            TodoDialog::showAddOrEditTodoDialog(todoItem("t", "gym", std::nullopt, std::nullopt, {"daily", "weekly"}));
        auto entries = editor->repeatMenuEntries();
        QCOMPARE(menuTitles(entries), (QStringList{"设置循环", "每天", "每周", "每月", "每年", "遗忘曲线", "遗忘曲线（持续记忆）"}));
        // Entry 0 is the heading, so the modes start at 1: daily is 1, weekly 2, monthly 3 and
        // yearly 4.
        QVERIFY(entries[1].checked && entries[2].checked && !entries[4].checked);
        entries[1].onTap(); // 每天 off
        QCOMPARE(editor->metadataMap()["event_repeat"], Json::parse("[\"{\\\"mode\\\":\\\"weekly\\\"}\"]"));
        // The entries are fetched again because the earlier list still describes the rules before
        // the tap. The new mode goes behind the one that is left.
        editor->repeatMenuEntries()[4].onTap(); // 每年 on
        QCOMPARE(editor->metadataMap()["event_repeat"],
                 Json::parse("[\"{\\\"mode\\\":\\\"weekly\\\"}\",\"{\\\"mode\\\":\\\"yearly\\\"}\"]"));
        QVERIFY(editor->repeatSet());
    }

    void quadrantOfANewTodo() {
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog(std::nullopt, std::nullopt, std::nullopt, 2);
        QCOMPARE(editor->quadrant(), 2);
        // Tapping the chosen quadrant again clears it, and -1 means none.
        editor->tapQuadrant(2);
        QCOMPARE(editor->quadrant(), -1);
        // A tap on another quadrant replaces the choice, so 0 followed by 3 leaves 3.
        editor->tapQuadrant(0);
        editor->tapQuadrant(3);
        QCOMPARE(editor->quadrant(), 3);
        editor->tapQuadrant(3);
        editor->setContent(QStringLiteral("plan week"));
        closeSheet(editor);
        _clock->advance(300);
        // A cleared quadrant leaves no key behind, neither a -1 nor a null.
        QCOMPARE(BoxDataTool::getAll().first().metadata, QStringLiteral("{}"));
    }

    void randomColourOnlyForNewTodos() {
        settings()->setValue(QStringLiteral("useRandomTodoColor"), QStringLiteral("true"));
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog();
        editor->setContent(QStringLiteral("new"));
        editor->submit();
        _clock->advance(300);
        const QString color = QString::fromStdString(metadataOf(BoxDataTool::getAll().first())["color"].get<std::string>());
        // Six upper-case hex digits without "#", unlike the colours that the countdown and scene
        // editors write.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]{6}$")).match(color).hasMatch(), qPrintable(color));

        _store->put(todoItem("old", "old", std::nullopt, std::nullopt));
        QPointer<TodoEditorState> old = TodoDialog::showAddOrEditTodoDialog(*BoxDataTool::get("old"));
        old->setContent(QStringLiteral("old, changed"));
        old->submit();
        _clock->advance(300);
        QVERIFY(!metadataOf(*BoxDataTool::get("old")).contains("color"));
    }

    void dueMenu_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("due"); // invalid: none
        QTest::addColumn<QList<bool>>("ticks"); // today, tomorrow, this week, pick
        QTest::addColumn<QString>("pickSubtitle");
        QTest::newRow("none") << at(2025, 5, 1, 10) << QDateTime() << QList<bool>{false, false, false, false} << "";
        QTest::newRow("tomorrow") << at(2025, 5, 1, 10) << at(2025, 5, 2) << QList<bool>{false, true, false, false} << "";
        // 4 May 2025 is a Sunday, so today and the Sunday of this week are the same day and both
        // entries are ticked.
        QTest::newRow("Sunday, due today") << at(2025, 5, 4, 10) << at(2025, 5, 4)
                                           << QList<bool>{true, false, true, false} << "";
        // 9 June is none of the three quick choices, so the tick goes to the entry for picking a
        // day, which also shows the date.
        QTest::newRow("other day") << at(2025, 5, 1, 10) << at(2025, 6, 9) << QList<bool>{false, false, false, true}
                                   << "2025年6月9日";
    }
    void dueMenu() {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, due);
        QFETCH(QList<bool>, ticks);
        QFETCH(QString, pickSubtitle);
        // Set before the editor opens, as the entries for today, tomorrow and this week follow
        // from the current day.
        _clock->setNow(ms(now));
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog(
            todoItem("t", "x", std::nullopt, due.isValid() ? std::optional(due) : std::nullopt));
        const auto entries = editor->dueMenuEntries();
        // In order: the time range, a divider, the heading of the due date, then today, tomorrow,
        // this week's Sunday and picking a day. The indexes below rely on this order.
        QCOMPARE(entries.size(), 7);
        QCOMPARE(entries[0].title, QStringLiteral("设置时间范围"));
        QCOMPARE(entries[1].kind, PopupMenuEntry::Divider);
        QCOMPARE(entries[2].title, QStringLiteral("设置截止日期"));
        QCOMPARE(entries[5].title, QStringLiteral("本周 (周日)"));
        QCOMPARE((QList<bool>{entries[3].checked, entries[4].checked, entries[5].checked, entries[6].checked}), ticks);
        QCOMPARE(entries[6].subtitle, pickSubtitle);
    }

    void dueMenuChoiceIsStoredAtClosing() {
        _store->put(todoItem("t", "x", std::nullopt, std::nullopt));
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog(*BoxDataTool::get("t"));
        // The clock stands at Thursday 1 May 2025, which gives the weekday in the title.
        QCOMPARE(editor->dueMenuEntries()[3].title, QStringLiteral("今天 (周四)"));
        editor->dueMenuEntries()[4].onTap(); // 明天
        QVERIFY(editor->dueSet());
        closeSheet(editor);
        _clock->advance(300);
        // The tap changed the editor's own item; the store follows after the sheet has closed. A
        // chosen day is kept as its midnight, here 2 May 00:00.
        QCOMPARE(BoxDataTool::get("t")->endTime, std::optional(ms(at(2025, 5, 2))));
    }

    void propertyEditorResultIsTaken() {
        _store->put(todoItem("t", "x", std::nullopt, std::nullopt));
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog(*BoxDataTool::get("t"));
        // Works on a copy of the editor's item, as a separate property editor would, and hands the
        // result back in one go.
        BoxData edited = editor->item();
        edited.startTime = ms(at(2025, 5, 3, 9));
        edited.endTime = ms(at(2025, 5, 3, 11));
        // Only the text is replaced, not the decoded metadata, so the note shown afterwards has to
        // come from this text.
        edited.metadata = QStringLiteral("{\"color\":\"#FF0000\",\"note\":\"bring keys\"}");
        editor->applyEditedItem(edited);
        QVERIFY(editor->noteShown());
        QCOMPARE(editor->note(), QStringLiteral("bring keys"));
        closeSheet(editor);
        _clock->advance(300);
        const BoxData stored = *BoxDataTool::get("t");
        QCOMPARE(stored.startTime, edited.startTime);
        QCOMPARE(stored.endTime, edited.endTime);
        // Compared as text: the save may neither reorder the keys nor bring the colour into
        // another form.
        QCOMPARE(stored.metadata, edited.metadata);
    }

    void suggestionSetsTheDueDate_data() {
        QTest::addColumn<QString>("removeSetting");
        QTest::addColumn<QString>("content");
        QTest::newRow("text removed") << "true" << "开会";
        QTest::newRow("text kept") << "false" << "明天开会";
    }
    void suggestionSetsTheDueDate() {
        QFETCH(QString, removeSetting);
        QFETCH(QString, content);
        settings()->setValue(QStringLiteral("removeTextAfterSuggestion"), removeSetting);
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog();
        // Without a word for a date there is nothing to suggest; putting 明天 in front is what
        // brings the suggestion.
        editor->setContent(QStringLiteral("开会"));
        QVERIFY(!editor->hasSuggestion());
        editor->setContent(QStringLiteral("明天开会"));
        QVERIFY(editor->hasSuggestion());
        QCOMPARE(editor->suggestionText(), QStringLiteral("明天"));
        // Tomorrow is 2 May on this clock. With the setting on, the recognised word is also cut
        // from the text, so 明天开会 becomes 开会.
        editor->applySuggestion();
        QCOMPARE(editor->item().endTime, std::optional(ms(at(2025, 5, 2))));
        QCOMPARE(editor->content(), content);
        editor->submit();
        _clock->advance(300);
        QCOMPARE(dataOf(BoxDataTool::getAll().first())["content"], Json(content.toStdString()));
    }

    void anniversaryKeepsItsTypeAndKeys() {
        BoxData anniversary(QStringLiteral("a"), QStringLiteral("anniversary"), 1000,
                            QStringLiteral("{\"name\":\"wedding\",\"calendar\":\"lunar\"}"),
                            QStringLiteral("{\"color\":\"#112233\"}"), ms(at(2020, 5, 1)), ms(at(2020, 5, 1)));
        _store->put(anniversary);
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog(*BoxDataTool::get("a"));
        QCOMPARE(editor->content(), QString());
        editor->setContent(QString()); // the field's first report writes nothing
        closeSheet(editor);
        _clock->advance(300);
        // An empty text on an item without a content key must not add one, or merely opening and
        // closing it would rewrite the item.
        QCOMPARE(BoxDataTool::get("a")->data, anniversary.data);
        QPointer<TodoEditorState> again = TodoDialog::showAddOrEditTodoDialog(*BoxDataTool::get("a"));
        again->setContent(QStringLiteral("our day"));
        again->submit();
        _clock->advance(300);
        const BoxData stored = *BoxDataTool::get("a");
        QCOMPARE(stored.type, QStringLiteral("anniversary"));
        QCOMPARE(dataOf(stored)["name"], Json("wedding"));
        QCOMPARE(dataOf(stored)["calendar"], Json("lunar"));
        QCOMPARE(dataOf(stored)["content"], Json("our day"));
        QCOMPARE(metadataOf(stored)["color"], Json("#112233"));
    }

    // ---- Countdown editor ------------------------------------------------------------------

    void newCountdownDefaults() {
        // The app's accent colour becomes the colour of a new countdown: 0x21, 0x96, 0xF3 is
        // stored as "#2196F3".
        Tests::setAppDynamicColor(QColor(0x21, 0x96, 0xF3));
        CountdownEditorState *editor = EventDialog::showAddOrEditEventDialog();
        QCOMPARE(lastOf("bottomDialog").options.toMap().value("title").toString(), QStringLiteral("新建倒数日"));
        QCOMPARE(editor->timeText(), QStringLiteral("10:00"));
        // Reports a tap on the sheet's save button, so the way from the button to the store is
        // covered as well.
        _ui->reportEvent(lastOf("bottomDialog").id, QStringLiteral("right2"));
        const BoxData stored = BoxDataTool::getAll().first();
        QCOMPARE(stored.type, QStringLiteral("countdown"));
        // A name that was not touched is stored as the default 未设置名称, whereas one the user has
        // blanked is refused.
        QCOMPARE(stored.data, QStringLiteral("{\"icon\":\"🗓\",\"name\":\"未设置名称\"}"));
        QCOMPARE(stored.metadata, QStringLiteral("{\"sticky_on_top\":\"false\",\"color\":\"#2196F3\"}"));
        QCOMPARE(stored.startTime, std::optional(ms(at(2025, 5, 1, 10))));
        // A new countdown starts and ends at the same moment, here the clock's 10:00.
        QCOMPARE(stored.endTime, stored.startTime);
        QVERIFY(!UiBridge::isOpen(lastOf("bottomDialog").id));
    }

    // The title runs the two words together in Chinese and spaces them in
    // English ("EditCountdown" was shown before).
    void countdownTitleInBothLanguages() {
        // initTestCase() does not load the translations, and the English titles need them.
        QVERIFY(BetterLocalizationExtension::loadFrom(AppHost::assetsDir() + QStringLiteral("/translation")));
        QCOMPARE(CountdownEditorState::sheetTitle(true), QStringLiteral("新建倒数日"));
        QCOMPARE(CountdownEditorState::sheetTitle(false), QStringLiteral("编辑倒数日"));
        settings()->setValue(QStringLiteral("locale"), QStringLiteral("en-US"));
        QCOMPARE(CountdownEditorState::sheetTitle(true), QStringLiteral("New Countdown"));
        QCOMPARE(CountdownEditorState::sheetTitle(false), QStringLiteral("Edit Countdown"));
        settings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
    }

    void countdownEditChangesTheEndOnly() {
        BoxData countdown = countdownItem("c", at(2025, 5, 9));
        countdown.startTime = ms(at(2025, 4, 1));
        // Holds a key the countdown editor has no control for, to see that it survives the save.
        countdown.metadata = QStringLiteral("{\"sticky_on_top\":\"true\",\"extra\":1}");
        _store->put(countdown);
        CountdownEditorState *editor = EventDialog::showAddOrEditEventDialog(*BoxDataTool::get("c"));
        QVERIFY(editor->pinned());
        // The countdown ends at 00:00, and midnight stands for a day without a time.
        QCOMPARE(editor->timeText(), QStringLiteral("无"));
        editor->setTime(QTime(8, 15));
        // The 08:15 set just before goes with the old day, so the new end is 20 May 00:00.
        editor->setDay(QDate(2025, 5, 20)); // a new day drops the time
        QCOMPARE(editor->timeText(), QStringLiteral("无"));
        QVERIFY(editor->save());
        const BoxData stored = *BoxDataTool::get("c");
        QCOMPARE(stored.endTime, std::optional(ms(at(2025, 5, 20))));
        // Editing moves the end alone; the start of 1 April, unlike in a new countdown, does not
        // follow it.
        QCOMPARE(stored.startTime, std::optional(ms(at(2025, 4, 1))));
        QCOMPARE(stored.data, countdown.data);
        QCOMPARE(metadataOf(stored)["extra"], Json(1));
        QCOMPARE(metadataOf(stored)["sticky_on_top"], Json("true"));
    }

    void namesAreCheckedTrimmedButStoredAsTyped_data() {
        QTest::addColumn<bool>("scene");
        QTest::newRow("countdown") << false;
        QTest::newRow("scene") << true;
    }
    void namesAreCheckedTrimmedButStoredAsTyped() {
        QFETCH(bool, scene);
        // One of the two editors is null, depending on the row; the two helpers below pick the one
        // that exists.
        CountdownEditorState *countdown = scene ? nullptr : EventDialog::showAddOrEditEventDialog();
        SceneEditorState *sceneEditor = scene ? SceneDialog::showAddOrEditSceneDialog() : nullptr;
        auto setName = [&](const QString &n) { scene ? sceneEditor->setName(n) : countdown->setName(n); };
        auto save = [&] { return scene ? sceneEditor->save() : countdown->save(); };
        setName(QStringLiteral(" "));
        // A refused save leaves the editor usable, so the same one takes a better name further
        // down.
        QVERIFY(!save());
        QCOMPARE(_ui->toasts.last().first, QStringLiteral("名称不能为空哦"));
        QCOMPARE(storedCount(), 0);
        setName(QStringLiteral(" exam"));
        QVERIFY(save());
        // The blank in front is kept: trimming serves the check for an empty name and does not
        // change what is stored.
        QCOMPARE(dataOf(BoxDataTool::getAll().first())["name"], Json(" exam"));
    }

    // ---- Scene editor -------------------------------------------------------------------------

    void newSceneDefaults() {
        Tests::setAppDynamicColor(QColor(0x4C, 0xAF, 0x50));
        SceneDialog::showAddOrEditSceneDialog();
        QCOMPARE(lastOf("bottomDialog").options.toMap().value("title").toString(), QStringLiteral("新建场景"));
        _ui->reportEvent(lastOf("bottomDialog").id, QStringLiteral("right2"));
        const BoxData stored = BoxDataTool::getAll().first();
        QCOMPARE(stored.type, QStringLiteral("scene"));
        QCOMPARE(stored.data, QStringLiteral("{\"name\":\"未设置名称\",\"type\":\"local\",\"themeId\":\"\"}"));
        QCOMPARE(stored.metadata, QStringLiteral("{\"color\":\"#4CAF50\"}"));
        // A scene belongs to no day, so it has neither a start nor an end.
        QVERIFY(!stored.startTime && !stored.endTime);
    }

    void sceneEditKeepsThemeAndPosition() {
        _store->put(BoxData("s", "scene", 1000, "{\"name\":\"Desk\",\"type\":\"remote\",\"themeId\":\"t-9\",\"position\":3}",
                            "{\"note\":\"n\"}"));
        SceneEditorState *editor = SceneDialog::showAddOrEditSceneDialog(*BoxDataTool::get("s"));
        // The editor has to know the theme it was opened with, as it writes it back when saving.
        QCOMPARE(editor->themeId(), QStringLiteral("t-9"));
        editor->setColor(QColor(0x3F, 0x51, 0xB5));
        QVERIFY(editor->save());
        const BoxData stored = *BoxDataTool::get("s");
        // The type becomes "local" on saving, while the theme and the position stay and the keys
        // keep their order.
        QCOMPARE(stored.data, QStringLiteral("{\"name\":\"Desk\",\"type\":\"local\",\"themeId\":\"t-9\",\"position\":3}"));
        // The note is kept and the new colour goes behind it.
        QCOMPARE(stored.metadata, QStringLiteral("{\"note\":\"n\",\"color\":\"#3F51B5\"}"));
    }

    // ---- Day menu and day sheet ----------------------------------------------------------------

    void distanceTexts_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("text");
        // The expected numbers fit whole days counted from today's midnight with the rest cut off.
        // 11 May 20:00 is 10 days and 20 hours away and gives 10; 30 April 00:00 gives 1; 30 April
        // 15:00 lies 9 hours back and gives 0, but is still worded as past because it is another
        // date.
        QTest::newRow("today") << at(2025, 5, 1, 23) << "今天";
        QTest::newRow("tomorrow") << at(2025, 5, 2) << "距离今天还有 1 天";
        QTest::newRow("in ten days, evening") << at(2025, 5, 11, 20) << "距离今天还有 10 天";
        QTest::newRow("yesterday at midnight") << at(2025, 4, 30) << "距离今天已过 1 天";
        QTest::newRow("yesterday at 15:00") << at(2025, 4, 30, 15) << "距离今天已过 0 天";
    }
    void distanceTexts() {
        QFETCH(QDateTime, date);
        QFETCH(QString, text);
        QCOMPARE(DayDialog::distanceText(date), text);
    }

    void lunarLineOnlyInChinese() {
        const QString line = DayDialog::lunarLine(QDate(2025, 1, 29));
        // 29 January 2025 is the Chinese New Year, the first day of the first lunar month, so the
        // result is easy to check by hand.
        QVERIFY2(line.startsWith(QStringLiteral("二〇二五年正月初一  ")), qPrintable(line));
        QVERIFY(line.endsWith(QStringLiteral("日  周三")));
        settings()->setValue(QStringLiteral("locale"), QStringLiteral("en-US"));
        QCOMPARE(DayDialog::lunarLine(QDate(2025, 1, 29)), QString());
        // The sheet takes over the empty text, so in English it has no lunar line to show.
        DaySheetState sheet(at(2025, 1, 29), true);
        QCOMPARE(sheet.lunarText(), QString());
    }

    void dayMenuEntries() {
        const QDate day(2025, 5, 6);
        // A day without items has just the date, the three actions and one divider; the groups
        // below come with their own dividers.
        QCOMPARE(menuTitles(DayDialog::menuEntries(at(2025, 5, 6, 14))),
                 (QStringList{"2025 / 05 / 06", "新建待办", "新建倒数日", "-", "查看更多"}));
        // The items lie at the limits of the day: one is done, one ends in its last half second,
        // one ends at the next midnight and one merely starts on it.
        _store->put({todoItem("t1", "undone task", std::nullopt, at(2025, 5, 6, 9)),
                     todoItem("t2", "done task", std::nullopt, at(2025, 5, 6, 10), {}, Json::object(), true),
                     todoItem("t3", "last ms", std::nullopt, at(2025, 5, 6, 23, 59, 59, 500)),
                     todoItem("t4", "next day", std::nullopt, at(2025, 5, 7)),
                     todoItem("t5", "starts on the day", at(2025, 5, 6, 8), at(2025, 5, 8)),
                     countdownItem("1234567890123", at(2025, 5, 6)), countdownItem("123456789012", at(2025, 5, 6, 12))});
        const auto entries = DayDialog::menuEntries(at(2025, 5, 6, 14));
        QCOMPARE(menuTitles(entries),
                 (QStringList{"2025 / 05 / 06", "新建待办", "新建倒数日", "-", "查看更多", "-", "2 项倒数日",
                              "123456789012 ...", "123456789012", "-", "2 件未完成待办", "undone task", "last ms"}));
        // The last entry belongs to t3, whose end at 23:59:59.500 still falls on the day.
        entries.last().onTap(); // ticks the todo
        QVERIFY(BoxRecords::isTodoDone(*BoxDataTool::get("t3")));
        QCOMPARE(menuTitles(DayDialog::menuEntries(at(2025, 5, 6))).count(QStringLiteral("-")), 3);

        // The sheet: start or end on the day, todos first.
        _store->put(BoxData("r", "focusRecord", 1000, "{}", "{}", ms(at(2025, 5, 6, 7)), ms(at(2025, 5, 6, 8))));
        // The sheet takes in more than the menu: the done t2 and t5, which only starts on the day.
        // t4 stays out, and the focus record comes after the countdowns.
        QCOMPARE(uuidsOf(DayDialog::sheetItems(day)),
                 (QStringList{"t1", "t2", "t3", "t5", "1234567890123", "123456789012", "r"}));
    }

    void daySheetRows() {
        DayDialog::showDateInfoDialog(at(2025, 5, 6), true);
        auto *sheet = qobject_cast<DaySheetState *>(lastOf("bottomDialog").options.toMap().value("bodyProperties")
                                                        .toMap().value("sheetState").value<QObject *>());
        QVERIFY(sheet);
        QVERIFY(!sheet->showJump()); // no schedule page to jump to
        QCOMPARE(sheet->dateText(), QStringLiteral("2025 / 05 / 06"));
        QCOMPARE(sheet->distanceText(), QStringLiteral("距离今天还有 5 天"));
        QVERIFY(sheet->lunarText().endsWith(QStringLiteral("周二")));

        RecordingNavigator navigator;
        // With a navigator installed, the sheets opened below differ just in the way they are
        // reached.
        ScheduleNavigator::setInstance(&navigator);
        DayDialog::showDatePullDownMenu(QRectF(0, 0, 10, 10), at(2025, 5, 6));
        const auto menu = lastOf("menu");
        // Dividers count in the index: the date is 0, the two new entries are 1 and 2, and the
        // divider is 3.
        _ui->reportEvent(menu.id, QStringLiteral("action"), 4); // 查看更多
        auto *fromMenu = qobject_cast<DaySheetState *>(lastOf("bottomDialog").options.toMap().value("bodyProperties")
                                                           .toMap().value("sheetState").value<QObject *>());
        QVERIFY(fromMenu && fromMenu != sheet);
        // A sheet reached through the menu offers no jump, although there is a navigator now.
        QVERIFY(!fromMenu->showJump());
        _ui->popToHome();
        DayDialog::showDateInfoDialog(at(2025, 5, 6, 15), true);
        auto *withJump = qobject_cast<DaySheetState *>(lastOf("bottomDialog").options.toMap().value("bodyProperties")
                                                           .toMap().value("sheetState").value<QObject *>());
        // The jump needs both: a navigator to carry it out, and a sheet that was opened directly
        // with the flag set.
        QVERIFY(withJump->showJump());
        // The bridge has counted the return home above as well, so the jump is measured as a
        // difference.
        const int popsBefore = _ui->popsToHome;
        withJump->jumpToDate();
        QCOMPARE(_ui->popsToHome, popsBefore + 1);
        // The sheet was opened for 15:00, but the jump passes on the date alone.
        QCOMPARE(navigator.days, QList<QDate>{QDate(2025, 5, 6)});
        // The navigator lives on this function's stack, so the instance must not point to it after
        // the end.
        ScheduleNavigator::setInstance(nullptr);
    }
};

QTEST_MAIN(TestItemEditors)
#include "tst_item_editors.moc"
