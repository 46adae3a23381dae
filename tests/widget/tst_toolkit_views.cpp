// The toolkit's views under the real app root: routes, dialogs, toasts, the
// page frame, the settings form and the text field, driven through their
// QML with mouse and keys.
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QtTest>

#include "app_globals.h"
#include "fake_platform.h"
#include "fake_reference_source.h"
#include "packages/better_page_structure/better_theme.h"
#include "page/route/app_theme.h"
#include "page/route/route_manager.h"
#include "recording_ui_bridge.h"
#include "utils/dialog_helper.h"
#include "utils/popup_menu_helper.h"
#include "utils/settings.h"
#include "utils/toast.h"
#include "utils/ui_bridge.h"

namespace {
// TARVO_QML_DIR is joined to "/" by the preprocessor, so the build has to define it as a quoted
// string. The result is a file URL, as text, for a QML page used by these tests.
QString pageUrl(const QString &file) { return QUrl::fromLocalFile(QStringLiteral(TARVO_QML_DIR "/") + file).toString(); }

// Searches depth first and returns the first match, the start item included. It follows visual
// children, so it reaches items made by loaders, and it also returns hidden ones; a test that
// cares must check visibility itself. A null start gives null, which lets calls be nested.
QQuickItem *findItem(QQuickItem *from, const QString &name) {
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// The root object fills the view, so scene coordinates can be used as window coordinates for the
// mouse. The item must not be null.
QPoint centreOf(QQuickItem *item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}
} // namespace

// The cases share one window, built in initTestCase, and cleanup() brings it back to the home
// route. C++ sees the pages just through property and object names, so a name that changes in QML
// does not break the build: the read gives an invalid QVariant, which turns into 0, false or null,
// and shows up as a failing check.
class TestToolkitViews : public QObject {
    Q_OBJECT

    QQuickView *view = nullptr;

    QObject *navigator() const { return view->rootObject()->property("navigator").value<QObject *>(); }
    // The home route counts too, so the depth is 1 at rest and 2 with one page or dialog open.
    int depth() const { return navigator()->property("depth").toInt(); }
    QQuickItem *top() const { return navigator()->property("currentItem").value<QQuickItem *>(); }
    // Index 0 is the lowest route on the stack. If the call fails, the result stays null.
    QQuickItem *bottomRoute() const {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(navigator(), "get", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, 0));
        return item;
    }
    // Runs the event loop for up to three seconds until the route on top has finished entering. It
    // asks whichever route is on top at each poll, so it says nothing about one that has not been
    // pushed yet.
    bool waitEntered() {
        return QTest::qWaitFor([this] { return top() && top()->property("entered").toBool(); }, 3000);
    }
    // Sends one key click per character to the window, and so to whatever has the focus. A
    // character outside Latin-1 would turn into 0, so the text has to stay within it.
    void type(const QString &text) {
        for (QChar c : text)
            QTest::keyClick(view, c.toLatin1());
    }
    // Pushes a test page by its file, bypassing the named routes, and returns the page inside the
    // route. The result is null when the route did not enter in time.
    QQuickItem *pushPage(const QString &file) {
        // The parameters of a QML function without type annotations are seen from C++ as QVariant,
        // so each argument is wrapped in one.
        QMetaObject::invokeMethod(navigator(), "pushPage", Q_ARG(QVariant, pageUrl(file)),
                                  Q_ARG(QVariant, QStringLiteral("/test")), Q_ARG(QVariant, QVariantMap()));
        if (!waitEntered())
            return nullptr;
        return top()->property("page").value<QQuickItem *>();
    }
    // The click goes through the window and not straight to the item, so whatever lies on top at
    // that point gets it. This is what makes the barrier and toast checks meaningful.
    void click(QQuickItem *item) { QTest::mouseClick(view, Qt::LeftButton, {}, centreOf(item)); }

private Q_SLOTS:
    // The order matters: settings, web view service and controls style have to be in place before
    // Main.qml is loaded, since the home page and its controls read them while they are created.
    void initTestCase() {
        // The home page's first-frame actions (the welcome page of a first
        // start, the version bookkeeping) are not part of these views.
        Settings *settings = Tests::appSettings();
        settings->map()->set(QStringLiteral("showV4WelcomePage"), QStringLiteral("true"));
        settings->map()->set(QStringLiteral("lastAppVersion"), QString::number(TARVO_BUILD_NUMBER));
        // A web engine that can start: without one the shell pushes its
        // "未安装必要组件" alert 1 s after start, over whatever route a test
        // has open then.
        PluginRegistry::instance()->replaceService(new FakeWebView(true));
        QQuickStyle::setStyle(QStringLiteral("Material"));
        view = new QQuickView();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Ties the root object to the window size; the cases that resize the window rely on it.
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        // Fixed points used by the tests, such as (10, 590) on a dialog's barrier, are chosen for
        // this size.
        view->resize(820, 600);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/Main.qml")));
        QVERIFY(view->rootObject());
        view->show();
        // Mouse, keys and frame-driven animations need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QTRY_VERIFY(top());
    }
    void cleanupTestCase() { delete view; }
    // Runs after each case, also when it failed halfway, so size, scale, toasts and routes are
    // reset here and not at the end of the single cases.
    void cleanup() {
        // The loop does not run the event loop itself, so it relies on popRoute lowering the depth
        // before it returns, and on popRoute closing a page even if that page handles "back"
        // itself.
        while (depth() > 1)
            QMetaObject::invokeMethod(navigator(), "popRoute");
        // RouteManager keeps its own list of route names; the next case must not start before that
        // list has caught up with the navigator.
        QTRY_COMPARE(RouteManager::instance()->stack(), QStringList{"/"});
        QTRY_COMPARE(view->rootObject()->findChildren<QObject *>().isEmpty(), false);
        DToast::instance()->clear();
        view->resize(820, 600);
        Tests::setAppTextScale(1.0);
    }

