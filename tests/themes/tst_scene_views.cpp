// The theme chooser, the personalisation sheet, the creators' workshop with
// its new-project dialog, and the developer toolbar with its properties
// dialog, under the real app root: each is opened the way the app opens it
// and saved as build/screenshots/scene_<view>_<light|dark>.png. For the
// Material look run it under xvfb-run with QT_QPA_PLATFORM=xcb.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "app_sheet_views.h"
#include "page/scene/scene_dev_page/scene_dev_page_state.h"
#include "page/scene/scene_page/focus_theme_chooser.h"
#include "page/scene/scene_page/focus_theme_setting_dialog.h"
#include "page/scene/scene_render_engine/dev_toolbar.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "theme_test_support.h"
#include "window_grab.h"

namespace {
// Serves as both the folder name and the "id" in the theme's info.json, and it is what the chooser
// is expected to return.
const QString kPersonal = QStringLiteral("personal-demo");
const QString kClassic = QStringLiteral("7b1639ec-c792-466a-ab07-ade761d84584");
} // namespace

// The pictures are saved and not compared. A test fails when an expected item does not appear or
// go away, when a picture cannot be saved, or when a warning names the app's own QML files. The
// themes are put in place once in initTestCase, and each row ends back at the home screen.
class TestSceneViews : public AppSheetViews {
    Q_OBJECT

    QTemporaryDir _dir;

    void shot(const QString &name, const QString &mode) {
        // A failed QVERIFY leaves only this helper; the calling test goes on with its next step
        // and is still reported as failed.
        QVERIFY2(!saveWindowPng(view.get(), QStringLiteral("scene_%1_%2").arg(name, mode)).isEmpty(), qPrintable(name));
    }
    // Hides the base version, calls it, and then waits until the chooser is really gone, so that
    // the next row cannot find the old one.
    void closeToHome() {
        AppSheetViews::closeToHome();
        QTRY_VERIFY(!item(QStringLiteral("focusThemeChooser")));
    }

    // A version-1 theme with one item of each kind its sheet handles.
    void writePersonalTheme() {
        // Joined without a separator, so themesRoot() has to end with a slash.
        const QString folder = FocusThemeFolder::themesRoot() + kPersonal;
        // Json::array fixes the type; a bare brace list could be read as an object, depending on
        // its elements.
        const Json setting = Json::array(
            {Json{{"type", "SettingItemGroup"},
                  {"items", Json::array({Json{{"type", "SettingItem"}, {"title", "背景图片"}, {"icon", "0xe3f4"},
                                              {"contentType", "image"}, {"preferenceName", "background"}},
                                         Json{{"type", "SettingItem"}, {"title", "时钟大小"}, {"icon", "0xe8b8"},
                                              {"contentType", "seekbar"}, {"preferenceName", "clockSize"},
                                              {"data", {{"min", "10"}, {"max", "90"}}}},
                                         Json{{"type", "SettingItem"}, {"title", "显示秒"}, {"icon", "0xe425"},
                                              {"contentType", "switch"}, {"preferenceName", "showSeconds"}}})}}});
        const Json info{{"id", kPersonal.toStdString()}, {"name", "个性时钟"}, {"sceneRenderVersion", 1},
                        {"color", "#8E24AA"}, {"setting", setting}};
        QVERIFY(writeFile(folder + QStringLiteral("/info.json"), QByteArray::fromStdString(info.dump())));
        // The keys match the preferenceName values above, and the values are stored as strings.
        // 35.0 lies inside the range of 10 to 90 given for the seekbar.
        QVERIFY(writeFile(folder + QStringLiteral("/setting/setting.json"), R"({"clockSize":"35.0","showSeconds":"true"})"));
        QImage preview(270, 500, QImage::Format_RGB32);
        preview.fill(QColor(0x4A, 0x14, 0x8C));
        QVERIFY(preview.save(folder + QStringLiteral("/preview.png")));
    }

public:
    TestSceneViews() : AppSheetViews(QStringLiteral("scene")) {}

private Q_SLOTS:
    void initTestCase() {
        prepareApp();
        // A failed check inside prepareApp only leaves that function, so without this test the
        // setup would carry on with an app that is not ready.
        if (QTest::currentTestFailed())
            return;
        // The workshop test later waits for a Chinese theme name, so the language is fixed before
        // the app opens.
        settings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        QVERIFY(Tests::waitFor(FocusThemeInstaller::initFocusTheme(false)).ok);
        writePersonalTheme();

        openApp();
    }
    void cleanupTestCase() { closeApp(); }
    // Qt Test drops this setting at the end of each test function, so it has to be set again
    // before every one.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Tarvo/"))); }
    // Runs after a failed test too, so a sheet left open by one row does not get in the way of the
    // next.
    void cleanup() { closeToHome(); }

