// The focus page under the real app root, on the default built-in theme:
// started by a quick focus, minimised to the home bubble and reopened, left
// through its back key with the confirmation, and resumed at the next start
// of the app from the saved focus.
#include <QDirIterator>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QtTest>

#include "focus_page_test_env.h"
#include "global.h"
#include "page/home/home_page_switch.h"
#include "page/route/app_theme.h"
#include "page/route/route_manager.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/focus_page/scene_universal_tools.h"
#include "page/scene/scene_render_engine/scene_render_engine_v2.h"
#include "plugin_registry.h"
#include "utils/desktop/desktop_integration.h"
#include "wait_for.h"
#include "web_view_service.h"
#include "window_grab.h"

namespace {

// Mean brightness (0..255) of what the window shows.
double meanBrightness(QQuickWindow *window) {
    const QImage image = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return -1;
    double sum = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            sum += qGray(image.pixel(x, y));
    return sum / ((image.height() + 3) / 4 * ((image.width() + 3) / 4));
}

void copyTree(const QString &from, const QString &to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString target = to + it.filePath().mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(it.filePath(), target);
    }
}

// This machine's web engine, as the host registers it.
class AvailableWebView : public WebViewService {
public:
    bool canStart() const override { return true; }
};

} // namespace

class TestFocusPageApp : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> view;
    // Global's home and desktop sides, as the app hands them over.
    HomePageSwitch homeShell;
    DesktopIntegration desktop;

    QObject *navigator() const { return view->rootObject()->property("navigator").value<QObject *>(); }
    QQuickItem *top() const { return navigator()->property("currentItem").value<QQuickItem *>(); }
    QStringList stack() const { return RouteManager::instance()->stack(); }
    FocusPageState *pageState() const {
        QQuickItem *route = top();
        QQuickItem *page = route ? route->property("page").value<QQuickItem *>() : nullptr;
        return page ? page->property("pageState").value<FocusPageState *>() : nullptr;
    }
    // The app starts: its root with the home shell, whose start-up steps run.
    void startApp(FocusPageTestEnv &env) {
        Global::instance()->setHomeShell(&homeShell);
        Global::instance()->setDesktopShell(&desktop);
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(440, 600);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/Main.qml")));
        QVERIFY(view->rootObject());
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTRY_VERIFY(top());
        env.clock.advance(1500);
    }
    void stopApp() {
        view.reset();
        QTest::qWait(50);
    }

