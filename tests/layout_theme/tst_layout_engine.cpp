#include <QElapsedTimer>
#include <QFontDatabase>
#include <QtTest>

#include "app_globals.h"
#include "battery_service.h"
#include "fake_api.h"
#include "fake_clock.h"
#include "layout_test_support.h"
#include "page/route/app_theme.h"
#include "page/scene/scene_render_engine/v1/layout_components.h"
#include "page/scene/scene_render_engine/v1/layout_fonts.h"
#include "page/scene/scene_render_engine/v1/layout_limits.h"
#include "page/scene/scene_render_engine/v1/layout_variable.h"
#include "page/scene/scene_render_engine/v1/layout_views.h"
#include "recording_ui_bridge.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "wait_for.h"

// The layout engine as a whole: loading and its failures, the modes and
// their timers on the fake clock, the timed renders, hostile layouts, the
// motto and the battery.
namespace {

const QString kTheme = QStringLiteral("engine");

Json textItem(const Json &value) { return Json{{"type", "text"}, {"text", value}}; }

// A layout with the three modes and a named one.
Json threeModes(bool standbyKeepsScreenOn = true) {
    const Json ui = standbyKeepsScreenOn ? Json{{"keepScreenOn", "true"}} : Json::object();
    return Json{{"normal", modeWith(Json{textItem("N")})},
                {"aod", Json{{"systemUI", ui}, {"layout", Json{textItem("A")}}}},
                {"floating", Json::object()},
                {"side", modeWith(Json{textItem("S")})}};
}

QString shownTexts(SceneRenderEngineV1 &engine) {
    QStringList texts;
    for (LayoutNode *node : engine.itemWidgets())
        if (auto *t = qobject_cast<LayoutTextNode *>(findNode(node, QStringLiteral("text"))))
            texts << t->shownText();
    return texts.join(QLatin1Char(','));
}

// Every text node under `node`, depth first (in paint order).
void collectTexts(LayoutNode *node, QList<LayoutTextNode *> &into) {
    if (auto *text = qobject_cast<LayoutTextNode *>(node))
        into << text;
    for (LayoutNode *child : node->layoutChildren())
        collectTexts(child, into);
}
QList<LayoutTextNode *> textNodes(LayoutNode *root) {
    QList<LayoutTextNode *> texts;
    if (root)
        collectTexts(root, texts);
    return texts;
}
QList<LayoutTextNode *> textNodes(SceneRenderEngineV1 &engine) { return textNodes(engine.itemsRoot()); }
QStringList allTexts(LayoutNode *root) {
    QStringList texts;
    for (LayoutTextNode *text : textNodes(root))
        texts << text->shownText();
    return texts;
}
QStringList allTexts(SceneRenderEngineV1 &engine) { return allTexts(engine.itemsRoot()); }

// The settable battery the engine reads.
class SettableBattery : public BatteryService {
public:
    SettableBattery() {
        setAvailable(true);
        PluginRegistry::instance()->replaceService(this);
    }
    int level() const override { return _level; }
    State state() const override { return _state; }
    void set(int level, State state) {
        _level = level;
        _state = state;
        Q_EMIT changed();
    }

private:
    int _level = 57;
    State _state = State::connectedNotCharging;
};

qint64 localMs(int h, int m, int s) { return QDateTime(QDate(2024, 5, 6), QTime(h, m, s)).toMSecsSinceEpoch(); }

} // namespace

class TestLayoutEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Stand-ins registered by a test (owned by the registry) go with it.
    void cleanup() { PluginRegistry::instance()->clear(); }

    void initTestCase() { QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase())); }

    void init() {
        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        Tests::appSettings()->setValue(QStringLiteral("autoAODMode"), QStringLiteral("true"));
        Tests::appSettings()->setValue(QStringLiteral("showFocusUpperRightWidgetTodayRemainTime"),
                                          QStringLiteral("true"));
    }

    // Fonts are registered as "<id>\<name>" with the family Qt reports, and
    // all before the first render.
    void fontsBeforeFirstRender() {
        const QString folder =
            writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json::array())}},
                             Json{{"font", Json{Json{{"path", "fonts/a.ttf"}, {"name", "digits"}},
                                                Json{{"path", "fonts/b.ttf"}, {"name", "light"}}}}});
        const QString sources = QStringLiteral(TARVO_TEST_FIXTURES "/../../assets/theme/");
        QVERIFY(QDir().mkpath(folder + QStringLiteral("fonts")));
        QVERIFY(QFile::copy(sources + QStringLiteral("7b1639ec-c792-466a-ab07-ade761d84584/fonts/DejaVuSansMono-Bold.ttf"),
                            folder + QStringLiteral("fonts/a.ttf")));
        QVERIFY(QFile::copy(sources + QStringLiteral("a0b66d35-8048-46c8-8627-ac8d89a80ce9/fonts/DejaVuSans-ExtraLight.ttf"),
                            folder + QStringLiteral("fonts/b.ttf")));
        LayoutFixture f(kTheme);
        QVERIFY(f.load());
        QCOMPARE(LayoutFonts::familyOf(kTheme + QStringLiteral("\\digits")), QStringLiteral("DejaVu Sans Mono"));
        QVERIFY(QFontDatabase::families().contains(LayoutFonts::familyOf(kTheme + QStringLiteral("\\light"))));
        QCOMPARE(f.engine->themeFontFamily(QStringLiteral("digits")), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(f.engine->themeFontFamily(QStringLiteral("none")), QString());

        // A missing font file, or one outside the theme folder, stops
        // loading before the first render.
        for (const char *path : {"fonts/missing.ttf", "../../../../../../usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
            writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json::array())}},
                             Json{{"font", Json{Json{{"path", path}, {"name", "x"}}}}});
            LayoutFixture failing(kTheme);
            QVERIFY(!failing.load());
            QVERIFY(!failing.page.isSceneReady);
        }
    }

    // A theme's own font is registered without the font database's change
    // signal: Qt Quick would take it to drop every loaded font and lay out
    // every text of the window again at the next frame, those of the
    // theme's first render included. The theme's texts show in the font.
    void themeFontRegisteredQuietly() {
        // A font file no other test registers (the same content is
        // registered once per process).
        const QString source = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed-Italic.ttf");
        if (!QFile::exists(source))
            QSKIP("the font file of this test is not installed");
        const Json text{{"type", "text"},
                        {"text", "12:30"},
                        {"textStyle", Json{{"fontFamily", "face"}, {"fontSize", 30}}}};
        const QString folder = writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json::array({text}))}},
                                                Json{{"font", Json{Json{{"path", "fonts/face.ttf"}, {"name", "face"}}}}});
        QVERIFY(QDir().mkpath(folder + QStringLiteral("fonts")));
        QVERIFY(QFile::copy(source, folder + QStringLiteral("fonts/face.ttf")));
        QSignalSpy changes(qGuiApp, &QGuiApplication::fontDatabaseChanged);
        LayoutFixture f(kTheme, 440, 600, true);
        QVERIFY(f.load());
        const QString family = f.engine->themeFontFamily(QStringLiteral("face"));
        QVERIFY(QFontDatabase::families().contains(family));
        QCOMPARE(changes.count(), 0);
        auto *shown = qobject_cast<LayoutTextNode *>(findNode(f.engine->itemsRoot(), QStringLiteral("text")));
        QVERIFY(shown);
        QCOMPARE(shown->shownFont().family(), family);
        QCOMPARE(shown->shownFont().pixelSize(), 30);
        QVERIFY(shown->width() > 0);
    }

    // Which values file a focus uses, and what loading does without one
    // of its files.
    void valuesFileAndBrokenThemes() {
        const QString folder = writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json::array())}}, {},
                                                Json{{"blur", "shared"}});
        writeFile(folder + QStringLiteral("settingmode-1/setting.json"), R"({"blur":"mine"})");
        auto blurFor = [](const Json &box) {
            LayoutFixture f(kTheme);
            if (!box.is_null())
                f.focus.data["boxData"] = box;
            if (!f.load())
                return QStringLiteral("not loaded");
            return f.engine->getFormattedVar(LayoutValue::fromJson(Json{"setting", "blur"}))->text();
        };
        QCOMPARE(blurFor(Json{{"uuid", "mode-1"}, {"data", R"({"focusTheme":"engine"})"}}), QStringLiteral("mine"));
        QCOMPARE(blurFor(Json{{"uuid", "mode-1"}, {"data", R"({"focusTheme":"other"})"}}), QStringLiteral("shared"));
        // A mode that follows the app's default theme gets the shared file.
        QCOMPARE(blurFor(Json{{"uuid", "mode-1"}, {"data", "{}"}}), QStringLiteral("shared"));
        QCOMPARE(blurFor(Json()), QStringLiteral("shared"));

        // No "normal" entry: loading ends, but the page keeps its loading
        // text; an empty layout ends the focus and leaves the page.
        writeLayoutTheme(kTheme, Json{{"side", modeWith(Json::array())}});
        {
            LayoutFixture f(kTheme);
            QVERIFY(f.load());
            QVERIFY(!f.page.isSceneReady);
        }
        RecordingUiBridge ui;
        writeLayoutTheme(kTheme, Json::object());
        {
            LayoutFixture f(kTheme);
            QVERIFY(f.load());
            QCOMPARE(f.focus.finishCalls, 1);
            QCOMPARE(ui.toasts.size(), 1);
            QCOMPARE(ui.toasts.first().first, QStringLiteral("布局文件未加载"));
            QVERIFY(!f.page.isSceneReady);
        }
        // Not JSON at all: nothing is drawn and the focus goes on.
        writeLayoutTheme(kTheme, Json::object());
        writeFile(FocusThemeFolder::themesRoot() + kTheme + QStringLiteral("/layout.json"), "{not json");
        LayoutFixture f(kTheme);
        QVERIFY(!f.load());
        QCOMPARE(f.focus.finishCalls, 0);
    }

    // A render asked for before the theme has loaded (the page is sized as
    // it is pushed) waits for the loading and its first render; only a
    // layout file that holds nothing ends the focus, never one that could
    // not be read.
    void renderBeforeLoadingWaits() {
        RecordingUiBridge ui;
        writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json{textItem("ready")})}});
        {
            LayoutFixture f(kTheme);
            f.engine->renderLayout();
            f.page.window()->resize(500, 700);
            f.engine->renderLayout();
            QVERIFY(f.load());
            QCOMPARE(f.focus.finishCalls, 0);
            QVERIFY(ui.toasts.isEmpty());
            QVERIFY(f.page.isSceneReady);
            QCOMPARE(shownTexts(*f.engine), QStringLiteral("ready"));
        }
        writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json{textItem("x")})}});
        writeFile(FocusThemeFolder::themesRoot() + kTheme + QStringLiteral("/info.json"), "{not json");
        {
            LayoutFixture f(kTheme);
            f.engine->renderLayout();
            QVERIFY(!f.load());
            f.engine->renderLayout();
            QCOMPARE(f.focus.finishCalls, 0);
            QVERIFY(ui.toasts.isEmpty());
            QVERIFY(!f.page.isSceneReady);
        }
        writeLayoutTheme(kTheme, Json::object());
        {
            LayoutFixture f(kTheme);
            f.engine->renderLayout();
            QVERIFY(f.load());
            QCOMPARE(f.focus.finishCalls, 1);
            QCOMPARE(ui.toasts.size(), 1);
            QCOMPARE(ui.toasts.first().first, QStringLiteral("布局文件未加载"));
        }
    }

    // The landscape list is drawn while the window is wider than high.
    void landscapeList() {
        writeLayoutTheme(kTheme, Json{{"normal", Json{{"layout", Json{textItem("portrait")}},
                                                      {"<landscape>layout", Json{textItem("landscape")}}}}});
        LayoutFixture f(kTheme, 1280, 720);
        QVERIFY(f.load());
        QCOMPARE(shownTexts(*f.engine), QStringLiteral("landscape"));
        f.page.window()->resize(600, 900);
        f.engine->renderLayout();
        QCOMPARE(shownTexts(*f.engine), QStringLiteral("portrait"));
    }

    // Standby, floating window and named layouts, with their side effects.
    void modeSwitches() {
        auto *window = new RecordingWindowControl; // owned by the registry
        writeLayoutTheme(kTheme, threeModes());
        LayoutFixture f(kTheme);
        QVERIFY(f.load());
        QCOMPARE(shownTexts(*f.engine), QStringLiteral("N"));

        f.engine->toggleAOD();
        QCOMPARE(f.engine->layoutModeName(), QStringLiteral("aod"));
        QCOMPARE(shownTexts(*f.engine), QStringLiteral("A"));
        QCOMPARE(f.focus.data["keepScreenOn"], "true");
        // In standby the period chips give way to the hint and the clock.
        f.focus.data["nowType"] = "rest";
        f.engine->onTick();
        QVERIFY(f.engine->showSkipRest());
        QVERIFY(!f.engine->screen()->findChild<QQuickItem *>(QStringLiteral("periodChips"))->isVisible());
        QVERIFY(f.engine->screen()->findChild<QQuickItem *>(QStringLiteral("aodHint"))->isVisible());
        // A double tap leaves standby and lets the screen go, even when
        // keep-screen-on was on before.
        f.engine->screenDoubleTapped();
        QCOMPARE(f.engine->layoutModeName(), QStringLiteral("normal"));
        QCOMPARE(f.focus.data["keepScreenOn"], "false");
        QCOMPARE(f.focus.keepScreenOnCalls, (QList<bool>{true, true, false}));
        QVERIFY(f.engine->screen()->findChild<QQuickItem *>(QStringLiteral("periodChips"))->isVisible());

        f.engine->toggleAOD();
        f.engine->toggleFloating();
        QCOMPARE(f.engine->layoutModeName(), QStringLiteral("normal"));
        QCOMPARE(window->log, (QStringList{"top:0", "size:440x600:at once", "center", "shadow:1"}));
        window->log.clear();
        f.engine->toggleFloating();
        QCOMPARE(f.engine->layoutModeName(), QStringLiteral("floating"));
        QCOMPARE(window->log, (QStringList{"top:1", "size:192x144:animated", "shadow:0", "titlebar-hidden:1"}));
        QCOMPARE(f.page.floatingColour, f.focus.colour);
        QCOMPARE(f.focus.data["floatingWindow"], "true");
        // The floating window's controls call the action table.
        f.page.floatingCallbacks.togglePause();
        f.page.floatingCallbacks.record();
        QCOMPARE(f.page.actions, (QStringList{"togglePause", "showInstantRecordDialog"}));
        f.page.floatingCallbacks.toggleFloating();
        QCOMPARE(f.engine->layoutModeName(), QStringLiteral("normal"));

        window->log.clear();
        f.engine->runGesture(LayoutValue::fromJson(Json{"action", "toggleLayout", "side"}));
        QCOMPARE(shownTexts(*f.engine), QStringLiteral("S"));
        f.engine->runGesture(LayoutValue::fromJson(Json{"action", "toggleLayout", "side"}));
        QCOMPARE(shownTexts(*f.engine), QStringLiteral("N"));
        // "floating" by name shows the floating content without touching
        // the window.
        f.engine->toggleLayout(QStringLiteral("floating"));
        QCOMPARE(f.engine->layoutModeName(), QStringLiteral("floating"));
        QVERIFY(window->log.isEmpty());
        // A mode the layout lacks keeps the screen that was there.
        f.engine->toggleLayout(QStringLiteral("nowhere"));
        QCOMPARE(f.engine->layoutModeName(), QStringLiteral("nowhere"));
        QVERIFY(f.page.isSceneReady);
    }

    // After more than 60 s without a press the standby screen comes at the
    // next 10 s check; a press starts the minute again.
    void automaticStandby() {
        FakeClock clock(localMs(10, 0, 0));
        writeLayoutTheme(kTheme, threeModes(false));
        LayoutFixture f(kTheme, 440, 600, true);
        QVERIFY(f.load());
        clock.advance(2000);
        clock.advance(50000);
        QCOMPARE(f.engine->layoutModeName(), QStringLiteral("normal"));
        QTest::mouseClick(f.page.window(), Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(f.engine->lastInteractionTime().toMSecsSinceEpoch(), clock.nowMs());
        clock.advance(50000);
        QCOMPARE(f.engine->layoutModeName(), QStringLiteral("normal"));
        clock.advance(20000);
        QCOMPARE(f.engine->layoutModeName(), QStringLiteral("aod"));
        QCOMPARE(shownTexts(*f.engine), QStringLiteral("A"));
        // The automatic switch leaves keep-screen-on alone.
        QVERIFY(f.focus.keepScreenOnCalls.isEmpty());
        // The check stops at its first run after no focus runs.
        f.engine->toggleAOD();
        f.focus.focusing = false;
        clock.advance(10000);
        f.engine->toggleAOD();
        QCOMPARE(f.engine->layoutModeName(), QStringLiteral("normal"));
        clock.advance(120000);
        QCOMPARE(f.engine->layoutModeName(), QStringLiteral("normal"));
        f.page.window()->hide();
    }

    void noAutomaticStandby_data() {
        QTest::addColumn<bool>("withAod");
        QTest::addColumn<QString>("setting");
        QTest::newRow("no standby entry") << false << "true";
        QTest::newRow("switched off") << true << "false";
    }
    void noAutomaticStandby() {
        QFETCH(bool, withAod);
        QFETCH(QString, setting);
        FakeClock clock(localMs(10, 0, 0));
        Tests::appSettings()->setValue(QStringLiteral("autoAODMode"), setting);
        Json layout = threeModes();
        if (!withAod)
            layout.erase("aod");
        writeLayoutTheme(kTheme, layout);
        LayoutFixture f(kTheme);
        QVERIFY(f.load());
        clock.advance(300000);
        QCOMPARE(f.engine->layoutModeName(), QStringLiteral("normal"));
    }

    // Ticks render again at 20:00:00 (while the time left today shows from
    // then) and at midnight, and re-resolve what was fixed at the render.
    void timedRenders_data() {
        QTest::addColumn<QString>("showLeftToday");
        QTest::addColumn<int>("renders");
        QTest::newRow("time left today") << "true" << 2;
        QTest::newRow("clock only") << "false" << 1;
    }
    void timedRenders() {
        QFETCH(QString, showLeftToday);
        QFETCH(int, renders);
        Tests::appSettings()->setValue(QStringLiteral("showFocusUpperRightWidgetTodayRemainTime"), showLeftToday);
        FakeClock clock(localMs(19, 59, 58));
        writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json{textItem(Json{"timer", "showingTodayRemainTime"})})}});
        LayoutFixture f(kTheme);
        QVERIFY(f.load());
        QCOMPARE(shownTexts(*f.engine), QStringLiteral("false"));
        QSignalSpy rendered(f.engine.get(), &SceneRenderEngineV1::rendered);
        auto tickTo = [&](qint64 ms) {
            while (clock.nowMs() < ms) {
                clock.advance(1000);
                f.engine->onTick();
            }
        };
        tickTo(localMs(20, 0, 5));
        QCOMPARE(shownTexts(*f.engine), showLeftToday);
        clock.setNow(localMs(23, 59, 58));
        f.engine->onTick();
        tickTo(localMs(23, 59, 58) + 5000);
        QCOMPARE(rendered.count(), renders);
        // After 20:00 "time" shows what is left of the day.
        if (showLeftToday == QLatin1String("true")) {
            clock.setNow(localMs(21, 30, 0));
            f.engine->onTick();
            QCOMPARE(f.engine->variable(QStringLiteral("timer"), QStringLiteral("time"))->value().toString(),
                     QStringLiteral("今日剩余\n2时30分"));
        }
    }

    // In standby a new burn-in offset is drawn when the shown time starts a
    // new minute, and the screen follows it and the clock.
    void burnInOffset() {
        FakeClock clock(localMs(10, 0, 0));
        writeLayoutTheme(kTheme, threeModes());
        LayoutFixture f(kTheme);
        QVERIFY(f.load());
        f.focus.data["remainTime"] = 1440000;
        f.engine->onTick();
        QCOMPARE(f.engine->aodOffset(), QPointF(0, 0));
        f.engine->toggleAOD();
        QSignalSpy moved(f.engine.get(), &SceneRenderEngineV1::aodOffsetChanged);
        f.engine->onTick();
        QCOMPARE(moved.count(), 1);
        const QPointF offset = f.engine->aodOffset();
        QVERIFY(std::abs(offset.x()) <= 25 && std::abs(offset.y()) <= 25);
        QCOMPARE(f.engine->insetLeft() + f.engine->insetRight(), std::abs(offset.x()));
        f.focus.data["remainTime"] = 1439000;
        f.engine->onTick();
        QCOMPARE(moved.count(), 1);
        QCOMPARE(f.engine->aodClock(), QStringLiteral("10:00"));
        clock.advance(60000);
        f.engine->onTick();
        QCOMPARE(f.engine->aodClock(), QStringLiteral("10:01"));
        f.engine->toggleAOD();
        QCOMPARE(f.engine->aodOffset(), QPointF(0, 0));
        QCOMPARE(f.engine->insetLeft(), 0.0);
    }

    // The tick's variables, the finished focus included.
    void tickVariables() {
        FakeClock clock(localMs(10, 0, 0));
        writeLayoutTheme(kTheme, threeModes());
        LayoutFixture f(kTheme);
        QVERIFY(f.load());
        auto value = [&](const char *name) {
            return f.engine->variable(QStringLiteral("timer"), QLatin1String(name))->value();
        };
        f.focus.data["remainTime"] = 1500000;
        f.engine->onTick();
        QCOMPARE(value("remainTime").toString(), QStringLiteral("25 : 00"));
        QCOMPARE(value("status").toString(), QStringLiteral("专注中"));
        f.focus.data["dAction"]["actionName"] = "正计时";
        f.focus.data["pastTime"] = 3723000;
        f.engine->onTick();
        QCOMPARE(value("remainTime").toString(), QStringLiteral("01 : 02 : 03"));
        QCOMPARE(value("periodTime").toLongLong(), 1);
        f.focus.data["isFinished"] = true;
        f.focus.data["focusProcess"] = Json{Json{{"type", "work"}, {"time", 0}}, Json{{"type", "finish"}, {"time", 5700000}}};
        f.engine->onTick();
        QCOMPARE(value("remainTime").toString(), QStringLiteral("已完成"));
        QCOMPARE(value("status").toString(), QStringLiteral("已专注 1时35分"));
        QVERIFY(f.engine->showNote());
    }

    // Hostile layouts: deep nesting, ten thousand items and wrong types
    // everywhere draw what they can, report, and neither crash nor hang.
    void hostileLayouts_data() {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<bool>("drawn");    // the plain item "ok" shows
        QTest::addColumn<bool>("reported"); // the error hook hears of it
        QTest::addColumn<Json>("defaults"); // the theme's item defaults
        // Built as text: nesting this deep is costly to copy as JSON.
        auto nestedText = [](const std::string &open, const std::string &inner, const std::string &close, int n) {
            std::string text;
            text.reserve((open.size() + close.size()) * n + inner.size());
            for (int i = 0; i < n; ++i)
                text += open;
            text += inner;
            for (int i = 0; i < n; ++i)
                text += close;
            return QByteArray::fromStdString(text);
        };
        const QByteArray deepItem =
            nestedText(R"({"type":"container","child":)", R"({"type":"text","text":"bottom"})", "}", 200);
        QTest::newRow("deep items") << QByteArray(R"({"normal":{"layout":[)") + deepItem +
                                           R"(,{"type":"text","text":"ok"}]}})" << true << false << Json::object();
        QTest::newRow("deep values") << QByteArray(R"({"normal":{"layout":[{"type":"text","text":"ok"},{"type":"text","text":)") +
                                            nestedText("[", "1", "]", 100000) + "}]}}"
                                     << false << true << Json::object();
        Json many = Json::array();
        for (int i = 0; i < 10000; ++i)
            many.push_back(Json{{"type", "row"}, {"children", Json{textItem(i), textItem("x")}}});
        many.push_back(textItem("ok"));
        QTest::newRow("ten thousand items") << QByteArray::fromStdString(Json{{"normal", modeWith(many)}}.dump())
                                            << false << true << Json::object();
        Json wrong = Json::array({textItem("ok")});
        const Json junk[] = {Json(), Json(5), Json("x"), Json::array({1, "a"}), Json::object({{"a", 1}}), Json(-1e308)};
        for (const char *type : {"text", "flipText", "image", "icon", "button", "progressBar", "circleProgressBar",
                                 "showcase", "switch", "cardWall", "container", "opacity", "stack", "row", "column",
                                 "expanded", "positioned", "nothing"})
            for (const Json &j : junk) {
                Json item{{"type", type}};
                for (const char *key : {"text", "child", "children", "value", "maxValue", "image", "icon", "case",
                                        "statement", "expression", "margin", "opacity", "width", "height", "rotation",
                                        "blur", "borderRadius", "platform", "onTap", "textStyle", "fontSize", "size",
                                        "left", "transform", "round", "gradient", "color", "alignment"})
                    item[key] = j;
                wrong.push_back(item);
            }
        QTest::newRow("wrong types") << QByteArray::fromStdString(Json{{"normal", modeWith(wrong)}, {"aod", 5}}.dump())
                                     << true << true << Json::object();
        QTest::newRow("wrong defaults") << QByteArray(R"({"normal":{"layout":[{"type":"text","text":"ok"},{"type":"icon"}]}})")
                                        << false << false
                                        << Json{{"text", Json{{"textStyle", 5}}}, {"icon", Json::array({1})}};
        QTest::newRow("wrong modes") << QByteArray(R"({"normal":{"layout":{"type":"text"},"systemUI":[1]},"aod":[]})")
                                     << false << false << Json::object();
    }
    void hostileLayouts() {
        QFETCH(QByteArray, layout);
        QFETCH(bool, drawn);
        QFETCH(bool, reported);
        QFETCH(Json, defaults);
        writeLayoutTheme(kTheme, Json::object(), Json{{"default", defaults}});
        writeFile(FocusThemeFolder::themesRoot() + kTheme + QStringLiteral("/layout.json"), layout);
        QElapsedTimer timer;
        timer.start();
        LayoutFixture f(kTheme, 440, 600, true);
        QSignalSpy errors(f.engine.get(), &SceneRenderEngineV1::errorReported);
        f.load();
        f.engine->onTick();
        f.engine->toggleAOD();
        f.engine->toggleAOD();
        if (f.engine->itemsRoot())
            f.engine->itemsRoot()->flush();
        QTest::qWait(50);
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(shownTexts(*f.engine).split(QLatin1Char(',')).contains(QStringLiteral("ok")), drawn);
        QCOMPARE(!errors.isEmpty(), reported);
        f.page.window()->hide();
    }

    // A layout with more items than a layout may hold is refused whole when
    // it is read: nothing of it is built, and loading says so (the other
    // limits: tst_theme_limits).
    void tooManyItemsAreReported() {
        Json many = Json::array();
        for (int i = 0; i < 2500; ++i)
            many.push_back(textItem(i));
        writeLayoutTheme(kTheme, Json{{"normal", modeWith(many)}});
        LayoutFixture f(kTheme);
        QSignalSpy errors(f.engine.get(), &SceneRenderEngineV1::errorReported);
        QVERIFY(!f.load());
        QCOMPARE(f.engine->itemWidgets().size(), 0);
        QCOMPARE(errors.count(), 1);
    }

    // A layout at the limits shows its screen with its first items and
    // makes the others in turns between frames: top-level items, and the
    // children of rows, columns and stacks. In the end every item is
    // there in the layout's order, each showing what its values say now
    // (also the values that changed while it waited), and the focus goes on
    // meanwhile. A render asked for while items are still due (another
    // mode) drops them: the screen that goes gets no more items.
    void largeLayoutInTurns_data() {
        QTest::addColumn<Json>("items");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("firstTexts"); // texts shown with the screen
        // With the standby screen's item, at the limit of the file.
        const int all = LayoutLimits::maxItems - 1;
        QStringList expected;
        // Every hundredth text reads the time left.
        auto text = [&expected](int i) {
            const bool reactive = i % 100 == 50;
            expected << (reactive ? QStringLiteral("24 : 00") : QString::number(i));
            return reactive ? textItem(Json{"timer", "remainTime"}) : textItem(std::to_string(i));
        };
        auto column = [](const Json &children) { return Json{{"type", "column"}, {"children", children}}; };

        Json flat = Json::array();
        for (int i = 0; i < all; ++i)
            flat.push_back(text(i));
        QTest::newRow("top-level items") << flat << std::exchange(expected, {})
                                         << SceneRenderEngineV1::kFirstTurnItems;
        Json one = Json::array();
        for (int i = 0; i < all - 1; ++i)
            one.push_back(text(i));
        QTest::newRow("one column") << Json::array({column(one)}) << std::exchange(expected, {})
                                    << SceneRenderEngineV1::kFirstTurnItems - 1;
        Json columns = Json::array();
        for (int c = 0, i = 0; c < 9; ++c) {
            Json children = Json::array();
            for (int k = 0; k < 108; ++k)
                children.push_back(text(i++));
            columns.push_back(column(children));
        }
        QTest::newRow("columns in a stack") << Json::array({Json{{"type", "stack"}, {"children", columns}}})
                                            << std::exchange(expected, {}) << SceneRenderEngineV1::kFirstTurnItems - 2;
    }
    void largeLayoutInTurns() {
        QFETCH(Json, items);
        QFETCH(QStringList, expected);
        QFETCH(int, firstTexts);
        writeLayoutTheme(kTheme, Json{{"normal", modeWith(items)}, {"aod", modeWith(Json{textItem("A")})}});
        LayoutFixture f(kTheme, 440, 600, true);
        QSignalSpy rendered(f.engine.get(), &SceneRenderEngineV1::rendered);
        QVERIFY(f.load());
        // The screen is shown with the first turn's items.
        QVERIFY(f.page.isSceneReady);
        QCOMPARE(f.page.sceneWidget.data(), f.engine->screen());
        QVERIFY(f.engine->isBuilding());
        QCOMPARE(allTexts(*f.engine).size(), firstTexts);
        QCOMPARE(rendered.count(), 0);
        // A tick while the items are made.
        f.focus.data["remainTime"] = 1440000;
        f.engine->onTick();
        QTRY_VERIFY_WITH_TIMEOUT(!f.engine->isBuilding(), 30000);
        QCOMPARE(rendered.count(), 1);
        f.engine->itemsRoot()->flush();
        QCOMPARE(allTexts(*f.engine), expected);
        // Laid out: each text has its size in the screen.
        for (LayoutTextNode *node : textNodes(*f.engine))
            QVERIFY2(node->width() > 0 && node->height() > 0, qPrintable(node->shownText()));
        QCOMPARE(f.focus.finishCalls, 0);

        // A new render while the normal screen is still being made.
        f.engine->toggleAOD();
        f.engine->toggleAOD();
        QVERIFY(f.engine->isBuilding());
        QPointer<LayoutRootNode> cut = f.engine->itemsRoot();
        f.engine->toggleAOD();
        QVERIFY(!f.engine->isBuilding());
        QCOMPARE(shownTexts(*f.engine), QStringLiteral("A"));
        QVERIFY(cut);
        QCOMPARE(allTexts(cut).size(), firstTexts);
        QTest::qWait(100);
        if (cut)
            QCOMPARE(allTexts(cut).size(), firstTexts);
        QCOMPARE(shownTexts(*f.engine), QStringLiteral("A"));
        QCOMPARE(f.focus.finishCalls, 0);
        f.page.window()->hide();
    }

    // Lists made in turns end as they would have in one go: a column with
    // a faulty item far down is left out whole (the items around it stay),
    // and a tinted column is made whole at once, every text in the tint.
    void listsInTurnsEndAsInOneGo() {
        Json faulty = Json::array();
        for (int i = 0; i < 900; ++i)
            faulty.push_back(i == 800 ? Json{{"type", "text"}, {"text", "bad"}, {"round", 5}} : textItem(std::to_string(i)));
        Json tinted = Json::array();
        for (int i = 0; i < 90; ++i)
            tinted.push_back(textItem("t"));
        const Json items = Json::array({textItem("before"), Json{{"type", "column"}, {"children", faulty}},
                                        Json{{"type", "column"}, {"tint", "#FF0000"}, {"children", tinted}},
                                        textItem("after")});
        writeLayoutTheme(kTheme, Json{{"normal", modeWith(items)}});
        LayoutFixture f(kTheme, 440, 600, true);
        QVERIFY(f.load());
        QVERIFY(f.engine->isBuilding());
        QCOMPARE(f.engine->itemWidgets().size(), 2); // "before" and the column, begun
        QTRY_VERIFY_WITH_TIMEOUT(!f.engine->isBuilding(), 30000);
        f.engine->itemsRoot()->flush();
        QCOMPARE(f.engine->itemWidgets().size(), 3);
        QStringList expected{QStringLiteral("before")};
        for (int i = 0; i < 90; ++i)
            expected << QStringLiteral("t");
        expected << QStringLiteral("after");
        QCOMPARE(allTexts(*f.engine), expected);
        for (LayoutTextNode *node : textNodes(*f.engine)) {
            const QColor colour = node->shownColour();
            if (node->shownText() == QLatin1String("t"))
                QVERIFY2(colour.red() == 255 && colour.green() == 0 && colour.blue() == 0, qPrintable(colour.name()));
        }

        // The tinted column alone: made whole with the screen.
        writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json::array({items[2]}))}});
        LayoutFixture g(kTheme);
        QVERIFY(g.load());
        QVERIFY(!g.engine->isBuilding());
        QCOMPARE(allTexts(*g.engine).size(), 90);
        f.page.window()->hide();
    }

    // The motto comes from the poetry address, once.
    void mottoFromThePoetryService() {
        FakeServer server;
        QVERIFY(server.start());
        FakeApi api(&server);
        api.pointAppHere();
        api.setMotto(QStringLiteral("小荷才露尖尖角"));
        writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json{textItem(Json{"motto"})})}});
        LayoutFixture f(kTheme);
        QVERIFY(f.load());
        auto shown = [&] {
            f.engine->itemsRoot()->flush();
            return shownTexts(*f.engine);
        };
        QTRY_COMPARE(shown(), QStringLiteral("小荷才露尖尖角"));
        qputenv("TARVO_POETRY_BASE", "http://127.0.0.1:9/");
    }

    // The motto's serif font is loaded only once there is a motto to show:
    // until then (and for good offline) its empty line is measured in the
    // body font; the motto, once it arrives, shows in the serif font.
    void serifFontOnlyWithTextToShow() {
        const Json motto{{"type", "text"},
                         {"text", Json{"motto"}},
                         {"textStyle", Json{{"fontFamily", "song"}, {"fontSize", 20}}}};
        writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json{motto, textItem("12:30")})}});
        LayoutFixture f(kTheme);
        QVERIFY(f.load());
        AppTheme *theme = AppTheme::instance();
        auto *shown = qobject_cast<LayoutTextNode *>(findNode(f.engine->itemsRoot(), QStringLiteral("text")));
        QVERIFY(shown);
        QCOMPARE(shown->shownText(), QString());
        QCOMPARE(shown->shownFont().family(), theme->fontFamily());
        QCOMPARE(shown->view()->property("font").value<QFont>().family(), theme->fontFamily());
        QCOMPARE(shown->shownFont().pixelSize(), 20);
        QVERIFY(shown->height() > 0);

        f.engine->variable(QStringLiteral("motto"), QStringLiteral("motto"))->set(QStringLiteral("小荷才露尖尖角"));
        f.engine->itemsRoot()->flush();
        QCOMPARE(shown->shownText(), QStringLiteral("小荷才露尖尖角"));
        QCOMPARE(shown->shownFont().family(), theme->songFontFamily());
        QCOMPARE(shown->view()->property("font").value<QFont>().family(), theme->songFontFamily());
        QCOMPARE(shown->shownFont().pixelSize(), 20);
        QVERIFY(shown->width() > 0);

        // A motto that is emptied again gives its line back to the body font.
        f.engine->variable(QStringLiteral("motto"), QStringLiteral("motto"))->set(QString());
        f.engine->itemsRoot()->flush();
        QCOMPARE(shown->shownFont().family(), theme->fontFamily());
    }

    // Battery level and state come from the battery service and follow it.
    // The views compile on the loader thread; whoever waits for them is
    // called once they are all compiled (at once when they are), and never
    // after the views are gone.
    void viewsReadyBeforeTheFirstRender() {
        QQmlEngine qml;
        qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
        int calls = 0;
        {
            LayoutViews views(&qml);
            views.preload();
            QVERIFY(views.loading());
            views.whenReady([&calls] { ++calls; });
            QCOMPARE(calls, 0);
            QTRY_COMPARE(calls, 1);
            QVERIFY(!views.loading());
            views.whenReady([&calls] { ++calls; });
            QCOMPARE(calls, 2);
            // Every view the screens draw with is made without a wait.
            QQuickItem parent;
            for (const char *name : {"LayoutText", "LayoutEffect", "LayoutBackdrop", "LayoutRing"}) {
                std::unique_ptr<QQuickItem> view(views.create(QLatin1String(name), &parent));
                QVERIFY2(view, name);
                view->setParent(nullptr);
            }
        }
        QQmlEngine other;
        other.addImportPath(QStringLiteral("qrc:/qt/qml"));
        {
            LayoutViews views(&other);
            views.preload();
            views.whenReady([&calls] { ++calls; });
        }
        QTest::qWait(300);
        QCOMPARE(calls, 2);
    }

    void battery() {
        auto *battery = new SettableBattery; // owned by the registry
        writeLayoutTheme(kTheme, threeModes());
        LayoutFixture f(kTheme);
        QVERIFY(f.load());
        auto system = [&](const char *name) {
            return f.engine->variable(QStringLiteral("system"), QLatin1String(name))->value();
        };
        QCOMPARE(system("batteryLevel").toLongLong(), 57);
        QCOMPARE(system("batteryStatus").toString(), QStringLiteral("discharging"));
        battery->set(80, BatteryService::State::charging);
        QCOMPARE(system("batteryStatus").toString(), QStringLiteral("charging"));
        battery->set(-1, BatteryService::State::unavailable);
        QCOMPARE(system("batteryLevel").toLongLong(), 100);
        QCOMPARE(system("batteryStatus").toString(), QStringLiteral("unknown"));
    }
};

QTEST_MAIN(TestLayoutEngine)
#include "tst_layout_engine.moc"
