/*
 * Drives the dialog and popup menu helpers without a visible window. A RecordingUiBridge made at
 * the start of a test takes the requests they send; the test then plays the user by reporting
 * events or a close under the request's id, and looks at the callbacks, the tasks and the list of
 * open tags. The bridge has to exist before a helper is called, since with nothing to present a
 * dialog its task simply completes. Placement and style rules are checked as plain functions, with
 * no bridge.
 */
#include <QtTest>
#include <qcoro/qcorotask.h>

#include "recording_ui_bridge.h"
#include "utils/dialog_helper.h"
#include "utils/popup_menu_helper.h"
#include "utils/ui_bridge.h"

namespace {
// Awaits `task` and then sets *done (parameters live in the coroutine frame).
QCoro::Task<> flagWhenDone(QCoro::Task<> task, bool *done) {
    // The coroutine starts running when called, so a task that is already complete sets *done
    // before the caller gets control back. That lets a test check the flag on the next line,
    // without an event loop. The bool must outlive the returned task.
    co_await std::move(task);
    *done = true;
}
} // namespace

class TestDialogHelper : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The tag list is static, and tagDeduplication ends with its third dialog still open. Clearing
    // the list after each test keeps a left-over tag from refusing a dialog in the next one.
    void cleanup() { DialogHelper::openedDialogTagList.clear(); }

    void placement_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<bool>("bottom");
        QTest::addColumn<bool>("floating");
        QTest::newRow("1280x720") << 1280.0 << 720.0 << false << false << true;
        // Both limits are exclusive: 300 wide or 200 high is still too small to float, whatever
        // the other side measures, and 301x201 is the first size that does.
        QTest::newRow("exactly 300 wide") << 300.0 << 720.0 << false << false << false;
        QTest::newRow("exactly 200 high") << 800.0 << 200.0 << false << false << false;
        QTest::newRow("301x201") << 301.0 << 201.0 << false << false << true;
        // Asking for full screen or for the bottom wins over the size, which would float here.
        QTest::newRow("full screen asked") << 1280.0 << 720.0 << true << false << false;
        QTest::newRow("bottom asked") << 1280.0 << 720.0 << false << true << false;
    }
    void placement() {
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        QFETCH(bool, fullscreen);
        QFETCH(bool, bottom);
        QFETCH(bool, floating);
        QCOMPARE(DialogHelper::isFloating(width, height, fullscreen, bottom), floating);
    }

    void alertStyleByActionCount_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("style");
        QTest::newRow("none") << 0 << int(DialogHelper::DesktopStyle);
        QTest::newRow("one") << 1 << int(DialogHelper::DesktopStyle);
        QTest::newRow("two") << 2 << int(DialogHelper::DesktopStyle);
        // The style changes between two and three actions; no actions at all counts with the small
        // ones.
        QTest::newRow("three") << 3 << int(DialogHelper::MaterialStyle);
        QTest::newRow("five") << 5 << int(DialogHelper::MaterialStyle);
    }
    void alertStyleByActionCount() {
        QFETCH(int, count);
        QFETCH(int, style);
        QCOMPARE(DialogHelper::alertStyleFor(count), style);
    }

    void actionBarButtons() {
        QVERIFY(!DialogHelper::showsIconButton(QString()));
        QVERIFY(!DialogHelper::showsIconButton(QString(QChar(0xeb8b)))); // the question mark: none
        QVERIFY(DialogHelper::showsIconButton(QString(QChar(0xe145))));
        QVERIFY(!DialogHelper::showsTextButton(QStringLiteral("  ")));
        // A label counts once something other than white space is in it; spaces around it do no
        // harm.
        QVERIFY(DialogHelper::showsTextButton(QStringLiteral(" 确定 ")));
        // The 64 needs the first flag false and the second true; the next two lines change one
        // flag each and get 0.
        QCOMPARE(DialogHelper::contentTopMargin(false, true), 64.0);
        QCOMPARE(DialogHelper::contentTopMargin(true, true), 0.0);
        QCOMPARE(DialogHelper::contentTopMargin(false, false), 0.0);
    }

    // With allowOpenAgain false a second dialog of the same tag is refused
    // (its task completes at once, its onDismiss is not called); once the
    // first has closed the tag opens again.
    void tagDeduplication() {
        RecordingUiBridge bridge;
        int dismissed = 0;
        BottomDialogOptions options;
        options.tag = QStringLiteral("addTodoDialog");
        options.allowOpenAgain = false;
        options.onDismiss = [&dismissed] { ++dismissed; };

        bool firstDone = false, secondDone = false;
        auto first = flagWhenDone(DialogHelper::showBottomDialog(options), &firstDone);
        auto second = flagWhenDone(DialogHelper::showBottomDialog(options), &secondDone);
        QCOMPARE(bridge.ofKind("bottomDialog").size(), 1);
        QVERIFY(secondDone);
        QVERIFY(!firstDone);
        QCOMPARE(dismissed, 0);
        QCOMPARE(DialogHelper::openedDialogTagList, QStringList{"addTodoDialog"});

        // Closed by whatever means: onDismiss, then the task, then the tag.
        bridge.reportClosed(bridge.requests.first().id, QStringLiteral("ignored"));
        // The waiting coroutine may resume only through the event loop, so its flag is polled. The
        // checks after it rely on this wait, as the tag is released last.
        QTRY_VERIFY(firstDone);
        // One call for two requests: the refused dialog never adds to the count.
        QCOMPARE(dismissed, 1);
        QVERIFY(DialogHelper::openedDialogTagList.isEmpty());

        auto third = DialogHelper::showBottomDialog(options);
        QCOMPARE(bridge.ofKind("bottomDialog").size(), 2);
    }

    void defaultAllowsTwoDialogs() {
        RecordingUiBridge bridge;
        BottomDialogOptions options;
        options.tag = QStringLiteral("addTodoDialog");
        auto a = DialogHelper::showBottomDialog(options);
        auto b = DialogHelper::showBottomDialog(options);
        QCOMPARE(bridge.ofKind("bottomDialog").size(), 2);
        // A dialog that may be opened again does not enter its tag in the list, so the list is
        // empty even with both dialogs open.
        QVERIFY(DialogHelper::openedDialogTagList.isEmpty());
    }

    void bottomDialogMapForm() {
        RecordingUiBridge bridge;
        int right2 = 0;
        BottomDialogOptions options;
        options.title = QStringLiteral("标题");
        options.bodyComponent = QStringLiteral("SettingItemGroupWidget");
        options.right2Text = QStringLiteral("保存");
        options.right2Callback = [&right2] { ++right2; };
        auto task = DialogHelper::showBottomDialog(options);
        // The options reach the bridge as a map. The button type and the top padding were not set
        // above, so these checks pin the defaults.
        const auto r = bridge.requests.last();
        const QVariantMap map = r.options.toMap();
        QCOMPARE(map.value("title").toString(), QStringLiteral("标题"));
        QCOMPARE(map.value("body").toString(), QStringLiteral("SettingItemGroupWidget"));
        QCOMPARE(map.value("backButtonType").toInt(), int(BackButtonType::Cancel));
        QCOMPARE(map.value("padding").toMap().value("top").toReal(), 44.0);
        // Events find their callback by request id and name. A name without a callback is ignored,
        // so the count stays at 1.
        bridge.reportEvent(r.id, QStringLiteral("right2"));
        bridge.reportEvent(r.id, QStringLiteral("right1")); // no icon callback: nothing
        QCOMPARE(right2, 1);
    }

    // Confirming calls the callback with the text and leaves the dialog
    // open; only the callback (or the back button) closes it.
    void editTextConfirmKeepsDialogOpen() {
        RecordingUiBridge bridge;
        QStringList confirmed;
        EditTextDialogOptions options;
        options.title = QStringLiteral("名称");
        options.defaultText = QStringLiteral("abc");
        DialogHelper::showBottomDialogWithEditText([&](const QString &text) { confirmed << text; },
                                                   QStringLiteral("确定"), options);
        const auto r = bridge.ofKind("editText").first();
        QCOMPARE(r.options.toMap().value("confirmLabel").toString(), QStringLiteral("确定"));
        QCOMPARE(r.options.toMap().value("defaultText").toString(), QStringLiteral("abc"));
        // An empty text is passed on like any other; refusing it is up to the callback.
        bridge.reportEvent(r.id, QStringLiteral("confirm"), -1, QString());
        bridge.reportEvent(r.id, QStringLiteral("confirm"), -1, QStringLiteral("x"));
        QCOMPARE(confirmed, (QStringList{QString(), QStringLiteral("x")}));
        QVERIFY(UiBridge::isOpen(r.id));
        QCOMPARE(bridge.pops, 0);
    }

    void alertActionsAndBack() {
        RecordingUiBridge bridge;
        int confirmed = 0;
        // The first action closes the dialog through back; the second has only its own callback
        // and is marked as the highlighted one.
        DialogHelper::showAlertDialog({AlertDialogAction{QStringLiteral("取消"), &AlertDialogAction::back},
                                       AlertDialogAction{QStringLiteral("确定"), [&] { ++confirmed; }, {}, true}},
                                      QStringLiteral("确定删除？"), QStringLiteral("提示"));
        const auto r = bridge.ofKind("alert").first();
        QCOMPARE(r.actions.size(), 2);
        QCOMPARE(r.actions[1].toMap().value("isHighlight").toBool(), true);
        QCOMPARE(r.title, QStringLiteral("提示"));
        // The number is the action's position in the list given above, from 0.
        bridge.reportEvent(r.id, QStringLiteral("action"), 1);
        QCOMPARE(confirmed, 1);
        QVERIFY(UiBridge::isOpen(r.id)); // "确定" did not close it
        // Running back pops once and closes the request, so the event after these checks arrives
        // at a closed dialog as well as naming no action.
        bridge.reportEvent(r.id, QStringLiteral("action"), 0);
        QCOMPARE(bridge.pops, 1);
        QVERIFY(!UiBridge::isOpen(r.id));
        bridge.reportEvent(r.id, QStringLiteral("action"), 7); // out of range: ignored
    }

    void colourPickerPassesEveryChange() {
        RecordingUiBridge bridge;
        QList<QColor> seen;
        showColorPicker(std::nullopt, [&](const QColor &c) { seen << c; });
        const auto r = bridge.ofKind("colorPicker").first();
        QVERIFY(!r.color.isValid()); // the picker's own blue
        // Each change reaches the callback in order while the picker is open, with no confirming
        // step, so a callback has to cope with being called many times.
        for (QColor c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)})
            bridge.reportEvent(r.id, QStringLiteral("color"), -1, c);
        QCOMPARE(seen, (QList<QColor>{Qt::red, Qt::green, Qt::blue}));
    }

    void popupMenu() {
        RecordingUiBridge bridge;
        bool emptyDone = false;
        // With no entries nothing is sent to the bridge and the task is complete on return, so
        // awaiting code does not hang.
        auto empty = flagWhenDone(PopupMenuHelper::show(QRectF(10, 10, 20, 20), {}), &emptyDone);
        QVERIFY(emptyDone);
        QVERIFY(bridge.ofKind("menu").isEmpty());

        int tapped = -1;
        bool done = false;
        QList<PopupMenuEntry> entries;
        // The section title takes up a position in the entries although it has no callback, which
        // shifts the items after it by one.
        entries << PopupMenuEntry{PopupMenuEntry::Section, QStringLiteral("重复"), {}, true, {}};
        for (int i = 0; i < 2; ++i)
            entries << PopupMenuEntry{PopupMenuEntry::Item, QString::number(i), {}, true, [&tapped, i] { tapped = i; }};
        auto task = flagWhenDone(PopupMenuHelper::show(QRectF(10, 10, 20, 20), entries, false), &done);
        const auto r = bridge.ofKind("menu").first();
        // The last argument of show() travels as the request's options.
        QCOMPARE(r.options.toBool(), false);
        QCOMPARE(r.actions.size(), 3);
        QCOMPARE(r.actions[0].toMap().value("type").toString(), QStringLiteral("section"));
        // Position 0 is the section, 1 the item "0" and 2 the item "1", whose callback stores its
        // own copy of i: 1.
        bridge.reportEvent(r.id, QStringLiteral("action"), 2);
        QCOMPARE(tapped, 1);
        bridge.reportClosed(r.id);
        QTRY_VERIFY(done);
    }

    void popupMenuPlacement_data() {
        QTest::addColumn<QRectF>("anchor");
        QTest::addColumn<QPointF>("topLeft");
        const QSizeF window(800, 600);
        // Left edges line up and the menu starts 4 below the anchor: 100 + 30 + 4 = 134.
        QTest::newRow("room below") << QRectF(100, 100, 40, 30) << QPointF(100, 134);
        // Below, the menu would reach from 534 to 734 in a window 600 high, so it goes above with
        // the same gap: 500 - 4 - 200 = 296.
        QTest::newRow("near the bottom: above") << QRectF(100, 500, 40, 30) << QPointF(100, 296);
        // From 760 the menu would end at 960 in a window 800 wide, so it moves left until 8 remain
        // at the edge: 800 - 200 - 8 = 592.
        QTest::newRow("near the right edge") << QRectF(760, 100, 30, 30) << QPointF(592, 134);
    }
    void popupMenuPlacement() {
        QFETCH(QRectF, anchor);
        QFETCH(QPointF, topLeft);
        QCOMPARE(PopupMenuHelper::placement(anchor, QSizeF(200, 200), QSizeF(800, 600)), topLeft);
    }

    // Without a root navigator nothing shows, and awaiting code goes on.
    void noNavigatorClosesAtOnce() {
        // Holds only while no recording bridge is alive, so none is made in this test.
        QVERIFY(!UiBridge::instance()->presents());
        bool done = false;
        int dismissed = 0;
        BottomDialogOptions options;
        options.onDismiss = [&dismissed] { ++dismissed; };
        auto task = flagWhenDone(DialogHelper::showBottomDialog(options), &done);
        QTRY_VERIFY(done);
        // Unlike a dialog refused for its tag, one that cannot be shown still reports its
        // dismissal.
        QCOMPARE(dismissed, 1);
    }

    void insertCardAppendsReferences() {
        // Each reference is put in angle brackets straight after the text, with no space; an empty
        // list leaves the text as it was.
        QCOMPARE(DialogHelper::appendReferences(QStringLiteral("abc"), {QStringLiteral("u1")}),
                 QStringLiteral("abc<u1>"));
        QCOMPARE(DialogHelper::appendReferences(QStringLiteral("abc"), {}), QStringLiteral("abc"));
    }
};

QTEST_MAIN(TestDialogHelper)
#include "tst_dialog_helper.moc"
