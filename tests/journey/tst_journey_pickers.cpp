// The file pickers of the theme screens, opened as a person opens them in
// the app's window, dark and in English: "导入自定义主题" in the chooser, the
// personalisation's picture, and the workshop's "打开已有项目" and "项目位置".
// Each shows Qt's own dialog (no desktop portal runs here) in the app's
// dark colours with its labels in the app's language, locks the window,
// and, cancelled, leaves the app running with nothing changed.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <memory>

#include "journey_app.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "utils/ui_bridge.h"
#include "wait_for.h"

namespace {

const QString ringId = QStringLiteral("a0b66d35-8048-46c8-8627-ac8d89a80ce9");

QFileDialog *shownDialog() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

class TestJourneyPickers : public QObject {
    Q_OBJECT
    std::unique_ptr<JourneyApp> _app;
    JourneyApp &app() { return *_app; }

    // The dialog that `open` brings up: dark, English, modal; cancelled.
    void checkPicker(const QString &name, bool folder) {
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = shownDialog()) != nullptr, 10000);
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialog->fileMode(), folder ? QFileDialog::Directory : QFileDialog::ExistingFile);
        QVERIFY(dialog->palette().color(QPalette::Window).lightness() < 80);
        QVERIFY(dialog->palette().color(QPalette::Text).lightness() > 170);
        // Labels and title in English: no Chinese character anywhere.
        const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
        for (const QString &text : {dialog->windowTitle(), dialog->labelText(QFileDialog::Accept),
                                    dialog->labelText(QFileDialog::Reject), dialog->labelText(QFileDialog::LookIn)})
            QVERIFY2(!text.contains(chinese), qPrintable(text));
        QCOMPARE(dialog->labelText(QFileDialog::Reject), QStringLiteral("Cancel"));
        QDir().mkpath(QStringLiteral(TARVO_SCREENSHOT_DIR));
        dialog->grab().save(QDir(QStringLiteral(TARVO_SCREENSHOT_DIR)).filePath(QStringLiteral("journey_picker_") + name + QStringLiteral(".png")));
        dialog->reject();
        QTRY_VERIFY(!shownDialog());
        JourneyApp::wait(300);
        QVERIFY(app().window()->isVisible());
        QVERIFY(!app().toasts().contains(QStringLiteral("无法打开文件选择器")));
    }
    // Taps the item named `objectName` once it has come to rest, scrolled
    // into the window first when it lies below or above it.
    void tap(const QString &objectName) {
        QQuickItem *item = app().find(objectName);
        QVERIFY2(item, qPrintable(objectName + QStringLiteral(" not shown: ") + app().visibleTexts().join(QLatin1Char('|'))));
        app().reveal(item);
        app().click(item);
    }
    void closeAll() {
        for (int i = 0; i < 10; ++i) {
            if (app().find(QStringLiteral("bottomDialog"), 0))
                app().key(Qt::Key_Escape);
            else if (QQuickItem *back = app().find(QStringLiteral("backButton"), 0))
                app().click(back);
            else
                break;
            JourneyApp::wait(500);
        }
    }

private Q_SLOTS:
    void initTestCase() {
        JourneyApp::Options options;
        options.darkMode = QStringLiteral("dark");
        options.locale = QStringLiteral("en-US");
        _app = std::make_unique<JourneyApp>(options);
        QVERIFY(app().start());
        Tests::waitFor(FocusThemeInstaller::builtInsInstalled());
    }
    void cleanup() { closeAll(); }
    void cleanupTestCase() { _app.reset(); }

    void importTheme() {
        tap(QStringLiteral("myThemesRow"));
        QVERIFY(app().find(QStringLiteral("focusThemeChooser")));
        tap(QStringLiteral("right2")); // "更多"
        QVERIFY(app().find(QStringLiteral("focusThemeMore")));
        tap(QStringLiteral("importTheme"));
        checkPicker(QStringLiteral("import_theme"), false);
        QVERIFY(app().find(QStringLiteral("focusThemeMore")));
    }

    void personalisationPicture() {
        const QString values = FocusThemeFolder::themesRoot() + ringId + QStringLiteral("/setting/setting.json");
        QFile file(values);
        const QByteArray before = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();
        app().setSetting(QStringLiteral("focusTheme"), ringId);
        tap(QStringLiteral("myThemesRow"));
        QVERIFY(app().find(QStringLiteral("focusThemeChooser")));
        tap(QStringLiteral("tile_") + ringId);
        tap(QStringLiteral("personaliseChip"));
        QVERIFY(app().find(QStringLiteral("focusThemeSetting")));
        QQuickItem *picture = app().findText(QStringLiteral("背景图片"));
        QVERIFY2(picture, qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        app().waitStill(picture);
        app().click(picture);
        checkPicker(QStringLiteral("personalisation_picture"), false);
        QVERIFY(app().find(QStringLiteral("focusThemeSetting")));
        QFile again(values);
        QCOMPARE(again.open(QIODevice::ReadOnly) ? again.readAll() : QByteArray(), before);
    }

    // The workshop, pushed as the market's creator entry does for a creator.
    void workshopPickers() {
        UiBridge::instance()->push(QStringLiteral("/scene/sceneDev"));
        QVERIFY(app().find(QStringLiteral("sceneDevPage")));
        tap(QStringLiteral("openProject"));
        checkPicker(QStringLiteral("workshop_open_project"), true);
        tap(QStringLiteral("newProject"));
        QVERIFY(app().find(QStringLiteral("createProject")));
        tap(QStringLiteral("projectLocation"));
        checkPicker(QStringLiteral("workshop_project_location"), true);
        QVERIFY(app().find(QStringLiteral("createProject")));
    }
};

QTEST_MAIN(TestJourneyPickers)
#include "tst_journey_pickers.moc"
