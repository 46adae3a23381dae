// The theme market against the fake server's market of fixture themes built
// here: locale fallback, installed and updatable versions, get, update,
// delete, update all, and ids that must not name a folder.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>

#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/vorrin/vorrin_info_sheet_state.h"
#include "page/vorrin/vorrin_market_client.h"
#include "page/vorrin/vorrin_store_page_state.h"
#include "rewards_fixture.h"
#include "theme_test_support.h"
#include "utils/database_helper.h"

namespace {
using Json = nlohmann::ordered_json;

// Builds the info.json object used throughout for listings, packages and installed folders. The id
// is written exactly as given, so a test can put "../x" in it, and leaving out the price gives 0,
// a free theme.
Json themeInfo(const QString &id, const QString &name, int version, double price = 0) {
    return Json{{"id", id.toStdString()},
                {"name", name.toStdString()},
                {"description", "专注时的风景"},
                {"display", Json{{"themeColor", "#4CAF50"}}},
                {"author", Json{{"name", "Tarvo"}}},
                {"version", version},
                {"price", price},
                {"sceneRenderVersion", 2}};
}

// Zips the info and a stub main.html into a temporary file and returns the bytes. The temporary
// directory is deleted when the function returns, so the file has to be read before that. A
// failure calls qFatal because QVERIFY expands to a plain return and cannot be used in a function
// that returns a value.
QByteArray package(const Json &info) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.qvk"));
    if (!writeZip(path, {{QStringLiteral("info.json"), QByteArray::fromStdString(info.dump())},
                         {QStringLiteral("main.html"), "<html></html>"}}))
        qFatal("could not write a theme package");
    return readFile(path);
}

// Callers append a folder name straight to this path, so they rely on it ending with a slash.
QString root() { return FocusThemeFolder::themesRoot(); }

// An installed theme folder.
void install(const QString &folder, const Json &info, const std::optional<Json> &langInfo = std::nullopt) {
    // A failed QVERIFY marks the test as failed but returns only from this helper; the calling
    // test carries on.
    QVERIFY(writeFile(root() + folder + QStringLiteral("/info.json"), QByteArray::fromStdString(info.dump())));
    if (langInfo)
        QVERIFY(writeFile(root() + folder + QStringLiteral("/lang/zh-CN/info.json"), QByteArray::fromStdString(langInfo->dump())));
}

// Collects one field from each theme in list order. A theme without the key gives an empty string,
// so the result is as long as the input and positions still match.
QStringList names(const QVariantList &themes, const char *key) {
    QStringList out;
    for (const QVariant &t : themes)
        out << t.toMap().value(QLatin1String(key)).toString();
    return out;
}
} // namespace

// All tests share one fixture, whose server is started once. Isolation between tests therefore
// rests on init(), which must reset anything static or on disk that a test can change.
class TestVorrinMarket : public QObject {
    Q_OBJECT
    RewardsFixture f;

