/*
 * Builds real package files, installs, unpacks and uninstalls them on disk, then compares file
 * lists, file contents, toasts and the stored version with what is expected. The themes root is
 * emptied before each test, while the settings database and the package folder live as long as the
 * test object, so tests that depend on the stored version set it or run the built-in install
 * first. Asynchronous calls go through Tests::waitFor, which lets the checks after them look at
 * the finished result. Refusal tests list the files before and after the attempt, so that a
 * refusal has to leave the same set of files behind.
 */
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <qcoro/qcorotask.h>

#include "app_globals.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "page/scene/scene_render_engine/scene_render_engine.h"
#include "recording_ui_bridge.h"
#include "theme_test_support.h"
#include "utils/database_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "wait_for.h"

using Installer = FocusThemeInstaller;

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row.
class TestFocusThemeInstaller : public QObject {
    Q_OBJECT

    QString root() const { return FocusThemeFolder::themesRoot(); }

    // The files below a folder, without the installer's origin records
    // (checked on their own).
    static QStringList filesBelow(const QString &folder) {
        // Paths are relative to the folder, so they can be compared with literals. Folders are not
        // listed, which means an empty folder does not show up in the result.
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // next() has to come before fileName(), which describes the entry just stepped to.
            const QString path = it.next();
            // The name is compared without its path, so an origin record is left out at whatever
            // depth it lies.
            if (it.fileName() != QLatin1String(FocusThemeFolder::originFileName))
                files << QDir(folder).relativeFilePath(path);
        }
        // The iterator gives no fixed order; sorting makes the list comparable with a literal one.
        files.sort();
        return files;
    }
    // Everything in the themes root's parent, so a write outside shows.
    QStringList everything() const { return filesBelow(QFileInfo(QDir::cleanPath(root())).path()); }

    // Blocks until the install has ended, so callers can look at the disk straight away. Origin
    // and expected id keep their defaults; tests that need others call installFocusTheme
    // themselves.
    Installer::Result install(const QString &package, bool toast = false) {
        return Tests::waitFor(Installer::installFocusTheme(package, toast));
    }

    // Packages lie outside the tree that everything() lists, so writing one between two listings
    // does not disturb the comparison. Tests and data rows reuse file names here and overwrite the
    // earlier package.
    QTemporaryDir _packages;

