// A theme's personalisation sheet: where values and pictures are stored
// (the shared folder or a focus mode's copy of it), how sliders and switches
// read and write them, what stops the sheet from opening, and that nothing
// leaves the theme's own folder.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "app_globals.h"
#include "localization/better_i18n.h"
#include "localization/better_localization.h"
#include "page/scene/scene_page/focus_theme_setting_dialog.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "recording_ui_bridge.h"
#include "theme_test_support.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "wait_for.h"
#include "widget/setting_item.h"

namespace {

// The name serves as title and as stored key, so find() can look an item up by the key its value
// is saved under. Entries in extra are applied last and replace a default of the same key.
Json item(const char *type, const char *name, Json extra = Json::object()) {
    Json out{{"type", "SettingItem"}, {"title", name}, {"contentType", type}, {"preferenceName", name}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        out[it.key()] = it.value();
    return out;
}

// Both inner pairs start with a string, so the JSON library builds an object from the braces.
// Lists are made with Json::array() for the same reason, to leave no doubt about the type.
Json group(Json items) { return Json{{"type", "SettingItemGroup"}, {"items", items}}; }

// Used as the id in info.json and as the folder name; the two have to agree.
const QString kTheme = QStringLiteral("personal");

} // namespace

// There is no init() here: each test calls writeTheme(), which clears the themes root first. The
// database and the app settings carry over from one test to the next.
class TestFocusThemeSetting : public QObject {
    Q_OBJECT

    QString themeFolder() const { return FocusThemeFolder::themesRoot() + kTheme; }

    void writeTheme(const Json &setting, const QByteArray &sharedValues = "{\"size\":\"30.0\"}") {
        QDir(QDir::cleanPath(FocusThemeFolder::themesRoot())).removeRecursively();
        Json info{{"id", kTheme.toStdString()}, {"name", "Personal"}, {"sceneRenderVersion", 1}, {"color", "#FF9800"}};
        // A null setting leaves the key out, which makes a theme with nothing to personalise.
        if (!setting.is_null())
            info["setting"] = setting;
        QVERIFY(writeFile(themeFolder() + QStringLiteral("/info.json"), QByteArray::fromStdString(info.dump())));
        QVERIFY(writeFile(themeFolder() + QStringLiteral("/setting/setting.json"), sharedValues));
        // Plain text in place of an image, so an untouched copy can be recognised by its bytes.
        // The two files after it, one hidden and one in a subfolder, are there to show that they
        // are not copied for a focus mode.
        QVERIFY(writeFile(themeFolder() + QStringLiteral("/setting/background"), "shipped picture"));
        QVERIFY(writeFile(themeFolder() + QStringLiteral("/setting/.hidden"), "x"));
        QVERIFY(writeFile(themeFolder() + QStringLiteral("/setting/sub/deep"), "x"));
    }

    // One item of each kind. The slider's range is given as text, the form the sheet accepts; a
    // range given as numbers is refused in a later test.
    static Json standardSetting() {
        return Json::array({group(Json::array({item("seekbar", "size", {{"data", {{"min", "0"}, {"max", "100"}}}}),
                                               item("switch", "showSeconds"), item("image", "background"),
                                               item("text", "about")}))});
    }

    // Returns the first item with that title in group order, or null if there is none.
    static SettingItem *find(FocusThemeSettingDialog *dialog, const QString &title) {
        for (SettingItemGroup *g : dialog->groups())
            for (SettingItem *i : g->items())
                if (i->title() == title)
                    return i;
        return nullptr;
    }

    // Exceptions are turned off, so a broken file gives a discarded value that fails the
    // comparison and does not end the test by throwing.
    static Json readValues(const QString &path) {
        return Json::parse(readFile(path).toStdString(), nullptr, false);
    }

private Q_SLOTS:
    void initTestCase() {
        // The settings database of the test's own home.
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(Tests::appSettings()->init());
        // The picture test compares toasts with i18n() texts, which need the translations loaded.
        QVERIFY(Tests::waitFor(BetterLocalizationExtension::load()));
    }