    // alpha: language info, free, version 3; beta: no language info, priced,
    // version 2; gamma: version 4.
    void publish() {
        // The three themes are added in the order alpha, beta, gamma, and tests compare the
        // market's list in that same order, so reordering the calls below breaks them.
        FakeApi::MarketTheme alpha{QStringLiteral("alpha"), themeInfo(QStringLiteral("alpha"), QStringLiteral("Alpha"), 3)};
        alpha.localeInfo.insert(QStringLiteral("zh-CN"), themeInfo(QStringLiteral("alpha"), QStringLiteral("阿尔法"), 3));
        alpha.package = package(alpha.info);
        alpha.preview = "png";
        // The price of 30 is what gives beta the status "priced" and the price text "30" when it
        // is not installed.
        FakeApi::MarketTheme beta{QStringLiteral("beta"), themeInfo(QStringLiteral("beta"), QStringLiteral("Beta"), 2, 30)};
        beta.package = package(beta.info);
        FakeApi::MarketTheme gamma{QStringLiteral("gamma"), themeInfo(QStringLiteral("gamma"), QStringLiteral("Gamma"), 4)};
        gamma.package = package(gamma.info);
        f.api.addMarketTheme(alpha);
        f.api.addMarketTheme(beta);
        f.api.addMarketTheme(gamma);
    }
    // Hidden entries count too, so a leftover dot file fails the check. A cache folder that does
    // not exist also counts as empty, which matters because init() removes it without creating it
    // again.
    static bool cacheIsEmpty() {
        return QDir(DatabaseHelper::getCachePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
    }
    // Every file below the themes root with its bytes.
    static QStringList themeTree() {
        // Makes a snapshot that two QCOMPAREs can set side by side: one "relative/path=base64
        // bytes" string per file. Hidden files are included, while folders with no files in them
        // leave no trace.
        QStringList tree;
        QDirIterator it(root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            tree << QDir(root()).relativeFilePath(path) + QLatin1Char('=') + QString::fromLatin1(readFile(path).toBase64());
        }
        // QDirIterator promises no order, so without sorting two equal trees could compare as
        // different.
        tree.sort();
        return tree;
    }
    // Searches the paths of the logged requests for "..", so it catches an id that reached a URL
    // whatever the server answered.
    bool anyRequestLeaves() const {
        for (const auto &r : f.server.log())
            if (r.path.contains(QLatin1String("..")))
                return true;
        return false;
    }

private Q_SLOTS:
    void initTestCase() { f.start(); }
    // Runs before each test and each data row. The themes root is removed and created again empty,
    // so installed themes never carry over from one test to the next.
    void init() {
        f.reset();
        f.api.setFeaturedThemes({});
        QDir(root()).removeRecursively();
        QDir(DatabaseHelper::getCachePath()).removeRecursively();
        QDir().mkpath(root());
        // The chooser is static and viewOpensTheChooser sets one that refers to a local list.
        // Clearing it here keeps a later test from calling into a list that is gone.
        VorrinStorePageState::setThemeChooser({});
    }

    void localeFallbackAndStatus() {
        publish();
        // alpha is installed at the listed version 3, so it is "installed"; gamma is installed at
        // 3 while 4 is listed, so it is "updatable"; beta stays uninstalled and shows its price.
        install(QStringLiteral("alpha"), themeInfo(QStringLiteral("alpha"), QStringLiteral("Alpha"), 3));
        install(QStringLiteral("gamma"), themeInfo(QStringLiteral("gamma"), QStringLiteral("Gamma"), 3));
        VorrinStorePageState market;
        Tests::waitFor(market.refresh());
        const QVariantList themes = market.themeList();
        QCOMPARE(names(themes, "name"), (QStringList{"阿尔法", "Beta", "Gamma"}));
        QVERIFY(themes.at(0).toMap().value("preview").toString().endsWith(QLatin1String("/focus_theme/alpha/zh-CN/preview.png")));
        // No language info: the language-neutral info and its preview.
        QVERIFY(themes.at(1).toMap().value("preview").toString().endsWith(QLatin1String("/focus_theme/beta/preview.png")));
        QCOMPARE(names(themes, "status"), (QStringList{"installed", "priced", "updatable"}));
        QCOMPARE(themes.at(1).toMap().value("priceText").toString(), QStringLiteral("30"));
        QCOMPARE(market.updatableIds(), QStringList{QStringLiteral("gamma")});
        QCOMPARE(market.updateBarText(), QStringLiteral("1 个主题可更新"));
        // beta and gamma have no zh-CN info, and falling back to the neutral one must not be
        // reported to the user as a failure.
        QVERIFY(f.toastTexts().isEmpty());
    }

    void installedVersions() {
        // The language info wins, and the id is the one in the file.
        install(QStringLiteral("folder-name"), themeInfo(QStringLiteral("delta"), QStringLiteral("D"), 1),
                themeInfo(QStringLiteral("delta"), QStringLiteral("D"), 5));
        install(QStringLiteral("broken"), Json{{"id", "broken"}, {"version", "2"}}); // version is text
        QVERIFY(writeFile(root() + QStringLiteral("garbled/info.json"), "{not json"));
        // A folder with no info file adds nothing to the scan, yet its info path is still given
        // below, pointing at the neutral info.json.
        QDir().mkpath(root() + QStringLiteral("empty"));
        const VorrinStorePageState::Versions versions = VorrinStorePageState::scanInstalledVersions();
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions.first().first, QStringLiteral("delta"));
        // 5 comes from the zh-CN file; reading the neutral file would have given 1.
        QCOMPARE(versions.first().second, 5);
        QVERIFY(VorrinStorePageState::getFocusThemeInfoPath(QStringLiteral("folder-name")).endsWith(QLatin1String("/lang/zh-CN/info.json")));
        QVERIFY(VorrinStorePageState::getFocusThemeInfoPath(QStringLiteral("empty")).endsWith(QLatin1String("/empty/info.json")));
        // An id that would climb out of the themes root gets an empty path instead of one that
        // could be opened.
        QCOMPARE(VorrinStorePageState::getFocusThemeInfoPath(QStringLiteral("../x")), QString());
    }

