// Loads the focus page with real themes and saves what it shows as PNGs
// under build/screenshots/: work, rest, pause and finished on a version-2
// theme, the overlay on a version-1 layout, both floating window sizes and
// the page of a theme for which no engine can be made. Under a GPU scene
// graph (xvfb-run with QT_QPA_PLATFORM=xcb) the web page shows too.
#include <QDirIterator>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

#include "focus_page_test_env.h"
#include "page/route/app_theme.h"
#include "page/scene/focus_page/floating_focus_widget_state.h"
#include "page/scene/focus_page/scene_universal_tools.h"
#include "page/scene/scene_render_engine/action_handler.h"
#include "plugin_registry.h"
#include "window_manager_service.h"
#include "page/scene/scene_render_engine/scene_render_engine_v2.h"
#include "window_grab.h"

namespace {

// This one string is both the folder name under the themes root that openWebTheme() copies the
// fixture into and the theme id that mode() puts in the focus mode. The two must match or the page
// finds no theme.
const QString kTheme = QStringLiteral("screenshot-theme");
const QString kLayoutTheme = QStringLiteral("layout-theme");

// The window service of the test: size requests go to the test's view.
class ViewWindowManager : public WindowManagerService {
public:
    explicit ViewWindowManager(QQuickView *view) : _view(view) {}
    // The view is resized at once whatever animate says, so a test can compare view->size()
    // straight after the call that asked for the new size. toSize() rounds fractional sizes to
    // whole pixels.
    void setSize(const QSizeF &size, bool animate) override {
        WindowManagerService::setSize(size, animate);
        if (_view)
            _view->resize(size.toSize());
    }

private:
    // QPointer turns null when the view is deleted, which the check in setSize() relies on.
    QPointer<QQuickView> _view;
};

// A version-1 stand-in that draws a fixed layout, so that the overlay (shown
// for version-1 themes only) can be seen on a real page.
class LayoutEngine : public SceneRenderEngine {
public:
    // Calling the virtual renderLayout() here reaches this class's own version, since the base
    // part is already built.
    LayoutEngine(FocusPageInterface *page, FocusAccess *access, std::optional<QString> themeId,
                 std::optional<QString> develop)
        : SceneRenderEngine(page, access, std::move(themeId), std::move(develop)) {
        // overlayWithTheCards() advances the clock by the same 700 ms right after opening, so the
        // page is opaque before any picture is taken.
        Clock::singleShot(700, this, [this] { focusPageState()->setContentOpacity(1); });
        renderLayout();
    }
    // The item has C++ ownership, so it is deleted here. If something else destroyed it first, the
    // QPointer is null and the delete does nothing.
    ~LayoutEngine() override { delete _item.data(); }
    // The item is built on the first call; a later call hands the same item over again. The widget
    // is set before the scene is reported ready, so whoever reacts to the ready flag finds
    // something to show.
    void renderLayout() override {
        if (!_item) {
            // The component must use the QML engine that already runs the page, because an item
            // from another engine could not join its scene.
            QQmlComponent component(qmlEngine(focusPageState()->pageItem()));
            component.setData(R"(import QtQuick
Rectangle {
    gradient: Gradient { GradientStop { position: 0; color: "#263238" } GradientStop { position: 1; color: "#37474F" } }
    Text { anchors.centerIn: parent; text: "25 : 00"; color: "white"; font.pixelSize: 56 }
})",
                              QUrl());
            _item = qobject_cast<QQuickItem *>(component.create());
            // Without this the QML garbage collector could claim the item while _item still points
            // to it.
            QQmlEngine::setObjectOwnership(_item, QQmlEngine::CppOwnership);
        }
        focusPageState()->setSceneWidget(_item);
        focusPageState()->setIsSceneReady(true);
    }
    void onTick() override {}

private:
    QPointer<QQuickItem> _item;
};

// Copies just the files directly inside the folder, because the iterator is not told to enter
// subfolders. QFile::copy() does not overwrite, so a file already at the target stays as it was.
void copyFolder(const QString &from, const QString &to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files);
    while (it.hasNext()) {
        it.next();
        QFile::copy(it.filePath(), to + QLatin1Char('/') + it.fileName());
    }
}

} // namespace

// One window serves the whole run. Each test creates its own environment, loads a page into the
// window through open() and takes pictures of it; cleanup() then unloads the page. Two kinds of
// time are involved: env.clock drives the focus, while real waiting lets the page load and draw.
class TestFocusPageViews : public QObject {
    Q_OBJECT

    QQuickView *view = nullptr;
    QStringList qmlWarnings;

