// The file pickers, opened as a person opens them in the app's window, dark
// and in English: "导入自定义主题" in the chooser, the personalisation's
// picture, the workshop's "打开已有项目" and "项目位置", the developer
// toolbar's "安装到Tarvo", and the settings page's export and import of the
// box data. Each shows Qt's own dialog (no desktop portal runs here) in the
// app's dark colours with its labels in the app's language, locks the
// window, and, cancelled, leaves the app running with nothing changed. A
// path typed into the dialog's name field is a real pick: a new project's
// folder, the folder a theme package is written to, the folder of an
// export, and the export file imported again.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <nlohmann/json.hpp>

#include "journey_app.h"
#include "localization/better_localization.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/ui_bridge.h"
#include "wait_for.h"


namespace {

const QString ringId = QStringLiteral("a0b66d35-8048-46c8-8627-ac8d89a80ce9");
const QString keptTodo = QStringLiteral("旅程:导出前的待办");
const QString laterTodo = QStringLiteral("旅程:导出后的待办");

BoxData todo(const QString &uuid, const QString &content) {
    const QString data = QStringLiteral(R"({"status":"undone","content":"%1"})").arg(content);
    return BoxData(uuid, QStringLiteral("todo"), 1000, data, QStringLiteral("{}"), 1000);
}

// The contents of the stored todos.
QStringList todoContents() {
    QStringList contents;
    for (const BoxData &item : BoxDataTool::getType(BoxDataType::todo))
        contents << QString::fromStdString(
            nlohmann::json::parse(item.data.toStdString(), nullptr, false).value("content", std::string()));
    return contents;
}

QStringList filesIn(const QString &folder, const QString &pattern) {
    return QDir(folder).entryList({pattern}, QDir::Files);
}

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

