/*
 * Checks that the layout engine turns each list-shaped reference into the right kind of value, by
 * loading a small theme and asking the engine to resolve JSON snippets. A helper flattens each
 * outcome into one line of text, so a table of rows and the single-case tests can compare kind and
 * value together. Each test writes the theme first, then builds a fixture and loads it, and some
 * change the fixture's focus data to see what is read again at resolution. The last tests cover
 * the walk over a whole item and a count taken from a temporary item store.
 */
#include <QtTest>

#include "../store/store_test_support.h"
#include "app_globals.h"
#include "layout_test_support.h"
#include "page/scene/scene_render_engine/box_data_theme_store.h"
#include "page/scene/scene_render_engine/v1/layout_variable.h"
#include "recording_ui_bridge.h"
#include "utils/settings.h"

// The reference language of layout themes on a loaded engine: what each
// reference gives, what stays a plain list, and what fails the item.
namespace {

// "<kind> <json>" of a resolved value; "unchanged" for a list that is no
// reference; "fails" when resolving throws.
QString describe(SceneRenderEngineV1 &engine, const Json &reference) {
    // The conversion from JSON sits inside the try as well, so a LayoutError from either step
    // reads as "fails". Other exception types are not caught here.
    try {
        const std::optional<LayoutValue> value = engine.getFormattedVar(LayoutValue::fromJson(reference));
        // An empty optional is not an error: it means the list is ordinary data and keeps its
        // form.
        if (!value)
            return QStringLiteral("unchanged");
        QString kind = QString::fromLatin1(LayoutValue::kindName(value->kind()));
        // A variable is shown by group and name, not by its current value, so the expectation does
        // not depend on the running timer or the battery.
        if (value->isVariable())
            return QStringLiteral("variable ") + value->variable()->group() + QLatin1Char('.') + value->variable()->name();
        // The JSON dump keeps quotes and number form, so "integer 24" and "real number 32.0"
        // cannot be mistaken for one another or for text.
        return kind + QLatin1Char(' ') + QString::fromStdString(value->toJson().dump());
    } catch (const LayoutError &) {
        return QStringLiteral("fails");
    }
}

const QString kTheme = QStringLiteral("refs");

} // namespace

