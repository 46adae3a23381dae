// Focus themes as a person uses them, in the app's own window: the theme
// chooser opened from the scene page and its menu panel, from the
// focus-mode editor with that mode's own personalisation (a picture through
// the file picker, a switch), from the settings page and from the market's
// sheet ("查看" both ways); market downloads that go wrong through the fake
// server; and theme packages imported through the file picker. Controls are
// found by their names, so the journey runs in either language and mode
// (ctest runs it in Chinese light and in English dark); texts it checks are
// looked up in the language of the run.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "journey_app.h"
#include "localization/better_localization.h"
#include "page/route/app_theme.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/scene/scene_render_engine/v1/layout_limits.h"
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

// Every file below the themes root with a hash of its bytes.
QStringList themeTree() {
    QStringList tree;
    QDirIterator it(root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        tree << QDir(root()).relativeFilePath(path) + QLatin1Char('=') +
                    QString::fromLatin1(QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha1).toHex());
    }
    tree.sort();
    return tree;
}

// Nothing of a download is left in the cache (the market's pictures have a
// cache folder of their own there).
bool cacheIsEmpty() {
    QStringList left = QDir(DatabaseHelper::getCachePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.removeAll(QStringLiteral("network_images"));
    if (!left.isEmpty())
        qWarning() << "left in the cache:" << left;
    return left.isEmpty();
}

// A market listing of a web theme.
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

// A package of `files` besides the info.json of `info`.
QByteArray packageOf(const Json &info, QList<ZipEntry> files = {{QStringLiteral("main.html"), "<html></html>"}}) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.qvk"));
    files.prepend({QStringLiteral("info.json"), QByteArray::fromStdString(info.dump())});
    if (!writeZip(path, files))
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

    void clickReveal(const QString &objectName) {
        QQuickItem *item = app().find(objectName);
        QVERIFY2(item, qPrintable(objectName + QStringLiteral(" not shown: ") + app().visibleTexts().join(QLatin1Char('|'))));
        app().reveal(item);
        app().click(item);
    }
    // Taps the topmost item named `objectName` once it has come to rest
    // (looked up again after it was scrolled into the window).
    void tapNamed(const QString &objectName) {
        QPointer<QQuickItem> item = app().find(objectName);
        QVERIFY2(item, qPrintable(objectName + QStringLiteral(" not shown: ") + app().visibleTexts().join(QLatin1Char('|'))));
        app().reveal(item);
        app().waitStill(item);
        item = app().find(objectName, 0);
        QVERIFY(item);
        app().click(item);
    }
    bool waitForToast(const QString &chinese, int timeoutMs) { return app().waitForToast(i18n(chinese), timeoutMs); }
    // The window's picture, named for the run's language and mode when that
    // is not Chinese light (both runs keep their pictures).
    QString shot(const QString &name) {
        const QString locale = qEnvironmentVariable("TARVO_JOURNEY_LOCALE", QStringLiteral("zh-CN"));
        const QString mode = qEnvironmentVariable("TARVO_JOURNEY_DARK_MODE", QStringLiteral("light"));
        const bool maximised = qEnvironmentVariableIntValue("TARVO_JOURNEY_MAXIMISED") == 1;
        QString suffix;
        if (locale != QLatin1String("zh-CN") || mode != QLatin1String("light"))
            suffix += QLatin1Char('_') + locale + QLatin1Char('_') + mode;
        if (maximised)
            suffix += QStringLiteral("_maximised");
        return app().shot(name + suffix);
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
        if (!app().find(QStringLiteral("scenePage"), 0))
            app().click(app().find(QStringLiteral("paneItem_scene")));
        if (app().find(QStringLiteral("sceneMenuPanel"), 0)) { // the gear chip closes it
            app().click(app().find(QStringLiteral("menuChip")));
            JourneyApp::wait(400);
        }
        QTRY_VERIFY(app().find(QStringLiteral("scenePage"), 0) && !app().find(QStringLiteral("bottomDialog"), 0));
    }

    // The market page from the scene page's menu panel, and the detail sheet
    // of the theme listed as `id`.
    void openMarketSheet(const QString &id) {
        // The panel stays open after the market page is left.
        if (!app().find(QStringLiteral("sceneMenuPanel"), 0)) {
            app().click(app().find(QStringLiteral("menuChip")));
            JourneyApp::wait(400); // the panel fades in
        }
        // The card's row "专注主题集市" (the banner above it is a picture).
        QQuickItem *card = app().find(QStringLiteral("vorrinMarketCard"));
        QVERIFY2(card, qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        QQuickItem *row = card->findChild<QQuickItem *>(QStringLiteral("marketRow"));
        QVERIFY(row);
        app().reveal(row);
        app().click(row);
        QVERIFY(app().find(QStringLiteral("vorrinStorePage")));
        // The list is built again when the market's answer arrives: the
        // tile is looked up again once it has come to rest.
        const QString tileName = QStringLiteral("marketTile_") + id;
        QPointer<QQuickItem> tile = app().find(tileName, 10000);
        QVERIFY2(tile, qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        JourneyApp::wait(500);
        tile = app().find(tileName);
        app().reveal(tile);
        tile = app().find(tileName);
        QVERIFY(tile);
        app().click(tile);
        QVERIFY(app().find(QStringLiteral("vorrinInfoSheet")));
    }
    // Back from pages opened over the home page to the scene page.
    void backToScenePage() {
        for (int i = 0; i < 10 && !app().find(QStringLiteral("paneItem_scene"), 0); ++i) {
            if (app().find(QStringLiteral("bottomDialog"), 0))
                app().key(Qt::Key_Escape);
            else if (QQuickItem *back = app().find(QStringLiteral("backButton"), 0))
                app().click(back);
            JourneyApp::wait(500);
        }
        app().click(app().find(QStringLiteral("paneItem_scene")));
        QVERIFY(app().find(QStringLiteral("scenePage")));
    }

private Q_SLOTS:
    void initTestCase() {
        _app = std::make_unique<JourneyApp>();
        QVERIFY(app().start());
        Tests::waitFor(FocusThemeInstaller::builtInsInstalled());
        QTRY_VERIFY(QFileInfo::exists(root() + ringId + QStringLiteral("/info.json")));
        // The market: two good themes, and one listed under its own id
        // whose package is the built-in flip clock.
        for (const auto &[id, name] : {std::pair{QStringLiteral("alpha"), QStringLiteral("Alpha")},
                                       std::pair{QStringLiteral("gamma"), QStringLiteral("Gamma")}}) {
            FakeApi::MarketTheme theme{id, marketInfo(id, name, 3)};
            theme.package = packageOf(theme.info);
            app().api().addMarketTheme(theme);
        }
        FakeApi::MarketTheme mallory{QStringLiteral("mallory"), marketInfo(QStringLiteral("mallory"), QStringLiteral("Mallory"), 2)};
        mallory.package = packageOf(marketInfo(flipId, QStringLiteral("Replaced"), 9));
        app().api().addMarketTheme(mallory);
    }
    void cleanup() {
        FilePicker::setHandler({});
        VorrinMarketClient::resetLimits();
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
            shot(QStringLiteral("journey_themes_menu_panel"));
            clickReveal(QStringLiteral("menuMyThemesRow"));
        } else {
            clickReveal(QStringLiteral("myThemesRow"));
        }
        QVERIFY(app().find(QStringLiteral("focusThemeChooser")));
        // Opened for no focus mode: no default switch.
        QVERIFY(!app().find(QStringLiteral("defaultThemeSwitch"), 0));
        clickReveal(QStringLiteral("tile_") + chosen);
        shot(QStringLiteral("journey_themes_chooser_") + (fromMenu ? QStringLiteral("menu") : QStringLiteral("page")));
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

        // The new-mode menu: its heading, then "番茄计时".
        app().click(app().find(QStringLiteral("mainActionButton")));
        QQuickItem *pomodoro = app().find(QStringLiteral("menuItem1"));
        QVERIFY(pomodoro);
        const QList<QQuickItem *> texts = pomodoro->findChildren<QQuickItem *>();
        QVERIFY(std::any_of(texts.begin(), texts.end(), [](QQuickItem *text) {
            return text->property("text").toString() == i18n(QStringLiteral("番茄计时"));
        }));
        app().click(pomodoro);
        clickReveal(QStringLiteral("themeRow"));
        QVERIFY(app().find(QStringLiteral("focusThemeChooser")));
        QVERIFY(app().find(QStringLiteral("defaultThemeSwitch")));
        clickReveal(QStringLiteral("tile_") + ringId);
        clickReveal(QStringLiteral("personaliseChip"));
        QVERIFY(app().find(QStringLiteral("focusThemeSetting")));
        // Its dismiss button says that it saves; its rows read in the
        // app's language where the theme has words for it (the ring has an
        // English copy of its info.json).
        QVERIFY(app().findText(i18n(QStringLiteral("完成"))));
        const bool english = BetterLocalizationExtension::currentLocaleTag() == QLatin1String("en-US");
        QVERIFY2(app().findText(english ? QStringLiteral("Background picture") : QStringLiteral("背景图片")),
                 qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        shot(QStringLiteral("journey_themes_personalise"));

        // The picture through the file picker, then the switch (rows named
        // by the keys the theme's info.json gives them).
        STEP(tapNamed(QStringLiteral("themeSetting_background")));
        QVERIFY(waitForToast(QStringLiteral("正在保存..."), 5000));
        app().advance(1000, 100); // the sheet waits 500 ms before it writes
        QVERIFY(waitForToast(QStringLiteral("已保存"), 5000));
        QCOMPARE(_picker.calls, 1);
        STEP(tapNamed(QStringLiteral("themeSetting_alwaysDarkMode")));
        closeTopSheet(); // personalisation: stored on dismissal
        closeTopSheet(); // chooser
        STEP(tapNamed(QStringLiteral("right2"))); // "完成": the editor stores the mode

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

    // The chooser's top bar hides what scrolls under it, light and dark:
    // with its tiles scrolled up under the bar, nothing sharp of them shows
    // through it, wherever they lie.
    void chooserTopBarHidesWhatScrollsUnder_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void chooserTopBarHidesWhatScrollsUnder() {
        QFETCH(QString, mode);
        const QString before = app().setting(QStringLiteral("darkMode"));
        app().setSetting(QStringLiteral("darkMode"), mode);
        AppTheme::instance()->setMode(mode);
        auto restore = qScopeGuard([&] {
            app().setSetting(QStringLiteral("darkMode"), before);
            AppTheme::instance()->setMode(before);
        });
        JourneyApp::wait(500);
        clickReveal(QStringLiteral("myThemesRow"));
        QQuickItem *chooser = app().find(QStringLiteral("focusThemeChooser"));
        QVERIFY(chooser);
        app().waitStill(chooser);
        const QPoint body = app().pointOf(chooser, QPointF(chooser->width() / 2, 40));
        // The bar, at two places of the tiles under it (it shows once they
        // are under it).
        QList<QImage> bars;
        QList<qreal> tops;
        QRectF box;
        const qreal restingTop = chooser->mapRectToScene(QRectF(0, 0, 1, 1)).top();
        for (int step = 0; step < 2; ++step) {
            app().wheel(body, -1);
            JourneyApp::wait(900);
            // On a window tall enough for every tile (as maximised on an
            // 800 x 800 screen) nothing scrolls, so nothing lies under the bar.
            if (step == 0 && chooser->mapRectToScene(QRectF(0, 0, 1, 1)).top() == restingTop &&
                !app().findAll(QStringLiteral("barBackground")).value(0)) {
                shot(QStringLiteral("journey_themes_chooser_bar_%1_fits").arg(mode));
                QSKIP("the chooser's tiles fit the window: nothing scrolls under its bar");
            }
            if (step == 0) {
                QQuickItem *bar = app().findAll(QStringLiteral("barBackground")).value(0);
                QVERIFY(bar);
                box = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
            }
            tops << chooser->mapRectToScene(QRectF(0, 0, 1, 1)).top();
            const QImage window(shot(QStringLiteral("journey_themes_chooser_bar_%1_%2").arg(mode).arg(step)));
            QVERIFY(!window.isNull());
            const qreal ratio = qreal(window.width()) / app().window()->width();
            bars << window.copy(QRectF(box.topLeft() * ratio, box.size() * ratio).toRect());
        }
        QVERIFY2(tops[0] < box.top() && tops[1] < tops[0],
                 qPrintable(QStringLiteral("the tiles did not scroll under the bar (%1, %2; bar at %3)")
                                .arg(tops[0]).arg(tops[1]).arg(box.top())));
        // Sharp edges in the bar (text, borders): those of its own title
        // and buttons stay put, those of content showing through move with
        // it. A bar that hides the content, opaque or blurred, keeps the
        // same edges.
        auto edges = [](const QImage &image) {
            QList<bool> edge;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x + 1 < image.width(); ++x) {
                    const QColor a = image.pixelColor(x, y), b = image.pixelColor(x + 1, y);
                    edge << (qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 48);
                }
            return edge;
        };
        const QList<bool> first = edges(bars[0]), second = edges(bars[1]);
        qsizetype moved = 0;
        for (qsizetype i = 0; i < first.size(); ++i)
            moved += first[i] != second[i] ? 1 : 0;
        QVERIFY2(moved * 200 < first.size(),
                 qPrintable(QStringLiteral("%1 of %2 edges in the bar move with what lies under it").arg(moved).arg(first.size())));
        closeTopSheet();
    }

    // The settings page's "专注主题" row: the chooser without the default
    // switch, and the theme chosen becomes the default focus theme.
    void chooserFromTheSettingsPage() {
        app().setSetting(QStringLiteral("focusTheme"), simpleId);
        app().click(app().find(QStringLiteral("paneItem_me")));
        STEP(tapNamed(QStringLiteral("settingRow")));
        STEP(tapNamed(QStringLiteral("settingScene")));
        STEP(tapNamed(QStringLiteral("settingFocusTheme")));
        QVERIFY(app().find(QStringLiteral("focusThemeChooser")));
        QVERIFY(!app().find(QStringLiteral("defaultThemeSwitch"), 0));
        clickReveal(QStringLiteral("tile_") + flipId);
        shot(QStringLiteral("journey_themes_chooser_settings"));
        closeTopSheet();
        QTRY_COMPARE(app().setting(QStringLiteral("focusTheme")), flipId);
        backToScenePage();
    }

    // The market: "获取" installs the listed theme, its sheet then offers
    // "查看", which opens the chooser (for browsing: closing it stores
    // nothing); in the chooser, "查看" on the theme's tile opens its market
    // sheet again.
    void marketSheetViewAndTheChoosersView() {
        app().setSetting(QStringLiteral("focusTheme"), ringId);
        STEP(openMarketSheet(QStringLiteral("alpha")));
        clickReveal(QStringLiteral("getButton"));
        QVERIFY(waitForToast(QStringLiteral("导入成功"), 15000));
        QVERIFY(QFileInfo::exists(root() + QStringLiteral("alpha/main.html")));
        QVERIFY(cacheIsEmpty());
        clickReveal(QStringLiteral("viewButton"));
        QVERIFY(app().find(QStringLiteral("focusThemeChooser")));
        QQuickItem *tile = app().find(QStringLiteral("tile_alpha"));
        QVERIFY(tile);
        app().reveal(tile);
        app().click(tile, Qt::RightButton);
        QVERIFY(app().find(QStringLiteral("popupMenu")));
        QVERIFY(app().waitForText(i18n(QStringLiteral("查看"))));
        shot(QStringLiteral("journey_themes_chooser_view_menu"));
        STEP(tapNamed(QStringLiteral("menuItem0"))); // "查看", the menu's one entry
        QTRY_COMPARE(app().findAll(QStringLiteral("vorrinInfoSheet")).size(), 2);
        // Both sheets name the theme (the new sheet's body is made between
        // frames, after its frame shows).
        const auto namedAlpha = [&] {
            int count = 0;
            for (QQuickItem *name : app().findAll(QStringLiteral("themeName")))
                count += name->property("text").toString() == QLatin1String("Alpha");
            return count;
        };
        QTRY_COMPARE(namedAlpha(), 2);
        shot(QStringLiteral("journey_themes_market_sheet_from_chooser"));
        app().key(Qt::Key_Escape); // the second market sheet
        JourneyApp::wait(500);
        closeTopSheet(); // the chooser: "查看" stores nothing
        QCOMPARE(app().setting(QStringLiteral("focusTheme")), ringId);
    }

    // Market downloads that go wrong, and a package that names another
    // theme than the one listed: a clear toast, nothing in the cache, every
    // theme folder as it was.
    void marketDownloadsThatGoWrong_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<bool>("stall");
        QTest::addColumn<QString>("error");
        const qint64 cap = 1024 * 1024;
        QTest::newRow("larger than the cap") << QStringLiteral("gamma") << qint64(-1) << 64 * cap << false
                                             << i18n(QStringLiteral("主题包超过 %1 MB")).arg(1);
        QTest::newRow("stalls") << QStringLiteral("gamma") << qint64(100000) << qint64(1000) << true
                                << i18n(QStringLiteral("下载超时：%1 秒内没有收到数据")).arg(0.5);
        QTest::newRow("shorter than announced") << QStringLiteral("gamma") << qint64(1000 * 1024) << qint64(512 * 1024)
                                                << false
                                                << i18n(QStringLiteral("下载不完整：只收到 %1 / %2 MB")).arg(QStringLiteral("0.5"), QStringLiteral("1.0"));
        QTest::newRow("names another theme") << QStringLiteral("mallory") << qint64(0) << qint64(0) << false
                                             << i18n(QStringLiteral("主题包的 ID 与集市列出的主题不符，已拒绝安装"));
    }
    void marketDownloadsThatGoWrong() {
        QFETCH(QString, id);
        QFETCH(qint64, announced);
        QFETCH(qint64, sent);
        QFETCH(bool, stall);
        QFETCH(QString, error);
        VorrinMarketClient::Limits limits;
        limits.maxPackageBytes = 1024 * 1024;
        limits.readBufferBytes = 64 * 1024;
        limits.stallTimeoutMs = 500;
        VorrinMarketClient::setLimits(limits);
        if (sent > 0)
            app().server().streamNext(QStringLiteral("/config/focus_theme/gamma/gamma.qvk"), {announced, sent, stall});
        const QStringList before = themeTree();

        STEP(openMarketSheet(id));
        clickReveal(QStringLiteral("getButton"));
        const QString expected = i18n(QStringLiteral("下载失败")) + QStringLiteral(": ") + error;
        const auto failed = [&] {
            const QStringList toasts = app().toasts();
            return std::any_of(toasts.begin(), toasts.end(),
                               [&](const QString &toast) { return sameFailure(toast, expected); });
        };
        QTRY_VERIFY2_WITH_TIMEOUT(failed(), qPrintable(expected + QStringLiteral(" not among: ") + app().toasts().join(QLatin1Char('|'))), 15000);
        QVERIFY(!app().toasts().contains(i18n(QStringLiteral("导入成功"))));
        QTRY_VERIFY(app().find(QStringLiteral("getButton"), 0)); // still to get
        shot(QStringLiteral("journey_themes_market_refused_") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        QCOMPARE(themeTree(), before);
        QVERIFY(cacheIsEmpty());
    }

    // "更多" > "导入自定义主题" installs the package the file picker answers
    // with; a package whose layout is past the limits is refused with a
    // clear toast and leaves every theme folder as it was.
    void importThroughThePicker_data() {
        QTest::addColumn<bool>("tooLarge");
        QTest::newRow("a theme") << false;
        QTest::newRow("a layout past the limits") << true;
    }
    void importThroughThePicker() {
        QFETCH(bool, tooLarge);
        const QString id = tooLarge ? ringId : QStringLiteral("imported");
        Json info{{"id", id.toStdString()}, {"name", "Imported"}, {"sceneRenderVersion", 1},
                  {"display", Json{{"themeColor", "#3F51B5"}}}};
        Json items = Json::array();
        for (int i = 0; i < (tooLarge ? LayoutLimits::maxItems + 1 : 3); ++i)
            items.push_back(Json{{"type", "text"}, {"text", "x"}});
        const QByteArray layout = QByteArray::fromStdString(Json{{"normal", Json{{"layout", items}}}}.dump());
        const QString package = _files.filePath(QStringLiteral("picked.qvk"));
        QFile::remove(package);
        QVERIFY(writeFile(package, packageOf(info, {{QStringLiteral("layout.json"), layout}})));
        _picker.calls = 0;
        _picker.answer(package);
        const QStringList before = themeTree();

        clickReveal(QStringLiteral("myThemesRow"));
        QVERIFY(app().find(QStringLiteral("focusThemeChooser")));
        STEP(tapNamed(QStringLiteral("right2"))); // "更多"
        QVERIFY(app().find(QStringLiteral("focusThemeMore")));
        clickReveal(QStringLiteral("importTheme"));
        if (tooLarge) {
            const QString refused = i18n(QStringLiteral("导入失败")) + QStringLiteral(": ") +
                                    i18n(QStringLiteral("主题的布局超出限制，已拒绝安装"));
            QVERIFY2(app().waitForToast(refused, 10000), qPrintable(app().toasts().join(QLatin1Char('|'))));
            QCOMPARE(themeTree(), before);
        } else {
            QVERIFY(waitForToast(QStringLiteral("导入成功"), 10000));
            QCOMPARE(readFile(root() + id + QStringLiteral("/layout.json")), layout);
        }
        QCOMPARE(_picker.calls, 1);
        // The "更多" sheet stays open over the chooser.
        QVERIFY(app().find(QStringLiteral("focusThemeMore")));
    }
};

QTEST_MAIN(TestJourneyThemes)
#include "tst_journey_themes.moc"