    void hostileIdsTouchNothing() {
        publish();
        // Replaces the featured list, so the refresh sees the bad id first and alpha second. The
        // bad id is dropped without stopping the one after it.
        f.api.setFeaturedThemes({QStringLiteral("../x"), QStringLiteral("alpha")});
        VorrinStorePageState market;
        Tests::waitFor(market.refresh());
        QCOMPARE(names(market.themeList(), "id"), QStringList{QStringLiteral("alpha")});
        Tests::waitFor(VorrinStorePageState::showVorrinInfoDialog(QStringLiteral("../x")));
        QCOMPARE(f.toastTexts(), QStringList{QStringLiteral("未找到该专注主题 或 网络连接异常")});

        // A served info that names "../x": its package is never fetched.
        VorrinInfoSheetState sheet;
        // The info goes straight into the sheet, past the filtering of the market list, so the
        // sheet's own download path has to refuse the id.
        sheet.setInfoText(QString::fromStdString(themeInfo(QStringLiteral("../x"), QStringLiteral("X"), 1).dump()));
        Tests::waitFor(sheet.getThemeAndWait());
        // Only the last toast is checked because the dialog call above has already left one.
        QVERIFY(f.toastTexts().last().startsWith(QStringLiteral("下载失败: ")));
        QVERIFY(!anyRequestLeaves());
        QCOMPARE(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!QFileInfo::exists(DatabaseHelper::getCachePath() + QStringLiteral("download.qvk")));
        // This path resolves to a sibling of the themes root, where an unchecked id would have
        // placed its folder.
        QVERIFY(!QFileInfo::exists(root() + QStringLiteral("../x")));
    }

    // Walks one sheet through get and delete, then a second through an update. The action is read
    // again after each step, so the sheet must notice the changed folder without being given its
    // info again.
    void sheetGetsUpdatesAndDeletes() {
        publish();
        VorrinInfoSheetState beta;
        beta.setInfoText(QString::fromStdString(themeInfo(QStringLiteral("beta"), QStringLiteral("Beta"), 2, 30).dump()));
        QCOMPARE(beta.action(), QStringLiteral("get"));
        // -1 stands for a theme that is not installed.
        QCOMPARE(beta.installedVersion(), -1);
        QVERIFY(!beta.canView());
        Tests::waitFor(beta.getThemeAndWait());
        QCOMPARE(f.toastTexts(), (QStringList{"下载完成", "导入成功"}));
        QVERIFY(QFileInfo::exists(root() + QStringLiteral("beta/main.html")));
        // The installed package is not kept in the cache.
        QVERIFY(cacheIsEmpty());
        QCOMPARE(beta.action(), QStringLiteral("installed"));
        QCOMPARE(beta.installedVersion(), 2);
        Tests::waitFor(beta.removeAndWait());
        QCOMPARE(f.toastTexts().last(), QStringLiteral("删除成功"));
        QCOMPARE(beta.action(), QStringLiteral("get"));

        // Installed at 3 against 4 in the sheet's info, so the action is "update" rather than
        // "get".
        install(QStringLiteral("gamma"), themeInfo(QStringLiteral("gamma"), QStringLiteral("Gamma"), 3));
        VorrinInfoSheetState gamma;
        gamma.setInfoText(QString::fromStdString(themeInfo(QStringLiteral("gamma"), QStringLiteral("Gamma"), 4).dump()));
        QCOMPARE(gamma.action(), QStringLiteral("update"));
        Tests::waitFor(gamma.getThemeAndWait());
        QCOMPARE(gamma.installedVersion(), 4);
        QCOMPARE(gamma.action(), QStringLiteral("installed"));
    }