    // A named push slides in from the right over 400 ms; the page below is
    // kept (same object) and shown again after the pop.
    void namedPushSlidesAndKeepsPageBelow() {
        QQuickItem *home = bottomRoute();
        QVERIFY(home);
        QQuickItem *homePage = home->property("page").value<QQuickItem *>();
        // Marks the live page. A page that was rebuilt after the pop would come back without the
        // 42.
        homePage->setProperty("routeArguments", QVariantMap{{"kept", 42}});
        RouteManager::push(QStringLiteral("/me/setting"), {{"title", "x"}});
        QTRY_COMPARE(depth(), 2);
        QQuickItem *route = top();
        // Slide runs from the side towards 0, where the route is in place. This has to be read
        // straight after the push, while the animation has barely begun.
        QVERIFY(route->property("slide").toDouble() > 0.5); // starts off to the right
        QCOMPARE(route->property("routeName").toString(), QStringLiteral("/me/setting"));
        // The arguments of the push arrive on the page as its routeArguments.
        QCOMPARE(route->property("page").value<QQuickItem *>()->property("routeArguments").toMap().value("title"),
                 QVariant("x"));
        QVERIFY(waitEntered());
        QCOMPARE(route->property("slide").toDouble(), 0.0);
        // Being covered is a flag on the route below; it is not destroyed, which the comparison
        // with the saved pointer after the pop confirms.
        QVERIFY(home->property("covered").toBool());
        QCOMPARE(RouteManager::instance()->stack(), (QStringList{"/", "/me/setting"}));

        RouteManager::pop();
        QTRY_COMPARE(depth(), 1);
        QVERIFY(!home->property("covered").toBool());
        QCOMPARE(bottomRoute(), home);
        QCOMPARE(homePage->property("routeArguments").toMap().value("kept").toInt(), 42);

        // An unknown route name must push nothing. The short wait gives a delayed push the chance
        // to show itself before the depth is checked.
        RouteManager::push(QStringLiteral("/nowhere"));
        QTest::qWait(50);
        QCOMPARE(depth(), 1);
    }

