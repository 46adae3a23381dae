// The focus-mode editor and the preview card against the real item store:
// new modes by kind, minutes and their refusals, the kind switch, scenes,
// the save with the record question, the record rename, and the preview's
// summary, tint and font.
#include <QtTest>
#include <memory>

#include "../schedule/schedule_test_support.h"
#include "app_globals.h"
#include "fake_clock.h"
#include "localization/better_localization.h"
#include "page/box/box_dialog/box_editors.h"
#include "page/scene/scene_page/focus_mode_dialog.h"
#include "page/scene/scene_page/focus_mode_preview.h"
#include "recording_ui_bridge.h"
#include "utils/database_helper.h"
#include "utils/format_helper.h"
#include "utils/settings.h"
#include "wait_for.h"

using Json = nlohmann::ordered_json;
// Lets previewSummary carry a Json column: QTest::addColumn and QFETCH pass their values by Qt
// metatype. The macro specialises a Qt template, so it has to stand at global scope, before the
// first use and outside the unnamed namespace.
Q_DECLARE_METATYPE(nlohmann::ordered_json)

namespace {

// Builds a focus mode whose style and durations are nested JSON objects, not JSON text. The editor
// has to read this form too; what it writes back on a save is text, which scenesAndSave checks.
// Durations are milliseconds held as strings, so "1500000" is 25 minutes.
BoxData storedMode(const QString &uuid, const Json &durations, Json metadata = Json::object(),
                   const char *kind = "番茄计时") {
    const Json data{{"id", -1},       {"position", -1},           {"name", "Deep"},
                    {"sceneId", ""},  {"actionName", kind},        {"style", Json{{"color", "#4CAF50"}}},
                    {"data", durations}, {"info", "note"},         {"createTime", -1}};
    return BoxData(uuid, QStringLiteral("focusMode"), 1000, QString::fromStdString(data.dump()),
                   QString::fromStdString(metadata.dump()));
}

BoxData scene(const QString &uuid, const char *name) {
    return BoxData(uuid, QStringLiteral("scene"), 1000,
                   QString::fromStdString(Json{{"name", name}, {"type", "local"}}.dump()),
                   QStringLiteral("{\"color\":\"#2196F3\"}"));
}

// Takes the whole record as Json, because the rename test needs records that name their mode in
// different places and forms.
BoxData record(const QString &uuid, const Json &data) {
    return BoxData(uuid, QStringLiteral("focusRecord"), 1000, QString::fromStdString(data.dump()));
}

// Reads the item back from the store, so a check sees what was written and not what the editor
// holds. An item that is missing gives a null Json; a key looked up in that temporary is null as
// well, so the comparison fails instead of crashing.
Json dataOf(const QString &uuid) {
    const auto item = BoxDataTool::get(uuid);
    return item ? Json::parse(item->data.toStdString()) : Json();
}

// Turns a mode into the variant map that setAction() takes. A nested object becomes a nested map,
// while a style or data given as JSON text stays a string, so the preview can be tested with both
// forms.
QVariantMap action(const Json &mode) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(mode.dump())).toVariant().toMap();
}

} // namespace