    // A focus mode's sheet starts from a copy of the shared files (one
    // level, no dot files); a slider stores "42.0", a switch "true"/"false";
    // the values file is written when the sheet goes.
    void focusModeValuesGoToItsOwnFolder() {
        writeTheme(standardSetting());
        QString error;
        std::unique_ptr<FocusThemeSettingDialog> dialog(
            FocusThemeSettingDialog::create(QStringLiteral("mode-1"), kTheme, &error));
        QVERIFY2(dialog, qPrintable(error));
        const QString own = themeFolder() + QStringLiteral("/settingmode-1");
        QCOMPARE(dialog->settingFolder(), own);
        // Hidden files and folders are listed too, so a copied .hidden or sub would appear here.
        QStringList copied = QDir(own).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        QCOMPARE(copied, QStringList({QStringLiteral("background"), QStringLiteral("setting.json")}));

        // A slider item carries its value object as its data, so the test can move it without
        // showing the sheet.
        auto *slider = qobject_cast<ThemeSeekbarValue *>(find(dialog.get(), "size")->data().value<QObject *>());
        QVERIFY(slider);
        QCOMPARE(slider->text(), QStringLiteral("30.0"));
        // moveTo() takes a fraction of the range: 0 + 0.42 * (100 - 0) = 42, shown with one
        // decimal.
        slider->moveTo(0.42);
        QCOMPARE(slider->text(), QStringLiteral("42.0"));

        SettingItem *toggle = find(dialog.get(), "showSeconds");
        // The stored values have no showSeconds, and a missing switch value reads as off.
        QCOMPARE(toggle->data(), QVariant(false));
        // Sending the signal by hand takes the place of a tap. The value is kept as the text
        // "true", not as a JSON boolean.
        Q_EMIT toggle->changed(true);
        QCOMPARE(dialog->values()["showSeconds"], Json("true"));
        Q_EMIT toggle->changed(false);

        QVERIFY(Tests::waitFor(dialog->saveValues()));
        const Json stored = readValues(own + QStringLiteral("/setting.json"));
        QCOMPARE(stored, Json({{"size", "42.0"}, {"showSeconds", "false"}}));
        // The shared values are not touched.
        QCOMPARE(readValues(themeFolder() + QStringLiteral("/setting/setting.json")), Json({{"size", "30.0"}}));

        // A second opening reads the mode's own folder, never the shared one again.
        QVERIFY(writeFile(themeFolder() + QStringLiteral("/setting/setting.json"), "{\"size\":\"99.0\"}"));
        // The new sheet is created before reset() destroys the old one. The slider is then fetched
        // again, as the earlier pointer belongs to the old sheet.
        dialog.reset(FocusThemeSettingDialog::create(QStringLiteral("mode-1"), kTheme, &error));
        slider = qobject_cast<ThemeSeekbarValue *>(find(dialog.get(), "size")->data().value<QObject *>());
        QCOMPARE(slider->text(), QStringLiteral("42.0"));
    }

    void sharedSheetWritesTheSharedFolder() {
        writeTheme(standardSetting(), "{}");
        QString error;
        // An empty uuid selects the shared folder, "setting" without a suffix.
        std::unique_ptr<FocusThemeSettingDialog> dialog(FocusThemeSettingDialog::create(QString(), kTheme, &error));
        QVERIFY2(dialog, qPrintable(error));
        QCOMPARE(dialog->settingFolder(), themeFolder() + QStringLiteral("/setting"));
        // Closed without a change: the file is written anyway.
        QVERIFY(Tests::waitFor(dialog->saveValues()));
        // The slider and the switch have no stored value, and their defaults are not written
        // either: what was an empty object stays one.
        QCOMPARE(readFile(themeFolder() + QStringLiteral("/setting/setting.json")), QByteArray("{}"));
    }

    void sliderStartsAtItsValue_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<double>("position");
        QTest::addColumn<QString>("shown");
        // With a range of 10 to 20, a value of 15 sits at (15 - 10) / (20 - 10) = 0.5.
        QTest::newRow("middle") << QByteArray("{\"level\":\"15.0\"}") << 0.5 << QStringLiteral("15.0");
        // A missing value counts as 0, which would give -1; the position is held at 0.0 while the
        // text still says 0.0, not the minimum of 10.
        QTest::newRow("none: below the range") << QByteArray("{}") << 0.0 << QStringLiteral("0.0");
        // 25 would give 1.5, so the position stops at 1.0. The text keeps the stored value and
        // gains its decimal.
        QTest::newRow("above the range") << QByteArray("{\"level\":\"25\"}") << 1.0 << QStringLiteral("25.0");
    }
    void sliderStartsAtItsValue() {
        QFETCH(QByteArray, stored);
        QFETCH(double, position);
        QFETCH(QString, shown);
        writeTheme(Json::array({group(Json::array({item("seekbar", "level", {{"data", {{"min", "10"}, {"max", "20"}}}})}))}),
                   stored);
        QString error;
        std::unique_ptr<FocusThemeSettingDialog> dialog(FocusThemeSettingDialog::create(QString(), kTheme, &error));
        QVERIFY2(dialog, qPrintable(error));
        auto *slider = qobject_cast<ThemeSeekbarValue *>(find(dialog.get(), "level")->data().value<QObject *>());
        QCOMPARE(slider->position(), position);
        QCOMPARE(slider->text(), shown);
    }