    // Gives null while no page is loaded. The pointer belongs to the current page, so it must be
    // fetched again after another open().
    FocusPageState *pageState() const {
        return view->rootObject() ? view->rootObject()->property("pageState").value<FocusPageState *>() : nullptr;
    }
    // The order matters: clearing the source drops the old page, and the initial properties must
    // be set before the new source is loaded to reach its root object. The size is reset because
    // the floating window test changes it.
    void open(const QVariantMap &arguments) {
        view->setSource(QUrl());
        view->resize(440, 600);
        view->setInitialProperties({{QStringLiteral("routeArguments"), arguments}});
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/FocusPage/FocusPage.qml")));
        // An empty error list has no first entry, so the message falls back to an empty string.
        QVERIFY2(view->status() == QQuickView::Ready, qPrintable(view->errors().isEmpty() ? QString()
                                                                                           : view->errors().first().toString()));
        QVERIFY(pageState());
    }
    // Lets the web page and the scene graph catch up with the fake clock.
    void settle(FocusPageTestEnv &env, int ms = 400) {
        env.clock.advance(0);
        // This wait is in real time and keeps the event loop running, which loading and drawing
        // need.
        QTest::qWait(ms);
    }
    void shot(const QString &name) {
        QVERIFY2(!saveWindowPng(view, name).isEmpty(), qPrintable(name));
    }
    // Null when the page runs another engine, such as LayoutEngine. A page must be open, as
    // pageState() is used unchecked.
    SceneRenderEngineV2 *webEngine() const { return qobject_cast<SceneRenderEngineV2 *>(pageState()->renderEngine()); }
    // The theme is copied before the page opens, because the page looks for its folder then. The
    // mode passed in has to name kTheme.
    void openWebTheme(FocusPageTestEnv &env, const QVariantMap &mode) {
        copyFolder(QStringLiteral(TARVO_FOCUS_PAGE_FIXTURES "/screenshot_theme"), FocusThemeFolder::themesRoot() + kTheme);
        open({{QStringLiteral("action"), mode}});
        QVERIFY(webEngine());
        env.clock.advance(600); // the engine fades the page in after 500 ms
        // Loading the web page takes real time that the fake clock cannot shorten, hence polling
        // for up to 20 s.
        QTRY_VERIFY_WITH_TIMEOUT(webEngine()->isPageReady(), 20000);
        QCOMPARE(pageState()->contentOpacity(), 1.0);
    }
    // The defaults are 25 minutes of work (1500000 ms), 5 minutes of rest and a repeat of 2.
    QVariantMap mode(qint64 workMs = 1500000) {
        return focusModeMap(QStringLiteral("番茄计时"), workMs, 300000, 2, QStringLiteral("阅读"), kTheme);
    }

private Q_SLOTS:
    void initTestCase() {
        AppTheme::installFonts();
        view = new QQuickView();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The page follows the window's size, so shrinking the window to 192 x 144 also lays the
        // page out at that size.
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setColor(Qt::black);
        view->resize(440, 600);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        // Themes whose info declares version 1 now get the LayoutEngine. This has to happen before
        // the first such page opens.
        SceneRenderEngine::registerEngine(1, [](const SceneRenderEngine::Arguments &a) -> SceneRenderEngine * {
            return new LayoutEngine(a.focusPageState, a.focusAccess, a.themeId, a.develop);
        });
    }
    void cleanupTestCase() {
        delete view;
    }
    // Runs after each test function, including a failed one, so the next test starts without a
    // page.
    void cleanup() { view->setSource(QUrl()); }

    void workRestPauseAndFinished() {
        FocusPageTestEnv env;
        settings()->setValue(QStringLiteral("skip_last_rest"), QStringLiteral("false"));
        // With a work period of 60 s, opening uses 0.6 s and the next step 20 s, so the first
        // picture shows about 20.6 s of work.
        openWebTheme(env, mode(60000));
        env.clock.advance(20000);
        settle(env);
        QVERIFY(pageState()->isLayoutReady());
        QCOMPARE(state()->text(QStringLiteral("nowType")), QStringLiteral("work"));
        shot(QStringLiteral("focus_page_work"));

        pageState()->tools()->togglePause();
        env.clock.advance(1000);
        settle(env);
        QCOMPARE(state()->text(QStringLiteral("nowType")), QStringLiteral("pause"));
        shot(QStringLiteral("focus_page_pause"));

        pageState()->tools()->togglePause();
        // Work stood at about 20.6 s when paused; 42 s more make 62.6 s, which is past the 60 s
        // period and some 2.6 s into the rest.
        env.clock.advance(42000);
        settle(env);
        QCOMPARE(state()->text(QStringLiteral("nowType")), QStringLiteral("rest"));
        QVERIFY(pageState()->showSkipRestButton());
        // isVisible() also takes hidden parents into account, so this checks what the user sees
        // and not just the state behind it.
        QVERIFY(view->rootObject()->findChild<QQuickItem *>(QStringLiteral("skipRestButton"))->isVisible());
        shot(QStringLiteral("focus_page_rest"));

        pageState()->focusController()->startFinish();
        // The end of the focus is not awaited by startFinish(), so the flag is polled before the
        // picture is taken.
        QTRY_VERIFY(state()->data()->value(QStringLiteral("isFinished")).toBool());
        settle(env);
        shot(QStringLiteral("focus_page_finished"));
    }

