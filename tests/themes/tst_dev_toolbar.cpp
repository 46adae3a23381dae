// The developer toolbar of a web theme project: packing the project into a
// package and installing it, the properties dialog's writes, the debug safe
// area, clearing the theme's app data, leaving, and preview pictures.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfileinfo.h>

#include "app_globals.h"
#include "localization/better_localization.h"
#include "page/scene/scene_render_engine/action_handler.h"
#include "page/scene/scene_render_engine/dev_properties_dialog.h"
#include "page/scene/scene_render_engine/dev_toolbar.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/scene_render_engine_v2.h"
#include "recording_ui_bridge.h"
#include "theme_test_support.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "wait_for.h"

namespace {

// With exceptions off, malformed text yields a discarded value instead of a throw, so a bad file
// fails the comparison and not the whole run. Json is ordered_json, whose object equality also
// depends on key order.
Json readJson(const QString &path) { return Json::parse(readFile(path).toStdString(), nullptr, false); }

// The script checks for window.tarvo first, so the page also loads without it. The text sits near
// the top on a plain #1565C0 background, which leaves the lower part free for the colour sample in
// previewsForEveryLanguage.
const QByteArray kPage = R"(<!doctype html><html><body style="margin:0;background:#1565C0">
<div id="t" style="color:white;font:64px sans-serif;padding:40px">...</div>
<script>window.tarvo && tarvo.onStateChange && tarvo.onStateChange(s => {
  document.getElementById('t').textContent = (s.focusMode && s.focusMode.name) || 'ok'; });</script>
</body></html>)";

// The entry names and their external attributes (mode << 16) of a ZIP file.
QMap<QString, quint32> entriesOf(const QString &path) {
    // QMap sorts by name, so callers can compare keys() with a fixed list whatever order the
    // archive was written in. An archive that won't open gives an empty map.
    QMap<QString, quint32> out;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return out;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        zip.getCurrentFileInfo(&info);
        out.insert(info.name, info.externalAttr);
    }
    return out;
}

} // namespace