    // A route whose page is not part of the app shows the stand-in titled
    // with the route's title; once every route has its page, a named push
    // shows that page (the settings page, titled "设置").
    void standInPageShowsRouteTitle() {
        // Used when the loop finds no unbuilt route, that is, when each name has its page.
        QString route = QStringLiteral("/me/setting");
        for (const QString &name : RouteManager::routeNames())
            if (!RouteManager::isBuilt(name)) {
                route = name;
                break;
            }
        RouteManager::push(route);
        QVERIFY(waitEntered());
        QQuickItem *page = top()->property("page").value<QQuickItem *>();
        QCOMPARE(page->property("title").toString(), RouteManager::routeTitle(route));
        // Holds in both situations: an unbuilt route must not show the settings page, and if the
        // loop found none, the route is still "/me/setting" and must show it.
        QCOMPARE(page->objectName() == QLatin1String("settingPage"), RouteManager::isBuilt(route));
    }

    // A sheet floats in a wide window and sits at the bottom edge in a narrow one. The case tries
    // 820 and 300 pixels, then goes back to 820 with a sheet still open, and ends with the option
    // that overrides the width.
    void bottomDialogPlacement() {
        BottomDialogOptions options;
        options.title = QStringLiteral("标题");
        auto a = DialogHelper::showBottomDialog(options);
        QVERIFY(waitEntered());
        QQuickItem *dialog = top();
        QVERIFY(dialog->property("floating").toBool());
        QQuickItem *panel = findItem(dialog, "panel");
        QVERIFY(panel->width() <= 512);
        // At most nine tenths of the window height: 540 of the 600 pixels.
        QVERIFY(panel->height() <= 0.9 * 600);
        // A tap on the barrier closes it; the task then completes.
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 590));
        QTRY_COMPARE(depth(), 1);

        view->resize(300, 600);
        // The root object follows the window through events, so the new width must have arrived
        // before a sheet is opened against it.
        QTRY_COMPARE(view->rootObject()->width(), 300.0);
        auto b = DialogHelper::showBottomDialog(options);
        QVERIFY(waitEntered());
        QVERIFY(!top()->property("floating").toBool());

        view->resize(820, 600);
        QTRY_COMPARE(view->rootObject()->width(), 820.0);
        // The same sheet that opened at the bottom now floats, so the placement follows the window
        // and is not fixed at opening.
        QVERIFY(top()->property("floating").toBool());
        // At 820 pixels a sheet would float, so staying down here is due to this option alone.
        options.alwaysOnBottom = true;
        auto c = DialogHelper::showBottomDialog(options);
        QVERIFY(waitEntered());
        QVERIFY(!top()->property("floating").toBool());
    }

    // A body named by URL is made between frames: the sheet's frame is up
    // at once, without it; the sheet has entered once its body is there,
    // with its initial properties, across the panel, with the keyboard in
    // its first field; Tab goes to the next field and stays in the sheet;
    // Escape closes it.
    void bottomDialogBodyComesAfterItsFrame() {
        BottomDialogOptions options;
        options.title = QStringLiteral("标题");
        options.bodyComponent = pageUrl(QStringLiteral("SheetBody.qml"));
        options.bodyProperties = {{QStringLiteral("label"), QStringLiteral("你好")}};
        // Qt Test fails a case whose ignored message never arrives, so this line also demands that
        // the body gets made and writes its message.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("sheet body made"));
        const int id = DialogHelper::openBottomDialog(options);
        QVERIFY(id > 0);
        // No event loop runs between opening and the checks up to waitEntered(), so the frame,
        // panel and title must already exist when openBottomDialog returns, and the body must not.
        QQuickItem *dialog = top();
        QCOMPARE(dialog->objectName(), QStringLiteral("bottomDialog"));
        QVERIFY(findItem(dialog, "panel"));
        QVERIFY(findItem(dialog, "titleLabel"));
        QVERIFY(!dialog->property("bodyReady").toBool());
        QVERIFY(!findItem(dialog, "sheetBody"));
        QVERIFY(waitEntered());
        QCOMPARE(top(), dialog);
        QQuickItem *body = findItem(dialog, "sheetBody");
        QVERIFY(body);
        QCOMPARE(dialog->property("bodyItem").value<QQuickItem *>(), body);
        QQuickItem *panel = findItem(dialog, "panel");
        QCOMPARE(body->width(), findItem(dialog, "bodyLoader")->width());
        // A body left at its own natural width could still match a loader of that width; comparing
        // with the panel rules that out.
        QVERIFY2(body->width() > panel->width() / 2, qPrintable(QString::number(body->width())));
        QQuickItem *first = findItem(body, "firstField");
        QQuickItem *second = findItem(body, "secondField");
        QCOMPARE(first->property("text").toString(), QStringLiteral("你好"));
        // The focus often sits on an input inside the field and not on the field itself, so a
        // focused descendant counts as well.
        const auto inside = [](QQuickItem *field, QQuickItem *focused) {
            return focused && (focused == field || field->isAncestorOf(focused));
        };
        QTRY_VERIFY(inside(first, view->activeFocusItem()));
        // Tab goes on through the sheet's controls to the second field, and
        // round again, never out of the sheet.
        bool reachedSecond = false;
        // Eight steps are enough to pass the second field and come round again. The focus is
        // checked after each one, because a single step outside would go unnoticed if just the end
        // were tested.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(view, Qt::Key_Tab);
            QVERIFY2(dialog->isAncestorOf(view->activeFocusItem()),
                     qPrintable(QDebug::toString(view->activeFocusItem())));
            reachedSecond = reachedSecond || inside(second, view->activeFocusItem());
        }
        QVERIFY(reachedSecond);
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_COMPARE(depth(), 1);
        // Escape must also finish the request behind the sheet, not merely take the route away.
        QVERIFY(!UiBridge::isOpen(id));
    }

    // A sheet closed before its body was made reports its close and never
    // makes the body; one whose body cannot load still opens, says why in
    // the log, and closes with Escape.
    void bottomDialogBodyClosedEarlyOrBroken_data() {
        // The first row names a body that exists but closes the sheet before it can be made; the
        // second names a file that does not exist.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("closeAtOnce");
        QTest::newRow("closed at once") << QStringLiteral("SheetBody.qml") << true;
        QTest::newRow("broken body") << QStringLiteral("NoSuchBody.qml") << false;
    }
    void bottomDialogBodyClosedEarlyOrBroken() {
        QFETCH(QString, file);
        QFETCH(bool, closeAtOnce);
        BottomDialogOptions options;
        options.title = QStringLiteral("标题");
        options.bodyComponent = pageUrl(file);
        // The body writes this message when it is made. Neither row may get that far, so the
        // message counts as a failure here, the reverse of the case above.
        QTest::failOnWarning(QRegularExpression("sheet body made"));
        if (!closeAtOnce)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("did not load"));
        int closedCount = 0;
        // Registers the request by hand instead of going through DialogHelper, so that the case
        // has its own onClosed and can count the calls.
        UiBridge::Handlers handlers;
        handlers.onClosed = [&closedCount](const QVariant &) { ++closedCount; };
        const int id = UiBridge::registerRequest(std::move(handlers));
        UiBridge::instance()->showBottomDialog(id, options.toVariantMap());
        QQuickItem *dialog = top();
        QVERIFY(dialog);
        if (closeAtOnce) {
            // The event loop has not run since the sheet was opened, and bodies are made between
            // frames, so this close comes before the body in any case.
            UiBridge::instance()->closeRequest(id);
        } else {
            QVERIFY(waitEntered());
            // Ready means that loading is over, not that it worked: after a failed load bodyReady
            // is true while bodyItem is null. Otherwise the sheet would wait for ever and never
            // enter.
            QVERIFY(dialog->property("bodyReady").toBool());
            QVERIFY(!dialog->property("bodyItem").value<QQuickItem *>());
            QTest::keyClick(view, Qt::Key_Escape);
        }
        QTRY_COMPARE(depth(), 1);
        // The close must be reported once in either row, whether it came from the caller or from
        // Escape.
        QTRY_COMPARE(closedCount, 1);
        QTest::qWait(500); // past the exit animation: a body made late would log
        QVERIFY(!findItem(view->rootObject(), "sheetBody"));
    }

    // The text button and Enter confirm with the text; the dialog stays;
    // the back button closes it without a call.
    void editTextDialogStaysOpenOnConfirm() {
        QStringList confirmed;
        EditTextDialogOptions options;
        options.title = QStringLiteral("名称");
        DialogHelper::showBottomDialogWithEditText([&](const QString &t) { confirmed << t; }, QStringLiteral("确定"),
                                                   options);
        QVERIFY(waitEntered());
        QQuickItem *dialog = top();
        QQuickItem *field = findItem(dialog, "editTextField");
        QVERIFY(field);
        // Typed keys go to the item with the focus, so the field has to have it before the first
        // one is sent.
        QTRY_VERIFY(field->property("focused").toBool());
        // "right2" is the text button. The field is still empty, and confirming hands over an
        // empty string instead of being refused.
        click(findItem(dialog, "right2"));
        QTRY_COMPARE(confirmed, QStringList{QString()});
        type("abc");
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("abc"));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_COMPARE(confirmed.size(), 2);
        QCOMPARE(confirmed.last(), QStringLiteral("abc"));
        QCOMPARE(top(), dialog);
        QCOMPARE(depth(), 2);

        click(findItem(dialog, "backButton"));
        QTRY_COMPARE(depth(), 1);
        // Still the two earlier confirmations, so closing did not pass the text on.
        QCOMPARE(confirmed.size(), 2);
    }

    // With the "newline" action Return belongs to the text: it adds a line break and no longer
    // confirms. The room for several lines comes from maxLines.
    void editTextNewLineAction() {
        QStringList confirmed;
        EditTextDialogOptions options;
        options.maxLines = 6;
        options.textInputAction = QStringLiteral("newline");
        DialogHelper::showBottomDialogWithEditText([&](const QString &t) { confirmed << t; }, QStringLiteral("确定"),
                                                   options);
        QVERIFY(waitEntered());
        QQuickItem *field = findItem(top(), "editTextField");
        QTRY_VERIFY(field->property("focused").toBool());
        type("a");
        QTest::keyClick(view, Qt::Key_Return);
        type("b");
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("a\nb"));
        QVERIFY(confirmed.isEmpty());
    }

    void insertCardAppendsChosenReference() {
        FakeReferenceSource source;
        // Stands for the user's choice in the reference picker. The field receives it as its id in
        // angle brackets, added after the text already there: "abc" becomes "abc<u-1>".
        source.chosen = {QStringLiteral("u-1")};
        EditTextDialogOptions options;
        options.defaultText = QStringLiteral("abc");
        options.showBoxDataInsertCard = true;
        DialogHelper::showBottomDialogWithEditText([](const QString &) {}, QStringLiteral("确定"), options);
        QVERIFY(waitEntered());
        QQuickItem *field = findItem(top(), "editTextField");
        click(findItem(top(), "insertCard"));
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("abc<u-1>"));
        // An empty choice is a picker closed without a pick. The text must stay as it is, and the
        // wait below leaves time for a late insertion to show.
        source.chosen.clear();
        click(findItem(top(), "insertCard"));
        QTest::qWait(50);
        QCOMPARE(field->property("text").toString(), QStringLiteral("abc<u-1>"));
    }

    // The two alerts differ in look and in how they close. The one with two actions is a narrow
    // box that ignores a tap beside it; the one with three opens in the material style and closes
    // on such a tap.
    void alertStyles() {
        int pressed = 0;
        // An action does not close the alert by itself. The back action is what closes it, while
        // the second one just runs its callback.
        DialogHelper::showAlertDialog({AlertDialogAction{QStringLiteral("取消"), &AlertDialogAction::back},
                                       AlertDialogAction{QStringLiteral("确定"), [&] { ++pressed; }, {}, true}},
                                      QStringLiteral("  "), QStringLiteral("提示"));
        QVERIFY(waitEntered());
        QQuickItem *alert = top();
        QVERIFY(!alert->property("material").toBool());
        QVERIFY(findItem(alert, "alertBox")->width() <= 368);
        QVERIFY(!findItem(alert, "alertContent")->isVisible()); // blank content: none
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 595)); // barrier: stays
        // Time for an unwanted close to begin, so that the check below does not pass too early.
        QTest::qWait(100);
        QCOMPARE(top(), alert);
        click(findItem(alert, "alertButton1"));
        QTRY_COMPARE(pressed, 1);
        QCOMPARE(top(), alert); // "确定" did not close it
        click(findItem(alert, "alertButton0"));
        QTRY_COMPARE(depth(), 1);

        DialogHelper::showAlertDialog({AlertDialogAction{QStringLiteral("a"), [] {}},
                                       AlertDialogAction{QStringLiteral("b"), [] {}},
                                       AlertDialogAction{QStringLiteral("c"), [] {}, {}, true}},
                                      QStringLiteral("内容"), QStringLiteral("提示"));
        QVERIFY(waitEntered());
        QVERIFY(top()->property("material").toBool());
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 595)); // barrier closes
        QTRY_COMPARE(depth(), 1);
    }

    // Toasts lie above every route and let clicks through.
    void toastAboveDialogAndClickThrough() {
        BottomDialogOptions options;
        options.title = QStringLiteral("标题");
        auto task = DialogHelper::showBottomDialog(options);
        QVERIFY(waitEntered());
        // No recording bridge is set up in this class, so the toast really reaches the screen.
        DToast::toast(QStringLiteral("提示"));
        QTRY_VERIFY(DToast::instance()->active());
        QQuickItem *card = findItem(view->rootObject(), "toastCard");
        QVERIFY(card);
        // The card sits two levels below the layer that spans the window; the stacking order and
        // the enabled flag belong to that layer.
        QQuickItem *overlay = card->parentItem()->parentItem();
        QVERIFY(overlay->z() > navigator()->property("z").toDouble());
        // Qt Quick does not deliver mouse events to a disabled item or its children, and this is
        // how clicks pass through to the route below.
        QVERIFY(!overlay->isEnabled());
        // The barrier under the toast gets the click: the dialog closes.
        QTest::mouseClick(view, Qt::LeftButton, {}, centreOf(card));
        QTRY_COMPARE(depth(), 1);
    }

    void textScaleReachesPagesAndDialogs() {
        RouteManager::push(QStringLiteral("/me/task"));
        QVERIFY(waitEntered());
        QQuickItem *title = findItem(top(), "titleLabel");
        // Taken before the scale changes, so the expected size does not depend on the title's
        // actual font size.
        const qreal before = title->property("font").value<QFont>().pixelSize();
        Tests::setAppTextScale(1.1);
        // The page is already open, so its font has to change in place, not just on the next page.
        QTRY_COMPARE(title->property("font").value<QFont>().pixelSize(), qRound(before * 1.1));
        DialogHelper::showAlertDialog(QList<AlertDialogAction>{}, QStringLiteral("内容"), QStringLiteral("提示"));
        QVERIFY(waitEntered());
        // Pixel sizes are whole numbers, so the scaled value is rounded: 16 * 1.1 = 17.6 gives 18
        // here, and 14 * 1.1 = 15.4 gives 15 for the root.
        QCOMPARE(findItem(top(), "alertContent")->property("font").value<QFont>().pixelSize(), qRound(16 * 1.1));
        QCOMPARE(view->rootObject()->property("font").value<QFont>().pixelSize(), qRound(14 * 1.1));
    }

    void accentColourReachesBackButtons() {
        RouteManager::push(QStringLiteral("/me/task"));
        QVERIFY(waitEntered());
        QQuickItem *label = findItem(top(), "backLabel");
        Tests::setAppDynamicColor(QColor(0xFFE91E63));
        // The label existed before the colour was set, so this checks a live update and not the
        // value picked up at creation.
        QTRY_COMPARE(label->property("color").value<QColor>(), QColor(0xFFE91E63));
        QCOMPARE(AppTheme::instance()->accent(), QColor(0xFFE91E63));
        // cleanup() resets the text scale but not the colour, so the case sets it again itself.
        Tests::setAppDynamicColor(QColor(0xFF2196F3));
    }

    // A page counts as being at the top while it is scrolled by less than 8 pixels: 7.9 still
    // does, 8 does not. Writing contentY directly avoids waiting for a flick to settle.
    void pageFrameScrollRule() {
        QQuickItem *page = pushPage(QStringLiteral("TallPage.qml"));
        QVERIFY(page);
        QObject *flick = page->property("flickable").value<QObject *>();
        QVERIFY(page->property("atTop").toBool());
        flick->setProperty("contentY", 7.9);
        QVERIFY(page->property("atTop").toBool());
        flick->setProperty("contentY", 8);
        QVERIFY(!page->property("atTop").toBool());
        QCOMPARE(findItem(page, "backLabel")->property("text").toString(), QStringLiteral("返回"));
    }

    // When a page brings its own back handler, both the Escape key and the back button call it,
    // and the route stays open. Depth 2 at the end is home plus this page.
    void onBackReplacesClosing() {
        QQuickItem *page = pushPage(QStringLiteral("BackHandlerPage.qml"));
        QVERIFY(page);
        // The key is handled by the focused item and its parents, so the page needs the focus
        // before Escape is sent.
        page->forceActiveFocus();
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_COMPARE(page->property("backs").toInt(), 1);
        click(findItem(page, "backButton"));
        QTRY_COMPARE(page->property("backs").toInt(), 2);
        QCOMPARE(depth(), 2);
    }

    void settingsFormRows() {
        QQuickItem *page = pushPage(QStringLiteral("FormPage.qml"));
        QVERIFY(page);
        QVERIFY(!findItem(page, "mobileOnly")); // filtered out on this platform
        QQuickItem *form = findItem(page, "form");
        QVERIFY(form);
        QList<QQuickItem *> rows;
        // Types defined in QML get a class name with a generated suffix, so the start of the name
        // is compared. A std::function is used because the lambda has to call itself.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (QString::fromLatin1(i->metaObject()->className()).startsWith(QLatin1String("SettingItemRow")))
                rows << i;
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        walk(form);
        QCOMPARE(rows.size(), 2);
        // The walk collects rows from top to bottom: rows[0] is the one with groups, rows[1] the
        // one that folds.
        QQuickItem *fold = rows[1];
        QObject *state = fold->property("state").value<QObject *>();
        QVERIFY(!state->property("expanded").toBool());
        // The row's SettingRowState is reached through its "state" property, so the click is
        // checked all the way from the mouse to the fold flag and the arrow.
        click(fold);
        QTRY_VERIFY(state->property("expanded").toBool());
        QCOMPARE(state->property("arrowRotation").toInt(), -90);

        const int before = depth();
        click(rows[0]);
        // The same push that tst_setting_item checks with a recording bridge now goes through the
        // real navigator, so the arguments are read from the opened route.
        QTRY_COMPARE(depth(), before + 1);
        QCOMPARE(top()->property("routeName").toString(), QStringLiteral("/me/setting"));
        const QVariantMap args = top()->property("routeArguments").toMap();
        QCOMPARE(args.value("title").toString(), QStringLiteral("外观"));
        QCOMPARE(args.value("setting").toList().size(), 1);
    }

    // Typing a reference turns it into one chip; one backspace removes it.
    void textFieldReferenceChips() {
        FakeReferenceSource source;
        // A reference becomes a chip when its id is known, so the source has to hold "m1" before
        // it is typed.
        source.addTodo(QStringLiteral("m1"), QStringLiteral("Milk"));
        QQuickItem *page = pushPage(QStringLiteral("FieldPage.qml"));
        QQuickItem *field = findItem(page, "field");
        QMetaObject::invokeMethod(field, "forceInputFocus");
        QTRY_VERIFY(field->property("focused").toBool());
        type("Buy <m1> today");
        // The text property keeps the written form "<m1>" even while the field shows a chip, so
        // what gets saved does not depend on the display.
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("Buy <m1> today"));
        QTRY_COMPARE(field->property("chipCount").toInt(), 1);
        // Caret after the chip: back over " today", then one backspace.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(view, Qt::Key_Left);
        // " today" has six characters, so six steps left put the caret right behind the chip. One
        // backspace then removes all four characters of "<m1>" and leaves the two spaces that
        // stood around it.
        QTest::keyClick(view, Qt::Key_Backspace);
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("Buy  today"));
        QCOMPARE(field->property("chipCount").toInt(), 0);
        // An unclosed "<" stays plain text.
        type("<x");
        // The caret is still between those two spaces, so "<x" lands there: "Buy " + "<x" + "
        // today".
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("Buy <x today"));
        QCOMPARE(field->property("chipCount").toInt(), 0);
    }

    // A menu opened without taking the focus leaves it in the text field;
    // picking an entry runs its action and closes the menu; a tap outside
    // runs nothing.
    void menuKeepsFocusAndRunsPickedEntry() {
        QQuickItem *page = pushPage(QStringLiteral("FieldPage.qml"));
        QQuickItem *field = findItem(page, "field");
        QMetaObject::invokeMethod(field, "forceInputFocus");
        QTRY_VERIFY(field->property("focused").toBool());
        QStringList ran;
        QList<PopupMenuEntry> entries;
        entries << PopupMenuEntry{PopupMenuEntry::Item, QStringLiteral("每天"), {}, true, [&] { ran << "daily"; }};
        entries << PopupMenuEntry{PopupMenuEntry::Item, QStringLiteral("每周"), {}, true, [&] { ran << "weekly"; }};
        // The anchor starts at y 140 and is 30 high, so its lower edge is at 170. The last
        // argument, false, is what keeps the menu from taking the focus.
        auto menu = PopupMenuHelper::show(QRectF(40, 140, 100, 30), entries, false);
        QVERIFY(waitEntered());
        QVERIFY(field->property("focused").toBool());
        QQuickItem *menuRoute = top();
        QVERIFY(findItem(menuRoute, "menuCard")->y() >= 170); // opens below the anchor
        // Entries are counted from 0, so "menuItem1" is the second one, the weekly entry.
        click(findItem(menuRoute, "menuItem1"));
        QTRY_COMPARE(ran, QStringList{"weekly"});
        // The menu is a route of its own on top of the field page: depth 3 while open, 2 once it
        // has closed.
        QTRY_COMPARE(depth(), 2);

        auto again = PopupMenuHelper::show(QRectF(40, 140, 100, 30), entries, true);
        QVERIFY(waitEntered());
        // A point away from both the anchor and the card that opens below it. The list must still
        // hold the one entry from the first menu.
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(700, 500));
        QTRY_COMPARE(depth(), 2);
        QCOMPARE(ran, QStringList{"weekly"});
    }

    // The group in FormPage.qml has the description "a". A tap on it puts that text on the
    // clipboard and confirms with a toast.
    void descriptionTapCopies() {
        QQuickItem *page = pushPage(QStringLiteral("FormPage.qml"));
        QQuickItem *form = findItem(page, "form");
        QQuickItem *label = nullptr;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            // Labels styled in QML have generated class names, so the test asks for the C++ base
            // class and then tells the description apart by its text.
            if (i->inherits("QQuickLabel") && i->property("text").toString() == QStringLiteral("a"))
                label = i;
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        walk(form);
        QVERIFY(label);
        click(label);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a"));
        QTRY_COMPARE(DToast::instance()->text(), QStringLiteral("已复制"));
    }
};

QTEST_MAIN(TestToolkitViews)
#include "tst_toolkit_views.moc"