private Q_SLOTS:
    // The version of the built-in themes is kept in the real settings
    // database, in the test's private folder.
    void initTestCase() {
        SecretStore::setBackend(SecretStore::Backend::File);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        // The settings are read from the database, so it has to be open first.
        Tests::waitFor(Tests::appSettings()->init());
    }

    // Runs before each test and each data row. cleanPath strips the trailing separator that root()
    // ends with. Files beside the root survive, which is why tests compare everything() with an
    // earlier listing and not with a fixed list.
    void init() {
        QDir(QDir::cleanPath(root())).removeRecursively();
        QDir().mkpath(root());
    }

    void installPutsTheThemeUnderItsId() {
        RecordingUiBridge ui;
        const QString package = _packages.filePath(QStringLiteral("some name.qvk"));
        // writeThemePackage adds the root info.json with the given id itself, so these two entries
        // give three installed files. The package's file name differs from the id on purpose: the
        // folder must be named after the id.
        QVERIFY(writeThemePackage(package, QStringLiteral("my-theme"),
                                  {{QStringLiteral("main.html"), "<html></html>"},
                                   {QStringLiteral("lang/zh-CN/info.json"), "{\"id\":\"my-theme\"}"}}));
        const auto result = install(package, true);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.id, QStringLiteral("my-theme"));
        QCOMPARE(filesBelow(root()), QStringList({QStringLiteral("my-theme/info.json"),
                                                  QStringLiteral("my-theme/lang/zh-CN/info.json"),
                                                  QStringLiteral("my-theme/main.html")}));
        // install() passes no origin, so the record read back here is the default one, a package
        // from a file.
        QCOMPARE(FocusThemeFolder::origin(root() + QStringLiteral("my-theme")), FocusThemeFolder::Origin::file);
        QCOMPARE(ui.toasts, (QList<QPair<QString, int>>{{QStringLiteral("导入成功"), 2000}}));

        // The second install goes over the theme that is already there. It must succeed as well,
        // and with the flag off it must leave the cleared toast list empty.
        ui.toasts.clear();
        QVERIFY(install(package, false).ok);
        QVERIFY(ui.toasts.isEmpty());
    }

    // A reinstall replaces the whole folder: personalisation returns to the
    // package's defaults and files only the old version had are gone.
    void reinstallResetsPersonalisation() {
        const QString package = _packages.filePath(QStringLiteral("p.qvk"));
        QVERIFY(writeThemePackage(package, QStringLiteral("t1"),
                                  {{QStringLiteral("setting/setting.json"), "{\"blur\":\"1.0\"}"}}));
        QVERIFY(install(package).ok);
        const QString theme = root() + QStringLiteral("t1/");
        // Three traces of use: a changed shared value, a setting folder with a suffix of its own,
        // and a picture the package never had.
        QVERIFY(writeFile(theme + QStringLiteral("setting/setting.json"), "{\"blur\":\"7.5\"}"));
        QVERIFY(writeFile(theme + QStringLiteral("setting0f8c/setting.json"), "{\"blur\":\"3.0\"}"));
        QVERIFY(writeFile(theme + QStringLiteral("setting/background"), "picture"));

        QVERIFY(install(package).ok);
        QCOMPARE(readFile(theme + QStringLiteral("setting/setting.json")), QByteArray("{\"blur\":\"1.0\"}"));
        // The exact list shows that setting0f8c and the picture are gone. Unpacking over the old
        // folder would have reset setting.json but kept both.
        QCOMPARE(filesBelow(theme), QStringList({QStringLiteral("info.json"), QStringLiteral("setting/setting.json")}));
    }

    void refusesInvalidIds_data() {
        QTest::addColumn<Json>("id");
        // An ordinary name with no path in it, yet refused as an id. The uninstall test expects
        // the same refusal.
        QTest::newRow("cache") << Json("cache");
        QTest::newRow("parent") << Json("..");
        QTest::newRow("current") << Json(".");
        QTest::newRow("empty") << Json("");
        // The C++ escape gives one backslash, so the id is a, backslash, b.
        QTest::newRow("backslash") << Json("a\\b");
        QTest::newRow("slash") << Json("a/b");
        QTest::newRow("escape") << Json("../escaped");
        // An id must be text; a number is refused and not turned into "42".
        QTest::newRow("number") << Json(42);
        // A null value makes the test leave the key out of info.json altogether.
        QTest::newRow("missing") << Json();
    }
    void refusesInvalidIds() {
        QFETCH(Json, id);
        RecordingUiBridge ui;
        const QString installed = _packages.filePath(QStringLiteral("ok.qvk"));
        QVERIFY(writeThemePackage(installed, QStringLiteral("kept")));
        QVERIFY(install(installed).ok);
        // Taken after "kept" is installed, so the later comparison also covers a theme that was
        // there before.
        const QStringList before = everything();

        Json info = Json::object();
        // Without this check the "missing" row would write an id of null, which is a different
        // case.
        if (!id.is_null())
            info["id"] = id;
        // The version is a valid one, which leaves the id as the reason for a refusal.
        info["sceneRenderVersion"] = 2;
        const QString package = _packages.filePath(QStringLiteral("bad-id.qvk"));
        // writeZip takes the entries as they are, so info.json can hold an id of the wrong type or
        // none.
        QVERIFY(writeZip(package, {{QStringLiteral("info.json"), QByteArray::fromStdString(info.dump())},
                                   {QStringLiteral("main.html"), "x"}}));
        // Toasts are asked for, so the empty list below shows that a refused install raises none
        // even then; the reason is in the result.
        const auto result = install(package, true);
        QVERIFY(!result.ok);
        // Ties the refusal to the id check, so an unrelated failure such as an unreadable archive
        // does not pass for it.
        QVERIFY(result.error.contains(QLatin1String("id")));
        QCOMPARE(everything(), before);
        QVERIFY(ui.toasts.isEmpty());
    }

    // A package's ids must agree: a language copy of info.json naming another
    // theme, or (from the market) a package that is not the theme it is
    // listed as, is refused with a message a person can read, and every
    // installed folder, the other theme's first, stays as it was.
    void refusesAPackageClaimingAnotherTheme_data() {
        QTest::addColumn<QList<ZipEntry>>("extra");
        // An empty expected id means the package is not held against a listing, so in those rows
        // the refusal has to come from the language copy.
        QTest::addColumn<QString>("expectedId");
        QTest::addColumn<QString>("message");
        const QString language = QStringLiteral("主题包的语言文件声明了另一个主题 ID，已拒绝安装");
        const QString listed = QStringLiteral("主题包的 ID 与集市列出的主题不符，已拒绝安装");
        QTest::newRow("language copy names the victim")
            << QList<ZipEntry>{{QStringLiteral("lang/en-US/info.json"), "{\"id\":\"victim\",\"name\":\"x\"}"}}
            << QString() << language;
        // The root id is text and the copy's id is the number 7. That counts as a mismatch and
        // gives the same message as a different name.
        QTest::newRow("language copy id is no text")
            << QList<ZipEntry>{{QStringLiteral("lang/zh-CN/info.json"), "{\"id\":7}"}} << QString() << language;
        // No extra entries: the package agrees with itself, and its root id "victim" differs from
        // the listed id "listed".
        QTest::newRow("listed as another theme") << QList<ZipEntry>{} << QStringLiteral("listed") << listed;
    }
    void refusesAPackageClaimingAnotherTheme() {
        QFETCH(QList<ZipEntry>, extra);
        QFETCH(QString, expectedId);
        QFETCH(QString, message);
        RecordingUiBridge ui;
        const QString victim = _packages.filePath(QStringLiteral("victim.qvk"));
        // Gives the installed theme files the second package lacks, so a replacement or a merge
        // would show in the listing or in app.js.
        QVERIFY(writeThemePackage(victim, QStringLiteral("victim"),
                                  {{QStringLiteral("app.js"), "victim's code"}, {QStringLiteral("preview.png"), "png"}}));
        QVERIFY(install(victim).ok);
        const QStringList before = everything();

        // The package's root info.json is the victim's when listed as
        // another theme, its own otherwise.
        const QString id = expectedId.isEmpty() ? QStringLiteral("claimant") : QStringLiteral("victim");
        const QString package = _packages.filePath(QStringLiteral("claimant.qvk"));
        QVERIFY(writeThemePackage(package, id, extra + QList<ZipEntry>{{QStringLiteral("main.html"), "x"}}));
        // Called directly because install() has no parameter for the origin or the expected id.
        const auto result = Tests::waitFor(Installer::installFocusTheme(package, true, Installer::Origin::market, expectedId));
        QVERIFY(!result.ok);
        QCOMPARE(result.error, message);
        QCOMPARE(everything(), before);
        QVERIFY(ui.toasts.isEmpty());
        // everything() compares names, not contents, so a file overwritten in place has to be
        // looked for separately.
        QCOMPARE(readFile(root() + QStringLiteral("victim/app.js")), QByteArray("victim's code"));

        // Listed as itself, the same package installs.
        if (!expectedId.isEmpty())
            QVERIFY(Tests::waitFor(Installer::installFocusTheme(package, false, Installer::Origin::market, id)).ok);
    }

    // Packages that try to write outside, hold links, lack info.json or are
    // no archive at all change nothing that is installed.
    void refusesBadPackages_data() {
        QTest::addColumn<QList<ZipEntry>>("entries");
        // A valid info.json with the id of the theme already installed. If one of the rows using
        // it were accepted, it would replace that theme and the checks below would fail.
        const ZipEntry info{QStringLiteral("info.json"), "{\"id\":\"kept\",\"sceneRenderVersion\":2}"};
        // Seen from a folder directly under the themes root, "../x" lands in the root; seen from
        // the root itself, it lands beside it. Both places are inside what everything() lists.
        QTest::newRow("parent step") << QList<ZipEntry>{info, {QStringLiteral("../x"), "evil"}};
        QTest::newRow("parent step to a theme")
            << QList<ZipEntry>{info, {QStringLiteral("../kept/main.html"), "replaced"}};
        // A zip archive stores a link's target as the entry's content, so this is a link named lib
        // that points to /etc.
        QTest::newRow("link entry") << QList<ZipEntry>{info, {QStringLiteral("lib"), "/etc", ZipEntry::link}};
        // The info.json is well formed but one level too deep; it is not searched for below the
        // package's top level.
        QTest::newRow("info under a top folder")
            << QList<ZipEntry>{{QStringLiteral("theme/info.json"), "{\"id\":\"other\"}"}};
        QTest::newRow("info not JSON") << QList<ZipEntry>{{QStringLiteral("info.json"), "{not json"}};
        // This parses as JSON, so parsing alone is not enough: the top level has to be an object.
        QTest::newRow("info not an object") << QList<ZipEntry>{{QStringLiteral("info.json"), "[\"kept\"]"}};
    }
    void refusesBadPackages() {
        QFETCH(QList<ZipEntry>, entries);
        const QString installed = _packages.filePath(QStringLiteral("ok.qvk"));
        QVERIFY(writeThemePackage(installed, QStringLiteral("kept"), {{QStringLiteral("main.html"), "original"}}));
        QVERIFY(install(installed).ok);
        const QStringList before = everything();

        const QString package = _packages.filePath(QStringLiteral("bad.qvk"));
        QVERIFY(writeZip(package, entries));
        // The error text is not checked, as the rows fail for different reasons.
        QVERIFY(!install(package).ok);
        QCOMPARE(everything(), before);
        QCOMPARE(readFile(root() + QStringLiteral("kept/main.html")), QByteArray("original"));
        // The listing above is relative to this row's start and would miss an x left by an earlier
        // row. This check does not depend on it.
        QVERIFY(!QFileInfo::exists(QFileInfo(QDir::cleanPath(root())).path() + QStringLiteral("/x")));
    }

    void refusesWhatIsNoPackage() {
        const QString package = _packages.filePath(QStringLiteral("text.qvk"));
        // Two failures are covered: a file that exists but is no archive, and a path with no file
        // behind it.
        QVERIFY(writeFile(package, "not a zip"));
        QVERIFY(!install(package).ok);
        QVERIFY(!install(_packages.filePath(QStringLiteral("missing.qvk"))).ok);
        // init() left the root empty, so a literal empty list serves here and no earlier listing
        // is needed.
        QCOMPARE(filesBelow(root()), QStringList());
    }

    void uninstall() {
        RecordingUiBridge ui;
        const QString package = _packages.filePath(QStringLiteral("u.qvk"));
        QVERIFY(writeThemePackage(package, QStringLiteral("gone")));
        QVERIFY(install(package).ok);
        // The same package file can be rewritten for a second theme because install() returned
        // after the first had been unpacked.
        QVERIFY(writeThemePackage(package, QStringLiteral("stays")));
        QVERIFY(install(package).ok);

        // Takes no toast flag here; the message checked below comes with the plain call.
        QVERIFY(Tests::waitFor(Installer::uninstallFocusTheme(QStringLiteral("gone"))).ok);
        QCOMPARE(filesBelow(root()), QStringList({QStringLiteral("stays/info.json")}));
        QCOMPARE(ui.toasts.last().first, QStringLiteral("删除成功"));

        // Not installed, or an id that names no theme folder: nothing changes.
        const QString outside = QFileInfo(QDir::cleanPath(root())).path() + QStringLiteral("/outside");
        // From the themes root, "../outside" leads to this folder, so the file is there to be lost
        // if the id were used as a path.
        QVERIFY(writeFile(outside + QStringLiteral("/keep.txt"), "keep"));
        // One id that is no longer installed and four that are not accepted. Joined to the root
        // unchecked, an empty id would name the themes root itself and ".." its parent, so a
        // recursive delete would take far more than one theme.
        for (const QString &id : {QStringLiteral("gone"), QStringLiteral("../outside"), QStringLiteral(".."),
                                  QStringLiteral(""), QStringLiteral("cache")}) {
            // Cleared for each id, so that the comparison demands exactly one toast per attempt.
            ui.toasts.clear();
            QVERIFY(!Tests::waitFor(Installer::uninstallFocusTheme(id)).ok);
            QCOMPARE(ui.toasts, (QList<QPair<QString, int>>{{QStringLiteral("该专注主题不存在"), 2000}}));
        }
        QCOMPARE(filesBelow(root()), QStringList({QStringLiteral("stays/info.json")}));
        QCOMPARE(readFile(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
    }

    // The workshop unpacks its template straight into a project folder,
    // replacing entries of the same name.
    void unzipWithoutIdFolderReplacesEntries() {
        QTemporaryDir project;
        QVERIFY(writeFile(project.filePath(QStringLiteral("main.html")), "old page"));
        QVERIFY(writeFile(project.filePath(QStringLiteral("notes.txt")), "mine"));
        const QString package = _packages.filePath(QStringLiteral("template.qvk"));
        QVERIFY(writeThemePackage(package, QStringLiteral("template"), {{QStringLiteral("main.html"), "new page"}}));
        // The last argument turns off the folder named after the id, so the entries land in the
        // project folder itself.
        const auto result = Tests::waitFor(Installer::unzipFocusTheme(package, project.path(), false));
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(readFile(project.filePath(QStringLiteral("main.html"))), QByteArray("new page"));
        // Unlike a reinstall, this merges: main.html is replaced, info.json is added and
        // notes.txt, which the package lacks, stays.
        QCOMPARE(filesBelow(project.path()), QStringList({QStringLiteral("info.json"), QStringLiteral("main.html"),
                                                          QStringLiteral("notes.txt")}));
    }

    void moveUpOfAMissingFolderDoesNothing() {
        QTemporaryDir dir;
        // The path is named but never created. The call is synchronous, so nothing has to be
        // waited for before looking.
        Installer::moveDirectoryContentsUpSync(dir.filePath(QStringLiteral("nothing")));
        QCOMPARE(filesBelow(dir.path()), QStringList());
    }

    // The five built-in packages install from the app's assets, each under
    // the id its file name gives; a second run replaces them and leaves
    // other themes alone.
    void builtInThemes() {
        RecordingUiBridge ui;
        // The stored version outlasts init(), so an earlier test may have left a current one. "0"
        // is below the build's version.
        Tests::appSettings()->setValue(QStringLiteral("qvkInstalledVersion"), QStringLiteral("0"));
        QVERIFY(Installer::builtInThemesNeedInstall());
        const auto result = Tests::waitFor(Installer::initFocusTheme(false));
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(ui.toasts.isEmpty());
        // The install itself writes the version; without that the check after the loop would still
        // ask for another install.
        QCOMPARE(Tests::appSettings()->get(QStringLiteral("qvkInstalledVersion")), QStringLiteral("15"));
        for (const QString &id : FocusThemeFolder::builtInThemeIds()) {
            const auto info = FocusThemeFolder::readRootInfo(root() + id);
            // The result may be empty, so it is tested before the lines below dereference it. The
            // message names the theme that failed.
            QVERIFY2(info, qPrintable(id));
            QCOMPARE(QString::fromStdString((*info)["id"].get<std::string>()), id);
            QVERIFY2(info->contains("name"), qPrintable(id));
        }
        QVERIFY(!Installer::builtInThemesNeedInstall());

        const QString package = _packages.filePath(QStringLiteral("mine.qvk"));
        QVERIFY(writeThemePackage(package, QStringLiteral("mine")));
        QVERIFY(install(package).ok);
        const QString defaultMain = root() + FocusThemeFolder::defaultThemeId() + QStringLiteral("/main.html");
        // Marks the installed copy, so that a second run which skipped existing themes would be
        // noticed.
        QVERIFY(writeFile(defaultMain, "edited"));
        QVERIFY(Tests::waitFor(Installer::initFocusTheme(true)).ok);
        // One toast for each built-in theme. The install of "mine" ran with toasts off and the
        // first run was silent, so the five all come from this call.
        QCOMPARE(ui.toasts.size(), 5);
        QVERIFY(readFile(defaultMain) != QByteArray("edited"));
        QVERIFY(QFileInfo::exists(root() + QStringLiteral("mine/info.json")));
    }

    void builtInThemesAreInstalledAgainWhenNeeded() {
        // Leaves a current version and all folders in place. Removing one folder afterwards then
        // tests the folder rule alone, as the stored version stays current.
        QVERIFY(Tests::waitFor(Installer::initFocusTheme(false)).ok);
        QVERIFY(!Installer::builtInThemesNeedInstall());

        // A missing default theme folder brings them back at start-up.
        QDir(root() + FocusThemeFolder::defaultThemeId()).removeRecursively();
        QVERIFY(Installer::builtInThemesNeedInstall());
        Installer::initFocusThemeAtStartup();
        // The start-up call is not awaited, so this runs the event loop and looks again until the
        // file appears or the time limit is reached.
        QTRY_VERIFY(QFileInfo::exists(root() + FocusThemeFolder::defaultThemeId() + QStringLiteral("/info.json")));
        QVERIFY(!Installer::builtInThemesNeedInstall());

    }

    // Unpacking runs on a worker thread: the call returns before the theme
    // is there, with the event loop free. Installs asked for together take
    // turns in the order asked, so the last one asked for stays.
    void installsUnpackOffTheUiThreadInTurn() {
        const QString first = _packages.filePath(QStringLiteral("first.qvk"));
        const QString second = _packages.filePath(QStringLiteral("second.qvk"));
        QVERIFY(writeThemePackage(first, QStringLiteral("same"), {{QStringLiteral("main.html"), "first"}}));
        QVERIFY(writeThemePackage(second, QStringLiteral("same"), {{QStringLiteral("main.html"), "second"}}));
        // Both tasks are started before control goes back to the event loop, so the second request
        // arrives while the first is still pending.
        QCoro::Task<Installer::Result> a = Installer::installFocusTheme(first, false);
        QCoro::Task<Installer::Result> b = Installer::installFocusTheme(second, false);
        QVERIFY(!a.isReady() && !b.isReady());
        QVERIFY(!QFileInfo::exists(root() + QStringLiteral("same")));
        // Waits for the later task first. If the installs take turns, the earlier one must have
        // ended by then, which the next line checks without waiting. Tasks can be moved but not
        // copied, hence std::move.
        const Installer::Result last = Tests::waitFor(std::move(b));
        QVERIFY(a.isReady());
        QVERIFY(Tests::waitFor(std::move(a)).ok);
        QVERIFY2(last.ok, qPrintable(last.error));
        // Both packages use the id "same", so the content tells which of them was written last.
        QCOMPARE(readFile(root() + QStringLiteral("same/main.html")), QByteArray("second"));
    }

    // The start-up install runs in the background; what needs a built-in
    // theme awaits its end and then finds every built-in theme installed.
    void startUpInstallCanBeAwaited() {
        Tests::appSettings()->setValue(QStringLiteral("qvkInstalledVersion"), QStringLiteral("0"));
        QVERIFY(!Installer::isInstallingBuiltIns());
        QVERIFY(Installer::builtInsInstalled().isReady()); // nothing to wait for
        Installer::initFocusThemeAtStartup();
        // The flag is already set when the start-up call returns, so code that runs right after it
        // can tell that it has to wait.
        QVERIFY(Installer::isInstallingBuiltIns());
        QVERIFY(!QFileInfo::exists(root() + FocusThemeFolder::defaultThemeId()));
        QStringList seen;
        // The coroutine reaches its captures through the lambda object, which therefore has to
        // outlive it. Keeping the lambda in a named variable does that; one called as a temporary
        // would be gone by the time the coroutine resumes.
        auto waiter = [&]() -> QCoro::Task<> {
            co_await Installer::builtInsInstalled();
            // Looks right after the await, with no further waiting, so a wake-up before the last
            // theme is in place would leave ids missing from the list.
            for (const QString &id : FocusThemeFolder::builtInThemeIds())
                if (FocusThemeFolder::readRootInfo(root() + id))
                    seen << id;
        };
        Tests::waitFor(waiter());
        QVERIFY(!Installer::isInstallingBuiltIns());
        QCOMPARE(seen, FocusThemeFolder::builtInThemeIds());
        QCOMPARE(Tests::appSettings()->get(QStringLiteral("qvkInstalledVersion")), QStringLiteral("15"));
    }

    // The start-up rule: the built-in themes are installed again when the
    // folder of a version-1 built-in theme or of the default theme is
    // missing, or the stored version is below this build's.
    void builtInThemesNeedInstall_data() {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("needed");
        const QString defaultTheme = FocusThemeFolder::defaultThemeId();
        // Literal ids of the two version-1 themes in the rule. Each gets a row of its own in which
        // it is missing.
        const QStringList both{"7b1639ec-c792-466a-ab07-ade761d84584", "a0b66d35-8048-46c8-8627-ac8d89a80ce9"};
        const QStringList all = both + QStringList{defaultTheme};
        QTest::newRow("all present, version 15") << all << "15" << false;
        // A stored version above the build's does not trigger an install; the test is for lower,
        // not for different.
        QTest::newRow("all present, version 16") << all << "16" << false;
        QTest::newRow("one missing") << QStringList{both.first(), defaultTheme} << "15" << true;
        QTest::newRow("other missing") << QStringList{both.last(), defaultTheme} << "15" << true;
        QTest::newRow("default theme missing") << both << "15" << true;
        QTest::newRow("all present, version 14") << all << "14" << true;
        // No version and text that is no number both count as too old, so a damaged setting leads
        // to a fresh install.
        QTest::newRow("all present, no version") << all << "" << true;
        QTest::newRow("all present, version not a number") << all << "abc" << true;
        QTest::newRow("fresh") << QStringList{} << "" << true;
    }
    void builtInThemesNeedInstall() {
        QFETCH(QStringList, present);
        QFETCH(QString, version);
        QFETCH(bool, needed);
        // The folders are created empty: the rule asks whether they exist, not what is in them.
        for (const QString &id : present)
            QVERIFY(QDir().mkpath(root() + id));
        // Set for each row, since the value from the row before is still in the database.
        Tests::appSettings()->setValue(QStringLiteral("qvkInstalledVersion"), version);
        QCOMPARE(Installer::builtInThemesNeedInstall(), needed);
    }

    // The focus page makes an engine only for version 1 or 2.
    void engineChoice_data() {
        QTest::addColumn<Json>("version");
        QTest::addColumn<int>("engine");
        QTest::newRow("1") << Json(1) << 1;
        QTest::newRow("2") << Json(2) << 2;
        // A number with a fraction part of zero is accepted as the whole number, while the text
        // "2" below is not converted. An engine of 0 means none.
        QTest::newRow("2.0") << Json(2.0) << 2;
        QTest::newRow("3") << Json(3) << 0;
        QTest::newRow("0") << Json(0) << 0;
        QTest::newRow("text 2") << Json("2") << 0;
        QTest::newRow("missing") << Json() << 0;
    }
    void engineChoice() {
        QFETCH(Json, version);
        QFETCH(int, engine);
        Json info = Json::object();
        info["id"] = "choice";
        if (!version.is_null())
            info["sceneRenderVersion"] = version;
        QVERIFY(writeFile(root() + QStringLiteral("choice/info.json"), QByteArray::fromStdString(info.dump())));
        // The second argument is a project folder; without one the folder is derived from the id.
        // The result ends with a slash, so file names can be appended directly.
        const QString folder = SceneRenderEngine::themeFolderFor(QStringLiteral("choice"), std::nullopt);
        QCOMPARE(folder, root() + QStringLiteral("choice/"));
        QCOMPARE(SceneRenderEngine::engineVersionFor(folder), engine);
    }

    void engineChoiceOfTheBuiltInThemes() {
        QVERIFY(Tests::waitFor(Installer::initFocusTheme(false)).ok);
        const QStringList ids = FocusThemeFolder::builtInThemeIds();
        // These checks rely on the order of builtInThemeIds(): the first two are version 1, the
        // other three version 2.
        QCOMPARE(SceneRenderEngine::engineVersionFor(SceneRenderEngine::themeFolderFor(ids[0], {})), 1);
        QCOMPARE(SceneRenderEngine::engineVersionFor(SceneRenderEngine::themeFolderFor(ids[1], {})), 1);
        QCOMPARE(SceneRenderEngine::engineVersionFor(SceneRenderEngine::themeFolderFor(ids[2], {})), 2);
        QCOMPARE(SceneRenderEngine::engineVersionFor(SceneRenderEngine::themeFolderFor(ids[3], {})), 2);
        QCOMPARE(SceneRenderEngine::engineVersionFor(SceneRenderEngine::themeFolderFor(ids[4], {})), 2);
        // No folder, an invalid id, or neither id nor project: no engine.
        QCOMPARE(SceneRenderEngine::engineVersionFor(SceneRenderEngine::themeFolderFor(QStringLiteral("absent"), {})), 0);
        // An id that is refused gives an empty folder name, not a path made from it.
        QCOMPARE(SceneRenderEngine::themeFolderFor(QStringLiteral(".."), {}), QString());
        QCOMPARE(SceneRenderEngine::themeFolderFor(std::nullopt, std::nullopt), QString());
        // With a project and no id, the project's path is used, with the trailing slash added.
        QCOMPARE(SceneRenderEngine::themeFolderFor(std::nullopt, QStringLiteral("/work/project")),
                 QStringLiteral("/work/project/"));
    }

    void languageCopyReplacesTheInfoWhole() {
        QVERIFY(writeFile(root() + QStringLiteral("l/info.json"), "{\"id\":\"l\",\"name\":\"根\",\"setting\":[1]}"));
        // The copy has no "setting" key. Were the two files merged, the root's list would show up
        // in the English result.
        QVERIFY(writeFile(root() + QStringLiteral("l/lang/en-US/info.json"), "{\"id\":\"l\",\"name\":\"Root\"}"));
        const auto english = FocusThemeFolder::readLocalisedInfo(root() + QStringLiteral("l"), QStringLiteral("en-US"));
        QVERIFY(english);
        QCOMPARE((*english)["name"], "Root");
        QVERIFY(!english->contains("setting"));
        // There is no zh-CN copy, so the root info.json is used.
        const auto chinese = FocusThemeFolder::readLocalisedInfo(root() + QStringLiteral("l"), QStringLiteral("zh-CN"));
        QCOMPARE((*chinese)["name"], "根");
    }
};

// A core application is enough, as no window is made, and it supplies the event loop that the
// waits need. The moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestFocusThemeInstaller)
#include "tst_focus_theme_installer.moc"