// The tests share one theme name but write its contents anew before loading, so none relies on
// what another left in the theme.
class TestLayoutReferences : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots, so the setting is stored when the "show
    // pause" row expects the text "true".
    void initTestCase() { Tests::appSettings()->setValue(QStringLiteral("showFocusPause"), QStringLiteral("true")); }

    // Qt Test pairs this with references() by the _data suffix and runs that slot once per row.
    // The column names must match the QFETCH names there. Brace form matters: pairs that start
    // with a text, as in dark, build an object, while Json{"res", "bg.png"} builds a list.
    void references_data() {
        QTest::addColumn<Json>("values");
        QTest::addColumn<Json>("reference");
        QTest::addColumn<QString>("expected");
        const Json none = Json::object();
        const Json dark{{"alwaysDarkMode", "true"}, {"blur", "12.5"}};
        const Json both{{"alwaysDarkMode", "true"}, {"alwaysLightMode", "true"}};

        QTest::newRow("res file") << none << Json{"res", "bg.png"} << "text \"{theme}res/bg.png\"";
        QTest::newRow("res alone") << none << Json{"res"} << "fails";
        QTest::newRow("setting value") << dark << Json{"setting", "blur"} << "text \"12.5\"";
        // No "cover" value is stored in dark, so the name becomes a path in the theme's setting
        // folder, whereas "blur" above gives its stored text.
        QTest::newRow("setting picture") << dark << Json{"setting", "cover"} << "text \"{theme}setting/cover\"";
        QTest::newRow("dark background") << dark << Json{"tarvo", "background"} << "text \"DD000000\"";
        QTest::newRow("dark on surface") << dark << Json{"tarvo", "onSurface"} << "text \"B3FFFFFF\"";
        QTest::newRow("light wins") << both << Json{"tarvo", "background"} << "text \"FFFFFF\"";
        QTest::newRow("light on surface") << both << Json{"tarvo", "onSurface"} << "text \"DD000000\"";
        QTest::newRow("safe area top") << none << Json{"tarvo", "safeArea", "top"} << "real number 32.0";
        QTest::newRow("safe area bottom") << none << Json{"tarvo", "safeArea", "bottom"} << "integer 24";
        QTest::newRow("safe area left") << none << Json{"tarvo", "safeArea", "left"} << "real number 0.0";
        QTest::newRow("show pause") << none << Json{"tarvo", "preference", "showPause"} << "text \"true\"";
        // An unknown name leaves the list as it is, but a group with no name at all fails, as the
        // next row shows.
        QTest::newRow("tarvo other") << none << Json{"tarvo", "other"} << "unchanged";
        QTest::newRow("tarvo alone") << none << Json{"tarvo"} << "fails";

        // Screen sizes on a 1280 x 720 window at pixel ratio 1.
        QTest::newRow("sp 8 floors at 12") << none << Json{"tools", "sp", "8"} << "integer 12";
        // Without the floor the same size 8 gives about 6.22, which is why "sp" above is raised to
        // 12.
        QTest::newRow("osp 8") << none << Json{"tools", "osp", "8"} << "real number 6.222222222222221";
        QTest::newRow("sp 16") << none << Json{"tools", "sp", "16"} << "real number 24.752136752136753";
        QTest::newRow("sp of a number") << none << Json{"tools", "sp", 16} << "fails";
        // Opacity becomes a leading alpha byte: 0.5 * 255 = 127.5, rounded up to 128, which is 80
        // in hex. At 1.0 the prefix is left out.
        QTest::newRow("opacity half") << none << Json{"tools", "withOpacity", "#FF0000", 0.5} << "text \"80FF0000\"";
        QTest::newRow("opacity full") << none << Json{"tools", "withOpacity", "#FF0000", 1.0} << "text \"FF0000\"";
        // The opacity must be a real number, so the integer 1 fails where 1.0 passes. The blend
        // ratio follows the same rule.
        QTest::newRow("opacity whole number") << none << Json{"tools", "withOpacity", "#FF0000", 1} << "fails";
        QTest::newRow("opacity of a bad colour") << none << Json{"tools", "withOpacity", "#XYZ", 0.5} << "fails";
        // A quarter of white over black is 0.25 * 255 = 63.75 per channel, cut down to 63, which
        // is 3F. Unlike the opacity above, it does not round up.
        QTest::newRow("blend") << none << Json{"tools", "blendWithBackground", "#FFFFFF", 0.25, "#000000"}
                               << "colour \"3F3F3F\"";
        QTest::newRow("blend ratio whole") << none << Json{"tools", "blendWithBackground", "#FFFFFF", 1, "#000000"}
                                           << "fails";
        QTest::newRow("blend ratio text") << none << Json{"tools", "blendWithBackground", "#FFFFFF", "0.5", "#000000"}
                                          << "fails";
        // The inner reference is resolved first, to B3FFFFFF. Its alpha does not show in the
        // result: a ratio of 1.0 gives plain FFFFFF.
        QTest::newRow("blend of references")
            << dark << Json{"tools", "blendWithBackground", Json{"tarvo", "onSurface"}, 1.0, "#000000"}
            << "colour \"FFFFFF\"";
        QTest::newRow("random of nothing") << none << Json{"tools", "random", Json::array()} << "fails";
        QTest::newRow("random of a text") << none << Json{"tools", "random", "abc"} << "fails";
        // The nested timer variable is compared by its current value, "work", so the result is a
        // plain text and no longer a variable.
        QTest::newRow("equals work") << none << Json{"tools", "equals", Json{"timer", "mode"}, "work", "A", "B"}
                                     << "text \"A\"";
        QTest::newRow("equals numbers") << none << Json{"tools", "equals", 1, 1.0, "A", "B"} << "text \"A\"";
        // Two lists count as different even with the same contents, so the last argument is
        // chosen.
        QTest::newRow("equals lists never") << none << Json{"tools", "equals", Json{1}, Json{1}, "A", "B"}
                                            << "text \"B\"";
        QTest::newRow("equals short") << none << Json{"tools", "equals", 1, 1, "A"} << "fails";
        QTest::newRow("tools other") << none << Json{"tools", "nothing", 1} << "unchanged";

        QTest::newRow("timer variable") << none << Json{"timer", "remainTime"} << "variable timer.remainTime";
        QTest::newRow("timer unknown") << none << Json{"timer", "remainMinute"} << "unchanged";
        QTest::newRow("timer music") << none << Json{"timer", "music"} << "unchanged";
        QTest::newRow("system cpu") << none << Json{"system", "cpu"} << "unchanged";
        QTest::newRow("battery") << none << Json{"system", "batteryLevel"} << "variable system.batteryLevel";
        // The second element does not matter for this group: "anything" still gives the one motto
        // variable.
        QTest::newRow("motto") << none << Json{"motto", "anything"} << "variable motto.motto";
        QTest::newRow("gesture action") << none << Json{"action", "togglePause"} << "unchanged";
        QTest::newRow("gesture function") << none << Json{"function", "exit"} << "unchanged";
        QTest::newRow("mode name") << none << Json{"action", "name"} << "text \"阅读\"";
        QTest::newRow("mode colour") << none << Json{"action", "style", "color"} << "text \"#2196F3\"";
        // This colour has a lightness of about 0.54, (33 + 243) / 2 / 255, and still comes back
        // unchanged, so not every colour above 0.5 is darkened.
        QTest::newRow("dark colour as foreground") << none << Json{"action", "style", "foregroundColor"}
                                                   << "text \"#2196F3\"";
        // The code point is read from text in hex or decimal: 0xe034 and 57396 are the same
        // number.
        QTest::newRow("material icon") << none << Json{"icon", "MaterialIcons", "0xe034"}
                                       << "icon {\"icon\":\"MaterialIcons\",\"codePoint\":57396}";
        QTest::newRow("decimal icon") << none << Json{"icon", "MaterialIcons", "57396"}
                                      << "icon {\"icon\":\"MaterialIcons\",\"codePoint\":57396}";
        // Another font name does not fail: it gives a fixed MaterialIcons code point, and the
        // requested code is ignored.
        QTest::newRow("other icon font") << none << Json{"icon", "Awesome", "0xe034"}
                                         << "icon {\"icon\":\"MaterialIcons\",\"codePoint\":60299}";
        QTest::newRow("icon code number") << none << Json{"icon", "MaterialIcons", 57396} << "fails";
        QTest::newRow("empty list") << none << Json::array() << "fails";
        // A list whose first element is not a text cannot name a group, so it stays data. The
        // empty list above fails instead.
        QTest::newRow("not a group") << none << Json{1, 2} << "unchanged";
        QTest::newRow("unknown group") << none << Json{"weather", "today"} << "unchanged";
    }

    void references() {
        QFETCH(Json, values);
        QFETCH(Json, reference);
        QFETCH(QString, expected);
        // The theme is written before the fixture loads it, with this row's setting values. The
        // returned folder replaces {theme} in the expected text.
        const QString folder = writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json::array())}}, {}, values);
        LayoutFixture f(kTheme, 1280, 720);
        QVERIFY(f.load());
        QCOMPARE(describe(*f.engine, reference), QString(expected).replace(QStringLiteral("{theme}"), folder));
    }

    // A very light focus-mode colour is darkened to lightness 0.5 for text.
    void lightFocusColourDarkens() {
        writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json::array())}});
        LayoutFixture f(kTheme);
        f.focus.data["style"] = Json{{"color", "#FFF59D"}};
        QVERIFY(f.load());
        // #FFF59D has a hue of about 53.9 degrees and full saturation. At lightness 0.5 that gives
        // red 255, green 229 (E5) and blue 0.
        QCOMPARE(describe(*f.engine, Json{"action", "style", "foregroundColor"}), "text \"#FFE500\"");
        // There is no second load: the style is read when the reference is resolved, so the bad
        // colour shows at once.
        f.focus.data["style"] = Json{{"color", "not a colour"}};
        QCOMPARE(describe(*f.engine, Json{"action", "style", "foregroundColor"}), "fails");
    }

    // "equals" decides when it is resolved; a render during a rest decides
    // again. "random" picks one of its elements.
    void decidedAtResolution() {
        writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json::array())}});
        LayoutFixture f(kTheme);
        QVERIFY(f.load());
        const Json equals{"tools", "equals", Json{"timer", "mode"}, "work", "A", "B"};
        QCOMPARE(describe(*f.engine, equals), "text \"A\"");
        f.focus.data["nowType"] = "rest";
        // The same JSON is resolved again after the tick, and now the mode no longer equals
        // "work".
        f.engine->onTick();
        QCOMPARE(describe(*f.engine, equals), "text \"B\"");
        QSet<QString> picked;
        // If the three elements are equally likely, the chance that 60 draws miss one is about 3 *
        // (2/3)^60, below one in ten billion.
        for (int i = 0; i < 60; ++i)
            picked.insert(describe(*f.engine, Json{"tools", "random", Json{"a", "b", "c"}}));
        QCOMPARE(picked, (QSet<QString>{"text \"a\"", "text \"b\"", "text \"c\""}));
    }

    // The focus mode's own settings folder gives picture paths once it
    // exists, whatever theme the mode names.
    void settingPictureOfTheMode() {
        const QString folder = writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json::array())}});
        // The folder name is "setting" directly followed by the uuid given to the mode below. It
        // has to exist for the path to point there and not to the theme's plain setting folder.
        QDir().mkpath(folder + QStringLiteral("settingmode-1"));
        LayoutFixture f(kTheme);
        f.focus.data["boxData"] = Json{{"uuid", "mode-1"}, {"data", "{}"}};
        QVERIFY(f.load());
        QCOMPARE(describe(*f.engine, Json{"setting", "cover"}),
                 QStringLiteral("text \"%1settingmode-1%2cover\"").arg(folder, QDir::separator()));
    }

    // The walk: references anywhere in an item, colours and alignments by
    // key, reserved keys left alone, and the variables met.
    void walkResolvesInPlace() {
        writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json::array())}});
        LayoutFixture f(kTheme);
        QVERIFY(f.load());
        LayoutValue item = LayoutValue::fromJson(Json{
            {"type", "text"},
            {"margin", Json{0, Json{"tarvo", "safeArea", "top"}, 0, 0}},
            {"text", Json{"tools", "equals", Json{"timer", "mode"}, "work", "A", "B"}},
            {"textStyle", Json{{"color", "#80ff0000"}, {"fontSize", Json{"tools", "osp", "8"}}}},
            {"alignment", "bottomCenter"},
            {"crossAlignment", "middle"},
            {"colors", Json{"#FF0000"}},
            {"child", Json{{"text", Json{"timer", "time"}}}},
            {"label", Json{"timer", "second"}}});
        // "mode" is reported although "equals" has already reduced it to the text "A", so a caller
        // still learns what the item depends on. "time" is absent because the walk does not enter
        // "child".
        const QList<LayoutVariable *> met = f.engine->processDynamicVar(item);
        QStringList names;
        for (LayoutVariable *v : met)
            names << v->name();
        QCOMPARE(names, (QStringList{"mode", "second"}));
        // Only the nested reference changes; the plain numbers around it stay integers.
        QCOMPARE(item.value(u"margin").toJson(), (Json{0, 32.0, 0, 0}));
        QCOMPARE(item.value(u"text").text(), QStringLiteral("A"));
        QVERIFY(item.value(u"textStyle").value(u"color").isColour());
        // Eight hex digits put alpha first: 80 is 128, followed by ff0000.
        QCOMPARE(item.value(u"textStyle").value(u"color").colour(), QColor(255, 0, 0, 128));
        QVERIFY(item.value(u"alignment").isAlignment());
        // The pair is horizontal then vertical: 0 is the centre and 1 the bottom edge.
        QCOMPARE(item.value(u"alignment").alignment(), (LayoutAlignment{0, 1}));
        // Under this key an unfamiliar word stays text and does not fail the item, unlike the bad
        // colour below.
        QCOMPARE(item.value(u"crossAlignment").text(), QStringLiteral("middle"));
        // The conversion goes by the exact key "color", so a text inside "colors" is left as it
        // is.
        QVERIFY(item.value(u"colors").at(0).isText());
        QVERIFY(item.value(u"child").value(u"text").isList());
        QVERIFY(item.value(u"label").isVariable());

        LayoutValue badColour = LayoutValue::fromJson(Json{{"color", "#GG0000"}});
        QVERIFY_THROWS_EXCEPTION(LayoutError, f.engine->processDynamicVar(badColour));
    }

    // ["event", "remainTask"] counts the stored todos that are not done,
    // deleted ones left out; a todo whose data is no object fails the item.
    void remainingTodos() {
        TemporaryItemStore items;
        RecordingSync sync;
        RecordingUiBridge ui;
        BoxDataThemeStore store;
        ThemeItemStore::setInstance(&store);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        auto todo = [now](const char *uuid, const char *status) {
            return BoxData(QString::fromLatin1(uuid), QStringLiteral("todo"), now,
                           QStringLiteral("{\"content\":\"x\",\"status\":\"%1\"}").arg(QLatin1String(status)));
        };
        // Four are undone and two done. Deleting "f" leaves a, b and c, hence the 3 expected
        // below.
        QList<BoxData> todos{todo("a", "undone"), todo("b", "undone"), todo("c", "undone"),
                             todo("d", "done"),   todo("e", "done"),   todo("f", "undone")};
        for (BoxData &item : todos)
            Tests::waitFor(BoxDataTool::set(item));
        BoxData deleted = *BoxDataTool::get(QStringLiteral("f"));
        QVERIFY(BoxDataTool::del(deleted));
        const Json layout{{"normal", modeWith(Json::array({Json{{"type", "text"}, {"text", Json{"event", "remainTask"}}}}))}};
        writeLayoutTheme(kTheme, layout);
        {
            // The inner block ends this fixture before the next one is built on the same theme and
            // a changed store.
            LayoutFixture f(kTheme);
            QVERIFY(f.load());
            QCOMPARE(describe(*f.engine, Json{"event", "remainTask"}), "text \"3\"");
            QCOMPARE(describe(*f.engine, Json{"event", "other"}), "unchanged");
        }
        BoxData broken(QStringLiteral("g"), QStringLiteral("todo"), now, QStringLiteral("[\"not an object\"]"));
        Tests::waitFor(BoxDataTool::set(broken));
        LayoutFixture f(kTheme);
        // The theme's own item uses the failing reference, yet load() still succeeds: the failure
        // does not stop the layout from loading.
        QVERIFY(f.load());
        QCOMPARE(describe(*f.engine, Json{"event", "remainTask"}), "fails");
        // The instance points at a local store, so it is cleared before that store goes out of
        // scope.
        ThemeItemStore::setInstance(nullptr);
    }
};

// The Q_OBJECT class is defined in a source file, so its generated moc code has to be included
// here, after the class.
QTEST_MAIN(TestLayoutReferences)
#include "tst_layout_references.moc"
