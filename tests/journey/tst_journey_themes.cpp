// Focus themes as a person uses them, in the app's own window: the theme
// chooser opened from the scene page and its menu panel, and from the
// focus-mode editor with that mode's own personalisation (a picture through
// the file picker, a switch).
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <nlohmann/json.hpp>

#include "global.h"
#include "journey_app.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/vorrin/vorrin_market_client.h"
#include "theme_test_support.h"
#include "utils/database_helper.h"
#include "utils/file_picker.h"
#include "wait_for.h"

namespace {
using Json = nlohmann::ordered_json;

// Built-in themes: the ring (version 1, with a picture, sliders and a
// switch to personalise), the flip clock (version 1) and the default
// simple clock (version 2).
const QString ringId = QStringLiteral("a0b66d35-8048-46c8-8627-ac8d89a80ce9");
const QString flipId = QStringLiteral("7b1639ec-c792-466a-ab07-ade761d84584");
const QString simpleId = QStringLiteral("zzz66d35-8048-46c8-8627-ac8d89a80ce9");

QString root() { return FocusThemeFolder::themesRoot(); }

// A file picker that answers with `path` and counts its calls.
struct PickerDouble {
    int calls = 0;
    FilePicker::Request last;
    void answer(const QString &path) {
        FilePicker::setHandler([this, path](const FilePicker::Request &request) -> QCoro::Task<QString> {
            ++calls;
            last = request;
            co_return path;
        });
    }
};
} // namespace

class TestJourneyThemes : public QObject {
    Q_OBJECT
    std::unique_ptr<JourneyApp> _app;
    QTemporaryDir _files;
    PickerDouble _picker;

    JourneyApp &app() { return *_app; }

    // Scrolls the list under `at` until `item` lies inside the window.
    void reveal(QQuickItem *item, QPoint at = QPoint(410, 400)) {
        for (int i = 0; i < 30 && item; ++i) {
            const QPoint p = app().pointOf(item);
            if (p.y() > 60 && p.y() < app().window()->height() - 40)
                return;
            app().wheel(at, p.y() >= app().window()->height() - 40 ? -2 : 2);
            JourneyApp::wait(150);
        }
    }
    void clickReveal(const QString &objectName) {
        QQuickItem *item = app().find(objectName);
        QVERIFY2(item, qPrintable(objectName + QStringLiteral(" not shown: ") + app().visibleTexts().join(QLatin1Char('|'))));
        reveal(item);
        app().click(item);
    }
    // Closes the sheet on top with its own button (完成 / 取消).
    void closeTopSheet() {
        QQuickItem *back = app().find(QStringLiteral("backButton"));
        QVERIFY(back);
        app().click(back);
        JourneyApp::wait(500);
    }
    // Back to the scene page with nothing open over it: sheets close with
    // Escape, pages with their back button.
    void backHome() {
        for (int i = 0; i < 10; ++i) {
            if (app().find(QStringLiteral("bottomDialog"), 0)) {
                app().key(Qt::Key_Escape);
            } else if (QQuickItem *back = app().find(QStringLiteral("backButton"), 0)) {
                app().click(back);
            } else {
                break;
            }
            JourneyApp::wait(500);
        }
        QTRY_VERIFY(app().find(QStringLiteral("scenePage"), 0) && !app().find(QStringLiteral("bottomDialog"), 0));
    }

private Q_SLOTS:
    void initTestCase() {
        _app = std::make_unique<JourneyApp>();
        QVERIFY(app().start());
        Tests::waitFor(FocusThemeInstaller::builtInsInstalled());
        QTRY_VERIFY(QFileInfo::exists(root() + ringId + QStringLiteral("/info.json")));
    }
    void cleanup() {
        FilePicker::setHandler({});
        backHome();
        app().clearToasts();
    }
    void cleanupTestCase() { _app.reset(); }

