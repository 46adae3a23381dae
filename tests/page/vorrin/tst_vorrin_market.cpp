// The theme market against the fake server's market of fixture themes built
// here: locale fallback, installed and updatable versions, get, update,
// delete, update all, and ids that must not name a folder.
#include <QDir>
#include <QTest>

#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/vorrin/vorrin_info_sheet_state.h"
#include "page/vorrin/vorrin_store_page_state.h"
#include "rewards_fixture.h"
#include "theme_test_support.h"
#include "utils/database_helper.h"

namespace {
using Json = nlohmann::ordered_json;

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

QByteArray package(const Json &info) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.qvk"));
    if (!writeZip(path, {{QStringLiteral("info.json"), QByteArray::fromStdString(info.dump())},
                         {QStringLiteral("main.html"), "<html></html>"}}))
        qFatal("could not write a theme package");
    return readFile(path);
}

QString root() { return FocusThemeFolder::themesRoot(); }

// An installed theme folder.
void install(const QString &folder, const Json &info, const std::optional<Json> &langInfo = std::nullopt) {
    QVERIFY(writeFile(root() + folder + QStringLiteral("/info.json"), QByteArray::fromStdString(info.dump())));
    if (langInfo)
        QVERIFY(writeFile(root() + folder + QStringLiteral("/lang/zh-CN/info.json"), QByteArray::fromStdString(langInfo->dump())));
}

QStringList names(const QVariantList &themes, const char *key) {
    QStringList out;
    for (const QVariant &t : themes)
        out << t.toMap().value(QLatin1String(key)).toString();
    return out;
}
} // namespace

class TestVorrinMarket : public QObject {
    Q_OBJECT
    RewardsFixture f;

    // alpha: language info, free, version 3; beta: no language info, priced,
    // version 2; gamma: version 4.
    void publish() {
        FakeApi::MarketTheme alpha{QStringLiteral("alpha"), themeInfo(QStringLiteral("alpha"), QStringLiteral("Alpha"), 3)};
        alpha.localeInfo.insert(QStringLiteral("zh-CN"), themeInfo(QStringLiteral("alpha"), QStringLiteral("阿尔法"), 3));
        alpha.package = package(alpha.info);
        alpha.preview = "png";
        FakeApi::MarketTheme beta{QStringLiteral("beta"), themeInfo(QStringLiteral("beta"), QStringLiteral("Beta"), 2, 30)};
        beta.package = package(beta.info);
        FakeApi::MarketTheme gamma{QStringLiteral("gamma"), themeInfo(QStringLiteral("gamma"), QStringLiteral("Gamma"), 4)};
        gamma.package = package(gamma.info);
        f.api.addMarketTheme(alpha);
        f.api.addMarketTheme(beta);
        f.api.addMarketTheme(gamma);
    }
    bool anyRequestLeaves() const {
        for (const auto &r : f.server.log())
            if (r.path.contains(QLatin1String("..")))
                return true;
        return false;
    }

private Q_SLOTS:
    void initTestCase() { f.start(); }
    void init() {
        f.reset();
        f.api.setFeaturedThemes({});
        QDir(root()).removeRecursively();
        QDir(DatabaseHelper::getCachePath()).removeRecursively();
        QDir().mkpath(root());
        VorrinStorePageState::setThemeChooser({});
    }

    void localeFallbackAndStatus() {
        publish();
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
        QVERIFY(f.toastTexts().isEmpty());
    }