    void floatingWindowInBothSizes() {
        FocusPageTestEnv env;
        auto *window = new ViewWindowManager(view);
        // The service is replaced before the page opens, so that the size requests made later
        // reach the test's view.
        PluginRegistry::instance()->replaceService(window);
        openWebTheme(env, mode());
        env.clock.advance(65000);
        webEngine()->actionHandler()->toggleFloating();
        QCOMPARE(state()->text(QStringLiteral("floatingWindow")), QStringLiteral("true"));
        QVERIFY(window->isAlwaysOnTop());
        QCOMPARE(view->size(), QSize(192, 144));
        QQuickItem *floating = pageState()->layoutContent();
        QVERIFY(floating);
        auto *widget = floating->property("widgetState").value<FloatingFocusWidgetState *>();
        QVERIFY(widget);
        QVERIFY(!widget->small());
        settle(env);
        QVERIFY(floating->findChild<QQuickItem *>(QStringLiteral("largeLayout"))->isVisible());
        shot(QStringLiteral("focus_floating_large"));

        widget->shrink();
        QCOMPARE(view->size(), QSize(150, 40));
        settle(env);
        // The content is fetched again after shrinking, since the item from before need not be the
        // one now shown.
        QQuickItem *small = pageState()->layoutContent();
        auto *smallWidget = small->property("widgetState").value<FloatingFocusWidgetState *>();
        QVERIFY(smallWidget && smallWidget->small());
        QVERIFY(small->findChild<QQuickItem *>(QStringLiteral("smallLayout"))->isVisible());
        shot(QStringLiteral("focus_floating_small"));

        smallWidget->returnToFull();
        QCOMPARE(state()->text(QStringLiteral("floatingWindow")), QStringLiteral("false"));
        QVERIFY(!window->isAlwaysOnTop());
        // Returning restores the 440 x 600 that open() had set.
        QCOMPARE(view->size(), QSize(440, 600));
    }

    void overlayWithTheCards() {
        FocusPageTestEnv env;
        installTheme(kLayoutTheme, themeInfo(kLayoutTheme, 1));
        // The record is stored before the page opens, so it is there when the cards are filled.
        storeTodayRecord();
        open({{QStringLiteral("action"),
               focusModeMap(QStringLiteral("番茄计时"), 1500000, 300000, 1, QStringLiteral("阅读"), kLayoutTheme)}});
        QCOMPARE(pageState()->engineVersion(), 1);
        env.clock.advance(700);
        env.clock.advance(8 * 60000);
        // 440 is the window's width and thus the overlay's right anchor. The scroll takes 300 ms,
        // so the 320 ms that follow carry it to its exact end.
        pageState()->overlayScreenScrollTo(440);
        env.clock.advance(320);
        settle(env);
        QCOMPARE(pageState()->overlay()->offset(), 440.0);
        QVERIFY(view->rootObject()->findChild<QQuickItem *>(QStringLiteral("overlay"))->property("active").toBool());
        shot(QStringLiteral("focus_page_overlay_cards"));

        // A tap beside the cards closes the overlay.
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 300));
        env.clock.advance(320);
        QCOMPARE(pageState()->overlay()->offset(), 0.0);

        pageState()->overlayScreenScrollTo(-440);
        env.clock.advance(320);
        settle(env);
        shot(QStringLiteral("focus_page_overlay_assistant"));

        pageState()->overlayScreenScrollTo(0);
        env.clock.advance(320);
        // No picture follows, so a shorter wait is enough.
        settle(env, 100);
        QVERIFY(!view->rootObject()->findChild<QQuickItem *>(QStringLiteral("overlay"))->property("active").toBool());
    }

    void themeWithoutEngine() {
        FocusPageTestEnv env;
        // The null info creates the theme folder without an info.json. The folder exists, so the
        // page stays open and reports the failure instead of closing.
        installTheme(QStringLiteral("broken-theme"), QByteArray());
        open({{QStringLiteral("action"), focusModeMap(QStringLiteral("番茄计时"), 1500000, 300000, 1, QStringLiteral("阅读"),
                                                      QStringLiteral("broken-theme"))}});
        settle(env);
        QVERIFY(view->rootObject()->findChild<QQuickItem *>(QStringLiteral("failure"))->isVisible());
        QVERIFY(!view->rootObject()->findChild<QQuickItem *>(QStringLiteral("loadingText"))->isVisible());
        shot(QStringLiteral("focus_page_no_engine"));
    }

private:
    // The last two times lie 7200000 and 3300000 ms before the test's start. They are 3900000 ms
    // apart, or 65 minutes, which equals the totalTime in the record.
    void storeTodayRecord() {
        BoxData item(QStringLiteral("rec-1"), QStringLiteral("focusRecord"), pageTestStart(),
                     QStringLiteral(R"({"name":"阅读","data":{"focusProcess":"[]","totalTime":"3900000"}})"),
                     QStringLiteral("{}"), pageTestStart() - 7200000, pageTestStart() - 3300000);
        auto task = BoxDataTool::set(item);
        Q_UNUSED(task)
    }
};

int main(int argc, char **argv) {
    // The web engine itself loads with the first theme page, as in the app.
    QGuiApplication app(argc, argv);
    TestFocusPageViews test;
    // The result is zero when no test failed and becomes the exit code of the process.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_focus_page_views.moc"
