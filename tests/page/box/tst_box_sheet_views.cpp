// The item sheets under the real app root (root navigator, sheets, menus):
// each sheet opens without QML warnings, its rows answer the keyboard, and
// a screenshot of each in light and dark is saved under
// build/screenshots/box_sheet_*.png. For the Material look run it under
// xvfb-run with QT_QPA_PLATFORM=xcb.
#include <QTest>

#include "../schedule/schedule_test_support.h"
#include "app_sheet_views.h"
#include "fake_platform.h"
#include "page/box/box_dialog/box_dialog.h"
#include "page/box/box_dialog/box_property_editor.h"
#include "page/box/box_dialog/focus_record_sheet.h"
#include "page/box/boxdata_helper.h"
#include "page/box/common_dialog/common_dialog.h"
#include "window_grab.h"

using Json = nlohmann::ordered_json;

// Each test opens one sheet through its public entry point, waits until it is up, looks for an
// item that proves the right content loaded, takes the pictures and closes to home. Where the
// entry point returns a task, it is waited for after closeToHome(), because closing is what
// completes it.
class TestBoxSheetViews : public AppSheetViews {
    Q_OBJECT

    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<ScheduleStore> store;

public:
    TestBoxSheetViews() : AppSheetViews(QStringLiteral("box_sheet")) {}

private Q_SLOTS:
    void initTestCase() {
        prepareApp();
        // A failed check inside prepareApp() returns only from that helper, so the failure has to
        // be asked for here before anything is built on it.
        if (QTest::currentTestFailed())
            return;
        platform = std::make_unique<FakePlatform>();
        store = std::make_unique<ScheduleStore>();
        const QDateTime today = QDateTime(QDate::currentDate(), QTime(9, 30));
        // The two scenes are set up for reorder(): scene-1 has no stored position and scene-2 has
        // 1, so scene-1 is listed first and a changed order shows in both values.
        store->put({todoItem("todo-1", "Write the quarterly report", today, today.addSecs(3600), {"weekly"},
                             Json{{"star", "true"}, {"color", "#E91E63"}, {"note", "draft first"}}),
                    countdownItem("countdown-1", today.addDays(12)),
                    BoxData("mode-1", "focusMode", 1000,
                            "{\"id\":3,\"name\":\"Deep work\",\"actionName\":\"番茄计时\",\"style\":\"{\\\"color\\\":\\\"#4CAF50\\\"}\",\"data\":\"{}\",\"sceneId\":\"\",\"info\":\"\"}"),
                    BoxData("mode-2", "focusMode", 2000,
                            "{\"id\":4,\"name\":\"Reading\",\"actionName\":\"正计时\",\"style\":\"{\\\"color\\\":\\\"#FF9800\\\"}\",\"data\":\"{}\",\"sceneId\":\"\",\"info\":\"\"}"),
                    BoxData("scene-1", "scene", 1000, "{\"name\":\"Study room\",\"type\":\"local\"}", "{\"color\":\"#3F51B5\"}"),
                    BoxData("scene-2", "scene", 1000, "{\"name\":\"Night desk\",\"type\":\"local\"}", "{\"position\":1}")});

        openApp();
    }
    void cleanupTestCase() {
        // The app closes before the store goes, the reverse of initTestCase(), so no open view
        // outlives the data it shows.
        closeApp();
        store.reset();
    }
    // The warning filter lasts for one test function, which is why it is set here and not once in
    // initTestCase().
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Tarvo/Box/"))); }
    // Also closes the sheet when a failed check left the test early, so the next test starts from
    // home.
    void cleanup() { closeToHome(); }

    void infoSheet() {
        auto task = BoxDialog::showBoxDataInfo(*BoxDataTool::get("todo-1"));
        waitForSheet();
        QVERIFY(item(QStringLiteral("infoCard")));
        shots(QStringLiteral("info"));
        closeToHome();
        Tests::waitFor(std::move(task));
    }

    void menu() {
        BoxDataInfoRequest request;
        // The anchor rectangle is what makes showBoxDataInfo() open a menu instead of the sheet
        // that infoSheet() gets.
        request.menuAnchor = QRectF(40, 200, 200, 60);
        auto task = BoxDialog::showBoxDataInfo(*BoxDataTool::get("mode-1"), request);
        waitForSheet();
        shots(QStringLiteral("menu"));
        closeToHome();
        Tests::waitFor(std::move(task));
    }

    void creationChooser() {
        auto task = BoxDialog::showCreateBoxData();
        waitForSheet();
        shots(QStringLiteral("create"));
        closeToHome();
        QVERIFY(Tests::waitFor(std::move(task)).isEmpty());
    }

    void propertyEditor() {
        auto task = BoxDialog::showEditDialog(*BoxDataTool::get("todo-1"), true);
        waitForSheet();
        QVERIFY(item(QStringLiteral("timeRow")));
        QVERIFY(item(QStringLiteral("toggle_star")));
        shots(QStringLiteral("editor"));
        closeToHome();
        Tests::waitFor(std::move(task));
    }

    void dateTimePicker() {
        // One row starts with a value and one without, so the picture shows both a set and an
        // unset time.
        auto task = CommonDialog::showSelectDateTimeDialog(
            {{BetterLocalizationExtension::i18n(QStringLiteral("开始时间")), QDateTime(QDate::currentDate(), QTime(9, 30)), true},
             {BetterLocalizationExtension::i18n(QStringLiteral("结束时间")), std::nullopt, true}},
            true);
        waitForSheet();
        QVERIFY(item(QStringLiteral("preciseRow")));
        shots(QStringLiteral("datetime"));
        // Opens the date picker by keyboard: the first date row takes the focus and Return
        // activates it. The month button is polled for because the second sheet arrives later.
        item(QStringLiteral("dateRow_0"))->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(item(QStringLiteral("nextMonth")));
        settle(600);
        shots(QStringLiteral("date"));
        closeToHome();
        // Going home closes both sheets, and the outer task then reports a cancel with an empty
        // result.
        QVERIFY(!Tests::waitFor(std::move(task)));
    }

