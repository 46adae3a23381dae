// The creators' workshop: the recent-project list and its rows, opening a
// project, a new project made from the template theme, and the routine
// that writes one info value into every language copy.
#include <QAbstractItemModelTester>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "app_globals.h"
#include "localization/better_localization.h"
#include "page/scene/scene_dev_page/create_project_dialog.h"
#include "page/scene/scene_dev_page/scene_dev_page_state.h"
#include "page/scene/scene_render_engine/dev_toolbar.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "recording_ui_bridge.h"
#include "theme_test_support.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "wait_for.h"

namespace {
// With exceptions turned off, text that does not parse gives a discarded value. The comparison in
// the test then fails, where an exception would have broken off the run.
Json readJson(const QString &path) { return Json::parse(readFile(path).toStdString(), nullptr, false); }
} // namespace

// All tests share one temporary folder and one stored list of recent projects. The list is emptied
// before each test but the folder is not, so every test needs project names of its own.
class TestSceneDevPage : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    QString path(const QString &name) const { return _dir.filePath(name); }
    static QStringList stored() { return SceneDevPageState::recentProjects(); }
    static void store(const QStringList &paths) { SceneDevPageState::storeRecentProjects(paths); }

    QString makeProject(const QString &name, const QByteArray &info = "{\"name\":\"P\",\"display\":{\"themeColor\":\"#FF0000\"}}") {
        const QString folder = path(name);
        // QVERIFY returns without a value when it fails, which does not compile in a function that
        // returns a QString; the lambda gives it a void function to leave. After a failure the
        // test is marked as failed, but makeProject still returns the folder and the caller goes
        // on.
        [&] { QVERIFY(writeFile(folder + QStringLiteral("/info.json"), info)); }();
        return folder;
    }