// Runs the editor state, its dialog and the preview card against a real store, with a fake clock
// and a UI bridge that records requests instead of showing them. A dialog test starts the task,
// lets the event loop run until the request is recorded, changes the editor state found inside
// that request, and then answers it with reportEvent(). The clock, store and bridge are new for
// each test; the database and the settings are shared by the whole run.
class TestFocusModeEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<ScheduleStore> _store;
    std::unique_ptr<RecordingUiBridge> _ui;

    Settings *settings() const { return Tests::appSettings(); }
    // Runs the event loop several times without waiting, so that work queued by one pass can run
    // in a later one. Call it after starting or answering a dialog, before looking at the recorded
    // requests or at the store.
    void settle() {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    // Gives an empty request when none of this kind was recorded, since last() must not be called
    // on an empty list. Callers then find empty options and no content.
    RecordingUiBridge::Request lastOf(const QString &kind) const {
        const auto all = _ui->ofKind(kind);
        return all.isEmpty() ? RecordingUiBridge::Request{} : all.last();
    }
    // Digs the live editor state out of the newest bottom sheet request, where it travels as a
    // QObject pointer in the body's properties. The result is null when no sheet was requested or
    // the object has another type, so checking it also proves that the editor opened.
    FocusModeEditorState *sheetState() const {
        return qobject_cast<FocusModeEditorState *>(lastOf(QStringLiteral("bottomDialog"))
                                                        .options.toMap()
                                                        .value(QStringLiteral("bodyProperties"))
                                                        .toMap()
                                                        .value(QStringLiteral("sheetState"))
                                                        .value<QObject *>());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(settings()->init());
    }
    // The card settings are written again before each test because they outlive it:
    // previewTintAndFont leaves the font index at 1. The expected colours and fonts below rest on
    // tint 2 and font 0.
    void init() {
        _clock = std::make_unique<FakeClock>(ms(at(2025, 5, 1, 10)));
        _store = std::make_unique<ScheduleStore>();
        _ui = std::make_unique<RecordingUiBridge>();
        settings()->setValue(QStringLiteral("focusCardTint"), QStringLiteral("2"));
        settings()->setValue(QStringLiteral("focusCardFontIndex"), QStringLiteral("0"));
    }
    // The pop and the event loop passes come first, while the bridge, store and clock still exist,
    // because a test may leave a sheet unanswered, as itemSheetsOpenTheEditor does. The objects
    // then go in the reverse order of their creation.
    void cleanup() {
        _ui->popToHome();
        settle();
        _ui.reset();
        _store.reset();
        _clock.reset();
    }

    // The constructor takes a kind, the mode to edit and the scene to start in. With no mode
    // given, the kind alone decides the defaults.
    void newModeByKind() {
        FocusModeEditorState pomodoro(QStringLiteral("番茄计时"), std::nullopt, std::nullopt);
        QVERIFY(pomodoro.valid());
        QCOMPARE(pomodoro.name(), i18n(QStringLiteral("番茄计时")));
        QCOMPARE(pomodoro.workMinutes(), 25);
        QCOMPARE(pomodoro.restMinutes(), 5);
        QCOMPARE(pomodoro.repeatText(), QStringLiteral("1"));
        QCOMPARE(pomodoro.modeColor(), QColor("#FF5252"));
        // Tint 2: the card takes the mode colour, white text on it.
        QCOMPARE(pomodoro.background(), QColor("#FF5252"));
        QCOMPARE(pomodoro.textColor(), QColor(Qt::white));
        // Filling in the defaults does not count as a change by the user.
        QVERIFY(!pomodoro.touched());

        FocusModeEditorState countUp(QStringLiteral("正计时"), std::nullopt, std::nullopt);
        QCOMPARE(countUp.modeColor(), QColor("#2196F3"));
        QVERIFY(!countUp.pomodoro());
        QVERIFY(!countUp.isThemeKind());

        // A theme's mode whose theme is not installed opens nothing.
        QVERIFY(!FocusModeEditorState(QStringLiteral("not-installed"), std::nullopt, std::nullopt).valid());
        // The dialog refuses before it asks for a sheet: the task ends with an empty result, and a
        // toast is the only thing the user sees.
        const auto result = Tests::waitFor(
            FocusModeDialog::showAddOrEditFocusModeDialog(QStringLiteral("not-installed"), std::nullopt, std::nullopt));
        QVERIFY(!result);
        QCOMPARE(_ui->toasts.last().first, QStringLiteral("专注主题信息文件不存在，请重新下载"));
        QVERIFY(_ui->ofKind(QStringLiteral("bottomDialog")).isEmpty());
    }

    // The input is milliseconds as text: 1530000 / 60000 = 25.5 gives 26, and 1524000 / 60000 =
    // 25.4 gives 25. Text that is no number gives 0 instead of an error.
    void minutesRoundHalfAway_data() {
        QTest::addColumn<QString>("ms");
        QTest::addColumn<int>("minutes");
        QTest::newRow("25.5 min") << "1530000" << 26;
        QTest::newRow("25.4 min") << "1524000" << 25;
        QTest::newRow("whole") << "2400000" << 40;
        QTest::newRow("not a number") << "abc" << 0;
    }
    void minutesRoundHalfAway() {
        QFETCH(QString, ms);
        QFETCH(int, minutes);
        QCOMPARE(FocusModeEditorState::roundMinutes(ms), minutes);
    }

    // The field numbers are those of the editor's Field enum: 0 work, 1 rest, 2 repeat. A row with
    // a toast expects a refusal, and its last column is not used. Work and rest are typed in
    // minutes but stored in milliseconds, so 45 becomes 45 * 60000 = 2700000; the repeat count is
    // stored as typed.
    void fieldRefusals_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("stored");
        QTest::newRow("work 0") << 0 << "0" << "工作时长至少为1分钟" << "";
        QTest::newRow("work empty") << 0 << "" << "工作时长至少为1分钟" << "";
        QTest::newRow("rest letters") << 1 << "x" << "休息时长至少为1分钟" << "";
        QTest::newRow("repeat 0") << 2 << "0" << "循环次数至少为1次" << "";
        QTest::newRow("work 45") << 0 << "45" << "" << "2700000";
        QTest::newRow("rest 10") << 1 << "10" << "" << "600000";
        QTest::newRow("repeat 4") << 2 << "4" << "" << "4";
    }
    void fieldRefusals() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, toast);
        QFETCH(QString, stored);
        FocusModeEditorState state(QStringLiteral("番茄计时"), std::nullopt, std::nullopt);
        const auto f = FocusModeEditorState::Field(field);
        const char *key = field == 0 ? "work" : field == 1 ? "rest" : "repeat";
        // Saving once before the entry gives the value that a refused entry must leave in place.
        // The same state can be confirmed again afterwards.
        const BoxData saved = state.confirm();
        // Two parses are needed: the item's data is JSON, and its "data" entry is itself a string
        // of JSON text. The durations in there are strings too, hence the conversion to
        // std::string.
        const std::string before = Json::parse(Json::parse(saved.data.toStdString())["data"].get<std::string>())[key];
        // The return value tells whether the entry was accepted, so it must be true exactly for
        // the rows without a toast.
        QCOMPARE(state.submitField(f, text), toast.isEmpty());
        const std::string after =
            Json::parse(Json::parse(state.confirm().data.toStdString())["data"].get<std::string>())[key];
        if (toast.isEmpty()) {
            QCOMPARE(QString::fromStdString(after), stored);
        } else {
            QCOMPARE(_ui->toasts.last().first, toast);
            // A refused entry changes nothing: the second save still holds the earlier value.
            QCOMPARE(after, before);
        }
    }

    // The stored 25.5 minutes show as 26, and the text dialog starts from that rounded number, not
    // from the stored one.
    void editSheetStartsWithRoundedMinutes() {
        _store->put(storedMode("m", Json{{"work", "1530000"}, {"rest", "300000"}, {"repeat", "1"}}));
        FocusModeEditorState state(QString(), BoxDataTool::get("m"), std::nullopt);
        QCOMPARE(state.workMinutes(), 26);
        state.editField(0);
        const QVariantMap options = lastOf(QStringLiteral("editText")).options.toMap();
        QCOMPARE(options.value(QStringLiteral("title")).toString(), QStringLiteral("工作时长（分钟）"));
        QCOMPARE(options.value(QStringLiteral("defaultText")).toString(), QStringLiteral("26"));
        // The formatter only limits typing. submitField() still does its own check, as the "rest
        // letters" row of fieldRefusals shows.
        QVERIFY(options.value(QStringLiteral("inputFormatters")).toStringList().contains(QStringLiteral("digitsOnly")));
    }

    // Starts from 50 and 10 minutes with 3 rounds, all different from the defaults, so each reset
    // can be seen.
    void kindSwitchResetsDurations() {
        _store->put(storedMode("m", Json{{"work", "3000000"}, {"rest", "600000"}, {"repeat", "3"}}));
        FocusModeEditorState state(QString(), BoxDataTool::get("m"), std::nullopt);
        // The same segment again also resets.
        state.setKindIndex(0);
        QCOMPARE(state.workMinutes(), 25);
        QCOMPARE(state.repeatText(), QStringLiteral("1"));
        // Moves the work time off its default again; without this, the 25 expected after switching
        // there and back would prove nothing.
        state.submitField(FocusModeEditorState::Field::work, QStringLiteral("50"));
        state.setKindIndex(1);
        QVERIFY(!state.pomodoro());
        QCOMPARE(state.kind(), QStringLiteral("正计时"));
        // Only the durations are reset; a name the mode already has survives the switch.
        QCOMPARE(state.name(), QStringLiteral("Deep"));
        state.setKindIndex(0);
        QCOMPARE(state.workMinutes(), 25);
        QCOMPARE(state.restMinutes(), 5);
        QCOMPARE(state.repeatText(), QStringLiteral("1"));
    }

    void scenesAndSave() {
        _store->put({scene("s1", "学习"), scene("s2", "工作")});
        _store->put(storedMode("m", Json{{"work", "1500000"}, {"rest", "300000"}, {"repeat", "1"}},
                               Json{{"scene", {"deleted", "s2"}}, {"position", 3}}));
        FocusModeEditorState state(QString(), BoxDataTool::get("m"), std::nullopt);
        QVariantList chips = state.scenes();
        // The mode lists two scenes, but "deleted" has no stored item, so the chips are just the
        // two scenes in the store.
        QCOMPARE(chips.size(), 2);
        QCOMPARE(chips[0].toMap().value(QStringLiteral("selected")).toBool(), false);
        QCOMPARE(chips[1].toMap().value(QStringLiteral("selected")).toBool(), true);
        // Untouched, the deleted scene's uuid stays.
        QCOMPARE(state.metadata()["scene"], (Json{"deleted", "s2"}));
        state.toggleScene(QStringLiteral("s1"));
        // The first toggle drops uuids without a stored scene and appends the new one: {"deleted",
        // "s2"} becomes {"s2", "s1"}. The order is part of the comparison.
        QCOMPARE(state.metadata()["scene"], (Json{"s2", "s1"}));
        state.toggleScene(QStringLiteral("s2"));
        QCOMPARE(state.metadata()["scene"], (Json{"s1"}));
        // confirm() both writes the mode to the store and returns it, so the checks below look at
        // each of the two.
        const BoxData saved = state.confirm();
        const Json data = dataOf("m");
        // style and data are stored as JSON text from now on.
        QVERIFY(data["style"].is_string());
        QVERIFY(data["data"].is_string());
        QCOMPARE(BoxData::decodeMetadata(BoxDataTool::get("m")->metadata)["scene"], (Json{"s1"}));
        // Metadata that the editor does not show, here the position, has to survive a save.
        QCOMPARE(BoxData::decodeMetadata(saved.metadata)["position"], Json(3));

        // A new mode from a scene page is put in that scene.
        FocusModeEditorState fresh(QStringLiteral("正计时"), std::nullopt, BoxDataTool::get("s1"));
        const BoxData made = fresh.confirm();
        QCOMPARE(BoxData::decodeMetadata(BoxDataTool::get(made.uuid)->metadata)["scene"], (Json{"s1"}));
        // A new mode is saved without a position; the editor does not make one up.
        QVERIFY(!BoxData::decodeMetadata(made.metadata).contains("position"));
    }

    // touched() compares the current name and colour with the starting ones and does not remember
    // that a setter was called. Setting the same colour, or going back to the old name, therefore
    // leaves nothing to ask about.
    void recordQuestionOnlyForRealChanges() {
        _store->put(storedMode("m", Json{{"work", "1500000"}, {"rest", "300000"}, {"repeat", "1"}}));
        FocusModeEditorState state(QString(), BoxDataTool::get("m"), std::nullopt);
        state.setColor(QColor("#4CAF50"));
        QVERIFY(!state.touched());
        state.setName(QStringLiteral("阅读"));
        QVERIFY(state.touched());
        state.setName(QStringLiteral("Deep"));
        QVERIFY(!state.touched());
        state.setColor(QColor("#FF9800"));
        QVERIFY(state.touched());
    }

    void saveAsksAndRenamesRecords() {
        _store->put(storedMode("mode-uuid", Json{{"work", "1500000"}, {"rest", "300000"}, {"repeat", "1"}}));
        // r1 holds its data as an object and r2 as JSON text. r3 mentions the mode's uuid only in
        // its note and is still expected to be renamed, so a match is not limited to
        // focusModeUuid. The last record has the same name and colour but another uuid, and must
        // stay as it is.
        _store->put({record("r1", Json{{"name", "Deep"}, {"data", Json{{"color", "#4CAF50"}, {"focusModeUuid", "mode-uuid"}}}}),
                     record("r2", Json{{"name", "Deep"}, {"data", "{\"color\":\"#4CAF50\",\"focusModeUuid\":\"mode-uuid\"}"}}),
                     record("r3", Json{{"name", "Deep"}, {"note", "mode-uuid"}}),
                     record("other", Json{{"name", "Deep"}, {"data", Json{{"color", "#4CAF50"}, {"focusModeUuid", "x"}}}})});
        // The task stays pending until the sheet is answered, so it is kept here and waited for
        // only after the save event.
        auto task = FocusModeDialog::showAddOrEditFocusModeDialog(QString(), BoxDataTool::get("mode-uuid"), std::nullopt);
        settle();
        FocusModeEditorState *state = sheetState();
        QVERIFY(state);
        state->setName(QStringLiteral("阅读"));
        state->setColor(QColor("#FF9800"));
        _ui->reportEvent(lastOf(QStringLiteral("bottomDialog")).id, QStringLiteral("right2"));
        settle();
        // The task ends although the question has not been answered yet: the caller gets the saved
        // mode without waiting for the records.
        const auto result = Tests::waitFor(std::move(task));
        QVERIFY(result);
        // The mode is stored before the question.
        QCOMPARE(dataOf("mode-uuid")["name"], Json("阅读"));
        const auto alert = lastOf(QStringLiteral("alert"));
        QCOMPARE(alert.content, QStringLiteral("是否将该专注模式过往记录的名称与颜色同步更改？"));
        // Action 1 accepts the change; the records are rewritten only after this answer.
        _ui->reportEvent(alert.id, QStringLiteral("action"), 1);
        settle();
        QCOMPARE(dataOf("r1")["name"], Json("阅读"));
        QCOMPARE(dataOf("r1")["data"]["color"], Json("#FF9800"));
        // r2's data must still be text after the rename: get<std::string>() would throw if it had
        // been turned into an object.
        QCOMPARE(Json::parse(dataOf("r2")["data"].get<std::string>())["color"], Json("#FF9800"));
        QCOMPARE(dataOf("r3")["name"], Json("阅读"));
        QCOMPARE(dataOf("other")["name"], Json("Deep"));
        QCOMPARE(dataOf("other")["data"]["color"], Json("#4CAF50"));
    }

    void unchangedSaveAsksNothing() {
        _store->put(storedMode("m", Json{{"work", "1500000"}, {"rest", "300000"}, {"repeat", "1"}}));
        auto task = FocusModeDialog::showAddOrEditFocusModeDialog(QString(), BoxDataTool::get("m"), std::nullopt);
        settle();
        QVERIFY(sheetState());
        // The note is saved like the other fields, but records carry only the mode's name and
        // colour over, so changing it alone raises no question.
        sheetState()->setInfo(QStringLiteral("new note"));
        _ui->reportEvent(lastOf(QStringLiteral("bottomDialog")).id, QStringLiteral("right2"));
        settle();
        QVERIFY(Tests::waitFor(std::move(task)));
        QVERIFY(_ui->ofKind(QStringLiteral("alert")).isEmpty());
        QCOMPARE(dataOf("m")["info"], Json("new note"));
    }

    // The item sheets reach the editor through the registered FocusModeEditor instance, so the
    // dialog is registered first. The instance is global and is cleared at the end, so that later
    // tests do not find it set.
    void itemSheetsOpenTheEditor() {
        FocusModeEditor::setInstance(FocusModeDialog::instance());
        BoxEditors::instance()->editFocusMode(QStringLiteral("番茄计时"), std::nullopt, std::nullopt);
        settle();
        QVERIFY(sheetState());
        QCOMPARE(sheetState()->workMinutes(), 25);
        FocusModeEditor::setInstance(nullptr);
    }

    // The total is (work + rest) * repeat: (25 + 5) * 1 = 30 and (50 + 10) * 4 = 240 minutes.
    // Other kinds, a theme's or an empty one included, show the count-up label and ignore any
    // durations. A note comes first on a line of its own, unless it is only spaces.
    void previewSummary_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("info");
        QTest::addColumn<Json>("durations");
        QTest::addColumn<QString>("summary");
        QTest::newRow("30 minutes") << "番茄计时" << "" << Json{{"work", "1500000"}, {"rest", "300000"}, {"repeat", "1"}}
                                    << "共 {30}";
        QTest::newRow("four hours") << "番茄计时" << "" << Json{{"work", "3000000"}, {"rest", "600000"}, {"repeat", "4"}}
                                    << "共 {240}";
        QTest::newRow("count-up with times") << "正计时" << "" << Json{{"work", "1500000"}, {"rest", "300000"}} << "正计时";
        QTest::newRow("theme kind") << "ocean" << "" << Json::object() << "正计时";
        QTest::newRow("empty kind") << "" << "" << Json::object() << "正计时";
        QTest::newRow("blank note") << "正计时" << "   " << Json::object() << "正计时";
        QTest::newRow("note") << "正计时" << "x" << Json::object() << "x\n正计时";
    }
    void previewSummary() {
        QFETCH(QString, kind);
        QFETCH(QString, info);
        QFETCH(Json, durations);
        QFETCH(QString, summary);
        // "{m}" stands for m minutes in the app's duration format (30分, 4时).
        static const QRegularExpression minutes(QStringLiteral("\\{(\\d+)\\}"));
        // The expected text is built with the app's own formatter, so a change of the duration
        // format does not break this test. Rows without a placeholder stay as written.
        if (const auto m = minutes.match(summary); m.hasMatch())
            summary.replace(m.captured(0), FormatHelper::minuteToHourMinute(m.captured(1).toInt()));
        const Json mode{{"name", "n"}, {"actionName", kind.toStdString()}, {"info", info.toStdString()},
                        {"style", "{\"color\":\"#FF9800\"}"}, {"data", durations.dump()}};
        // The static function and the property of a preview given the same mode must agree, so
        // both are checked against one expectation.
        QCOMPARE(FocusModePreview::summaryOf(mode), summary);
        FocusModePreview preview;
        preview.setAction(action(mode));
        QCOMPARE(preview.summary(), summary);
        QCOMPARE(preview.name(), QStringLiteral("n"));
    }

    // Until an override is set, the tint and font that init() wrote apply. Each override then
    // changes the same preview at once, without another setAction().
    void previewTintAndFont() {
        FocusModePreview preview;
        preview.setAction(action(Json{{"name", "n"}, {"actionName", "番茄计时"},
                                      {"style", Json{{"color", "#4CAF50"}, {"icon", "📖"}}},
                                      {"data", Json{{"work", "1500000"}, {"rest", "300000"}, {"repeat", "1"}}}}));
        QCOMPARE(preview.modeColor(), QColor("#4CAF50"));
        QCOMPARE(preview.emoji(), QStringLiteral("📖"));
        QCOMPARE(preview.background(), QColor("#4CAF50"));
        QCOMPARE(preview.textColor(), QColor(Qt::white));
        // Tint 5 is a fixed pair of colours: the text is #2196F3 although the mode's colour is
        // #4CAF50.
        preview.setOverrideTint(5);
        QCOMPARE(preview.background(), QColor(Qt::white));
        QCOMPARE(preview.textColor(), QColor("#2196F3"));
        preview.setOverrideTint(1);
        QVERIFY(preview.glowBar());
        QCOMPARE(preview.iconColor(), QColor("#4CAF50"));
        preview.setOverrideFontIndex(2);
        QCOMPARE(preview.fontFamily(), QStringLiteral("JiangXiZhuoKai"));
        // An empty family means that the card names no font of its own.
        preview.setOverrideFontIndex(4);
        QCOMPARE(preview.fontFamily(), QString());
        // Without an override the setting counts, and a change shows at once.
        preview.setOverrideFontIndex(-1);
        settings()->setValue(QStringLiteral("focusCardFontIndex"), QStringLiteral("1"));
        QCOMPARE(preview.fontFamily(), QStringLiteral("song"));
        // The classic tint draws white on the mode colour, even on white
        // (the editor's own preview turns black there).
        FocusModePreview light;
        light.setAction(action(Json{{"name", "n"}, {"actionName", "正计时"}, {"style", Json{{"color", "#FFFFFF"}, {"icon", ""}}}}));
        light.setOverrideTint(2);
        QCOMPARE(light.background(), QColor(Qt::white));
        QCOMPARE(light.textColor(), QColor(Qt::white));
        QCOMPARE(light.iconColor(), QColor(Qt::white));
        // A style given as JSON text reads the same colour.
        FocusModePreview text;
        text.setAction(action(Json{{"style", "{\"color\":\"#4CAF50\"}"}}));
        QCOMPARE(text.modeColor(), QColor("#4CAF50"));
    }
};

// The class is declared in this .cpp with Q_OBJECT, so the moc output has to be included after it,
// as the next line does; without it the test does not link.
QTEST_MAIN(TestFocusModeEditor)
#include "tst_focus_mode_editor.moc"
