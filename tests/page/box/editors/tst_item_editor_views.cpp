// The item editors under the real app root (root navigator, sheets): each
// opens without QML warnings from its module, the todo editor answers the
// keyboard (Enter saves and closes), and a screenshot of each in light and
// dark is saved under build/screenshots/item_editor_*.png. For the Material
// look run it under xvfb-run with QT_QPA_PLATFORM=xcb.
#include <QTest>

#include "../../schedule/schedule_test_support.h"
#include "app_sheet_views.h"
#include "fake_platform.h"
#include "page/box/editors/day_dialog.h"
#include "page/box/editors/event_dialog.h"
#include "page/box/editors/scene_dialog.h"
#include "page/box/editors/todo_dialog.h"
#include "page/box/editors/todo_save_service.h"

using Json = nlohmann::ordered_json;

// Opens the editors one per test in an app that stays up for the whole class. init() makes
// warnings from the editors' module fail the test, and cleanup() goes back to the home page, so a
// test may end with its sheet still open.
class TestItemEditorViews : public AppSheetViews {
    Q_OBJECT

    std::unique_ptr<FakePlatform> platform;
    // Outlives the app: it is filled before openApp() and released after closeApp(), so the views
    // go before the items they show.
    std::unique_ptr<ScheduleStore> store;

public:
    TestItemEditorViews() : AppSheetViews(QStringLiteral("item_editor")) {}

private Q_SLOTS:
    void initTestCase() {
        prepareApp();
        // A failed check inside prepareApp() leaves just that function, so its outcome has to be
        // asked for before going on.
        if (QTest::currentTestFailed())
            return;
        // The suggestion test enters Chinese text and the day sheet is checked for its lunar line,
        // which is empty in English.
        settings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        platform = std::make_unique<FakePlatform>();
        store = std::make_unique<ScheduleStore>();
        const QDateTime today = QDateTime(QDate::currentDate(), QTime(9, 30));
        store->put({todoItem("todo-1", "Write the quarterly report", today, today.addSecs(3600), {"weekly"},
                             Json{{"star", "true"}, {"color", "#E91E63"}, {"note", "Draft first, then ask Mia for the numbers"},
                                  {"fourQuadrant", 1}}),
                    countdownItem("countdown-1", QDateTime(QDate::currentDate(), QTime())),
                    BoxData("scene-1", "scene", 1000, "{\"name\":\"Study room\",\"type\":\"local\"}", "{\"color\":\"#3F51B5\"}")});
        openApp();
    }
    void cleanupTestCase() {
        closeApp();
        store.reset();
    }
    // QTest forgets these patterns at the end of a test function, so they are set before each one.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Tarvo/BoxEditors/"))); }
    void cleanup() { closeToHome(); }

    void todoEditor() {
        // Changes a copy: the stored item still lacks "tomorrow" and the steps until the editor
        // saves, so finding them in the store later proves the save.
        BoxData todo = *BoxDataTool::get("todo-1");
        todo.data = QStringLiteral("{\"status\":\"undone\",\"content\":\"Write the quarterly report tomorrow\","
                                   "\"step\":[{\"content\":\"Collect figures\",\"status\":\"done\"},"
                                   "{\"content\":\"Draft summary\",\"status\":\"undone\"}]}");
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog(todo);
        waitForSheet();
        QVERIFY(item(QStringLiteral("contentField")));
        QVERIFY(item(QStringLiteral("stepField1")));
        QVERIFY(item(QStringLiteral("noteField")));
        QVERIFY(item(QStringLiteral("quadrant1")));
        QVERIFY(item(QStringLiteral("repeatChip")));
        shots(QStringLiteral("todo"));
        // Enter in the text field closes the sheet; the step stores the text.
        item(QStringLiteral("contentField"))->forceActiveFocus();
        // End puts the cursor behind the text first, so the typed sign is appended: "...tomorrow"
        // becomes "...tomorrow!".
        QTest::keyClick(view.get(), Qt::Key_End);
        QTest::keyClick(view.get(), Qt::Key_Exclam, Qt::ShiftModifier);
        QTest::keyClick(view.get(), Qt::Key_Return);
        // The sheet goes first and the text is stored a moment later, so each is waited for on its
        // own.
        QTRY_COMPARE(stack(), QStringList{QStringLiteral("/")});
        QTRY_VERIFY(BoxDataTool::get("todo-1")->data.contains(QStringLiteral("tomorrow!")));
    }

    void newTodoWithSuggestion() {
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog(std::nullopt, std::nullopt, std::nullopt, 0);
        waitForSheet();
        item(QStringLiteral("contentField"))->forceActiveFocus();
        // Set through the editor's state, since key clicks send single keys and not Chinese text.
        // 明天下午 is the part that brings up the suggestion chip.
        editor->setContent(QStringLiteral("明天下午交报告"));
        settle(300);
        QVERIFY(item(QStringLiteral("suggestionChip")));
        shots(QStringLiteral("todo_new"));
        // Escape closes it; the text is saved as any close does.
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_COMPARE(stack(), QStringList{QStringLiteral("/")});
    }

    void countdownEditor() {
        EventDialog::showAddOrEditEventDialog(std::nullopt, QDateTime(QDate::currentDate().addDays(9), QTime()));
        waitForSheet();
        QVERIFY(item(QStringLiteral("timeRow")));
        shots(QStringLiteral("countdown"));
    }

    void sceneEditor() {
        SceneDialog::showAddOrEditSceneDialog(*BoxDataTool::get("scene-1"));
        waitForSheet();
        QVERIFY(item(QStringLiteral("colorRow")));
        shots(QStringLiteral("scene"));
    }

    void daySheet() {
        DayDialog::showDateInfoDialog(QDateTime(QDate::currentDate(), QTime()), true);
        waitForSheet();
        QVERIFY(item(QStringLiteral("lunarText")));
        // The day's cards stand 6 pixels apart.
        QQuickItem *cards = item(QStringLiteral("dayCards"));
        QVERIFY(cards);
        QList<QQuickItem *> shown;
        // Helper items such as a Repeater are children too but take up no height; counted as cards
        // they would spoil the distance below.
        for (QQuickItem *child : cards->childItems())
            if (child->isVisible() && child->height() > 0)
                shown << child;
        QVERIFY(shown.size() >= 2);
        // The gap runs from the lower edge of one card to the top of the next: a card at 0 with a
        // height of 40 puts the next one at 46.
        QCOMPARE(shown[1]->y() - (shown[0]->y() + shown[0]->height()), 6.0);
        shots(QStringLiteral("day_sheet"));
    }

    void dayMenu() {
        DayDialog::showDatePullDownMenu(QRectF(40, 200, 200, 40), QDateTime(QDate::currentDate(), QTime(12, 0)));
        waitForSheet();
        shots(QStringLiteral("day_menu"));
    }
};

QTEST_MAIN(TestItemEditorViews)
#include "tst_item_editor_views.moc"