private Q_SLOTS:
    void initTestCase() {
        // The settings database of the test's own home.
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(Tests::appSettings()->init());
        QVERIFY(Tests::waitFor(BetterLocalizationExtension::load()));
        // The tests compare toasts and default names with Chinese text, so the language must not
        // depend on the machine.
        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
    }
    // Qt Test calls this before every test function, so no test sees the records of the one
    // before.
    void init() { store({}); }

    void newProjectInfoKeysInOrder() {
        const Json info = CreateProjectDialog::newProjectInfo(QStringLiteral("u-1"), 42, QStringLiteral("ana"));
        QStringList keys;
        // The expected order is not alphabetical, so this also requires Json to keep its keys in
        // the order they were added.
        for (auto it = info.begin(); it != info.end(); ++it)
            keys << QString::fromStdString(it.key());
        QCOMPARE(keys, QStringList({"id", "sceneRenderVersion", "entryPoint", "name", "description", "author", "category",
                                    "tags", "version", "status", "display", "capabilities", "permissions"}));
        QCOMPARE(info["entryPoint"], Json("main.html"));
        QCOMPARE(info["version"], Json(0));
        // A brace list in which every element is a pair starting with a string is read as an
        // object, so this is {"id":42,"name":"ana"} and not an array.
        QCOMPARE(info["author"], Json({{"id", 42}, {"name", "ana"}}));
        QCOMPARE(info["display"], Json({{"themeColor", "#FF9800"}, {"systemUI", {{"showStatusBar", false}}}}));
        QCOMPARE(info["name"], Json("新专注主题"));
    }

    // Position 0 changes in memory only; each language file gets its map;
    // the root file gets the zh-CN map.
    void setInfoToAllLanguagesWritesTheRootFromChinese() {
        // The paths below are joined by plain concatenation, so the slash belongs to the value.
        // The folder does not exist yet; writing the files has to create it and its lang folders.
        const QString project = path(QStringLiteral("all-languages")) + QLatin1Char('/');
        std::vector<Json> list{Json{{"name", "live"}}, Json{{"name", "中文"}, {"only", "zh"}},
                               Json{{"name", "English"}}};
        // Position 1 belongs to zh-CN and position 2 to en-US. The names differ and only the
        // Chinese map has the key "only", so a mixed-up position or a merged root file would show.
        QVERIFY(DevToolbar::setInfoToAllLanguages(list, "version", 3, project));
        QCOMPARE(list[0], Json({{"name", "live"}, {"version", 3}}));
        const Json zh = readJson(project + QStringLiteral("lang/zh-CN/info.json"));
        QCOMPARE(zh, Json({{"name", "中文"}, {"only", "zh"}, {"version", 3}}));
        QCOMPARE(readJson(project + QStringLiteral("lang/en-US/info.json")), Json({{"name", "English"}, {"version", 3}}));
        // The name "live" from position 0 must not turn up here: the root equals the Chinese file,
        // not the map held in memory.
        QCOMPARE(readJson(project + QStringLiteral("info.json")), zh);
    }

    void rowsShowWhatTheFoldersHold() {
        const QString good = makeProject(QStringLiteral("good"));
        const QString broken = path(QStringLiteral("broken"));
        QDir().mkpath(broken);
        const QString gone = path(QStringLiteral("gone"));
        // One record for each case: a folder with info.json, a folder without it, and a path that
        // was never created.
        store({good, broken, gone});
        SceneDevPageState page;
        // Attached before the list is loaded, so that it checks the model's signals and indexes
        // while the rows come in.
        QAbstractItemModelTester tester(page.projects(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        Tests::waitFor(page.loadRecentProjectListAsync());
        const auto &rows = page.projects()->rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(page.projects()->data(page.projects()->index(0), DevProjectListModel::NameRole).toString(),
                 QStringLiteral("P"));
        QCOMPARE(DevProjectListModel::chipColour(rows[0]), QColor(Qt::red));
        // A folder without info.json exists but counts as broken. A missing folder still keeps its
        // row, with exist false.
        QVERIFY(rows[1].exist && rows[1].broken);
        QVERIFY(!rows[2].exist);
        QCOMPARE(DevProjectListModel::chipColour(rows[2]), QColor(Qt::transparent));
    }

    void openProjectChecksTheFolderAndHeadsTheList() {
        RecordingUiBridge ui;
        const QString a = makeProject(QStringLiteral("a"));
        const QString b = makeProject(QStringLiteral("b"));
        QDir().mkpath(path(QStringLiteral("no-info")));
        store({b, a});
        SceneDevPageState page;

        // Neither refusal may open a route or touch the stored list; they differ only in the
        // toast, folder missing or folder incomplete.
        QVERIFY(!page.openProject(path(QStringLiteral("missing"))));
        QVERIFY(!page.openProject(path(QStringLiteral("no-info"))));
        QCOMPARE(ui.toasts.size(), 2);
        QCOMPARE(ui.toasts[0].first, QStringLiteral("项目目录不存在"));
        QCOMPARE(ui.toasts[1].first, QStringLiteral("项目目录不完整"));
        QVERIFY(ui.pushes.isEmpty());
        QCOMPARE(stored(), QStringList({b, a}));

        QVERIFY(page.openProject(a));
        QCOMPARE(ui.pushes.size(), 1);
        QCOMPARE(ui.pushes[0].first, QStringLiteral("/scene/focus"));
        // The route gets the folder with a slash at the end, while the stored record below keeps
        // the path without it.
        QCOMPARE(ui.pushes[0].second.value(QStringLiteral("develop")).toString(), a + QLatin1Char('/'));
        // The project was already second in the list. Opening it moves it to the front and adds no
        // second record, so [b, a] becomes [a, b].
        QCOMPARE(stored(), QStringList({a, b}));
        QCOMPARE(page.projects()->count(), 2);
    }

    void removingARecordKeepsTheOthers() {
        const QString a = makeProject(QStringLiteral("ra"));
        const QString b = path(QStringLiteral("rb-deleted"));
        const QString c = makeProject(QStringLiteral("rc"));
        store({a, b, c});
        SceneDevPageState page;
        // removeRecord takes a row position, so the rows have to be loaded before it is called.
        Tests::waitFor(page.loadRecentProjectListAsync());
        page.removeRecord(1);
        QCOMPARE(stored(), QStringList({a, c}));
        QCOMPARE(page.projects()->count(), 2);
        QCOMPARE(page.projects()->rows()[1].path, c);
        // Removing a record changes the list only; the folders of the remaining projects stay on
        // disk.
        QVERIFY(QFileInfo(a).isDir() && QFileInfo(c).isDir());
    }

    void createChecksItsEntries() {
        RecordingUiBridge ui;
        SceneDevPageState page;
        CreateProjectDialog dialog(&page);
        // No location is set yet, so this gives the first of the two toasts and stops there.
        dialog.create();
        // An empty name is turned down at once: it gives the second toast, and the dialog keeps
        // the name it had.
        dialog.setName(QString());
        QCOMPARE(dialog.name(), QStringLiteral("新专注主题"));
        dialog.setLocationPath(makeProject(QStringLiteral("not-empty")));
        dialog.create();
        QStringList texts;
        for (const auto &t : ui.toasts)
            texts << t.first;
        QCOMPARE(texts, QStringList({QStringLiteral("请选择项目位置"), QStringLiteral("项目名称不能为空")}));
        // A folder with entries asks first; "取消" leaves it as it was.
        QCOMPARE(ui.ofKind(QStringLiteral("alert")).size(), 1);
        QCOMPARE(ui.ofKind(QStringLiteral("alert"))[0].title, QStringLiteral("警告"));
        // Index 0 is the cancel button of the alert. The folder must then hold only its own
        // info.json, and nothing may have been opened.
        ui.reportEvent(ui.ofKind(QStringLiteral("alert"))[0].id, QStringLiteral("action"), 0);
        QCOMPARE(QDir(path(QStringLiteral("not-empty"))).entryList(QDir::Files), QStringList({QStringLiteral("info.json")}));
        QVERIFY(ui.pushes.isEmpty());
    }

    // An empty folder: the template's page, the new info at the root and in
    // every language file, the template's id nowhere; then the project opens.
    void newProjectFromTheTemplate() {
        QVERIFY2(QFileInfo::exists(FocusThemeInstaller::builtInPackagePath(FocusThemeFolder::defaultThemeId())),
                 "the built-in packages are built with the app");
        RecordingUiBridge ui;
        SceneDevPageState page;
        CreateProjectDialog dialog(&page);
        const QString folder = path(QStringLiteral("new-project"));
        QDir().mkpath(folder);
        dialog.setLocationPath(folder);
        dialog.setName(QStringLiteral("我的主题"));
        dialog.setDescription(QString());
        // Called directly and not through create(), so the test waits for the writing itself to
        // finish.
        QVERIFY(Tests::waitFor(dialog.saveFiles()));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/main.html")));
        const Json root = readJson(folder + QStringLiteral("/info.json"));
        QCOMPARE(root, dialog.info());
        QCOMPARE(root["name"], Json("我的主题"));
        // A null QString has to end up as an empty JSON string, neither as null nor as a missing
        // key.
        QCOMPARE(root["description"], Json(""));
        for (const QString &locale : DevToolbar::languageTags())
            QCOMPARE(readJson(folder + QStringLiteral("/lang/") + locale + QStringLiteral("/info.json")), root);
        // The three files are joined so that one search covers them all; a file that kept the
        // template's id would pass that id on to the new project.
        const QByteArray all = readFile(folder + QStringLiteral("/info.json")) +
                               readFile(folder + QStringLiteral("/lang/zh-CN/info.json")) +
                               readFile(folder + QStringLiteral("/lang/en-US/info.json"));
        QVERIFY(!all.contains(FocusThemeFolder::defaultThemeId().toUtf8()));
        // Saving also opens the project, with the same route argument and the same record that
        // openProject leaves.
        QCOMPARE(ui.pushes.size(), 1);
        QCOMPARE(ui.pushes[0].second.value(QStringLiteral("develop")).toString(), folder + QLatin1Char('/'));
        QCOMPARE(stored(), QStringList({folder}));
    }
};

QTEST_MAIN(TestSceneDevPage)
#include "tst_scene_dev_page.moc"