    // The download fails before there is a package to import, so version 3 stays, and the single
    // toast shows that neither the download nor the import was reported as done.
    void failedDownloadLeavesTheTheme() {
        publish();
        install(QStringLiteral("gamma"), themeInfo(QStringLiteral("gamma"), QStringLiteral("Gamma"), 3));
        f.server.failNext(QStringLiteral("/config/focus_theme/gamma/gamma.qvk"), 500);
        VorrinInfoSheetState gamma;
        gamma.setInfoText(QString::fromStdString(themeInfo(QStringLiteral("gamma"), QStringLiteral("Gamma"), 4).dump()));
        Tests::waitFor(gamma.getThemeAndWait());
        QCOMPARE(f.toastTexts(), QStringList{QStringLiteral("下载失败: HTTP 500")});
        QCOMPARE(gamma.installedVersion(), 3);
    }

    // A package listed as one theme whose info.json names another installed
    // theme (a built-in one too) is refused by the sheet's get and by update
    // all; every theme folder stays byte for byte, and nothing is cached.
    void packageNamingAnotherThemeIsRefused_data() {
        QTest::addColumn<QString>("victim");
        QTest::addColumn<bool>("updateAll");
        const QString builtIn = FocusThemeFolder::defaultThemeId();
        QTest::newRow("market theme, get") << QStringLiteral("alpha") << false;
        QTest::newRow("built-in theme, get") << builtIn << false;
        QTest::newRow("market theme, update all") << QStringLiteral("alpha") << true;
        QTest::newRow("built-in theme, update all") << builtIn << true;
    }
    void packageNamingAnotherThemeIsRefused() {
        QFETCH(QString, victim);
        QFETCH(bool, updateAll);
        // The victim is at version 3 and the package claims 9, so a version check alone would let
        // it through; only comparing ids can refuse it.
        install(victim, themeInfo(victim, QStringLiteral("Victim"), 3));
        // The package holds no app.js, so replacing the folder would lose this file and show up in
        // the snapshot.
        QVERIFY(writeFile(root() + victim + QStringLiteral("/app.js"), "the victim's own code"));
        QVERIFY(writeFile(root() + victim + QStringLiteral("/lang/zh-CN/info.json"), QByteArray::fromStdString(themeInfo(victim, QStringLiteral("受害者"), 3).dump())));
        // "mallory" is listed under its own id; its package is the victim.
        FakeApi::MarketTheme mallory{QStringLiteral("mallory"), themeInfo(QStringLiteral("mallory"), QStringLiteral("Mallory"), 2)};
        mallory.package = package(themeInfo(victim, QStringLiteral("Replaced"), 9));
        f.api.addMarketTheme(mallory);
        if (updateAll) // installed at version 1, so update all offers it
            install(QStringLiteral("mallory"), themeInfo(QStringLiteral("mallory"), QStringLiteral("Mallory"), 1));
        // Taken after the last install and before any download, so any difference later comes from
        // the refused package.
        const QStringList before = themeTree();
        const QString refusal = QStringLiteral("主题包的 ID 与集市列出的主题不符，已拒绝安装");

        if (updateAll) {
            VorrinStorePageState market;
            Tests::waitFor(market.refresh());
            // The victim is not published, so mallory, at 1 against the listed 2, is the only
            // theme offered.
            QCOMPARE(market.updatableIds(), QStringList{QStringLiteral("mallory")});
            Tests::waitFor(market.upgradeAllFocusTheme());
            QCOMPARE(f.toastTexts(), QStringList{QStringLiteral("更新 mallory 失败: ") + refusal});
        } else {
            VorrinInfoSheetState sheet;
            sheet.setInfoText(QString::fromStdString(mallory.info.dump()));
            Tests::waitFor(sheet.getThemeAndWait());
            // The sheet reports the finished download before the id is refused, hence two toasts;
            // update all gives just the one failure, with the theme's id in it.
            QCOMPARE(f.toastTexts(), (QStringList{QStringLiteral("下载完成"), QStringLiteral("下载失败: ") + refusal}));
            QCOMPARE(sheet.action(), QStringLiteral("get"));
        }
        QCOMPARE(themeTree(), before);
        QVERIFY(cacheIsEmpty());
    }

