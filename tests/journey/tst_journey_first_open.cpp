// The first room sheet and the first focus page of a run, as a person opens
// them from the scene page: each shows what it is for, and where effects do
// not draw (the software scene graph) neither loads the effects module,
// whose loading (its shader compiler, some 7 MiB) held up the window for
// hundreds of milliseconds the first time a sheet or the focus page opened.
// Where effects draw, the sheet's rounded clip comes once its file has
// loaded off the UI thread.
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

#include "app_globals.h"
#include "journey_app.h"
#include "localization/better_localization.h"
#include "object/d_action.h"
#include "object/user.h"
#include "page/setting/api_provider/user_provider.h"
#include "page/me/account_manager.h"
#include "page/route/app_theme.h"
#include "page/scene/focus_page/focus_page_state.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "wait_for.h"
#include "page/schedule/store/box_data_tool.h"

namespace {

bool shaderCompilerLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6ShaderTools");
}

// A count-up focus mode in no scene, so that "所有" shows its cell.
BoxData countUpMode() {
    DAction action;
    action.id = -1;
    action.position = -1;
    action.createTime = -1;
    action.name = QStringLiteral("Reading");
    action.actionName = QStringLiteral("正计时");
    action.style = QStringLiteral(R"({"color":"#3F51B5"})");
    action.data = QStringLiteral("{}");
    return BoxData(QStringLiteral("first-open-mode"), QStringLiteral("focusMode"), 1000,
                   QString::fromStdString(DAction::DActionToMap(action).dump()), QStringLiteral("{}"), 1000);
}

} // namespace

class TestJourneyFirstOpen : public QObject {
    Q_OBJECT
    std::unique_ptr<JourneyApp> _app;
    JourneyApp &app() { return *_app; }

private Q_SLOTS:
    void initTestCase() {
        JourneyApp::Options options;
        options.signedIn = true;
        options.seedStore = [] {
            QList<BoxData> items{countUpMode()};
            BoxDataTool::setManyNow(items, false);
        };
        _app = std::make_unique<JourneyApp>(options);
        QVERIFY(_app->start());
        // Signed in as the fake server's account 1, as a sign-in leaves it.
        AccountManager *account = Tests::appAccounts();
        if (!account->isSignedIn()) {
            const QString token = QStringLiteral("token-user-1");
            QVERIFY(Tests::waitFor(UserProvider::accountGetPersonalInfo(token)).isMessageOk());
            UserBasicInfo info;
            info.id = 1;
            account->setUser(new User(token, info));
        }
        QVERIFY(account->isSignedIn());
        // The home by itself leaves the module out (the start-up keeps it so).
        if (!AppTheme::instance()->effects())
            QVERIFY(!shaderCompilerLoaded());
    }
    void cleanupTestCase() { _app.reset(); }

    // The room sheet of a room just made: its frame, its title (the room's
    // name) and its body (the invite button, the focus-mode row).
    void roomSheet() {
        QQuickItem *create = app().find(QStringLiteral("focusTogether_create"));
        QVERIFY2(create, qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        app().reveal(create);
        app().click(create);
        QQuickItem *sheet = app().find(QStringLiteral("bottomDialog"), 10000);
        QVERIFY2(sheet, qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        QVERIFY(app().find(QStringLiteral("roomName")));
        QVERIFY(app().find(QStringLiteral("inviteButton")));
        QVERIFY(app().find(QStringLiteral("modeRow")));
        QQuickItem *panelBody = app().find(QStringLiteral("panelBody"));
        QVERIFY(panelBody);
        if (AppTheme::instance()->effects()) {
            // The rounded clip arrives once its file has loaded.
            QTRY_VERIFY_WITH_TIMEOUT(panelBody->property("layer").value<QObject *>()->property("enabled").toBool(),
                                     10000);
        } else {
            QVERIFY(!panelBody->property("layer").value<QObject *>()->property("enabled").toBool());
            QVERIFY(!shaderCompilerLoaded());
        }
        app().waitStill(sheet);
        app().shot(QStringLiteral("journey_first_open_room_sheet"));
        // Escape asks whether to quit the room; "退出" leaves it.
        app().key(Qt::Key_Escape);
        QVERIFY(app().find(QStringLiteral("alertBox")));
        app().click(app().findText(i18n(QStringLiteral("退出"))));
        QTRY_VERIFY(!app().find(QStringLiteral("bottomDialog"), 0));
        QTRY_VERIFY(!app().find(QStringLiteral("alertDialog"), 0));
    }

    // The focus page on the built-in flip clock (a layout theme): its
    // screen is drawn.
    void focusPage() {
        Tests::waitFor(FocusThemeInstaller::builtInsInstalled());
        app().setSetting(QStringLiteral("focusTheme"), QStringLiteral("7b1639ec-c792-466a-ab07-ade761d84584"));
        QQuickItem *cell = app().find(QStringLiteral("focusModeCell"));
        QVERIFY2(cell, qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        app().reveal(cell);
        app().click(cell);
        QQuickItem *page = app().find(QStringLiteral("focusPage"), 10000);
        QVERIFY(page);
        auto *state = page->property("pageState").value<FocusPageState *>();
        QVERIFY(state);
        // The page fades in on the app's clock, moved on meanwhile.
        auto drawn = [&] {
            return state->engineVersion() == 1 && state->isLayoutReady() && app().find(QStringLiteral("layoutScreen"), 0);
        };
        for (int i = 0; i < 150 && !drawn(); ++i) {
            if (i < 30)
                app().advance(100, 100);
            else
                JourneyApp::wait(100);
        }
        QVERIFY2(drawn(), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        if (!AppTheme::instance()->effects())
            QVERIFY(!shaderCompilerLoaded());
        app().shot(QStringLiteral("journey_first_open_focus_page"));
    }
};

QTEST_MAIN(TestJourneyFirstOpen)
#include "tst_journey_first_open.moc"