    void views_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }

    // The chooser for one focus mode (the default switch shown), a version-1
    // theme with personalisation selected (its chip shown), then that
    // theme's personalisation sheet over it.
    void views() {
        QFETCH(QString, mode);
        AppTheme::instance()->setMode(mode);
        settings()->setValue(QStringLiteral("focusTheme"), kClassic);

        // The result stays pending for as long as the chooser is open. Waiting for it here would
        // never end, so it is kept and read after the last pop.
        auto chooser = FocusThemeChooser::showChooseFocusThemeDialog(kPersonal, QStringLiteral("mode-1"));
        QTRY_VERIFY(item(QStringLiteral("focusThemeChooser")));
        QTRY_VERIFY(item(QStringLiteral("personaliseChip")));
        QTRY_VERIFY(item(QStringLiteral("tile_") + kClassic));
        // An item can be found before its view has stopped moving, so the picture is taken after a
        // pause.
        settle(900);
        shot(QStringLiteral("chooser"), mode);

        Tests::waitFor(FocusThemeSettingDialog::showFocusThemeSettingDialog(QStringLiteral("mode-1"), kPersonal));
        QTRY_VERIFY(item(QStringLiteral("focusThemeSetting")));
        QTRY_VERIFY(item(QStringLiteral("themeSeekbar")));
        settle(900);
        shot(QStringLiteral("personalise"), mode);
        // The sheet lies over the chooser, so this pop takes the sheet and the later one the
        // chooser.
        UiBridge::instance()->pop();
        QTRY_VERIFY(!item(QStringLiteral("focusThemeSetting")));
        settle(400);
        UiBridge::instance()->pop();
        // Closing the chooser without picking anything gives back the theme it was opened with,
        // not the "focusTheme" setting, which holds kClassic.
        QCOMPARE(Tests::waitFor(std::move(chooser)), kPersonal);
    }

    // The workshop with a project made from the template and a record of a
    // deleted folder, the new-project dialog, then the project open in the
    // focus screen with the developer toolbar and its properties dialog.
    void workshop_data() { views_data(); }
    void workshop() {
        QFETCH(QString, mode);
        AppTheme::instance()->setMode(mode);
        // Light and dark each get a folder of their own, project-light and project-dark, so
        // neither row works on files the other has used.
        const QString project = _dir.filePath(QStringLiteral("project-") + mode);
        if (!QFileInfo::exists(project + QStringLiteral("/info.json"))) {
            QVERIFY(FocusThemeInstaller::unzipFocusThemeSync(
                        FocusThemeInstaller::builtInPackagePath(FocusThemeFolder::defaultThemeId()), project, false)
                        .ok);
        }
        // The second path is never created, so the list shows a record whose folder is missing.
        SceneDevPageState::storeRecentProjects({project, _dir.filePath(QStringLiteral("deleted-project"))});

        RouteManager::push(QStringLiteral("/scene/sceneDev"));
        QTRY_VERIFY(item(QStringLiteral("sceneDevPage")));
        // Rows count from 0, so project_1 is the second record; waiting for it makes sure the
        // missing project is in the picture too.
        QTRY_VERIFY(item(QStringLiteral("project_1")));
        settle(900);
        shot(QStringLiteral("workshop"), mode);

        // Reaches the state object behind the page that is on screen. The value is null if the
        // property holds another type, hence the check before it is used.
        auto *page = item(QStringLiteral("sceneDevPage"))->property("pageState").value<SceneDevPageState *>();
        QVERIFY(page);
        page->showCreateProjectDialog();
        QTRY_VERIFY(item(QStringLiteral("createProject")));
        settle(900);
        shot(QStringLiteral("new_project"), mode);
        UiBridge::instance()->pop();
        QTRY_VERIFY(!item(QStringLiteral("createProject")));

        QVERIFY(page->openProject(project));
        QTRY_VERIFY(item(QStringLiteral("devToolbar")));
        auto *toolbar = item(QStringLiteral("devToolbar"))->property("toolbar").value<DevToolbar *>();
        QVERIFY(toolbar);
        // The name is not there as soon as the toolbar is, so this waits for it. It comes from the
        // template unpacked above.
        QTRY_COMPARE(toolbar->themeName(), QStringLiteral("简约时钟"));
        settle(2500);
        shot(QStringLiteral("toolbar"), mode);

        toolbar->showThemePropertiesDialog();
        QTRY_VERIFY(item(QStringLiteral("devProperties")));
        settle(900);
        shot(QStringLiteral("properties"), mode);
        UiBridge::instance()->pop();
        QTRY_VERIFY(!item(QStringLiteral("devProperties")));
        // Leaves the focus screen from the toolbar; cleanup then closes whatever is still open
        // above home.
        toolbar->exitFocus();
    }
};

QTEST_MAIN(TestSceneViews)
#include "tst_scene_views.moc"
