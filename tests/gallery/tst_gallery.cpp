// Renders the toolkit's components in the light and the dark theme and saves
// each as build/screenshots/gallery_<name>_<mode>.png. Under a GPU scene
// graph (xvfb-run with QT_QPA_PLATFORM=xcb) the shadows, blurs and rounded
// clips show too. Any QML warning while rendering fails the test.
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QtTest>

#include "fake_reference_source.h"
#include "app_globals.h"
#include "page/route/app_theme.h"
#include "page/route/route_manager.h"
#include "utils/dialog_helper.h"
#include "utils/popup_menu_helper.h"
#include "utils/settings.h"
#include "utils/toast.h"
#include "qml_warnings.h"
#include "window_grab.h"

namespace {
// Fixed keys that tie the items registered in initTestCase to the pages and the note text that
// mention them. Both sides must use the same constant, or the reference finds nothing.
const QString kTodo = QStringLiteral("3f2a8c1e-5b7d-4e9f-a1c3-d5e7f9b1c3d5");
const QString kCountdown = QStringLiteral("8d4b2e6f-1a3c-4b5d-9e7f-a2c4e6f8b0d2");
// TARVO_GALLERY_DIR has to be a string literal set by the build, because it is joined to the slash
// at compile time.
QString galleryUrl(const QString &file) {
    return QUrl::fromLocalFile(QStringLiteral(TARVO_GALLERY_DIR "/") + file).toString();
}
} // namespace

// Drives the real Main.qml through its navigator. The navigator is known only as a QObject, so
// properties and functions are reached by name, and a renamed QML member shows up at run time, not
// when compiling.
class TestGallery : public QObject {
    Q_OBJECT

    QQuickView *view = nullptr;
    // Filled by the collector from initTestCase onwards and not emptied between rows, so a warning
    // from loading the window is reported by the first cleanup().
    QStringList warnings;
    FakeReferenceSource references;

    QObject *navigator() const { return view->rootObject()->property("navigator").value<QObject *>(); }
    int depth() const { return navigator()->property("depth").toInt(); }
    QObject *top() const { return navigator()->property("currentItem").value<QObject *>(); }

