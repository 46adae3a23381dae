// Focus themes as a person uses them, in the app's own window: the theme
// chooser opened from each of its callers, a focus mode's own
// personalisation, a theme package installed through the path the file
// picker calls, and market packages and downloads that must leave every
// installed theme as it was.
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

// Every file below the themes root with its bytes.
QStringList themeTree() {
    QStringList tree;
    QDirIterator it(root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        tree << QDir(root()).relativeFilePath(path) + QLatin1Char('=') + QString::fromLatin1(readFile(path).toBase64());
    }
    tree.sort();
    return tree;
}

bool cacheIsEmpty() {
    return QDir(DatabaseHelper::getCachePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
}

Json marketInfo(const QString &id, const QString &name, int version) {
    return Json{{"id", id.toStdString()},
                {"name", name.toStdString()},
                {"description", "专注时的风景"},
                {"display", Json{{"themeColor", "#4CAF50"}}},
                {"author", Json{{"name", "Tarvo"}}},
                {"version", version},
                {"price", 0},
                {"sceneRenderVersion", 2}};
}

QByteArray packageOf(const QList<ZipEntry> &entries) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.qvk"));
    if (!writeZip(path, entries))
        qFatal("could not write a theme package");
    return readFile(path);
}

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
    // Back to the scene page with nothing open over it.
    void backHome() {
        for (int i = 0; i < 6; ++i) {
            app().key(Qt::Key_Escape);
            JourneyApp::wait(250);
        }
        QTRY_VERIFY(app().find(QStringLiteral("scenePage"), 0) && !app().find(QStringLiteral("bottomDialog"), 0));
    }
    void openMarketSheet(const QString &name) {
        clickReveal(QStringLiteral("marketRow"));
        QVERIFY(app().find(QStringLiteral("vorrinStorePage")));
        QQuickItem *tile = app().findText(name, 10000);
        QVERIFY2(tile, qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        app().click(tile);
        QVERIFY(app().find(QStringLiteral("vorrinInfoSheet"), 10000));
    }

private Q_SLOTS:
    void initTestCase() {
        _app = std::make_unique<JourneyApp>();
        QVERIFY(app().start());
        Tests::waitFor(FocusThemeInstaller::builtInsInstalled());
        QTRY_VERIFY(QFileInfo::exists(root() + ringId + QStringLiteral("/info.json")));
        // The market offers the default theme (installed, same version: "查看")
        // and "mallory", whose package is the flip clock.
        FakeApi::MarketTheme simple{simpleId, marketInfo(simpleId, QStringLiteral("简约时钟"), 0)};
        simple.package = packageOf({{QStringLiteral("info.json"), QByteArray::fromStdString(marketInfo(simpleId, QStringLiteral("简约时钟"), 0).dump())}});
        app().api().addMarketTheme(simple);
        FakeApi::MarketTheme mallory{QStringLiteral("mallory"), marketInfo(QStringLiteral("mallory"), QStringLiteral("Mallory"), 2)};
        Json claimsFlip = marketInfo(flipId, QStringLiteral("Replaced"), 9);
        mallory.package = packageOf({{QStringLiteral("info.json"), QByteArray::fromStdString(claimsFlip.dump())},
                                     {QStringLiteral("main.html"), "<html></html>"}});
        app().api().addMarketTheme(mallory);
        FakeApi::MarketTheme slow{QStringLiteral("slow"), marketInfo(QStringLiteral("slow"), QStringLiteral("Slow"), 1)};
        slow.package = packageOf({{QStringLiteral("info.json"), QByteArray::fromStdString(marketInfo(QStringLiteral("slow"), QStringLiteral("Slow"), 1).dump())}});
        app().api().addMarketTheme(slow);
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

    // The market sheet's "查看" opens the chooser; in the chooser, "查看" on a
    // version-2 tile opens that theme's market sheet.
    void viewBetweenMarketAndChooser() {
        app().setSetting(QStringLiteral("focusTheme"), simpleId);
        openMarketSheet(QStringLiteral("简约时钟"));
        clickReveal(QStringLiteral("viewButton"));
        QVERIFY(app().find(QStringLiteral("focusThemeChooser")));
        QQuickItem *tile = app().find(QStringLiteral("tile_") + simpleId);
        QVERIFY(tile);
        reveal(tile);
        app().click(tile, Qt::RightButton);
        QQuickItem *view = app().findText(QStringLiteral("查看"));
        QVERIFY(view);
        app().click(view);
        QTRY_VERIFY(app().findAll(QStringLiteral("vorrinInfoSheet")).size() == 2);
        app().shot(QStringLiteral("journey_themes_view_from_chooser"));
        QCOMPARE(app().setting(QStringLiteral("focusTheme")), simpleId); // browsing stores nothing
    }

    // "导入自定义主题" installs what the picker answers; a package whose
    // language copy claims another installed theme is refused, and every
    // theme folder stays as it was.
    void importThroughThePicker() {
        const QString good = _files.filePath(QStringLiteral("good.qvk"));
        QVERIFY(writeThemePackage(good, QStringLiteral("imported-theme"), {{QStringLiteral("main.html"), "<html></html>"}}));
        const QString claiming = _files.filePath(QStringLiteral("claiming.qvk"));
        QVERIFY(writeThemePackage(claiming, QStringLiteral("claimant"),
                                  {{QStringLiteral("main.html"), "<html></html>"},
                                   {QStringLiteral("lang/zh-CN/info.json"), QByteArray("{\"id\":\"") + ringId.toUtf8() + "\"}"}}));

        clickReveal(QStringLiteral("myThemesRow"));
        QVERIFY(app().find(QStringLiteral("focusThemeChooser")));
        app().click(app().find(QStringLiteral("right2"))); // 更多
        _picker.answer(good);
        clickReveal(QStringLiteral("importTheme"));
        QVERIFY(app().waitForToast(QStringLiteral("导入成功"), 10000));
        QVERIFY(QFileInfo::exists(root() + QStringLiteral("imported-theme/main.html")));

        const QStringList before = themeTree();
        _picker.answer(claiming);
        clickReveal(QStringLiteral("importTheme"));
        const QString refusal = QStringLiteral("导入失败: 主题包的语言文件声明了另一个主题 ID，已拒绝安装");
        QVERIFY2(app().waitForToast(refusal, 10000), qPrintable(app().toasts().join(QLatin1Char('|'))));
        QCOMPARE(themeTree(), before);
        QCOMPARE(_picker.calls, 3);
        QVERIFY(_picker.last.mode == FilePicker::Mode::openFile);
    }

    // "获取" in the market: a package that names another installed theme is
    // refused, and a download that ends early says so; either way every
    // theme folder stays as it was and nothing is left in the cache.
    void marketDownloadsThatMustNotInstall_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("toast");
        QTest::newRow("package names the flip clock")
            << QStringLiteral("Mallory") << QStringLiteral("下载失败: 主题包的 ID 与集市列出的主题不符，已拒绝安装");
        QTest::newRow("body shorter than announced") << QStringLiteral("Slow")
                                                     << QStringLiteral("下载失败: 下载不完整：只收到 0.5 / 2.0 MB");
    }
    void marketDownloadsThatMustNotInstall() {
        QFETCH(QString, name);
        QFETCH(QString, toast);
        if (name == QLatin1String("Slow")) // announces 2 MB, sends 0.5 MB and closes
            app().server().streamNext(QStringLiteral("/config/focus_theme/slow/slow.qvk"), {2 * 1024 * 1024, 512 * 1024, false});
        const QStringList before = themeTree();
        openMarketSheet(name);
        clickReveal(QStringLiteral("getButton"));
        QVERIFY2(app().waitForToast(toast, 10000), qPrintable(app().toasts().join(QLatin1Char('|'))));
        app().shot(QStringLiteral("journey_themes_market_refused"));
        QCOMPARE(themeTree(), before);
        QVERIFY(cacheIsEmpty());
        QVERIFY(app().find(QStringLiteral("getButton"))); // still not installed
    }
};

QTEST_MAIN(TestJourneyThemes)
#include "tst_journey_themes.moc"