    void malformedThemesDoNotOpen_data() {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("themeId");
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QByteArray>("stored");
        // A slider that is valid by itself, for the rows whose fault lies in the stored values,
        // the uuid or the theme id.
        const QByteArray slider = R"([{"type":"SettingItemGroup","items":[{"contentType":"seekbar","preferenceName":"a","data":{"min":"0","max":"9"}}]}])";
        QTest::newRow("stored slider value not a number") << QString() << kTheme << slider << QByteArray("{\"a\":\"abc\"}");
        QTest::newRow("range given as numbers")
            << QString() << kTheme
            << QByteArray(R"([{"type":"SettingItemGroup","items":[{"contentType":"seekbar","preferenceName":"a","data":{"min":0,"max":9}}]}])")
            << QByteArray("{}");
        QTest::newRow("switch value neither true nor false")
            << QString() << kTheme
            << QByteArray(R"([{"type":"SettingItemGroup","items":[{"contentType":"switch","preferenceName":"b"}]}])")
            << QByteArray("{\"b\":\"yes\"}");
        QTest::newRow("an item with sub-pages")
            << QString() << kTheme
            << QByteArray(R"([{"type":"SettingItemGroup","items":[{"title":"x","groups":[]}]}])") << QByteArray("{}");
        QTest::newRow("setting not a list") << QString() << kTheme << QByteArray("{}") << QByteArray("{}");
        QTest::newRow("values file not JSON") << QString() << kTheme << slider << QByteArray("{oops");
        // The uuid is appended to "setting", so this one would give setting/../../x, a path that
        // climbs out of the theme's folder.
        QTest::newRow("uuid that leaves the folder") << QStringLiteral("/../../x") << kTheme << slider << QByteArray("{}");
        // The path would lead back to the existing theme, so the refusal has to come from the form
        // of the id and not from a missing folder.
        QTest::newRow("theme id that is a path") << QString() << QStringLiteral("../personal") << slider << QByteArray("{}");
    }
    void malformedThemesDoNotOpen() {
        QFETCH(QString, uuid);
        QFETCH(QString, themeId);
        QFETCH(QByteArray, setting);
        QFETCH(QByteArray, stored);
        writeTheme(Json::parse(setting.toStdString()), stored);
        QString error;
        // Starts as true, so the check below shows that create() cleared it. A malformed theme is
        // thereby told apart from one that merely has no items.
        bool noItems = true;
        std::unique_ptr<FocusThemeSettingDialog> dialog(FocusThemeSettingDialog::create(uuid, themeId, &error, &noItems));
        QVERIFY(!dialog);
        QVERIFY(!noItems);
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(QDir::cleanPath(FocusThemeFolder::themesRoot() + QStringLiteral("../x"))));
    }

    void themeWithoutItemsToastsAsWritten() {
        writeTheme(Json(), "{}");
        RecordingUiBridge ui;
        Tests::waitFor(FocusThemeSettingDialog::showFocusThemeSettingDialog(QString(), kTheme));
        QCOMPARE(ui.toasts, (QList<QPair<QString, int>>{{QStringLiteral("该专注主题不含个性化设置项"), 2000}}));
        // The toast takes the place of the sheet: no bottom dialog may have been requested.
        QVERIFY(ui.ofKind(QStringLiteral("bottomDialog")).isEmpty());
    }

    // Pictures: a picked JPEG is stored as PNG data under the bare name in
    // the sheet's own folder; clearing reports what it did; a cancelled pick
    // (no "changed" from the form) keeps the picture; a name that is a path
    // is not bound at all.
    void picturesStayInTheSheetsFolder() {
        Json setting = standardSetting();
        // An image item whose name is a path, next to the good ones. The sheet still opens; this
        // item alone goes without a handler.
        setting[0]["items"].push_back(item("image", "../escape"));
        writeTheme(setting);
        QTemporaryDir picked;
        // Unequal sides, so the size read back later identifies this picture.
        QImage photo(20, 10, QImage::Format_RGB32);
        photo.fill(Qt::red);
        const QString jpeg = picked.filePath(QStringLiteral("photo.jpg"));
        QVERIFY(photo.save(jpeg, "JPEG"));
        // The name ends in .png but the content is text, so a check of the extension would let it
        // through.
        QVERIFY(writeFile(picked.filePath(QStringLiteral("not-a-picture.png")), "text"));

        RecordingUiBridge ui;
        QString error;
        std::unique_ptr<FocusThemeSettingDialog> dialog(
            FocusThemeSettingDialog::create(QStringLiteral("mode-2"), kTheme, &error));
        QVERIFY2(dialog, qPrintable(error));
        const QString target = dialog->settingFolder() + QStringLiteral("/background");
        QCOMPARE(readFile(target), QByteArray("shipped picture"));

        SettingItem *background = find(dialog.get(), "background");
        QVERIFY(!background->clearsOnCancelledPick());
        QVERIFY(Tests::waitFor(dialog->setPicture(QStringLiteral("background"), jpeg)));
        // Decoding is limited to PNG. JPEG bytes copied as they are would give an empty image and
        // a different size.
        QCOMPARE(QImage::fromData(readFile(target), "PNG").size(), QSize(20, 10));
        QVERIFY(!Tests::waitFor(dialog->setPicture(QStringLiteral("background"), picked.filePath(QStringLiteral("not-a-picture.png")))));
        QVERIFY(Tests::waitFor(dialog->setPicture(QStringLiteral("background"), std::nullopt)));
        QVERIFY(!QFileInfo::exists(target));
        // Clearing when there is no picture still succeeds, but with a message of its own.
        QVERIFY(Tests::waitFor(dialog->setPicture(QStringLiteral("background"), std::nullopt)));
        QStringList texts;
        for (const auto &t : ui.toasts)
            texts << t.first;
        QStringList expected;
        // Four calls give five toasts: saving and saved for the JPEG, saving alone for the text
        // file that fails, cleared for the first clearing and not set for the second.
        for (const char *text : {"正在保存...", "已保存", "正在保存...", "已清除", "未设置"})
            expected << i18n(QString::fromUtf8(text));
        QCOMPARE(texts, expected);

        QVERIFY(!Tests::waitFor(dialog->setPicture(QStringLiteral("../escape"), jpeg)));
        // From the folder settingmode-2, "../escape" would land directly in the theme's folder.
        QVERIFY(!QFileInfo::exists(themeFolder() + QStringLiteral("/escape")));
        QVERIFY(!find(dialog.get(), "../escape")->hasChangedHandler());
    }

    // A switch whose name is also an app setting is the theme's own value.
    void switchesAreNotBoundToAppSettings() {
        writeTheme(Json::array({group(Json::array({item("switch", "showFocusPause")}))}), "{}");
        // The app setting starts as "false" and the theme's switch is turned on below, so a value
        // written to the wrong place would show.
        Tests::appSettings()->setValue(QStringLiteral("showFocusPause"), QStringLiteral("false"));
        QString error;
        std::unique_ptr<FocusThemeSettingDialog> dialog(FocusThemeSettingDialog::create(QString(), kTheme, &error));
        QVERIFY2(dialog, qPrintable(error));
        SettingItem *toggle = find(dialog.get(), "showFocusPause");
        // The item's own preference name is left empty, so the switch has no app setting to bind
        // to. The theme's key is used for the sheet's values alone.
        QCOMPARE(toggle->preferenceName(), QString());
        Q_EMIT toggle->changed(true);
        QCOMPARE(dialog->values()["showFocusPause"], Json("true"));
        QCOMPARE(Tests::appSettings()->get(QStringLiteral("showFocusPause")), QStringLiteral("false"));
    }
};

// QTEST_MAIN picks the application class from the Qt modules linked in, so the sheet and its
// images get a GUI application, unlike the guiless installer test.
QTEST_MAIN(TestFocusThemeSetting)
#include "tst_focus_theme_setting.moc"