private Q_SLOTS:
    void initTestCase() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        AppTheme::installFonts();
    }

    void quickFocusMinimiseReopenLeaveAndResume() {
        FocusPageTestEnv env;
        settings()->setValue(QStringLiteral("showV4WelcomePage"), QStringLiteral("true"));
        PluginRegistry::instance()->addService(new AvailableWebView());
        const QString theme = FocusThemeFolder::defaultThemeId();
        QDir(FocusThemeFolder::themesRoot() + theme).removeRecursively();
        copyTree(QStringLiteral(TARVO_THEME_SOURCE_DIR "/") + theme, FocusThemeFolder::themesRoot() + theme);
        QCOMPARE(FocusThemeFolder::sceneRenderVersion(FocusThemeFolder::themesRoot() + theme), 2);
        startApp(env);
        QCOMPARE(stack(), QStringList{QStringLiteral("/")});

        // Quick focus from the home shell: 25 minutes of pomodoro.
        QVERIFY(Tests::waitFor(Global::startQuickFocus(QStringLiteral("番茄计时"), 25, std::nullopt)));
        QTRY_COMPARE(stack(), (QStringList{QStringLiteral("/"), QStringLiteral("/scene/focus")}));
        FocusPageState *page = pageState();
        QVERIFY(page);
        QCOMPARE(page->themeIdText(), theme);
        QCOMPARE(page->engineVersion(), 2);
        FocusController *controller = page->focusController();
        QVERIFY(state()->isFocusing());
        env.clock.advance(600);
        QCOMPARE(page->contentOpacity(), 1.0);
        auto *web = qobject_cast<SceneRenderEngineV2 *>(page->renderEngine());
        QTRY_VERIFY_WITH_TIMEOUT(web->isPageReady(), 20000);
        env.clock.advance(3 * 60000);
        QTest::qWait(500);
        QVERIFY(!saveWindowPng(view.get(), QStringLiteral("focus_app_default_theme")).isEmpty());

        // With the theme's web view holding the keyboard: F11 enters full
        // screen, Escape leaves it (and does not ask to end the focus), Space
        // pauses and resumes.
        web->webView()->forceActiveFocus();
        QTRY_VERIFY(web->webView()->hasActiveFocus() || web->webView()->isAncestorOf(view->activeFocusItem()));
        QTest::keyClick(view.get(), Qt::Key_F11);
        QVERIFY(env.fakes.window->isFullScreen());
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QVERIFY(!env.fakes.window->isFullScreen());
        QCOMPARE(env.ui.ofKind(QStringLiteral("alert")).size(), 0);
        QTest::keyClick(view.get(), Qt::Key_Space);
        QCOMPARE(state()->text(QStringLiteral("nowType")), QStringLiteral("pause"));
        QTest::keyClick(view.get(), Qt::Key_Space);
        QCOMPARE(state()->text(QStringLiteral("nowType")), QStringLiteral("work"));

        // The theme's page follows the app's theme while it shows: light,
        // then dark, then light again.
        AppTheme::instance()->setMode(QStringLiteral("light"));
        QTRY_VERIFY_WITH_TIMEOUT(meanBrightness(view.get()) > 160, 10000);

        // A hidden window's page gets no state; the focus runs on, and the
        // pushes come back once the window shows.
        QSignalSpy pushes(web, &SceneRenderEngineV2::statePushed);
        env.clock.advance(3000);
        QVERIFY(pushes.count() > 0);
        view->hide();
        pushes.clear();
        const qint64 pastBefore = state()->integer(QStringLiteral("pastTime"));
        env.clock.advance(5000);
        QCOMPARE(pushes.count(), 0);
        QVERIFY(state()->integer(QStringLiteral("pastTime")) >= pastBefore + 4000);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        env.clock.advance(1000);
        QVERIFY(pushes.count() > 0);
        QVERIFY(!saveWindowPng(view.get(), QStringLiteral("focus_app_default_theme_light")).isEmpty());
        AppTheme::instance()->setMode(QStringLiteral("dark"));
        QTRY_VERIFY_WITH_TIMEOUT(meanBrightness(view.get()) < 80, 10000);
        QVERIFY(!saveWindowPng(view.get(), QStringLiteral("focus_app_default_theme_dark")).isEmpty());
        AppTheme::instance()->setMode(QStringLiteral("light"));
        QTRY_VERIFY_WITH_TIMEOUT(meanBrightness(view.get()) > 160, 10000);

        // Minimised: the page goes, the home bubble shows, the focus runs on.
        page->tools()->minimizeFocus();
        env.clock.advance(16);
        QVERIFY(state()->isFocusingMinimizing());
        QTRY_COMPARE(stack(), QStringList{QStringLiteral("/")});
        env.clock.advance(60000);
        QVERIFY(controller->isTimerRunning());

        // The bubble reopens it (an empty map): the same controller.
        RouteManager::push(QStringLiteral("/scene/focus"));
        QTRY_COMPARE(stack().size(), 2);
        page = pageState();
        QVERIFY(page);
        QCOMPARE(page->focusController(), controller);
        env.clock.advance(16);
        QVERIFY(!state()->isFocusingMinimizing());
        const QString snapshot = env.snapshotText();
        QVERIFY(!snapshot.isEmpty());
        const qint64 started = state()->timeline().first().time;

        // The app ends while the focus runs; at the next start the home
        // shell opens the page, which resumes the saved focus.
        stopApp();
        delete controller;
        FocusPageState::setRunningController(nullptr);
        state()->setIsFocusing(false);
        settings()->setValue(QStringLiteral("current_action_record"), snapshot);
        env.clock.advance(60000);
        startApp(env);
        QTRY_COMPARE(stack(), (QStringList{QStringLiteral("/"), QStringLiteral("/scene/focus")}));
        page = pageState();
        QVERIFY(page);
        QVERIFY(state()->isFocusing());
        QCOMPARE(state()->timeline().first().time, started);
        QCOMPARE(page->action().name, QStringLiteral("番茄计时"));

        // Back asks first; "结束" ends the focus and closes only the dialog.
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_COMPARE(env.ui.ofKind(QStringLiteral("alert")).size(), 1);
        QTRY_COMPARE(stack().size(), 3);
        const auto alert = env.ui.ofKind(QStringLiteral("alert")).first();
        QCOMPARE(alert.title, QStringLiteral("结束专注？"));
        env.ui.reportEvent(alert.id, QStringLiteral("action"), 1);
        QTRY_COMPARE(stack(), (QStringList{QStringLiteral("/"), QStringLiteral("/scene/focus")}));
        QTRY_VERIFY(state()->data()->value(QStringLiteral("isFinished")).toBool());
        QVERIFY(!state()->isFocusing());

        // Back again leaves the ended focus's page after its fade.
        QTest::keyClick(view.get(), Qt::Key_Escape);
        env.clock.advance(300);
        QTRY_COMPARE(stack(), QStringList{QStringLiteral("/")});
        stopApp();
    }
};

int main(int argc, char **argv) {
    // The web engine itself loads with the first theme page, as in the app.
    QGuiApplication app(argc, argv);
    TestFocusPageApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_focus_page_app.moc"