    // The dialog that a tap brought up: dark, English, modal; cancelled.
    void checkPicker(const QString &name, bool folder) {
        QFileDialog *dialog = nullptr;
        openedPicker(name, folder, &dialog);
        if (!dialog)
            return;
        dialog->reject();
        QTRY_VERIFY(!shownDialog());
        JourneyApp::wait(300);
        QVERIFY(app().window()->isVisible());
        QVERIFY(!app().toasts().contains(QStringLiteral("无法打开文件选择器")));
    }
    // Waits for the dialog a tap brought up and checks what a person sees
    // of it: modal, of the right kind, dark, every label in English.
    void openedPicker(const QString &name, bool folder, QFileDialog **out) {
        *out = nullptr;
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
        *out = dialog;
    }
    // A real pick: the path typed into the dialog's name field, then Enter.
    void pickThrough(const QString &name, bool folder, const QString &path) {
        QFileDialog *dialog = nullptr;
        openedPicker(name, folder, &dialog);
        if (!dialog)
            return;
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(field);
        QTest::keyClicks(field, path);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!shownDialog());
        QVERIFY(app().window()->isVisible());
    }
    void tapText(const QString &chinese) {
        const QString text = i18n(chinese);
        QQuickItem *item = app().findText(text);
        QVERIFY2(item, qPrintable(text + QStringLiteral(" not shown: ") + app().visibleTexts().join(QLatin1Char('|'))));
        app().reveal(item);
        item = app().findText(text, 0);
        QVERIFY(item);
        app().click(item);
    }
    // The settings page's data rows ("导出盒子数据", "导入盒子数据") and
    // their warning, answered with `go`.
    void openDataRow(const QString &row, const QString &go) {
        if (!app().find(QStringLiteral("settingPage"), 0)) {
            app().click(app().find(QStringLiteral("paneItem_me")));
            STEP(tapText(QStringLiteral("设置")));
            QVERIFY(app().find(QStringLiteral("settingPage")));
            STEP(tapText(QStringLiteral("数据")));
        }
        STEP(tapText(row));
        QVERIFY(app().waitForText(i18n(QStringLiteral("警告"))));
        STEP(tapText(go));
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
        options.seedStore = [] {
            BoxData kept = todo(QStringLiteral("journey-kept"), keptTodo);
            Tests::waitFor(BoxDataTool::set(kept));
        };
        _app = std::make_unique<JourneyApp>(options);
        QVERIFY(app().start());
        Tests::waitFor(FocusThemeInstaller::builtInsInstalled());
    }
    void cleanup() { closeAll(); }
    void cleanupTestCase() { _app.reset(); }

    void importTheme() {
        STEP(tap(QStringLiteral("myThemesRow")));
        QVERIFY(app().find(QStringLiteral("focusThemeChooser")));
        tap(QStringLiteral("right2")); // "更多"
        QVERIFY(app().find(QStringLiteral("focusThemeMore")));
        STEP(tap(QStringLiteral("importTheme")));
        STEP(checkPicker(QStringLiteral("import_theme"), false));
        QVERIFY(app().find(QStringLiteral("focusThemeMore")));
    }

    void personalisationPicture() {
        const QString values = FocusThemeFolder::themesRoot() + ringId + QStringLiteral("/setting/setting.json");
        QFile file(values);
        const QByteArray before = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();
        app().setSetting(QStringLiteral("focusTheme"), ringId);
        STEP(tap(QStringLiteral("myThemesRow")));
        QVERIFY(app().find(QStringLiteral("focusThemeChooser")));
        STEP(tap(QStringLiteral("tile_") + ringId));
        STEP(tap(QStringLiteral("personaliseChip")));
        QVERIFY(app().find(QStringLiteral("focusThemeSetting")));
        // The picture row, by its key (its title is the theme's, in English
        // here from the theme's language copy).
        QQuickItem *picture = app().find(QStringLiteral("themeSetting_background"));
        QVERIFY2(picture, qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        app().waitStill(picture);
        app().click(picture);
        STEP(checkPicker(QStringLiteral("personalisation_picture"), false));
        QVERIFY(app().find(QStringLiteral("focusThemeSetting")));
        QFile again(values);
        QCOMPARE(again.open(QIODevice::ReadOnly) ? again.readAll() : QByteArray(), before);
    }

    // The workshop, pushed as the market's creator entry does for a creator.
    void workshopPickers() {
        UiBridge::instance()->push(QStringLiteral("/scene/sceneDev"));
        QVERIFY(app().find(QStringLiteral("sceneDevPage")));
        STEP(tap(QStringLiteral("openProject")));
        STEP(checkPicker(QStringLiteral("workshop_open_project"), true));
        STEP(tap(QStringLiteral("newProject")));
        QVERIFY(app().find(QStringLiteral("createProject")));
        STEP(tap(QStringLiteral("projectLocation")));
        STEP(checkPicker(QStringLiteral("workshop_project_location"), true));
        QVERIFY(app().find(QStringLiteral("createProject")));
    }

    // The developer toolbar's "安装到Tarvo" on a project made in the
    // workshop (its folder picked by typing it): cancelled, nothing is
    // written; picked, the package is written there and installed.
    void toolbarInstall() {
        const QString projects = QDir::homePath() + QStringLiteral("/journey-projects");
        const QString project = projects + QStringLiteral("/clock");
        const QString packages = QDir::homePath() + QStringLiteral("/journey-packages");
        QVERIFY(QDir().mkpath(project));
        QVERIFY(QDir().mkpath(packages));

        UiBridge::instance()->push(QStringLiteral("/scene/sceneDev"));
        QVERIFY(app().find(QStringLiteral("sceneDevPage")));
        app().waitStill(app().find(QStringLiteral("sceneDevPage")));
        app().shot(QStringLiteral("journey_pickers_workshop"));
        STEP(tap(QStringLiteral("newProject")));
        QVERIFY(app().find(QStringLiteral("createProject")));
        STEP(tap(QStringLiteral("projectLocation")));
        STEP(pickThrough(QStringLiteral("workshop_project_location_typed"), true, project));
        QVERIFY(app().waitForText(project));
        tap(QStringLiteral("right2")); // "创建"
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(project + QStringLiteral("/main.html")), 10000);
        // The focus page fades in on the app's clock.
        for (int i = 0; i < 300 && !app().find(QStringLiteral("devToolbar"), 0); ++i)
            app().advance(100, 100);
        QVERIFY2(app().find(QStringLiteral("devToolbar"), 0), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        QFile infoFile(project + QStringLiteral("/info.json"));
        QVERIFY(infoFile.open(QIODevice::ReadOnly));
        const QString id = QString::fromStdString(
            nlohmann::json::parse(infoFile.readAll().toStdString(), nullptr, false).value("id", std::string()));
        QVERIFY(FocusThemeFolder::isValidThemeId(id));
        JourneyApp::wait(600); // the page's fade-in runs in real time
        app().shot(QStringLiteral("journey_pickers_toolbar"));
        const QString installed = FocusThemeFolder::themesRoot() + id;

        // Opened in the project's parent folder; cancelled: nothing.
        STEP(tap(QStringLiteral("devMenu")));
        STEP(tapText(QStringLiteral("安装到Tarvo")));
        QFileDialog *dialog = nullptr;
        STEP(openedPicker(QStringLiteral("toolbar_install"), true, &dialog));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), i18n(QStringLiteral("qvk保存位置")));
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(projects).canonicalPath());
        dialog->reject();
        QTRY_VERIFY(!shownDialog());
        JourneyApp::wait(500);
        QVERIFY(filesIn(projects, QStringLiteral("*.qvk")).isEmpty());
        QVERIFY(!QFileInfo::exists(installed));
        QVERIFY(app().find(QStringLiteral("devToolbar")));

        // Picked: "<id>.qvk" there, and the theme installed from it.
        STEP(tap(QStringLiteral("devMenu")));
        STEP(tapText(QStringLiteral("安装到Tarvo")));
        STEP(pickThrough(QStringLiteral("toolbar_install_typed"), true, packages));
        QVERIFY2(app().waitForToast(i18n(QStringLiteral("导入成功")), 15000), qPrintable(app().toasts().join(QLatin1Char('|'))));
        QCOMPARE(filesIn(packages, QStringLiteral("*")), QStringList{id + QStringLiteral(".qvk")});
        QTRY_VERIFY(QFileInfo::exists(installed + QStringLiteral("/main.html")));
        QFile installedInfo(installed + QStringLiteral("/info.json"));
        QVERIFY(installedInfo.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromStdString(nlohmann::json::parse(installedInfo.readAll().toStdString(), nullptr, false)
                                            .value("id", std::string())),
                 id);
        QVERIFY(app().find(QStringLiteral("devToolbar")));
        STEP(tap(QStringLiteral("devExit")));
        QTRY_VERIFY(!app().find(QStringLiteral("devToolbar"), 0));
    }

    // The settings page's export and import: each picker cancelled, then
    // the export written to a folder typed into its picker, and that file
    // imported through the other: the store then holds what the file holds.
    void settingsExportAndImport() {
        const QString exports = QDir::homePath() + QStringLiteral("/journey-exports");
        QVERIFY(QDir().mkpath(exports));
        QVERIFY(todoContents().contains(keptTodo));

        STEP(openDataRow(QStringLiteral("导出盒子数据"), QStringLiteral("好的")));
        STEP(checkPicker(QStringLiteral("settings_export"), true));
        QVERIFY(filesIn(exports, QStringLiteral("*")).isEmpty());

        app().clearToasts();
        STEP(openDataRow(QStringLiteral("导出盒子数据"), QStringLiteral("好的")));
        STEP(pickThrough(QStringLiteral("settings_export_typed"), true, exports));
        QTRY_COMPARE_WITH_TIMEOUT(filesIn(exports, QStringLiteral("*.vkx")).size(), 1, 15000);
        const QString file = QDir(exports).filePath(filesIn(exports, QStringLiteral("*.vkx")).constFirst());
        QVERIFY2(app().waitForToast(i18n(QStringLiteral("已成功导出数据至 ")) + QDir::toNativeSeparators(file), 10000),
                 qPrintable(app().toasts().join(QLatin1Char('|'))));

        // A change after the export, which the import then undoes.
        BoxData later = todo(QStringLiteral("journey-later"), laterTodo);
        Tests::waitFor(BoxDataTool::set(later));
        QVERIFY(todoContents().contains(laterTodo));

        STEP(openDataRow(QStringLiteral("导入盒子数据"), QStringLiteral("继续")));
        STEP(checkPicker(QStringLiteral("settings_import"), false));
        QVERIFY(todoContents().contains(laterTodo));

        app().clearToasts();
        STEP(openDataRow(QStringLiteral("导入盒子数据"), QStringLiteral("继续")));
        STEP(pickThrough(QStringLiteral("settings_import_typed"), false, file));
        QVERIFY2(app().waitForToast(i18n(QStringLiteral("导入成功")), 15000), qPrintable(app().toasts().join(QLatin1Char('|'))));
        QTRY_VERIFY(!todoContents().contains(laterTodo));
        QVERIFY(todoContents().contains(keptTodo));
        QVERIFY(app().window()->isVisible());
    }
};

QTEST_MAIN(TestJourneyPickers)
#include "tst_journey_pickers.moc"