    void installedVersions() {
        // The language info wins, and the id is the one in the file.
        install(QStringLiteral("folder-name"), themeInfo(QStringLiteral("delta"), QStringLiteral("D"), 1),
                themeInfo(QStringLiteral("delta"), QStringLiteral("D"), 5));
        install(QStringLiteral("broken"), Json{{"id", "broken"}, {"version", "2"}}); // version is text
        QVERIFY(writeFile(root() + QStringLiteral("garbled/info.json"), "{not json"));
        QDir().mkpath(root() + QStringLiteral("empty"));
        const VorrinStorePageState::Versions versions = VorrinStorePageState::scanInstalledVersions();
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions.first().first, QStringLiteral("delta"));
        QCOMPARE(versions.first().second, 5);
        QVERIFY(VorrinStorePageState::getFocusThemeInfoPath(QStringLiteral("folder-name")).endsWith(QLatin1String("/lang/zh-CN/info.json")));
        QVERIFY(VorrinStorePageState::getFocusThemeInfoPath(QStringLiteral("empty")).endsWith(QLatin1String("/empty/info.json")));
        QCOMPARE(VorrinStorePageState::getFocusThemeInfoPath(QStringLiteral("../x")), QString());
    }

    void hostileIdsTouchNothing() {
        publish();
        f.api.setFeaturedThemes({QStringLiteral("../x"), QStringLiteral("alpha")});
        VorrinStorePageState market;
        Tests::waitFor(market.refresh());
        QCOMPARE(names(market.themeList(), "id"), QStringList{QStringLiteral("alpha")});
        Tests::waitFor(VorrinStorePageState::showVorrinInfoDialog(QStringLiteral("../x")));
        QCOMPARE(f.toastTexts(), QStringList{QStringLiteral("未找到该专注主题 或 网络连接异常")});

        // A served info that names "../x": its package is never fetched.
        VorrinInfoSheetState sheet;
        sheet.setInfoText(QString::fromStdString(themeInfo(QStringLiteral("../x"), QStringLiteral("X"), 1).dump()));
        Tests::waitFor(sheet.getThemeAndWait());
        QVERIFY(f.toastTexts().last().startsWith(QStringLiteral("下载失败: ")));
        QVERIFY(!anyRequestLeaves());
        QCOMPARE(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!QFileInfo::exists(DatabaseHelper::getCachePath() + QStringLiteral("download.qvk")));
        QVERIFY(!QFileInfo::exists(root() + QStringLiteral("../x")));
    }

    void sheetGetsUpdatesAndDeletes() {
        publish();
        VorrinInfoSheetState beta;
        beta.setInfoText(QString::fromStdString(themeInfo(QStringLiteral("beta"), QStringLiteral("Beta"), 2, 30).dump()));
        QCOMPARE(beta.action(), QStringLiteral("get"));
        QCOMPARE(beta.installedVersion(), -1);
        QVERIFY(!beta.canView());
        Tests::waitFor(beta.getThemeAndWait());
        QCOMPARE(f.toastTexts(), (QStringList{"下载完成", "导入成功"}));
        QVERIFY(QFileInfo::exists(root() + QStringLiteral("beta/main.html")));
        QVERIFY(QFileInfo::exists(DatabaseHelper::getCachePath() + QStringLiteral("download.qvk")));
        QCOMPARE(beta.action(), QStringLiteral("installed"));
        QCOMPARE(beta.installedVersion(), 2);
        Tests::waitFor(beta.removeAndWait());
        QCOMPARE(f.toastTexts().last(), QStringLiteral("删除成功"));
        QCOMPARE(beta.action(), QStringLiteral("get"));

        install(QStringLiteral("gamma"), themeInfo(QStringLiteral("gamma"), QStringLiteral("Gamma"), 3));
        VorrinInfoSheetState gamma;
        gamma.setInfoText(QString::fromStdString(themeInfo(QStringLiteral("gamma"), QStringLiteral("Gamma"), 4).dump()));
        QCOMPARE(gamma.action(), QStringLiteral("update"));
        Tests::waitFor(gamma.getThemeAndWait());
        QCOMPARE(gamma.installedVersion(), 4);
        QCOMPARE(gamma.action(), QStringLiteral("installed"));
    }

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

    void viewOpensTheChooser() {
        QStringList asked;
        VorrinStorePageState::setThemeChooser([&asked](QString current) -> QCoro::Task<QString> {
            asked << current;
            co_return current;
        });
        f.settings()->setValue(QStringLiteral("focusTheme"), QStringLiteral("alpha"));
        VorrinInfoSheetState sheet;
        QVERIFY(sheet.canView());
        sheet.view();
        QTRY_COMPARE(asked, QStringList{QStringLiteral("alpha")});
    }

    void updateAll() {
        publish();
        // eps is installed and offered newer, but its package is missing.
        FakeApi::MarketTheme eps{QStringLiteral("eps"), themeInfo(QStringLiteral("eps"), QStringLiteral("Eps"), 9)};
        f.api.addMarketTheme(eps);
        install(QStringLiteral("gamma"), themeInfo(QStringLiteral("gamma"), QStringLiteral("Gamma"), 3));
        install(QStringLiteral("eps"), themeInfo(QStringLiteral("eps"), QStringLiteral("Eps"), 1));
        VorrinStorePageState market;
        Tests::waitFor(market.refresh());
        QStringList updatable = market.updatableIds();
        updatable.sort();
        QCOMPARE(updatable, (QStringList{"eps", "gamma"}));
        f.server.clearLog();
        Tests::waitFor(market.upgradeAllFocusTheme());
        QVERIFY(f.toastTexts().contains(QStringLiteral("更新 eps 失败: HTTP 404")));
        QVERIFY(f.toastTexts().contains(QStringLiteral("导入成功")));
        QCOMPARE(market.updatableIds(), QStringList{QStringLiteral("eps")});
        QCOMPARE(market.localVersionsMap().value(QStringLiteral("gamma")).toInt(), 4);
        // Downloaded into the cache, never into the theme folder it replaced.
        QVERIFY(QFileInfo::exists(DatabaseHelper::getCachePath() + QStringLiteral("upgrade.qvk")));
        QVERIFY(!QFileInfo::exists(root() + QStringLiteral("gamma/gamma.qvk")));
        QVERIFY(QFileInfo::exists(root() + QStringLiteral("eps/info.json")));
    }

    void loadFailures() {
        publish();
        f.api.removeConfigFile(QStringLiteral("focus_theme/gamma/info.json"));
        VorrinStorePageState market;
        Tests::waitFor(market.refresh());
        QCOMPARE(names(market.themeList(), "id"), (QStringList{"alpha", "beta"})); // loaded before the failure stay
        QCOMPARE(f.toastTexts(), QStringList{QStringLiteral("加载失败")});

        f.ui.toasts.clear();
        f.api.removeConfigFile(QStringLiteral("feature_focus_theme.json"));
        install(QStringLiteral("alpha"), themeInfo(QStringLiteral("alpha"), QStringLiteral("Alpha"), 3));
        Tests::waitFor(market.refresh());
        QVERIFY(market.themeList().isEmpty());
        QCOMPARE(f.toastTexts(), QStringList{QStringLiteral("加载失败")});
        QCOMPARE(market.localVersionsMap().value(QStringLiteral("alpha")).toInt(), 3); // installed versions still load
    }

    void creatorTab() {
        VorrinStorePageState market;
        market.selectTab(1);
        const auto alerts = f.ui.ofKind(QStringLiteral("alert"));
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first().title, QStringLiteral("尚未获得先行创作者身份"));
        QCOMPARE(alerts.first().content, QStringLiteral("可前往获取"));
        QVERIFY(f.ui.pushes.isEmpty());
        market.selectTab(0); // the market itself: nothing
        QCOMPARE(f.ui.requests.size(), 1);

        f.signIn(QStringLiteral("token-dev-2"));
        market.selectTab(1);
        QCOMPARE(f.ui.pushes.size(), 1);
        QCOMPARE(f.ui.pushes.first().first, QStringLiteral("/scene/sceneDev"));
    }
};

QTEST_MAIN(TestVorrinMarket)
#include "tst_vorrin_market.moc"