    // "我的专注主题" on the scene page and in its menu panel: the chooser
    // opens, a tap selects a theme, and closing stores it as `focusTheme`.
    void chooserFromTheScenePage_data() {
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("scene page") << false << flipId;
        QTest::newRow("menu panel") << true << ringId;
    }
    void chooserFromTheScenePage() {
        QFETCH(bool, fromMenu);
        QFETCH(QString, chosen);
        app().setSetting(QStringLiteral("focusTheme"), simpleId);
        if (fromMenu) {
            app().click(app().find(QStringLiteral("menuChip")));
            QVERIFY(app().find(QStringLiteral("sceneMenuPanel")));
            JourneyApp::wait(400); // the panel fades in
            app().shot(QStringLiteral("journey_themes_menu_panel"));
            clickReveal(QStringLiteral("menuMyThemesRow"));
        } else {
            clickReveal(QStringLiteral("myThemesRow"));
        }
        QVERIFY(app().find(QStringLiteral("focusThemeChooser")));
        // Opened for no focus mode: no default switch.
        QVERIFY(!app().find(QStringLiteral("defaultThemeSwitch"), 0));
        clickReveal(QStringLiteral("tile_") + chosen);
        app().shot(QStringLiteral("journey_themes_chooser_") + (fromMenu ? QStringLiteral("menu") : QStringLiteral("page")));
        closeTopSheet();
        QTRY_COMPARE(app().setting(QStringLiteral("focusTheme")), chosen);
        QVERIFY(!app().find(QStringLiteral("focusThemeChooser"), 500));
        if (fromMenu) { // the gear chip closes the panel again
            app().click(app().find(QStringLiteral("menuChip")));
            JourneyApp::wait(400);
        }
    }

    // The focus-mode editor's "专注主题" row opens the chooser for that mode:
    // its chip personalises the theme for this mode alone (setting<uuid>),
    // and the mode stores the theme chosen.
    void focusModeEditorAndItsOwnPersonalisation() {
        const QString picture = _files.filePath(QStringLiteral("picked.jpg"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(picture, "JPG"));
        _picker.answer(picture);
        const QByteArray sharedBefore = readFile(root() + ringId + QStringLiteral("/setting/setting.json"));

        app().click(app().find(QStringLiteral("mainActionButton")));
        QQuickItem *pomodoro = app().findText(QStringLiteral("番茄计时"));
        QVERIFY(pomodoro);
        app().click(pomodoro);
        clickReveal(QStringLiteral("themeRow"));
        QVERIFY(app().find(QStringLiteral("focusThemeChooser")));
        QVERIFY(app().find(QStringLiteral("defaultThemeSwitch")));
        clickReveal(QStringLiteral("tile_") + ringId);
        clickReveal(QStringLiteral("personaliseChip"));
        QVERIFY(app().find(QStringLiteral("focusThemeSetting")));
        QVERIFY(app().findText(QStringLiteral("完成")));
        app().shot(QStringLiteral("journey_themes_personalise"));

        // The picture through the file picker, then the switch.
        QQuickItem *pictureRow = app().findText(QStringLiteral("背景图片"));
        QVERIFY(pictureRow);
        app().click(pictureRow);
        QVERIFY(app().waitForToast(QStringLiteral("正在保存..."), 5000));
        app().advance(1000, 100); // the sheet waits 500 ms before it writes
        QVERIFY(app().waitForToast(QStringLiteral("已保存"), 5000));
        QCOMPARE(_picker.calls, 1);
        QQuickItem *darkRow = app().findText(QStringLiteral("始终使用深色"));
        QVERIFY(darkRow);
        reveal(darkRow);
        app().click(darkRow);
        closeTopSheet(); // personalisation: stored on dismissal
        closeTopSheet(); // chooser
        QQuickItem *done = app().findText(QStringLiteral("完成"));
        QVERIFY(done);
        app().click(done); // the editor stores the mode

        std::optional<BoxData> mode;
        QTRY_VERIFY([&] {
            for (const BoxData &m : BoxDataTool::getType(BoxDataType::focusMode))
                if (m.data.contains(ringId))
                    mode = m;
            return mode.has_value();
        }());
        const QString own = root() + ringId + QStringLiteral("/setting") + mode->uuid + QLatin1Char('/');
        QTRY_VERIFY(QFileInfo::exists(own + QStringLiteral("setting.json")));
        const Json values = Json::parse(readFile(own + QStringLiteral("setting.json")).toStdString(), nullptr, false);
        QCOMPARE(values.value("alwaysDarkMode", ""), "true");
        QImage stored;
        QVERIFY(stored.loadFromData(readFile(own + QStringLiteral("background")), "PNG"));
        // The shared personalisation is untouched.
        QCOMPARE(readFile(root() + ringId + QStringLiteral("/setting/setting.json")), sharedBefore);
    }
};

QTEST_MAIN(TestJourneyThemes)
#include "tst_journey_themes.moc"