    // Waits until the top route has entered and a frame has been drawn.
    void settle() {
        // The entered flag covers the route's transition; the extra 120 ms of real time let the
        // scene graph draw the result before it is grabbed.
        QTRY_VERIFY_WITH_TIMEOUT(top() && top()->property("entered").toBool(), 3000);
        QTest::qWait(120);
    }
    // Goes back to the home route at depth 1. The loop runs no events, so it relies on popRoute
    // lowering the depth during the call. The route stack and the exit animations are waited for
    // afterwards, so that a leaving page does not appear in the next picture.
    void popAll() {
        while (depth() > 1)
            QMetaObject::invokeMethod(navigator(), "popRoute");
        QTRY_COMPARE_WITH_TIMEOUT(RouteManager::instance()->stack().size(), 1, 3000);
        QTest::qWait(450); // exit animations
    }
    // Takes the mode from the active theme, so the theme must be set before the first shot. For
    // example, "menu" in the dark row is saved as gallery_menu_dark. An empty path means that
    // saving failed.
    void shot(const QString &name) {
        const QString mode = AppTheme::instance()->dark() ? QStringLiteral("dark") : QStringLiteral("light");
        const QString path = saveWindowPng(view, QStringLiteral("gallery_%1_%2").arg(name, mode));
        QVERIFY2(!path.isEmpty(), qPrintable(name));
    }
    void pushPage(const QString &file, const QVariantMap &args = {}) {
        // Arguments are wrapped as QVariant because that is how QML functions with untyped
        // parameters appear to invokeMethod; other argument types would not match.
        QMetaObject::invokeMethod(navigator(), "pushPage", Q_ARG(QVariant, galleryUrl(file)),
                                  Q_ARG(QVariant, QStringLiteral("/gallery")), Q_ARG(QVariant, args));
        // The page's file may still be compiling behind the home pages that
        // are built after the first frame.
        QTRY_VERIFY_WITH_TIMEOUT(top() && top()->property("page").value<QQuickItem *>(), 5000);
        settle();
    }

private Q_SLOTS:
    void initTestCase() {
        collectQmlWarnings(&warnings);
        references.addTodo(kTodo, QStringLiteral("买牛奶和面包"));
        references.addItem(kCountdown, QStringLiteral("countdown"), QStringLiteral("期末考试 2025-06-30"),
                           QString(QChar(0xe425)), QColor(0xFFFF9800));
        // No welcome page pushed after the first frame: it would land on top
        // of a gallery page at a moment that depends on the machine's load.
        Tests::appSettings()->map()->set(QStringLiteral("showV4WelcomePage"), QStringLiteral("true"));
        // The Controls style can only be chosen before any QML that uses Qt Quick Controls is
        // loaded.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        view = new QQuickView();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(820, 600);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/Main.qml")));
        // The message checks for an empty error list because first() needs an element, and the
        // message may be evaluated even when the root object exists.
        QVERIFY2(view->rootObject(), qPrintable(view->errors().isEmpty() ? QString() : view->errors().first().toString()));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QTRY_VERIFY(top());
    }
    // The collector is stopped only after the view is gone, so it covers the teardown, and before
    // the list it writes to is destroyed.
    void cleanupTestCase() {
        delete view;
        stopCollectingQmlWarnings();
    }
    // Runs after each theme's row, so the rendering finishes and saves its pictures before a
    // warning fails it.
    void cleanup() { QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n')))); }

    void gallery_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void gallery() {
        QFETCH(QString, mode);
        AppTheme::instance()->setMode(mode);
        // A fixed colour keeps the pictures independent of the desktop's own accent colour.
        Tests::setAppDynamicColor(QColor(0xFF2196F3));
        QTest::qWait(100);

        // Page scaffold, scrolled so the bar blurs.
        pushPage(QStringLiteral("GalleryScrollPage.qml"));
        QQuickItem *page = top()->property("page").value<QQuickItem *>();
        QVERIFY(page);
        // Moves the content 120 px up so that there is something beneath the bar to blur; the wait
        // gives the bar time to change.
        page->property("flickable").value<QObject *>()->setProperty("contentY", 120);
        QTest::qWait(400);
        shot(QStringLiteral("page_scaffold"));
        popAll();

        pushPage(QStringLiteral("GalleryFormPage.qml"));
        shot(QStringLiteral("settings_form"));
        popAll();

        pushPage(QStringLiteral("GalleryWidgetsPage.qml"));
        // The properties are set on the finished page, not passed as arguments, so the flip text
        // changes while it is on screen and starts the animation.
        top()->property("page").value<QObject *>()->setProperty("todoUuid", kTodo);
        top()->property("page").value<QObject *>()->setProperty("countdownUuid", kCountdown);
        top()->property("page").value<QObject *>()->setProperty("flipText", QStringLiteral("12:31"));
        QTest::qWait(200); // flip under way
        shot(QStringLiteral("widgets_flipping"));
        // Together with the 200 ms above this is 750 ms after the text changed, so the second
        // picture shows the widgets at rest.
        QTest::qWait(550);
        shot(QStringLiteral("widgets"));
        popAll();

        BottomDialogOptions options;
        options.title = QStringLiteral("新建待办");
        options.bodyComponent = galleryUrl(QStringLiteral("GalleryDialogBody.qml"));
        options.right1Icon = QString(QChar(0xe145));
        options.right2Text = QStringLiteral("保存");
        auto task = DialogHelper::showBottomDialog(options);
        settle();
        shot(QStringLiteral("bottom_dialog"));
        // Shown while the dialog is still open, as the picture is about which of the two lies on
        // top.
        DToast::toast(QStringLiteral("已保存：提示总在对话框上方"));
        QTRY_VERIFY(DToast::instance()->active());
        QTest::qWait(400);
        shot(QStringLiteral("toast_over_dialog"));
        // Clears the toast by hand, because popAll() removes routes only and the toast could reach
        // into the next picture.
        DToast::instance()->clear();
        popAll();

        EditTextDialogOptions edit;
        edit.title = QStringLiteral("备注");
        // The note contains the to-do's uuid in angle brackets, so the editor has a reference to
        // show and not just plain text.
        edit.defaultText = QStringLiteral("记得 <") + kTodo + QStringLiteral(">");
        edit.hintText = QStringLiteral("输入备注");
        edit.showBoxDataInsertCard = true;
        // The callback is empty because the dialog is popped without being confirmed.
        DialogHelper::showBottomDialogWithEditText([](const QString &) {}, QStringLiteral("确定"), edit);
        settle();
        shot(QStringLiteral("edit_text_dialog"));
        popAll();

        DialogHelper::showAlertDialog({AlertDialogAction{QStringLiteral("取消"), &AlertDialogAction::back},
                                       AlertDialogAction{QStringLiteral("确定"), [] {}, {}, true}},
                                      QStringLiteral("删除后无法恢复。"), QStringLiteral("确定删除？"));
        settle();
        shot(QStringLiteral("alert_desktop"));
        popAll();

        // Differs from the alert above in having three actions and in giving the last one a colour
        // of its own.
        DialogHelper::showAlertDialog({AlertDialogAction{QStringLiteral("取消"), &AlertDialogAction::back},
                                       AlertDialogAction{QStringLiteral("稍后"), [] {}},
                                       AlertDialogAction{QStringLiteral("更新"), [] {}, QColor(Qt::red), true}},
                                      QStringLiteral("发现新版本，是否现在更新？"), QStringLiteral("提示"));
        settle();
        shot(QStringLiteral("alert_material"));
        popAll();

        // Mixes a section title, items and a divider so that one picture covers the different
        // kinds of row. The last item differs from the other two by its false flag.
        QList<PopupMenuEntry> entries;
        entries << PopupMenuEntry{PopupMenuEntry::Section, QStringLiteral("操作"), {}, true, {}};
        entries << PopupMenuEntry{PopupMenuEntry::Item, QStringLiteral("编辑"), QString(QChar(0xe3c9)), true, [] {}};
        entries << PopupMenuEntry{PopupMenuEntry::Item, QStringLiteral("归档"), QString(QChar(0xe149)), true, [] {}};
        entries << PopupMenuEntry{PopupMenuEntry::Divider, {}, {}, true, {}};
        entries << PopupMenuEntry{PopupMenuEntry::Item, QStringLiteral("删除"), QString(QChar(0xe92e)), false, [] {}};
        // The anchor ends at x = 640 in a window 820 wide, which leaves 180 px to its right for
        // placing the menu.
        auto menu = PopupMenuHelper::show(QRectF(600, 120, 40, 32), entries);
        settle();
        shot(QStringLiteral("menu"));
        popAll();

        showColorPicker(QColor(0xFFF44336), [](const QColor &) {});
        settle();
        shot(QStringLiteral("color_picker"));
        popAll();
        // The start colour is the only difference from the call above, and this picture is saved
        // under a separate name.
        showColorPicker(QColor(0xFF123456), [](const QColor &) {});
        settle();
        shot(QStringLiteral("color_wheel"));
        popAll();

        // The same kind of toast as before, now over the bare home page with no dialog open.
        DToast::toast(QStringLiteral("已复制"));
        QTRY_VERIFY(DToast::instance()->active());
        QTest::qWait(400);
        shot(QStringLiteral("toast"));
        DToast::instance()->clear();
    }
};

QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
