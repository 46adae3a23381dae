// The focus-theme chooser: which installed themes become tiles (and in which
// grid), what a tile shows, the personalisation chip, the default switch
// and what the sheet returns.
#include <QAbstractItemModelTester>
#include <QDir>
#include <QImage>
#include <QtTest>

#include "app_globals.h"
#include "localization/better_localization.h"
#include "page/scene/scene_page/focus_theme_chooser.h"
#include "page/scene/scene_page/focus_theme_tiles.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "recording_ui_bridge.h"
#include "theme_test_support.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "wait_for.h"

namespace {

void writeInfo(const QString &folder, const Json &info, const QString &file = QStringLiteral("info.json")) {
    QVERIFY(writeFile(QDir(folder).filePath(file), QByteArray::fromStdString(info.dump())));
}

void writePicture(const QString &path) {
    QImage picture(8, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QDir().mkpath(QFileInfo(path).path());
    QVERIFY(picture.save(path));
}

Json info(const char *id, int version, Json extra = Json::object()) {
    Json out{{"id", id}, {"name", std::string("Theme ") + id}, {"sceneRenderVersion", version}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        out[it.key()] = it.value();
    return out;
}

} // namespace

class TestFocusThemeChooser : public QObject {
    Q_OBJECT

    QString root() const { return FocusThemeFolder::themesRoot(); }
    QString folder(const QString &id) const { return root() + id; }

    // A themes root with one case of each kind.
    void writeFixtureRoot() {
        QDir(QDir::cleanPath(root())).removeRecursively();
        const Json setting = Json::array({Json{{"type", "SettingItemGroup"}, {"items", Json::array()}}});
        // Web theme: its language copy (read first) has the name and colour
        // shown and a setting list; the root copy says otherwise.
        writeInfo(folder("web"), info("web", 2, {{"display", {{"themeColor", "#112233"}}}}));
        writeInfo(folder("web"), info("web", 2, {{"name", "网页主题"}, {"display", {{"themeColor", "#FF445566"}}},
                                                 {"setting", setting}}),
                  QStringLiteral("lang/zh-CN/info.json"));
        writePicture(folder("web") + QStringLiteral("/lang/zh-CN/preview.webp.png"));
        writePicture(folder("web") + QStringLiteral("/preview.png"));
        // Layout theme: `color` wins over display; the root setting list is
        // not empty, but the language copy (which replaces it whole) has none.
        writeInfo(folder("layout"), info("layout", 1, {{"color", "#00FF00"}, {"display", {{"themeColor", "#000000"}}},
                                                       {"setting", setting}}));
        writeInfo(folder("layout"), info("layout", 1, {{"color", "#00FF00"}}), QStringLiteral("lang/zh-CN/info.json"));
        writePicture(folder("layout") + QStringLiteral("/preview.png"));
        // A display without themeColor: black.
        writeInfo(folder("plain"), info("plain", 2, {{"display", Json::object()}}));
        // An English folder without a preview: no fallback to the root one.
        writeInfo(folder("english"), info("english", 1, {{"color", "#123456"}}));
        writePicture(folder("english") + QStringLiteral("/preview.png"));
        QDir().mkpath(folder("english") + QStringLiteral("/lang/en-US"));
        // No tile for each of these.
        writeInfo(folder("future"), info("future", 3, {{"color", "#123456"}}));
        writeInfo(folder("no-colour"), info("no-colour", 2));
        writeInfo(folder("bad-colour"), info("bad-colour", 2, {{"color", "#GG0000"}}));
        writeInfo(folder("no-name"), Json{{"id", "no-name"}, {"sceneRenderVersion", 2}, {"color", "#123456"}});
        writeInfo(folder("bad-id"), info("../evil", 2, {{"color", "#123456"}}));
        QVERIFY(writeFile(folder("broken") + QStringLiteral("/info.json"), "{not json"));
        QVERIFY(QDir().mkpath(folder("empty")));
        writeInfo(folder(".staging-1"), info("staging", 2, {{"color", "#123456"}}));
    }

private Q_SLOTS:
    void initTestCase() {
        // The settings database of the test's own home.
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(Tests::appSettings()->init());
        QVERIFY(Tests::waitFor(BetterLocalizationExtension::load()));
        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        writeFixtureRoot();
    }

    void tilesOfTheFixtureRoot() {
        const auto lists = FocusThemeTiles::load(root(), QStringLiteral("zh-CN"));
        QStringList upper, classic;
        for (const auto &t : lists.version2)
            upper << t.id;
        for (const auto &t : lists.version1)
            classic << t.id;
        QCOMPARE(upper, QStringList({QStringLiteral("plain"), QStringLiteral("web")}));
        QCOMPARE(classic, QStringList({QStringLiteral("english"), QStringLiteral("layout")}));

        const FocusThemeTile &web = lists.version2[1];
        QCOMPARE(web.name, QStringLiteral("网页主题"));
        QCOMPARE(web.color, QColor::fromRgba(0xFF445566));
        QVERIFY(web.hasSetting);
        QCOMPARE(QFileInfo(web.previewPath).fileName(), QStringLiteral("preview.webp.png"));
        QCOMPARE(QFileInfo(web.previewPath).dir().dirName(), QStringLiteral("zh-CN"));

        QCOMPARE(lists.version2[0].color, QColor(Qt::black));
        QCOMPARE(lists.version2[0].previewPath, QString());

        const FocusThemeTile &layout = lists.version1[1];
        QCOMPARE(layout.color, QColor(0, 255, 0));
        QVERIFY(!layout.hasSetting);
        // Its lang/zh-CN/ holds no preview: no fallback to the root one.
        QCOMPARE(layout.previewPath, QString());

        // With lang/en-US/ present but empty, English shows no preview.
        QCOMPARE(FocusThemeTiles::previewPath(folder("english"), QStringLiteral("en-US")), QString());
        QVERIFY(!FocusThemeTiles::previewPath(folder("english"), QStringLiteral("zh-CN")).isEmpty());
    }

    void modelServesTheTiles() {
        FocusThemeTileModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto lists = FocusThemeTiles::load(root(), QStringLiteral("zh-CN"));
        model.setTiles(lists.version2);
        QCOMPARE(model.rowCount(), 2);
        const QModelIndex web = model.index(1);
        QCOMPARE(model.data(web, FocusThemeTileModel::IdRole).toString(), QStringLiteral("web"));
        QVERIFY(model.data(web, FocusThemeTileModel::PreviewRole).toString().startsWith(QStringLiteral("file://")));
        QCOMPARE(model.data(model.index(0), FocusThemeTileModel::PreviewRole).toString(), QString());
    }

    // The chip: on the selected tile only, and only with a setting list in
    // the info the chooser reads.
    void chipFollowsSelectionAndSetting() {
        FocusThemeChooser chooser(QStringLiteral("web"), QString());
        QVERIFY(chooser.showsChip(QStringLiteral("web"), true));
        QVERIFY(!chooser.showsChip(QStringLiteral("web"), false));
        QVERIFY(!chooser.showsChip(QStringLiteral("layout"), true));
        chooser.select(QStringLiteral("layout"));
        QVERIFY(chooser.showsChip(QStringLiteral("layout"), true));
        QVERIFY(!chooser.showsChip(QStringLiteral("web"), true));
    }

    void defaultSwitchForOneFocusMode() {
        Tests::appSettings()->setValue(QStringLiteral("focusTheme"), QStringLiteral("web"));
        FocusThemeChooser chooser(QString(), QStringLiteral("mode-1"));
        QVERIFY(chooser.showDefaultSwitch());
        QVERIFY(chooser.useDefault());
        chooser.setUseDefault(false);
        QCOMPARE(chooser.selectedId(), QStringLiteral("web"));
        QVERIFY(!chooser.useDefault());
        chooser.setUseDefault(true);
        QCOMPARE(chooser.selectedId(), QString());
        chooser.select(QStringLiteral("layout"));
        QVERIFY(!chooser.useDefault());

        FocusThemeChooser forSettings(QStringLiteral("web"), QString());
        QVERIFY(!forSettings.showDefaultSwitch());
    }

    // The sheet's future completes with the id selected when it closes:
    // the id passed in when nothing was tapped, the tapped one otherwise.
    void sheetReturnsTheSelection() {
        RecordingUiBridge ui;
        auto run = [&](const QString &passed, const QString &tap) -> QString {
            ui.requests.clear();
            auto task = FocusThemeChooser::showChooseFocusThemeDialog(passed, QString());
            if (!QTest::qWaitFor([&] { return ui.ofKind(QStringLiteral("bottomDialog")).size() == 1; }))
                return QStringLiteral("<no sheet>");
            const auto request = ui.ofKind(QStringLiteral("bottomDialog")).first();
            const QVariantMap options = request.options.toMap();
            auto *chooser = qobject_cast<FocusThemeChooser *>(
                options.value(QStringLiteral("bodyProperties")).toMap().value(QStringLiteral("chooser")).value<QObject *>());
            if (!chooser)
                return QStringLiteral("<no chooser>");
            if (chooser->version2Tiles()->count() != 2 || chooser->version1Tiles()->count() != 2)
                return QStringLiteral("<wrong tiles>");
            if (!tap.isEmpty())
                chooser->select(tap);
            ui.reportClosed(request.id);
            return Tests::waitFor(std::move(task));
        };
        QCOMPARE(run(QStringLiteral("web"), QString()), QStringLiteral("web"));
        QCOMPARE(run(QStringLiteral("web"), QStringLiteral("layout")), QStringLiteral("layout"));
        QCOMPARE(run(QString(), QString()), QString());
    }
};

QTEST_MAIN(TestFocusThemeChooser)
#include "tst_focus_theme_chooser.moc"