    // Downloads that go wrong stop, say what failed, and leave no file in
    // the cache; the installed theme stays as it was.
    void downloadsThatGoWrong_data() {
        // "announced" is the length the server declares, with -1 for none, and "sent" is how much
        // it has to send. The expected error is the text after the sheet's "下载失败: " prefix.
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<bool>("stall");
        QTest::addColumn<QString>("error");
        // Must equal maxPackageBytes in the test below, since the expected messages say 1 MB.
        // Bodies of 64 times the cap leave a wide gap between stopping early and reading
        // everything.
        const qint64 cap = 1024 * 1024;
        QTest::newRow("announces more than the cap") << 64 * cap << 64 * cap << false << QStringLiteral("主题包超过 1 MB");
        QTest::newRow("sends more than the cap, unannounced") << qint64(-1) << 64 * cap << false << QStringLiteral("主题包超过 1 MB");
        QTest::newRow("stalls") << qint64(100000) << qint64(1000) << true << QStringLiteral("下载超时：0.3 秒内没有收到数据");
        // 1000 * 1024 bytes is about 0.98 MB, shown as 1.0, and stays under the cap, so the size
        // limit does not trigger first. The 512 * 1024 bytes sent are shown as 0.5.
        QTest::newRow("body shorter than announced") << qint64(1000 * 1024) << qint64(512 * 1024) << false
                                                     << QStringLiteral("下载不完整：只收到 0.5 / 1.0 MB");
    }
    void downloadsThatGoWrong() {
        QFETCH(qint64, announced);
        QFETCH(qint64, sent);
        QFETCH(bool, stall);
        QFETCH(QString, error);
        VorrinMarketClient::Limits limits;
        limits.maxPackageBytes = 1024 * 1024;
        limits.readBufferBytes = 64 * 1024;
        // 300 ms is the 0.3 seconds in the expected stall message, so the two have to change
        // together.
        limits.stallTimeoutMs = 300;
        VorrinMarketClient::setLimits(limits);
        // The limits are static and a failing QVERIFY returns early, so a scope guard restores
        // them on every way out; otherwise the small limits would reach later tests.
        auto restore = qScopeGuard([] { VorrinMarketClient::resetLimits(); });

        publish();
        install(QStringLiteral("gamma"), themeInfo(QStringLiteral("gamma"), QStringLiteral("Gamma"), 3));
        const QStringList before = themeTree();
        const QString path = QStringLiteral("/config/focus_theme/gamma/gamma.qvk");
        f.server.streamNext(path, {announced, sent, stall});
        VorrinInfoSheetState gamma;
        gamma.setInfoText(QString::fromStdString(themeInfo(QStringLiteral("gamma"), QStringLiteral("Gamma"), 4).dump()));
        QElapsedTimer clock;
        clock.start();
        Tests::waitFor(gamma.getThemeAndWait());
        const QStringList toasts = f.toastTexts();
        // Exactly one toast is allowed, so a download that breaks off cannot also be reported as
        // finished.
        QVERIFY2(toasts.size() == 1 && sameFailure(toasts.first(), QStringLiteral("下载失败: ") + error),
                 qPrintable(toasts.join(QLatin1Char('|'))));
        QCOMPARE(gamma.installedVersion(), 3);
        QCOMPARE(themeTree(), before);
        QVERIFY(cacheIsEmpty());
        // Holds for the two oversized rows: 64 MB are on offer with a cap of 1 MB, and the server
        // must have passed on less than 16 MB. The count is polled until it is no longer negative
        // before it is compared.
        if (sent > limits.maxPackageBytes) {
            // Stopped near the cap: the server could hand over only what the
            // reply's small buffer and the sockets hold, far from all of it.
            QTRY_VERIFY(f.server.streamedBytes(path) >= 0);
            QVERIFY2(f.server.streamedBytes(path) < sent / 4, qPrintable(QString::number(f.server.streamedBytes(path))));
        }
        // The timeout is 0.3 seconds; the bound of 5 seconds leaves room for a slow machine while
        // still catching a download that hangs.
        if (stall)
            QVERIFY(clock.elapsed() < 5000);
    }

    void viewOpensTheChooser() {
        QStringList asked;
        // The strings are taken by value so that they are copied into the coroutine's frame. The
        // list is captured by reference, so the chooser may only run while this test is alive.
        VorrinStorePageState::setThemeChooser([&asked](QString current, QString uuid) -> QCoro::Task<QString> {
            asked << current + QLatin1Char('|') + uuid;
            co_return current;
        });
        // This setting is where the chooser's first argument comes from; the uuid is empty, which
        // gives "alpha|" below.
        f.settings()->setValue(QStringLiteral("focusTheme"), QStringLiteral("alpha"));
        VorrinInfoSheetState sheet;
        QVERIFY(sheet.canView());
        sheet.view();
        // view() gives nothing to wait on here, so the call to the chooser is polled for.
        QTRY_COMPARE(asked, QStringList{QStringLiteral("alpha|")});
    }