class TestDevToolbar : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    // Created by init() and deleted by cleanup(). Its constructor registers it as the
    // ThemeItemStore instance, which is how the code under test reaches it without being handed a
    // pointer.
    MemoryItemStore *_store = nullptr;

    // The engine is given raw pointers to page and focus. It is declared last so that it is
    // destroyed first, while both still exist; keep this order.
    struct Session {
        FakeFocusPage page{440, 700};
        FakeFocusAccess focus;
        std::unique_ptr<SceneRenderEngineV2> engine;
        DevToolbar *toolbar() const { return engine->devToolbar(); }
    };

    // Keys in `extra` replace the defaults whole, with no deep merge: {"id", "../../escape"}
    // changes the id while the folder keeps `name`. The returned path ends in a slash, so callers
    // append file names directly.
    QString writeProject(const QString &name, Json extra = Json::object()) {
        const QString folder = _dir.filePath(name) + QLatin1Char('/');
        Json info{{"id", name.toStdString()}, {"name", "Project"}, {"sceneRenderVersion", 2},
                  {"display", {{"themeColor", "#2196F3"}, {"systemUI", {{"showStatusBar", true}}}}}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            info[it.key()] = it.value();
        // QVERIFY expands to a plain return, which would not compile in a function returning
        // QString, hence the void lambda. A failed write is recorded and ends the lambda, but the
        // folder is still returned.
        [&] {
            QVERIFY(writeFile(folder + QStringLiteral("info.json"), QByteArray::fromStdString(info.dump())));
            QVERIFY(writeFile(folder + QStringLiteral("main.html"), kPage));
            QVERIFY(writeFile(folder + QStringLiteral("css/style.css"), "body{}"));
        }();
        return folder;
    }

    // A developer-mode engine on the project, its info loaded.
    std::unique_ptr<Session> open(const QString &folder) {
        // Allocated on the heap because the arguments below take the addresses of page and focus,
        // which must not move when the session is returned. Every failure gives a null pointer, so
        // callers check the result before using it.
        auto session = std::make_unique<Session>();
        SceneRenderEngine::Arguments arguments;
        arguments.focusPageState = &session->page;
        arguments.focusAccess = &session->focus;
        // The project folder goes in as `develop`; the toolbar check below makes sure that this
        // really gave an engine with a developer toolbar.
        arguments.develop = folder;
        session->engine.reset(qobject_cast<SceneRenderEngineV2 *>(SceneRenderEngine::create(arguments)));
        if (!session->engine || !session->toolbar())
            return {};
        if (!Tests::waitFor(session->engine->loadTheme()))
            return {};
        return session;
    }

private Q_SLOTS:
    void initTestCase() {
        // The settings database of the test's own home.
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(Tests::appSettings()->init());
        QVERIFY(Tests::waitFor(BetterLocalizationExtension::load()));
        // The toast and alert texts compared below are the Chinese ones, so the locale is fixed
        // here and not taken from the system.
        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        // Themes left by an earlier run would satisfy the checks for installed files, so the root
        // is emptied first. cleanPath drops the trailing slash.
        QDir(QDir::cleanPath(FocusThemeFolder::themesRoot())).removeRecursively();
    }
    // QtTest runs init and cleanup around each test function and each data row, so no items carry
    // over. Sessions are locals of the test functions, so their engines are gone before cleanup
    // deletes the store.
    void init() { _store = new MemoryItemStore; }
    void cleanup() { delete _store; }

    // The archive holds the project's tree at its root with modes and
    // times; links out of the project and names that cannot be unpacked
    // are left out; a link inside is followed; then it installs.
    void packAndInstallRoundTrip() {
        RecordingUiBridge ui;
        const QString project = writeProject(QStringLiteral("round-trip"));
        QVERIFY(writeFile(_dir.filePath(QStringLiteral("outside-secret.txt")), "secret"));
        // QFile::link takes the target first and the link's own path second. This one leads to a
        // file outside the project, the next to a folder outside it.
        QVERIFY(QFile::link(_dir.filePath(QStringLiteral("outside-secret.txt")), project + QStringLiteral("leak.txt")));
        QVERIFY(QFile::link(QDir::rootPath(), project + QStringLiteral("root-folder")));
        QVERIFY(QFile::link(project + QStringLiteral("css/style.css"), project + QStringLiteral("style-link.css")));
        // A link to a folder inside the project. Unlike style-link.css it is missing from the
        // expected entries: only the file link is followed.
        QVERIFY(QFile::link(project + QStringLiteral("css"), project + QStringLiteral("loop")));
        // The name holds one real backslash, an ordinary character in a Unix file name but a
        // separator elsewhere.
        QVERIFY(writeFile(project + QStringLiteral("bad\\name.txt"), "x"));
        // Owner read and write only is 0600, a distinctive mode to look for in the archive's
        // attributes.
        QFile::setPermissions(project + QStringLiteral("main.html"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        auto session = open(project);
        QVERIFY(session);

        const QString out = _dir.filePath(QStringLiteral("packages"));
        QDir().mkpath(out);
        // This is not a ZIP file, so if packing left it in place, entriesOf would return an empty
        // map and the key comparison would fail.
        QVERIFY(writeFile(out + QStringLiteral("/round-trip.qvk"), "an older package"));
        const QString package = Tests::waitFor(session->toolbar()->packAndInstall(out));
        QCOMPARE(package, out + QStringLiteral("/round-trip.qvk"));

        const QMap<QString, quint32> entries = entriesOf(package);
        QCOMPARE(entries.keys(), QStringList({"css/", "css/style.css", "info.json", "main.html", "style-link.css"}));
        QCOMPARE((entries.value("main.html") >> 16) & 07777, 0600u);
        QCOMPARE((entries.value("css/") >> 16) & 0170000, quint32(0040000));

        // Installed under its id, replacing nothing else.
        const QString installed = FocusThemeFolder::themeFolder(QStringLiteral("round-trip"));
        // Polled, because a returned package path does not by itself show that the install has
        // finished.
        QTRY_VERIFY(QFileInfo::exists(installed + QStringLiteral("/main.html")));
        QCOMPARE(readFile(installed + QStringLiteral("/style-link.css")), QByteArray("body{}"));
        QCOMPARE(readFile(installed + QStringLiteral("/info.json")), readFile(project + QStringLiteral("info.json")));
        QVERIFY(!QFileInfo::exists(installed + QStringLiteral("/leak.txt")));
        QTRY_VERIFY(!ui.toasts.isEmpty());
        QCOMPARE(ui.toasts.last().first, QStringLiteral("导入成功"));
    }

    void packingRefusesAnIdThatIsAPath() {
        RecordingUiBridge ui;
        const QString project = writeProject(QStringLiteral("bad-id"), {{"id", "../../escape"}});
        auto session = open(project);
        QVERIFY(session);
        // A refusal shows as an empty path and a single toast. The check that follows looks two
        // levels above the target folder, where joining this id to it would have put the package.
        QCOMPARE(Tests::waitFor(session->toolbar()->packAndInstall(_dir.path())), QString());
        QVERIFY(!QFileInfo::exists(_dir.filePath(QStringLiteral("../../escape.qvk"))));
        QCOMPARE(ui.toasts.size(), 1);
    }

    // Opening makes the missing language files from the live map; a name
    // applied to all languages reaches the header and every file (the root
    // then equal to zh-CN); a version on a language tab is stored as a
    // number in that file only; a version that is not a number is refused.
    void propertiesWrites() {
        RecordingUiBridge ui;
        const QString project = writeProject(QStringLiteral("props"));
        auto session = open(project);
        QVERIFY(session);
        // Building the dialog is what creates the language files compared below. It is declared
        // after the session, so it is destroyed before the engine it was built from.
        std::unique_ptr<DevPropertiesDialog> dialog(DevPropertiesDialog::build(session->engine.get()));
        QVERIFY(dialog);
        QCOMPARE(readJson(project + QStringLiteral("lang/zh-CN/info.json")), session->engine->infoMap());
        QCOMPARE(readJson(project + QStringLiteral("lang/en-US/info.json")), session->engine->infoMap());

        QSignalSpy header(session->toolbar(), &DevToolbar::infoChanged);
        QVERIFY(dialog->confirmEdit(QStringLiteral("name"), QStringLiteral("新名字")));
        const auto alerts = ui.ofKind(QStringLiteral("alert"));
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts[0].content, QStringLiteral("确定应用到所有语言？"));
        // confirmEdit has only raised the question so far; answering with action 0 lets the name
        // be written, so the files are read after this.
        ui.reportEvent(alerts[0].id, QStringLiteral("action"), 0);
        QCOMPARE(session->toolbar()->themeName(), QStringLiteral("新名字"));
        QVERIFY(!header.isEmpty());
        const Json zh = readJson(project + QStringLiteral("lang/zh-CN/info.json"));
        QCOMPARE(zh["name"], Json("新名字"));
        QCOMPARE(readJson(project + QStringLiteral("lang/en-US/info.json"))["name"], Json("新名字"));
        QCOMPARE(readJson(project + QStringLiteral("info.json")), zh);

        // Tab 2 edits en-US, as the file checks below show, while tab 0 applies to all languages.
        dialog->setTabIndex(2);
        QVERIFY(dialog->confirmEdit(QStringLiteral("version"), QStringLiteral("3")));
        // Json(3) is unequal to the string "3", so this also checks the stored type.
        QCOMPARE(readJson(project + QStringLiteral("lang/en-US/info.json"))["version"], Json(3));
        QVERIFY(!readJson(project + QStringLiteral("lang/zh-CN/info.json")).contains("version"));
        QCOMPARE(dialog->versionText(), QStringLiteral("3"));

        const int toasts = int(ui.toasts.size());
        QVERIFY(!dialog->confirmEdit(QStringLiteral("version"), QString()));
        QCOMPARE(ui.toasts.size(), toasts + 1);
        QCOMPARE(ui.toasts.last().first, QStringLiteral("请输入有效的数字"));

        // The colour keeps the other display keys.
        dialog->setTabIndex(0);
        // No alert has to be answered here: the root file is read straight afterwards. Because key
        // order counts in the comparison, themeColor must be replaced in place, ahead of systemUI.
        dialog->applyThemeColor(QColor(0x12, 0x34, 0x56));
        QCOMPARE(readJson(project + QStringLiteral("info.json"))["display"],
                 Json({{"themeColor", "#123456"}, {"systemUI", {{"showStatusBar", true}}}}));
        QCOMPARE(session->toolbar()->themeColor(), QColor(0x12, 0x34, 0x56));
        dialog->setFlag(QStringLiteral("hasFocusMode"), true);
        QVERIFY(dialog->hasFocusMode());
        QCOMPARE(readJson(project + QStringLiteral("lang/en-US/info.json"))["hasFocusMode"], Json(true));
    }

    void safeAreaEntries_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("decimal") << QStringLiteral("12.5") << 12.5 << QStringLiteral("12.5");
        // Text that is not a number is stored as 0 and not refused, unlike the version in the
        // properties dialog. Whole values are shown with one decimal, so 3 reads "3.0".
        QTest::newRow("not a number") << QStringLiteral("abc") << 0.0 << QStringLiteral("0.0");
        QTest::newRow("whole") << QStringLiteral("3") << 3.0 << QStringLiteral("3.0");
    }
    void safeAreaEntries() {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        RecordingUiBridge ui;
        auto session = open(writeProject(QStringLiteral("safe-area")));
        QVERIFY(session);
        session->toolbar()->setSafeArea(QStringLiteral("top"), typed);
        QCOMPARE((*session->engine->debugSafeArea())["top"].get<double>(), stored);
        QCOMPARE(session->toolbar()->safeAreaRows()[0].toMap().value(QStringLiteral("value")).toString(), shown);
        // The push that follows carries it.
        const Json state = Json::parse(session->toolbar()->stateText().toStdString());
        QCOMPARE(state["device"]["safeArea"]["top"].get<double>(), stored);
    }

    // Only this theme's group: a key of another group that spells
    // "<group>" is left alone.
    void clearAppDataRemovesOnlyThisGroup() {
        auto session = open(writeProject(QStringLiteral("data-theme")));
        QVERIFY(session);
        _store->put(MemoryItemStore::makeItem("appData", "a1", Json("<data-theme>[k]H4sI")));
        // This item contains "<data-theme>" but starts with "<other>". A search by contained text
        // finds it along with a1, so deletion has to go by the leading group.
        _store->put(MemoryItemStore::makeItem("appData", "a2", Json("<other>[<data-theme>]H4sI")));
        _store->put(MemoryItemStore::makeItem("appData", "a3", Json("<other>[k]H4sI")));
        QCOMPARE(Tests::waitFor(session->toolbar()->deleteAppData()), 1);
        QStringList left;
        // itemsOfType leaves out deleted items by default, so the list holds just the survivors.
        for (const auto &i : _store->itemsOfType(QStringLiteral("appData")))
            left << QString::fromStdString(i["uuid"].get<std::string>());
        QCOMPARE(left, QStringList({"a2", "a3"}));
    }

    void exitDependsOnFocusModes() {
        RecordingUiBridge ui;
        auto plain = open(writeProject(QStringLiteral("exit-plain")));
        QVERIFY(plain);
        // Without focus modes, leaving finishes the focus and pops the page itself, with no shared
        // scene action.
        plain->toolbar()->exitFocus();
        QCOMPARE(plain->focus.finishCalls, 1);
        QCOMPARE(ui.pops, 1);
        QVERIFY(plain->page.actions.isEmpty());

        auto modes = open(writeProject(QStringLiteral("exit-modes"), {{"hasFocusMode", true}}));
        QVERIFY(modes);
        // With hasFocusMode set, the focus keeps running: the toolbar only asks the page to
        // minimise it.
        modes->toolbar()->exitFocus();
        QCOMPARE(modes->focus.finishCalls, 0);
        QCOMPARE(modes->page.actions, QStringList({QStringLiteral("minimizeFocus")}));
    }

    // Both languages' pictures, 520 wide, from the off-screen render; the
    // page the user sees keeps its size.
    void previewsForEveryLanguage() {
        RecordingUiBridge ui;
        const QString project = writeProject(QStringLiteral("previews"));
        auto session = open(project);
        QVERIFY(session);
        const QSize before = session->page.window()->size();
        QVERIFY(Tests::waitFor(session->toolbar()->generatePreview()));
        for (const QString &locale : DevToolbar::languageTags()) {
            const QImage picture(project + QStringLiteral("lang/") + locale + QStringLiteral("/preview.png"));
            // The height is not scaled from the visible 440 by 700 page, which at 520 wide would
            // give about 827.
            QCOMPARE(picture.size(), QSize(520, 960));
            // The page's own colour fills it.
            QCOMPARE(picture.pixelColor(10, 900), QColor(0x15, 0x65, 0xC0));
        }
        QCOMPARE(session->page.window()->size(), before);
        QVERIFY(session->engine->showDevChrome());
        QCOMPARE(ui.toasts.last().first, QStringLiteral("en-US 语言预览图已生成"));
    }
};

// Supplies main() with the application object that the Quick windows need. The moc include after
// it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDevToolbar)
#include "tst_dev_toolbar.moc"
