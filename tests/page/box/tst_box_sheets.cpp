// The item sheets against the real item store and settings: operations by
// kind, creation dispatch, the info sheet and menu with the repeat-copy
// question, the property editor's writes, the pickers' cancel results, the
// manual focus record and the list picker.
#include <QtTest>
#include <memory>

#include "../schedule/schedule_test_support.h"
#include "app_globals.h"
#include "box_sheet_fixture.h"
#include "fake_clock.h"
#include "page/box/box_dialog/box_dialog.h"
#include "page/box/box_dialog/box_list_sheets.h"
#include "page/box/box_dialog/box_property_editor.h"
#include "page/box/box_dialog/focus_record_sheet.h"
#include "page/box/box_records.h"
#include "page/box/boxdata_helper.h"
#include "page/box/common_dialog/common_dialog.h"
#include "recording_ui_bridge.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "wait_for.h"
#include "widget/setting_item.h"

using Json = nlohmann::ordered_json;

namespace {
// Builds a focus mode whose style is JSON kept as a string inside the JSON, hence the doubled
// escapes. The colour puts alpha first: #80FF0000 is red at alpha 0x80. focusRecordTakesMode()
// relies on this colour, the id 7 and the name.
BoxData focusMode(const QString &uuid, const QString &metadata = QStringLiteral("{}")) {
    return BoxData(uuid, QStringLiteral("focusMode"), 1000,
                   QStringLiteral("{\"id\":7,\"name\":\"Deep\",\"actionName\":\"番茄计时\","
                                  "\"style\":\"{\\\"color\\\":\\\"#80FF0000\\\"}\",\"data\":\"{}\",\"sceneId\":\"\",\"info\":\"\"}"),
                   metadata);
}
// Takes the kind as text, so a test can also make a kind the app does not know. Tests that store
// several items pass their own uuids, since the default is the same for each.
BoxData ofType(const QString &type, const QString &uuid = QStringLiteral("x"),
               const QString &data = QStringLiteral("{\"name\":\"n\"}")) {
    return BoxData(uuid, type, 1000, data);
}
QStringList titles(const QList<BoxOperation> &ops) {
    QStringList out;
    for (const BoxOperation &op : ops)
        out << op.title;
    return out;
}
} // namespace

// Runs the dialogs without a window: the UI bridge records each request for a sheet, menu or
// alert, and the test plays the user by reporting events and closings back to it. A test therefore
// starts a dialog, reads the recorded request, reports an answer and only then waits for the task,
// which would otherwise have nothing to complete it. Clock, store, bridge and editors are made
// anew for each test, while the database and the settings are shared by all of them.
class TestBoxSheets : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<ScheduleStore> _store;
    std::unique_ptr<RecordingUiBridge> _ui;
    // Records each editor call as one line of text: the kind, then the uuid or "new", then the
    // values passed along, with "-" for one that was not given.
    std::unique_ptr<RecordingEditors> _editors;

    Settings *settings() const { return Tests::appSettings(); }
    // Gives the newest request of a kind, also when it has been closed already, since the bridge
    // keeps the closed ones. With none recorded it gives an empty request, so a missing sheet
    // fails a comparison instead of crashing.
    RecordingUiBridge::Request lastOf(const QString &kind) const {
        const auto all = _ui->ofKind(kind);
        return all.isEmpty() ? RecordingUiBridge::Request{} : all.last();
    }
    QVariantMap sheetOptions() const { return lastOf(QStringLiteral("bottomDialog")).options.toMap(); }
    // Fetches the object behind the newest sheet. The result is null when there is no sheet or its
    // state is of another type, so a null check also tells which sheet is open.
    template <typename T> T *sheetState() const {
        return qobject_cast<T *>(sheetOptions().value(QStringLiteral("bodyProperties")).toMap()
                                     .value(QStringLiteral("sheetState")).value<QObject *>());
    }
    // Follows the newest sheet, so a test that opens a second one must keep the first id
    // beforehand, as editorTimes() does.
    int sheetId() const { return lastOf(QStringLiteral("bottomDialog")).id; }
    // Emits the row's own tap signal, as the view would on a click. A failed check here leaves
    // only this helper; the test itself goes on.
    void tapRow(int group, int row) {
        auto *state = sheetState<BoxFormSheetState>();
        QVERIFY(state);
        QVERIFY(group < state->groups().size());
        QVERIFY(row < state->groups()[group]->items().size());
        Q_EMIT state->groups()[group]->items()[row]->tap();
    }
    // An absent sheet or group gives an empty list, which then shows up as a readable difference
    // in the caller's comparison.
    QStringList rowTitles(int group) const {
        QStringList out;
        auto *state = sheetState<BoxFormSheetState>();
        if (state && group < state->groups().size())
            for (SettingItem *item : state->groups()[group]->items())
                out << item->title();
        return out;
    }
    // The index counts the alert's buttons from 0. In the plain delete question 1 confirms; in the
    // repeat-copy question 0 deletes one, 1 deletes the whole cycle and 2 goes back.
    void pressAlert(int index) { _ui->reportEvent(lastOf(QStringLiteral("alert")).id, QStringLiteral("action"), index); }
    // right2 is the sheet's main button: it finishes an editor or picker, and in the focus mode
    // list it is the add button. The date and time picker also has right1, which clears.
    void confirmSheet() { _ui->reportEvent(sheetId(), QStringLiteral("right2")); }
    // The second pass handles events that were posted while the first one ran.
    void settle() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }

private Q_SLOTS:
    // Runs once for the whole class, so a setting changed by one test is still changed in the next
    // unless init() or the test itself puts it back.
    void initTestCase() {
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(settings()->init());
    }
    void init() {
        // Sets the time to Thursday, 1 May 2025, 10:00. The tests count on it for the weekday in
        // the repeat names, for reminders that are past or to come, and for a time picker row that
        // starts at the current time.
        _clock = std::make_unique<FakeClock>(ms(at(2025, 5, 1, 10)));
        _store = std::make_unique<ScheduleStore>();
        _ui = std::make_unique<RecordingUiBridge>();
        _editors = std::make_unique<RecordingEditors>();
        // menuTail() changes this shared setting, so it is put back to archive-first before every
        // test.
        settings()->setValue(QStringLiteral("deleteFocusModeWithoutArchive"), QStringLiteral("false"));
    }
    void cleanup() {
        // Close what a test left open (sheets with a tag hold it until then).
        _ui->popToHome();
        // Lets the closed sheets finish their pending work while the store, bridge and editors
        // still exist; the resets below would pull these away from under it.
        settle();
        _editors.reset();
        _ui.reset();
        _store.reset();
        _clock.reset();
    }

    // ---- Operations -------------------------------------------------------------

    void operationsByKind_data() {
        // Two lists are expected per kind: the full set of entries, and the rows, which leave some
        // of them out. A scene has three entries but no row, and a focus mode loses "移动" as a row.
        QTest::addColumn<BoxData>("item");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("todo undone") << todoItem("t", "a", std::nullopt, std::nullopt)
                                     << QStringList{"未完成", "编辑"} << QStringList{"编辑"};
        QTest::newRow("todo done") << todoItem("t", "a", std::nullopt, std::nullopt, {}, Json::object(), true)
                                   << QStringList{"已完成", "编辑"} << QStringList{"编辑"};
        QTest::newRow("anniversary") << ofType("anniversary") << QStringList{"打开"} << QStringList{"打开"};
        QTest::newRow("focusMode") << focusMode("m") << QStringList{"开始专注", "移动", "编辑"}
                                   << QStringList{"开始专注", "编辑"};
        QTest::newRow("focusRecord") << ofType("focusRecord") << QStringList{"打开"} << QStringList{};
        QTest::newRow("countdown") << countdownItem("c", at(2025, 5, 9)) << QStringList{"打开"} << QStringList{"打开"};
        QTest::newRow("scene") << ofType("scene") << QStringList{"打开", "编辑", "移动"} << QStringList{};
        QTest::newRow("appData") << ofType("appData") << QStringList{"打开应用"} << QStringList{};
        // A kind the app does not know gives empty lists, not an error.
        QTest::newRow("unknown") << ofType("later-kind") << QStringList{} << QStringList{};
    }
    void operationsByKind() {
        QFETCH(BoxData, item);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, rows);
        QCOMPARE(titles(BoxDataHelper::operationEntries(item)), entries);
        QCOMPARE(titles(BoxDataHelper::operationRows(item)), rows);
        // Owns the groups made below and frees them when the test function ends.
        QObject parent;
        const auto groups = BoxDataHelper::getBoxDataOperationSettingItemGroup(item, &parent);
        // Each row sits in a group of its own, so there are as many groups as rows and every group
        // holds exactly one item.
        QCOMPARE(groups.size(), rows.size());
        for (SettingItemGroup *g : groups)
            QCOMPARE(g->items().size(), 1);
        QVERIFY(BoxDataHelper::getBoxDataEditSettingItemGroup(item, &parent).isEmpty());
        // Every entry can be tapped.
        for (const BoxOperation &op : BoxDataHelper::operationEntries(item))
            QVERIFY(bool(op.action));
    }

    // What the entries do.
    void operationActions() {
        BoxData done = todoItem("t", "a", std::nullopt, std::nullopt, {}, Json::object(), true);
        _store->put(done);
        BoxDataHelper::operationEntries(done)[0].action();
        QVERIFY(!BoxRecords::isTodoDone(*BoxDataTool::get("t")));
        BoxDataHelper::operationEntries(done)[1].action();
        QCOMPARE(_editors->calls.last(), QStringLiteral("todo:t:-:-:-"));

        const BoxData mode = focusMode("m");
        // This mode was never stored, so the entries have to work from the item they were given.
        // The focus page receives both the action and the whole item.
        BoxDataHelper::operationEntries(mode)[0].action();
        QCOMPARE(_ui->pushes.last().first, QStringLiteral("/scene/focus"));
        const QVariantMap args = _ui->pushes.last().second;
        QCOMPARE(args.value("action").toMap().value("name").toString(), QStringLiteral("Deep"));
        QCOMPARE(args.value("boxData").toMap().value("uuid").toString(), QStringLiteral("m"));
        // Index 2 because "移动" stands between start and edit among the entries; among the rows,
        // which lack it, edit is index 1.
        BoxDataHelper::operationEntries(mode)[2].action();
        QCOMPARE(_editors->calls.last(), QStringLiteral("focusMode:番茄计时:m:-"));
        // The row's "编辑" closes the sheet under it first.
        const int pops = _ui->pops;
        BoxDataHelper::operationRows(mode)[1].action();
        QCOMPARE(_ui->pops, pops + 1);

        BoxDataHelper::operationEntries(ofType("scene"))[0].action();
        QCOMPARE(_editors->calls.last(), QStringLiteral("scenePage"));
        // The app entry reaches no editor, so the number of calls must stay as it is.
        const int calls = int(_editors->calls.size());
        BoxDataHelper::operationEntries(ofType("appData"))[0].action();
        QCOMPARE(_editors->calls.size(), calls);
    }

    // The reorder sheet writes every position, also of rows that stayed.
    void reorderSheet() {
        // None of the three has a position yet, so they are listed as a, b, c and any position
        // found later was written by the sheet.
        _store->put({ofType("scene", "a"), ofType("scene", "b"), ofType("scene", "c")});
        BoxDataHelper::showReorderSheet(BoxDataType::scene);
        // The scenes are read on the store's worker, then the sheet opens.
        QTRY_COMPARE(sheetOptions().value("title").toString(), QStringLiteral("移动场景顺序"));
        // The model is reached through its base class and its methods are called by name, so
        // renaming moveRow, shiftRow or storeOrder breaks this test only at run time.
        auto *model = sheetState<QAbstractListModel>();
        QVERIFY(model);
        // Must exist before the first move, as it checks the signals of each change made from then
        // on.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Moving row 2 to row 0 turns a, b, c into c, a, b. Although only c was moved, a and b get
        // new positions 1 and 2 as well.
        QMetaObject::invokeMethod(model, "moveRow", Q_ARG(int, 2), Q_ARG(int, 0));
        for (const auto &[uuid, position] : QList<QPair<QString, int>>{{"c", 0}, {"a", 1}, {"b", 2}})
            QCOMPARE(BoxDataTool::get(uuid)->metadataMap.get().value("position", -1), position);

        // A drag shifts rows as the pointer passes them and stores the order
        // only when it ends.
        QMetaObject::invokeMethod(model, "shiftRow", Q_ARG(int, 0), Q_ARG(int, 1));
        // The two shifts take c down one row at a time: c, a, b becomes a, c, b and then a, b, c.
        // The model shows c in row 2 while the store still has 0 for it.
        QMetaObject::invokeMethod(model, "shiftRow", Q_ARG(int, 1), Q_ARG(int, 2));
        QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("c"));
        QCOMPARE(BoxDataTool::get("c")->metadataMap.get().value("position", -1), 0);
        QMetaObject::invokeMethod(model, "storeOrder");
        for (const auto &[uuid, position] : QList<QPair<QString, int>>{{"a", 0}, {"b", 1}, {"c", 2}})
            QCOMPARE(BoxDataTool::get(uuid)->metadataMap.get().value("position", -1), position);
    }

    // ---- Creation -----------------------------------------------------------------

    void creationDispatch_data() {
        // The expected call is empty for kinds that have no editor to open; asking for one of them
        // completes quietly.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("call");
        QTest::newRow("todo") << int(BoxDataType::todo) << "todo:new:2025-05-03 00:00:2025-05-02 08:00:2";
        QTest::newRow("countdown") << int(BoxDataType::countdown) << "countdown:new:2025-05-03 00:00";
        QTest::newRow("scene") << int(BoxDataType::scene) << "scene:new";
        QTest::newRow("anniversary") << int(BoxDataType::anniversary) << "";
        QTest::newRow("appData") << int(BoxDataType::appData) << "";
        QTest::newRow("unknown") << int(BoxDataType::unknown) << "";
    }
    void creationDispatch() {
        QFETCH(int, type);
        QFETCH(QString, call);
        CreateBoxDataRequest request;
        request.type = BoxDataType(type);
        request.dateTime = at(2025, 5, 3);
        request.startDateTime = at(2025, 5, 2, 8);
        request.fourQuadrant = 2;
        QVERIFY(Tests::waitFor(BoxDialog::showCreateBoxData(request)).isEmpty());
        QCOMPARE(_editors->calls, call.isEmpty() ? QStringList{} : QStringList{call});
        QVERIFY(_ui->ofKind("bottomDialog").isEmpty());
    }

    // Without a kind in the request the chooser opens. Its task comes back empty whether the user
    // picks something or not, so what was picked shows only in the editor call or in the next
    // sheet.
    void creationChooser() {
        // Dismissed: nothing opens.
        auto dismissed = BoxDialog::showCreateBoxData();
        QCOMPARE(sheetOptions().value("title").toString(), QStringLiteral("添加数据"));
        QCOMPARE(rowTitles(0), QStringList{"待办"});
        QCOMPARE(rowTitles(1), QStringList{"专注记录"});
        _ui->reportClosed(sheetId());
        QVERIFY(Tests::waitFor(std::move(dismissed)).isEmpty());
        QVERIFY(_editors->calls.isEmpty());

        auto chosen = BoxDialog::showCreateBoxData();
        tapRow(0, 0);
        QVERIFY(Tests::waitFor(std::move(chosen)).isEmpty());
        // Exactly one call is expected, which also proves the dismissed chooser before it added
        // none. The dashes show that nothing was filled in ahead.
        QCOMPARE(_editors->calls, QStringList{"todo:new:-:-:-"});

        // The focus record opens its own sheet.
        auto record = BoxDialog::showCreateBoxData();
        tapRow(1, 0);
        QVERIFY(Tests::waitFor(std::move(record)).isEmpty());
        QCOMPARE(sheetOptions().value("title").toString(), QStringLiteral("补记专注"));
        QVERIFY(sheetState<FocusRecordSheetState>());
    }

    // With an action name the editor opens at once and gets the scene's uuid. Without one a second
    // chooser asks for the type.
    void creationFocusMode() {
        CreateBoxDataRequest direct;
        direct.type = BoxDataType::focusMode;
        direct.actionName = QStringLiteral("番茄计时");
        direct.scene = ofType("scene", "s1");
        QVERIFY(Tests::waitFor(BoxDialog::showCreateBoxData(direct)).isEmpty());
        QCOMPARE(_editors->calls, QStringList{"focusMode:番茄计时:new:s1"});
        QVERIFY(_ui->ofKind("bottomDialog").isEmpty());

        CreateBoxDataRequest chooser;
        chooser.type = BoxDataType::focusMode;
        // The task is already complete while the type chooser is still open, so the tap below is
        // handled after the caller has moved on.
        QVERIFY(Tests::waitFor(BoxDialog::showCreateBoxData(chooser)).isEmpty());
        QCOMPARE(sheetOptions().value("title").toString(), QStringLiteral("选择专注模式类型"));
        QCOMPARE(rowTitles(0), (QStringList{"番茄计时", "正计时"}));
        tapRow(0, 1);
        QCOMPARE(_editors->calls.last(), QStringLiteral("focusMode:正计时:new:-"));
    }

    // ---- Info sheet and menu ----------------------------------------------------------

    void infoDirectOpen() {
        const BoxData todo = todoItem("t", "a", std::nullopt, std::nullopt);
        BoxDataInfoRequest request;
        request.preferOpenBlockDirectly = true;
        QCOMPARE(Tests::waitFor(BoxDialog::showBoxDataInfo(todo, request)).uuid, QStringLiteral("t"));
        QCOMPARE(_editors->calls, QStringList{"todo:t:-:-:-"});
        QVERIFY(_ui->ofKind("bottomDialog").isEmpty());

        // A focus record has no rows: the sheet shows instead.
        auto sheet = BoxDialog::showBoxDataInfo(ofType("focusRecord", "r"), request);
        QCOMPARE(sheetOptions().value("title").toString(), QStringLiteral("专注记录"));
        _ui->reportClosed(sheetId());
        QCOMPARE(Tests::waitFor(std::move(sheet)).uuid, QStringLiteral("r"));
    }

    void infoSheet() {
        _store->put(countdownItem("c", at(2025, 5, 9)));
        auto sheet = BoxDialog::showBoxDataInfo(*BoxDataTool::get("c"));
        auto *state = sheetState<BoxFormSheetState>();
        QVERIFY(state);
        QCOMPARE(state->card().value("uuid").toString(), QStringLiteral("c"));
        // Group 0 holds the operations of the kind and group 1 the edit and delete rows found on
        // the info sheet. Below group 1 stands the uuid, which a tap copies.
        QCOMPARE(rowTitles(0), QStringList{"打开"});
        QCOMPARE(rowTitles(1), (QStringList{"编辑属性", "删除"}));
        QCOMPARE(state->groups()[1]->description(), QStringLiteral("c"));
        QVERIFY(state->groups()[1]->tapDescriptionToCopy());
        // "删除" closes the sheet, then asks (countdowns ask first).
        tapRow(1, 1);
        // The task completes when the sheet closes, before the delete question is answered, so a
        // caller cannot take its result as proof that the item is gone.
        QCOMPARE(Tests::waitFor(std::move(sheet)).uuid, QStringLiteral("c"));
        QTRY_COMPARE(lastOf("alert").title, QStringLiteral("确定删除？"));
        pressAlert(1);
        // The decision comes through the event loop, then the delay on the clock.
        QTRY_VERIFY([&] {
            // Polled together with the store: the delete waits on a clock timer that may not be
            // set yet on the first try, and advancing by 0 fires it once it is due.
            _clock->advance(0);
            return !BoxDataTool::get("c");
        }());
    }

    void infoSheetOpensEditor() {
        const BoxData todo = todoItem("t", "a", std::nullopt, std::nullopt);
        auto sheet = BoxDialog::showBoxDataInfo(todo);
        tapRow(1, 0);
        Tests::waitFor(std::move(sheet));
        // The editor opens only after the info sheet has completed, hence the polling.
        QTRY_COMPARE(sheetOptions().value("title").toString(), QStringLiteral("编辑属性"));
        QVERIFY(sheetState<BoxPropertyEditorState>());
    }

    // What a tap or a menu on an item card reaches in the app: the same sheets.
    void cardActionsOpenTheSheets() {
        _store->put(countdownItem("c", at(2025, 5, 9)));
        BoxSheetCardActions actions;
        // Card actions return no task, so the sheets they open have to be polled for.
        actions.showBoxDataInfo(*BoxDataTool::get("c"), {});
        QTRY_VERIFY(sheetState<BoxFormSheetState>());
        QCOMPARE(sheetState<BoxFormSheetState>()->card().value("uuid").toString(), QStringLiteral("c"));
        BoxItemActions::InfoRequest editOnly;
        editOnly.showEditOnly = true;
        actions.showBoxDataInfo(*BoxDataTool::get("c"), editOnly);
        QTRY_COMPARE(sheetOptions().value("title").toString(), QStringLiteral("编辑属性"));
        QVERIFY(sheetState<BoxPropertyEditorState>());
    }

    void menuTail_data() {
        QTest::addColumn<BoxData>("item");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("tail");
        QTest::newRow("mode, archive first") << focusMode("m") << "false" << QStringList{"归档"};
        QTest::newRow("archived mode") << focusMode("m", "{\"archive\":true}") << "false"
                                       << QStringList{"移出归档", "删除"};
        QTest::newRow("mode, no archive") << focusMode("m") << "true" << QStringList{"删除"};
        QTest::newRow("todo") << todoItem("t", "a", std::nullopt, std::nullopt) << "false" << QStringList{"删除"};
    }
    void menuTail() {
        QFETCH(BoxData, item);
        QFETCH(QString, setting);
        QFETCH(QStringList, tail);
        settings()->setValue(QStringLiteral("deleteFocusModeWithoutArchive"), setting);
        QCOMPARE(BoxDialog::menuTailTitles(item), tail);
    }

    void menuArchives() {
        _store->put(focusMode("m"));
        BoxDataInfoRequest request;
        request.menuAnchor = QRectF(10, 10, 100, 40);
        auto menu = BoxDialog::showBoxDataInfo(*BoxDataTool::get("m"), request);
        const auto entries = lastOf("menu").actions;
        // The menu's first entry is its heading, made of the item's name and kind, so the actions
        // start at index 1 and the last one is found from the size.
        QCOMPARE(entries.first().toMap().value("title").toString(), QStringLiteral("Deep - 专注模式"));
        QCOMPARE(entries.last().toMap().value("title").toString(), QStringLiteral("归档"));
        _ui->reportEvent(lastOf("menu").id, QStringLiteral("action"), int(entries.size()) - 1);
        // A real menu closes after a tap, and the task waits for that closing, so both are
        // reported in this order.
        _ui->reportClosed(lastOf("menu").id);
        Tests::waitFor(std::move(menu));
        QTRY_COMPARE(BoxDataTool::get("m")->metadataMap.get().value("archive", false), true);
    }

    // A repeat copy's delete asks; "返回" keeps everything, "删除本任务"
    // stores the copy hidden, "删除本任务及循环" without a plan deletes nothing.
    void repeatCopyQuestion() {
        BoxData plan = todoItem("plan", "read", std::nullopt, at(2025, 5, 1), {"daily"});
        _store->put(plan);
        // The copy points to its plan by uuid and is not put into the store; being absent there is
        // the starting point for the checks below.
        BoxData copy = todoItem("copy", "read", std::nullopt, at(2025, 5, 2), {"daily"},
                                {{"virtual_boxdata", "true"}, {"event_repeat_original_uuid", "plan"}});
        QVERIFY(BoxDialog::menuTitle(copy).endsWith(QStringLiteral("待办 （循环计划）")));

        // Opens the menu for an item and taps its last entry, first making sure that this is the
        // delete. The answer to the question that follows is left to the caller.
        const auto openAndDelete = [&](const BoxData &item) {
            BoxDataInfoRequest request;
            request.menuAnchor = QRectF(0, 0, 10, 10);
            auto menu = BoxDialog::showBoxDataInfo(item, request);
            const auto entries = lastOf("menu").actions;
            QCOMPARE(entries.last().toMap().value("title").toString(), QStringLiteral("删除"));
            _ui->reportEvent(lastOf("menu").id, QStringLiteral("action"), int(entries.size()) - 1);
            _ui->reportClosed(lastOf("menu").id);
            Tests::waitFor(std::move(menu));
        };
        openAndDelete(copy);
        auto alert = lastOf("alert");
        QCOMPARE(alert.title, QStringLiteral("提示"));
        QCOMPARE(alert.content, QStringLiteral("这是一项预定计划。"));
        QCOMPARE(alert.actions.size(), 3);
        pressAlert(2); // 返回
        // Going back stores nothing: the copy is as absent as before and the plan is untouched.
        QVERIFY(!BoxDataTool::get("copy"));
        QVERIFY(BoxDataTool::get("plan"));

        openAndDelete(copy);
        pressAlert(0); // 删除本任务
        // Deleting a single copy adds a record instead of removing one: the copy is now stored for
        // the first time, marked hidden and still tied to its plan, which stays.
        QTRY_VERIFY(BoxDataTool::get("copy"));
        QVERIFY(BoxRecords::isHiddenCopy(*BoxDataTool::get("copy")));
        QCOMPARE(BoxRecords::repeatOriginalUuid(*BoxDataTool::get("copy")), QStringLiteral("plan"));
        QVERIFY(BoxDataTool::get("plan"));

        BoxData orphan = copy;
        orphan.uuid = QStringLiteral("orphan");
        // Points the copy to a plan that is not in the store. The second question still comes, but
        // after confirming nothing is removed and no message claims it was.
        BoxRecords::setMetadataValue(orphan, "event_repeat_original_uuid", "gone");
        openAndDelete(orphan);
        pressAlert(1); // 删除本任务及循环
        QTRY_COMPARE(lastOf("alert").title, QStringLiteral("确定删除？"));
        pressAlert(1);
        // The confirmed delete waits on the clock, so a step of 0 lets it run.
        _clock->advance(0);
        QVERIFY(BoxDataTool::get("plan"));
        QVERIFY(_ui->toasts.isEmpty());

        // The same two answers with the plan present: now the plan goes and the message says so.
        openAndDelete(copy);
        pressAlert(1);
        QTRY_COMPARE(lastOf("alert").title, QStringLiteral("确定删除？"));
        pressAlert(1);
        _clock->advance(0);
        QVERIFY(!BoxDataTool::get("plan"));
        QCOMPARE(_ui->toasts.last().first, QStringLiteral("已删除"));
    }

    // ---- Property editor -------------------------------------------------------------

    void editorRowsByKind_data() {
        QTest::addColumn<BoxData>("item");
        QTest::addColumn<QString>("rows");
        QTest::newRow("todo") << todoItem("t", "a", std::nullopt, std::nullopt) << "star time repeat color note";
        QTest::newRow("focusMode") << focusMode("m") << "star sticky note";
        QTest::newRow("countdown") << countdownItem("c", at(2025, 5, 9)) << "star sticky color note";
        QTest::newRow("anniversary") << ofType("anniversary") << "";
        QTest::newRow("unknown") << ofType("later-kind") << "";
    }
    void editorRowsByKind() {
        QFETCH(BoxData, item);
        QFETCH(QString, rows);
        BoxPropertyEditorState s(item);
        QStringList shown;
        // The shown names are joined in this list's order, so the strings in the table must follow
        // it.
        const QList<QPair<QString, bool>> all{{"star", s.showStar()},   {"sticky", s.showSticky()},
                                              {"time", s.showTime()},   {"repeat", s.showRepeat()},
                                              {"color", s.showColor()}, {"note", s.showNote()}};
        for (const auto &[name, on] : all)
            if (on)
                shown << name;
        QCOMPARE(shown.join(' '), rows);
    }

    // Writes keep unknown keys in their places and leave the text byte-stable.
    void editorKeepsUnknownKeys() {
        // Holds a nested object and a key the editor does not know, with a known key between them,
        // so a rewrite that sorts or drops keys would show.
        BoxData todo = todoItem("t", "a", std::nullopt, std::nullopt, {},
                                Json{{"zeta", Json{{"n", 1.5}}}, {"color", "#112233"}, {"<~later~>", "x"}});
        const QString before = todo.metadata;
        BoxPropertyEditorState untouched(todo);
        QCOMPARE(untouched.confirm(true).metadata, before);

        BoxPropertyEditorState s(todo);
        // The new star and note go to the end, the cleared colour disappears and the unknown keys
        // stay where they were. The star is stored as the text "true", and the note keeps its
        // outer spaces.
        s.toggleStar();
        s.setNote(QStringLiteral("  note "));
        s.clearColor();
        QCOMPARE(s.color(), QColor(Qt::transparent));
        const BoxData out = s.confirm(true);
        QCOMPARE(out.metadata, QStringLiteral("{\"zeta\":{\"n\":1.5},\"<~later~>\":\"x\",\"star\":\"true\",\"note\":\"  note \"}"));
        QVERIFY(!BoxDataTool::get("t")); // onlyReturn stores nothing

        BoxPropertyEditorState again(out);
        // Turning the star off removes its key instead of writing "false", and a note of spaces
        // alone counts as none.
        again.toggleStar();
        again.setNote(QStringLiteral("   "));
        // The arguments are red, green, blue and alpha, but the text has alpha first: 80, 10, 20
        // with alpha 40 becomes #40801020.
        again.setColor(QColor(0x80, 0x10, 0x20, 0x40));
        QCOMPARE(again.confirm(false).metadata,
                 QStringLiteral("{\"zeta\":{\"n\":1.5},\"<~later~>\":\"x\",\"color\":\"#40801020\"}"));
        // confirm(false) returns at once and the item reaches the store afterwards, so the store
        // is polled.
        QTRY_VERIFY(BoxDataTool::get("t"));
    }

    void editorRepeatRules() {
        BoxData todo = todoItem("t", "a", std::nullopt, std::nullopt);
        BoxPropertyEditorState s(todo);
        RepeatPickerState picker(s.repeatRules());
        // The names take their day from the clock when the item has no time of its own: 1 May 2025
        // is a Thursday.
        QCOMPARE(RepeatPickerState::optionNames()[1], QStringLiteral("每周 (每周的周四)"));
        QCOMPARE(RepeatPickerState::optionNames()[3], QStringLiteral("每年 (每年的5月1)"));
        picker.toggle(1);
        picker.toggle(4);
        s.setRepeatRules(picker.rules());
        QCOMPARE(s.repeatText(), QStringLiteral("已设置"));
        // Each rule is a JSON string inside the array, not an object, hence the double escaping.
        QCOMPARE(s.confirm(true).metadata,
                 QStringLiteral("{\"event_repeat\":[\"{\\\"mode\\\":\\\"weekly\\\"}\",\"{\\\"mode\\\":\\\"forgetting_curve\\\"}\"]}"));
        // A new picker starts from the item's rules, so toggling the same two options turns them
        // off. With none left the key is removed and no empty array stays behind.
        RepeatPickerState off(s.repeatRules());
        QCOMPARE(off.options()[1].toMap().value("on").toBool(), true);
        off.toggle(1);
        off.toggle(4);
        s.setRepeatRules(off.rules());
        QCOMPARE(s.confirm(true).metadata, QStringLiteral("{}"));
    }

    void editorTimes() {
        BoxData todo = todoItem("t", "a", at(2025, 5, 1, 9), at(2025, 5, 2));
        BoxPropertyEditorState s(todo);
        QCOMPARE(s.timeText(), QStringLiteral("2025 / 05 / 01 ~ 2025 / 05 / 02"));
        // An end before the start is refused as a whole: the message names the start day and the
        // item keeps both old times. Two empty times are accepted.
        QVERIFY(!s.applyTimes(at(2025, 5, 3), at(2025, 5, 2)));
        QCOMPARE(_ui->toasts.last().first, QStringLiteral("结束时间不能早于开始时间：2025年05月03日"));
        QCOMPARE(s.item().startTime, todo.startTime);
        QVERIFY(s.applyTimes(std::nullopt, std::nullopt));
        QCOMPARE(s.timeText(), QStringLiteral("未设置 ~ 未设置"));

        // Through the sheets: the time picker's result lands on the item; a
        // dismissed editor still hands back the item with its new times.
        auto editor = BoxDialog::showEditDialog(todo, true);
        // Kept now, because sheetId() will mean the time picker once that is open.
        const int editorId = sheetId();
        auto *editorState = sheetState<BoxPropertyEditorState>();
        QVERIFY(editorState);
        editorState->editTime();
        auto *picker = sheetState<SelectDateTimeState>();
        QVERIFY(picker);
        QVERIFY(picker->precise());
        picker->clear();
        confirmSheet();
        // The picker's result reaches the editor through the event loop, so it is polled for
        // before the editor is closed.
        QTRY_VERIFY(!editorState->item().startTime);
        _ui->reportClosed(editorId);
        const BoxData out = Tests::waitFor(std::move(editor));
        QVERIFY(!out.startTime && !out.endTime);
        QCOMPARE(out.metadata, todo.metadata);
    }

    void editorReminderNotice() {
        const auto remind = [&](qint64 duration) {
            BoxData todo = todoItem("t", "a", at(2025, 5, 1, 11), std::nullopt, {},
                                    Json{{"reminder", Json::array({Json{{"mode", "start"}, {"duration", duration}},
                                                                   Json{{"mode", "end"}, {"duration", 0}}})}});
            BoxPropertyEditorState s(todo);
            s.confirm(true);
        };
        remind(-2 * 3600 * 1000); // 09:00 has passed
        QVERIFY(_ui->toasts.isEmpty());
        remind(0); // 11:00 is to come
        QCOMPARE(_ui->toasts.size(), 1);
        QCOMPARE(_ui->toasts.first(), qMakePair(QStringLiteral("在当前设备平台上可能无法接收到通知"), 2000));
    }

    // "完成" of the editor stores the item and completes with it.
    void editorSheetStores() {
        _store->put(countdownItem("c", at(2025, 5, 9)));
        // This request goes straight to the property editor, without the info sheet in between.
        auto editor = BoxDialog::showBoxDataInfo(*BoxDataTool::get("c"), BoxDataInfoRequest{false, false, {}, true});
        sheetState<BoxPropertyEditorState>()->toggleSticky();
        confirmSheet();
        const BoxData out = Tests::waitFor(std::move(editor));
        QCOMPARE(out.metadata, QStringLiteral("{\"sticky_on_top\":\"true\"}"));
        // Read without polling, unlike after confirm(false): once the editor's task has completed,
        // the item must be in the store.
        QCOMPARE(BoxDataTool::get("c")->metadata, QStringLiteral("{\"sticky_on_top\":\"true\"}"));
    }

    // ---- Pickers ---------------------------------------------------------------------

    // Every picker completes as cancelled when dismissed.
    void pickersCancelled() {
        auto emoji = CommonDialog::showSelectEmojiDialog(QStringLiteral("🎉"));
        _ui->reportClosed(sheetId());
        QVERIFY(!Tests::waitFor(std::move(emoji)));
        auto dates = CommonDialog::showSelectDateTimeDialog({{QStringLiteral("a"), at(2025, 5, 1), false}});
        _ui->reportClosed(sheetId());
        QVERIFY(!Tests::waitFor(std::move(dates)));
        auto day = CommonDialog::showDatePicker(QDate(2025, 5, 1));
        _ui->reportClosed(sheetId());
        QVERIFY(!Tests::waitFor(std::move(day)));
        auto time = CommonDialog::showTimePicker(QTime(9, 30));
        // This one is left by going back instead of by a reported close; both count as a cancel.
        _ui->pop();
        QVERIFY(!Tests::waitFor(std::move(time)));
    }

    void emojiPicker() {
        // Without an emoji the value is three spaces, and confirming returns just that. A caller
        // can so tell a confirmed blank from a cancel, which returns nothing.
        auto none = CommonDialog::showSelectEmojiDialog(std::nullopt);
        QCOMPARE(sheetOptions().value("title").toString(), QStringLiteral("设置图标"));
        QCOMPARE(sheetState<EmojiPickerState>()->value(), QStringLiteral("   "));
        confirmSheet();
        QCOMPARE(Tests::waitFor(std::move(none)), std::optional<QString>(QStringLiteral("   ")));

        auto cleared = CommonDialog::showSelectEmojiDialog(QStringLiteral("🎉"));
        sheetState<EmojiPickerState>()->setValue(QStringLiteral("🍎"));
        // Clearing goes to the same three spaces, not back to the emoji the sheet was opened with.
        sheetState<EmojiPickerState>()->clear();
        confirmSheet();
        QCOMPARE(Tests::waitFor(std::move(cleared)), std::optional<QString>(QStringLiteral("   ")));
    }

    void dateTimePicker() {
        SelectDateTimeState s({{QStringLiteral("a"), at(2025, 5, 1, 9, 30), true}, {QStringLiteral("b"), std::nullopt, true},
                               {QStringLiteral("c"), std::nullopt, false}},
                              true);
        QVERIFY(s.precise());
        QCOMPARE(s.rows()[0].toMap().value("text").toString(), QStringLiteral("2025 / 05 / 01 09:30"));
        QCOMPARE(s.rows()[1].toMap().value("text").toString(), QStringLiteral("未设置"));
        // The third field decides how a row without a value starts: with true it stays unset, as
        // row b does; with false it takes the current time, here 10:00.
        QCOMPARE(s.values()[2], std::optional(at(2025, 5, 1, 10)));
        s.applyPicked(1, QDate(2025, 6, 2), QTime(7, 15));
        QCOMPARE(s.values()[1], std::optional(at(2025, 6, 2, 7, 15)));
        // Leaving the precise mode cuts the time off the stored value too: 09:30 becomes midnight
        // of the same day, not merely a shorter text.
        s.setPrecise(false);
        QCOMPARE(s.values()[0], std::optional(at(2025, 5, 1)));
        QCOMPARE(s.rows()[0].toMap().value("text").toString(), QStringLiteral("2025 / 05 / 01"));
        // While the mode is off, the 08:00 that comes with the picked day is dropped.
        s.applyPicked(0, QDate(2025, 5, 20), QTime(8, 0));
        QCOMPARE(s.values()[0], std::optional(at(2025, 5, 20)));

        SelectDateTimeState whole({{QStringLiteral("a"), at(2025, 5, 1), false}}, false);
        QVERIFY(!whole.precise());

        auto cleared = CommonDialog::showSelectDateTimeDialog({{QStringLiteral("a"), at(2025, 5, 1), false},
                                                                {QStringLiteral("b"), at(2025, 5, 2), false}}, true);
        // Clears both rows, although they were opened with false. Confirming then gives a list of
        // two empty values, whereas a cancel gives no list.
        _ui->reportEvent(sheetId(), QStringLiteral("right1"));
        confirmSheet();
        const auto values = Tests::waitFor(std::move(cleared));
        QVERIFY(values);
        QCOMPARE(values->size(), 2);
        QVERIFY(!values->at(0) && !values->at(1));
    }

    // A row tap runs the date picker, then the time picker; a dismissed time
    // picker keeps the picked day.
    void dateTimePickerRow() {
        SelectDateTimeState s({{QStringLiteral("a"), at(2025, 5, 1, 9, 30), true}}, true);
        s.pickRow(0);
        auto *days = sheetState<DatePickerState>();
        QVERIFY(days);
        // The month is laid out as six weeks of seven days, so the count is the same for every
        // month.
        QCOMPARE(days->days().size(), 42);
        days->select(QStringLiteral("2025-05-21"));
        confirmSheet();
        QTRY_VERIFY(sheetState<TimePickerState>());
        _ui->reportClosed(sheetId());
        // The new day is joined with the row's old time of day, 09:30.
        QTRY_COMPARE(s.values()[0], std::optional(at(2025, 5, 21, 9, 30)));
    }

    // The date picker names the weekdays from Monday in the app's language.
    void datePickerWeekdays() {
        const QString before = settings()->get(QStringLiteral("locale"));
        // The locale is shared with the other tests, and the guard puts it back even when a failed
        // comparison leaves the function early.
        const auto restore = qScopeGuard([&] { settings()->setValue(QStringLiteral("locale"), before); });
        DatePickerState picker(QDate(2025, 5, 1));
        settings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        // The picker was made before the locale changed, so the names must be looked up on every
        // call and not kept from the constructor.
        QCOMPARE(picker.weekdays(), (QStringList{"一", "二", "三", "四", "五", "六", "日"}));
        settings()->setValue(QStringLiteral("locale"), QStringLiteral("en-US"));
        QCOMPARE(picker.weekdays(), (QStringList{"M", "T", "W", "T", "F", "S", "S"}));
    }

    // The mouse wheel turns the time wheels a value per notch (down: the
    // next), wrapping round; small touchpad steps add up; a turn the other
    // way starts afresh.
    void timeWheelTurns() {
        TimePickerState time(QTime(23, 58));
        // The first argument picks the wheel: false for hours, true for minutes. A notch is 120,
        // and down is negative: one notch takes 23 on to 0, then two notches up go back to 22.
        QCOMPARE(time.turn(false, -120), 0);
        QCOMPARE(time.turn(false, 240), 22);
        QCOMPARE(time.turn(true, -120), 59);
        // The minutes wrap from 59 to 0 without carrying into the hour, as the final 22:00
        // confirms.
        QCOMPARE(time.turn(true, -120), 0);
        QCOMPARE(time.turn(true, -60), 0);
        QCOMPARE(time.turn(true, -59), 0);
        // The steps -60, -59 and -1 add up to -120, one full notch, and the value moves only with
        // the last of them.
        QCOMPARE(time.turn(true, -1), 1);
        QCOMPARE(time.turn(true, -100), 1);
        // The turn upwards discards the -100 left over from before. Counting starts at 30, and 90
        // more makes the notch that goes back from 1 to 0. Had the rest been kept, the sum would
        // be only 20.
        QCOMPARE(time.turn(true, 30), 1);
        QCOMPARE(time.turn(true, 90), 0);
        QCOMPARE(time.time(), QTime(22, 0));
    }

    // ---- Manual focus record -----------------------------------------------------------

    void focusRecordLength_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("length");
        // Both ends are minutes since midnight. An end before the start belongs to the next day:
        // 360 - 1320 + 1440 = 480. Equal ends mean length 0, not a whole day.
        QTest::newRow("ring 22:00-06:00") << "ring" << 22 * 60 << 6 * 60 << 480;
        QTest::newRow("ring 08:00-09:30") << "ring" << 8 * 60 << 9 * 60 + 30 << 90;
        QTest::newRow("ring met") << "ring" << 600 << 600 << 0;
        QTest::newRow("start 10:00, end 09:00") << "pick" << 10 * 60 << 9 * 60 << 1380;
    }
    // The ring sets both ends at once, the pickers one after the other; both ways must come to the
    // same kind of length, also past midnight. For 10:00 to 09:00 that is 540 - 600 + 1440 = 1380.
    void focusRecordLength() {
        QFETCH(QString, how);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, length);
        FocusRecordSheetState s(at(2025, 5, 1, 12));
        if (how == QLatin1String("ring")) {
            s.setRing(a, b);
        } else {
            s.setStartTime(QTime(a / 60, a % 60));
            s.setEndTime(QTime(b / 60, b % 60));
        }
        QCOMPARE(s.length(), length);
    }

    // Opened at 01:00 without a date: 23:00 ~ 01:00, 120 minutes, stored on
    // today's date from 23:00 to 01:00 the next day.
    void focusRecordSave() {
        // Set before the state is made, because the constructor takes its default times from the
        // clock: the end is now and the start two hours earlier.
        _clock->setNow(ms(at(2025, 5, 1, 1)));
        FocusRecordSheetState s(std::nullopt);
        QCOMPARE(s.startText(), QStringLiteral("23:00"));
        QCOMPARE(s.endText(), QStringLiteral("01:00"));
        QCOMPARE(s.length(), 120);
        QCOMPARE(s.nameText(), QStringLiteral("未设置"));
        // A name of spaces alone is refused like an empty one, but a real name is stored as typed,
        // with its outer spaces.
        s.setName(QStringLiteral("   "));
        QVERIFY(!s.save());
        QCOMPARE(_ui->toasts.last().first, QStringLiteral("未设置专注记录名称"));
        s.setName(QStringLiteral(" Read "));
        // Building the record does not store it, so its contents can be checked before save().
        const BoxData record = s.buildRecord();
        QCOMPARE(record.type, QStringLiteral("focusRecord"));
        QCOMPARE(record.startDateTime(), at(2025, 5, 1, 23));
        QCOMPARE(record.endDateTime(), at(2025, 5, 2, 1));
        QCOMPARE(record.metadata, QStringLiteral("{}"));
        const qint64 start = ms(at(2025, 5, 1, 23));
        // Compares the text byte for byte, so key order matters. focusProcess is JSON inside a
        // string, and totalTime is text in milliseconds: 120 minutes are 7200000, which is also
        // the gap between the two process times.
        QCOMPARE(record.data,
                 QStringLiteral("{\"name\":\" Read \",\"actionName\":\"正计时\",\"actionId\":-1,\"data\":{"
                                "\"focusProcess\":\"[{\\\"type\\\":\\\"work\\\",\\\"time\\\":%1,\\\"data\\\":\\\"{}\\\"},"
                                "{\\\"type\\\":\\\"finish\\\",\\\"time\\\":%2,\\\"data\\\":\\\"{}\\\"}]\","
                                "\"totalTime\":\"7200000\",\"color\":\"#2196F3\",\"focusModeUuid\":\"%3\"},"
                                "\"recordByUser\":true}")
                     .arg(start).arg(start + 7200000).arg(s.focusModeUuid()));
        QVERIFY(s.save());
        QTRY_COMPARE(BoxDataTool::getType(BoxDataType::focusRecord).size(), 1);
    }

    void focusRecordTypedLength() {
        FocusRecordSheetState s(at(2025, 5, 1, 12));
        // The sheet opened for 12:00 starts at 10:00. A typed length keeps that start and moves
        // the end, so 0 minutes is allowed and ends at 10:00, while 900 minutes, 15 hours, end at
        // 01:00.
        QVERIFY(s.applyLengthText(QStringLiteral("0")));
        QCOMPARE(s.endText(), QStringLiteral("10:00"));
        QVERIFY(s.buildRecord().data.contains(QStringLiteral("\"totalTime\":\"0\"")));
        QVERIFY(s.applyLengthText(QStringLiteral("900")));
        QCOMPARE(s.endText(), QStringLiteral("01:00")); // the next day
        // Not a number, empty, negative and too large are all refused with the same message, and
        // the last good length of 900 stays.
        for (const QString &bad : {QStringLiteral("abc"), QStringLiteral(""), QStringLiteral("-5"),
                                   QStringLiteral("999999999999999999")}) {
            QVERIFY2(!s.applyLengthText(bad), qPrintable(bad));
            QCOMPARE(_ui->toasts.last().first, QStringLiteral("请输入正确数字"));
        }
        QCOMPARE(s.length(), 900);
    }

    void focusRecordTakesMode() {
        FocusRecordSheetState s(at(2025, 5, 1, 12));
        s.takeFocusMode(focusMode("m"));
        QCOMPARE(s.name(), QStringLiteral("Deep"));
        QCOMPARE(s.actionId(), 7);
        QCOMPARE(s.focusModeUuid(), QStringLiteral("m"));
        // The mode's text colour #80FF0000 has alpha first, whereas QColor takes it last.
        QCOMPARE(s.color(), QColor(0xFF, 0, 0, 0x80));
        // Renaming afterwards changes only the name; the record still carries the mode's uuid, id
        // and colour.
        s.setName(QStringLiteral("Other"));
        QVERIFY(s.buildRecord().data.contains(QStringLiteral("\"color\":\"#80FF0000\",\"focusModeUuid\":\"m\"")));
        QVERIFY(s.buildRecord().data.contains(QStringLiteral("\"actionId\":7")));
    }

    // A second request while the sheet is open does nothing.
    void focusRecordOpensOnce() {
        BoxDialog::showAddFocusRecord(std::nullopt);
        BoxDialog::showAddFocusRecord(std::nullopt);
        QCOMPARE(_ui->ofKind("bottomDialog").size(), 1);
        _ui->reportClosed(sheetId());
        // The sheet counts as open until its closing has been processed, so without this the next
        // request could still be ignored. The bridge also counts closed sheets, hence 2 at the
        // end.
        settle();
        BoxDialog::showAddFocusRecord(std::nullopt);
        QCOMPARE(_ui->ofKind("bottomDialog").size(), 2);
    }

    // ---- List sheets -------------------------------------------------------------------

    void listTitles() {
        // A list of a single kind is titled after it, a mixed list gets a general title.
        QCOMPARE(BoxDialog::listTitle({BoxDataType::focusMode}), QStringLiteral("选择专注模式"));
        QCOMPARE(BoxDialog::listTitle({BoxDataType::todo, BoxDataType::countdown}), QStringLiteral("选择数据"));
    }

    void listModelFollowsStore() {
        BoxData a = todoItem("a", "a", at(2025, 5, 1), std::nullopt, {}, Json::object(), false, 10);
        BoxData b = todoItem("b", "b", at(2025, 5, 1), std::nullopt, {}, Json::object(), false, 20);
        BoxData c = todoItem("c", "c", std::nullopt, std::nullopt, {}, Json::object(), false, 30);
        BoxData d = todoItem("d", "d", at(2025, 5, 3), std::nullopt, {}, Json::object(), false, 5);
        _store->put({a, b, c, d, countdownItem("cd", at(2025, 5, 9))});
        BoxDataListModel model({BoxDataType::todo});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Read on the store's worker.
        QTRY_VERIFY(!model.loading());
        QCOMPARE(uuidsOf(model.items()), (QStringList{"d", "b", "a", "c"}));
        QTRY_COMPARE(model.reloadCount(), 1);
        // Store reports pass through more than one round of events, so one pass would not be
        // enough to say that nothing more is coming.
        const auto deliver = [] {
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
        };
        deliver();
        QCOMPARE(model.reloadCount(), 1); // the watch's first report read nothing more

        // A burst of commits of the list's kind: the first read at once, the
        // rest in one read when the 250 ms window closes, showing the last.
        QVERIFY(BoxDataTool::del(b));
        deliver();
        QTRY_COMPARE(model.reloadCount(), 2);
        QCOMPARE(uuidsOf(model.items()), (QStringList{"d", "a", "c"}));
        _clock->advance(100);
        BoxData e = todoItem("e", "e", at(2025, 5, 4), std::nullopt, {}, Json::object(), false, 40);
        _store->put(e);
        deliver();
        BoxData f = todoItem("f", "f", at(2025, 5, 5), std::nullopt, {}, Json::object(), false, 50);
        _store->put(f);
        deliver();
        // 100 + 149 makes 249 ms since the read after the delete, one short of the window. Both
        // new items are stored by now, yet the list still shows the old rows; the next millisecond
        // brings them in together.
        _clock->advance(149);
        deliver();
        QCOMPARE(model.reloadCount(), 2);
        QCOMPARE(uuidsOf(model.items()), (QStringList{"d", "a", "c"}));
        _clock->advance(1);
        QTRY_COMPARE(model.reloadCount(), 3);
        QCOMPARE(uuidsOf(model.items()), (QStringList{"f", "e", "d", "a", "c"}));
        QCOMPARE(model.data(model.index(2), BoxDataListModel::TitleRole).toString(), QStringLiteral("d"));

        // A commit of another kind reads nothing.
        _store->put(countdownItem("cd2", at(2025, 5, 10)));
        deliver();
        _clock->advance(1000);
        deliver();
        // The second passed is well beyond the window, so a read put off by it would have been
        // counted here.
        QCOMPARE(model.reloadCount(), 3);
    }

    void listPicker() {
        _store->put(focusMode("m"));
        auto dismissed = BoxDialog::showBoxDataList({BoxDataType::focusMode});
        QCOMPARE(sheetOptions().value("title").toString(), QStringLiteral("选择专注模式"));
        QCOMPARE(sheetOptions().value("right2Text").toString(), QStringLiteral("添加"));
        _ui->reportClosed(sheetId());
        QVERIFY(Tests::waitFor(std::move(dismissed)).isEmpty());

        auto picked = BoxDialog::showBoxDataList({BoxDataType::focusMode});
        // Until the read is done the list has no row 0 to choose.
        QTRY_VERIFY(!sheetState<BoxDataListModel>()->loading());
        sheetState<BoxDataListModel>()->choose(0);
        QCOMPARE(uuidsOf(Tests::waitFor(std::move(picked))), QStringList{"m"});

        auto added = BoxDialog::showBoxDataList({BoxDataType::focusMode});
        // The main button here is "添加": the list completes empty and the focus mode type chooser
        // takes over.
        confirmSheet();
        QVERIFY(Tests::waitFor(std::move(added)).isEmpty());
        QCOMPARE(sheetOptions().value("title").toString(), QStringLiteral("选择专注模式类型"));

        auto many = BoxDialog::showBoxDataList({BoxDataType::todo, BoxDataType::focusMode});
        QCOMPARE(sheetOptions().value("title").toString(), QStringLiteral("选择数据"));
        // A mixed list has no add button, since it would not be clear which kind to create.
        QVERIFY(sheetOptions().value("right2Text").toString().isEmpty());
        _ui->reportClosed(sheetId());
        Tests::waitFor(std::move(many));

        // The fixed list opens even with no items. It is left open on purpose of the test's end
        // and closed by cleanup().
        BoxDialog::showBoxDataListDialog({}, QStringLiteral("Records"));
        QCOMPARE(sheetOptions().value("title").toString(), QStringLiteral("Records"));
        QCOMPARE(sheetState<BoxDataListModel>()->rowCount(), 0);
    }
};

// Generates main() for the class. The include after it is needed because a Q_OBJECT class in a
// source file has its meta-object code in the matching .moc.
QTEST_MAIN(TestBoxSheets)
#include "tst_box_sheets.moc"