    void updateAll() {
        publish();
        // eps is installed and offered newer, but its package is missing.
        FakeApi::MarketTheme eps{QStringLiteral("eps"), themeInfo(QStringLiteral("eps"), QStringLiteral("Eps"), 9)};
        // No package is set, so the info can be listed but the download answers 404. One theme
        // failing must not keep gamma from being updated.
        f.api.addMarketTheme(eps);
        install(QStringLiteral("gamma"), themeInfo(QStringLiteral("gamma"), QStringLiteral("Gamma"), 3));
        install(QStringLiteral("eps"), themeInfo(QStringLiteral("eps"), QStringLiteral("Eps"), 1));
        VorrinStorePageState market;
        Tests::waitFor(market.refresh());
        QStringList updatable = market.updatableIds();
        // Sorted so that the check does not depend on the order in which the ids are reported.
        updatable.sort();
        QCOMPARE(updatable, (QStringList{"eps", "gamma"}));
        f.server.clearLog();
        Tests::waitFor(market.upgradeAllFocusTheme());
        QVERIFY(f.toastTexts().contains(QStringLiteral("更新 eps 失败: HTTP 404")));
        QVERIFY(f.toastTexts().contains(QStringLiteral("导入成功")));
        // eps is still at 1 against 9, so it remains on offer after the failure, while gamma has
        // dropped out.
        QCOMPARE(market.updatableIds(), QStringList{QStringLiteral("eps")});
        QCOMPARE(market.localVersionsMap().value(QStringLiteral("gamma")).toInt(), 4);
        // Downloaded into the cache, never into the theme folder it replaced,
        // and not kept there.
        QVERIFY(cacheIsEmpty());
        QVERIFY(!QFileInfo::exists(root() + QStringLiteral("gamma/gamma.qvk")));
        QVERIFY(QFileInfo::exists(root() + QStringLiteral("eps/info.json")));
    }

    void loadFailures() {
        publish();
        // gamma is the last theme published, so alpha and beta have already loaded when its info
        // turns out to be missing.
        f.api.removeConfigFile(QStringLiteral("focus_theme/gamma/info.json"));
        VorrinStorePageState market;
        Tests::waitFor(market.refresh());
        QCOMPARE(names(market.themeList(), "id"), (QStringList{"alpha", "beta"})); // loaded before the failure stay
        QCOMPARE(f.toastTexts(), QStringList{QStringLiteral("加载失败")});

        // Cleared so that the comparison after the second refresh counts only that refresh's
        // toast.
        f.ui.toasts.clear();
        // Now the featured list itself is gone. The themes from the first refresh must disappear
        // rather than stay on show as if they were current.
        f.api.removeConfigFile(QStringLiteral("feature_focus_theme.json"));
        install(QStringLiteral("alpha"), themeInfo(QStringLiteral("alpha"), QStringLiteral("Alpha"), 3));
        Tests::waitFor(market.refresh());
        QVERIFY(market.themeList().isEmpty());
        QCOMPARE(f.toastTexts(), QStringList{QStringLiteral("加载失败")});
        QCOMPARE(market.localVersionsMap().value(QStringLiteral("alpha")).toInt(), 3); // installed versions still load
    }

    // Opening tab 1 without signing in shows an alert and pushes no page; after signing in, the
    // same tab opens the creator page.
    void creatorTab() {
        VorrinStorePageState market;
        market.selectTab(1);
        const auto alerts = f.ui.ofKind(QStringLiteral("alert"));
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first().title, QStringLiteral("尚未获得先行创作者身份"));
        QCOMPARE(alerts.first().content, QStringLiteral("可前往获取"));
        QVERIFY(f.ui.pushes.isEmpty());
        market.selectTab(0); // the market itself: nothing
        // Still only the alert from before, so going back to tab 0 asked the user nothing.
        QCOMPARE(f.ui.requests.size(), 1);

        f.signIn(QStringLiteral("token-dev-2"));
        market.selectTab(1);
        QCOMPARE(f.ui.pushes.size(), 1);
        QCOMPARE(f.ui.pushes.first().first, QStringLiteral("/scene/sceneDev"));
    }
};

// Supplies main() and runs the private slots as tests. The .moc include after it is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestVorrinMarket)
#include "tst_vorrin_market.moc"