    void timePicker() {
        auto task = CommonDialog::showTimePicker(QTime(9, 30));
        waitForSheet();
        QVERIFY(item(QStringLiteral("hourWheel")));
        shots(QStringLiteral("time"));
        closeToHome();
        QVERIFY(!Tests::waitFor(std::move(task)));
    }

    void emojiPicker() {
        auto task = CommonDialog::showSelectEmojiDialog(QStringLiteral("🎉"));
        waitForSheet();
        // The grid is not there as soon as the sheet is, so it is polled for and given longer to
        // settle before the picture.
        QTRY_VERIFY(item(QStringLiteral("emojiGrid")));
        settle(1000);
        shots(QStringLiteral("emoji"));
        closeToHome();
        QVERIFY(!Tests::waitFor(std::move(task)));
    }

    void focusRecord() {
        // This entry point hands back nothing to wait for, so the test ends with the close.
        BoxDialog::showAddFocusRecord(QDateTime(QDate::currentDate(), QTime(11, 0)));
        waitForSheet();
        QVERIFY(item(QStringLiteral("timeRing")));
        shots(QStringLiteral("focus_record"));
        closeToHome();
    }

    void listPicker() {
        auto task = BoxDialog::showBoxDataList({BoxDataType::focusMode});
        waitForSheet();
        // The list is read in the background. Row 1 is the second row, so finding it means both
        // stored focus modes arrived.
        QTRY_VERIFY(item(QStringLiteral("itemRow_1")));
        shots(QStringLiteral("list"));
        closeToHome();
        QVERIFY(Tests::waitFor(std::move(task)).isEmpty());
    }

    void fixedList() {
        BoxDialog::showBoxDataListDialog({*BoxDataTool::get("todo-1"), *BoxDataTool::get("countdown-1")},
                                         QStringLiteral("Records"));
        waitForSheet();
        shots(QStringLiteral("fixed_list"));
    }

    // Dragging a row: the row it passes slides out of its way while the
    // pointer is still down, nothing is stored until the release, and then
    // the new order is.
    void reorder() {
        // Reads the stored position, with -1 for an item that has none, as scene-1 does until the
        // drop.
        const auto position = [](const char *uuid) {
            return BoxDataTool::get(QString::fromLatin1(uuid))->metadataMap.get().value("position", -1);
        };
        BoxDataHelper::showReorderSheet(BoxDataType::scene);
        waitForSheet();
        QVERIFY(item(QStringLiteral("reorderRow_1")));
        shots(QStringLiteral("reorder"));

        // Slots are named by uuid and keep their item while it moves; rows are named by their
        // current index. That is why the slots are held here and the row is looked up again after
        // the drop.
        QQuickItem *first = item(QStringLiteral("reorderSlot_scene-1"));
        QQuickItem *second = item(QStringLiteral("reorderSlot_scene-2"));
        QVERIFY(first && second);
        QCOMPARE(first->property("index").toInt(), 0);
        const qreal secondTop = second->y();
        QVERIFY(secondTop > 0);
        QPoint at = first->mapToScene(QPointF(first->width() / 2, first->height() / 2)).toPoint();
        QTest::mousePress(view.get(), Qt::LeftButton, {}, at);
        // The second slot's top is the distance from one row to the next, and 8 more pixels allow
        // one step extra. With a top of 60 the limit is 68, so at most nine moves of 8 pixels are
        // sent, fewer if the index changes first.
        const int rowStep = int(secondTop) + 8;
        for (int moved = 0; moved < rowStep && first->property("index").toInt() == 0; moved += 8)
            QTest::mouseMove(view.get(), at += QPoint(0, 8));
        // Passed the middle of the second row: the rows swap in the list at
        // once, and the second row is on its way up, not there yet.
        QCOMPARE(first->property("index").toInt(), 1);
        QCOMPARE(second->property("index").toInt(), 0);
        // Read right after the swap, before the slide can finish; the polled check that follows
        // sees it arrive at 0.
        QVERIFY2(second->y() > 0, qPrintable(QString::number(second->y())));
        QTRY_COMPARE(second->y(), 0.0);
        // The list already shows the new order, but the store still holds the values from
        // initTestCase().
        QCOMPARE(position("scene-2"), 1);
        QCOMPARE(position("scene-1"), -1);
        QVERIFY(!saveWindowPng(view.get(), QStringLiteral("box_sheet_reorder_drag")).isEmpty());

        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, at);
        // Read without polling: the release itself has to write both positions, including the
        // first one scene-1 ever gets.
        QCOMPARE(position("scene-2"), 0);
        QCOMPARE(position("scene-1"), 1);
        // The dropped row glides into its slot.
        QQuickItem *dropped = item(QStringLiteral("reorderRow_1"));
        QVERIFY(dropped);
        // The row goes back under its own slot first, so its y is relative to that slot and 0
        // means it is in place.
        QTRY_COMPARE(dropped->parentItem(), first);
        QTRY_COMPARE(dropped->y(), 0.0);
    }
};

QTEST_MAIN(TestBoxSheetViews)
#include "tst_box_sheet_views.moc"
