#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include "../store/store_test_support.h"
#include "app_host.h"
#include "page/scene/scene_render_engine/box_data_theme_store.h"
#include "page/scene/scene_render_engine/v1/layout_limits.h"
#include "app_globals.h"
#include "page/route/app_theme.h"
#include "layout_test_support.h"
#include "localization/better_localization.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus_page/floating_focus_widget_state.h"
#include "utils/database_helper.h"
#include "utils/qml_component.h"
#include "utils/settings.h"
#include "wait_for.h"
#include "window_grab.h"

// Renders both built-in layout themes in the normal, standby, floating and
// card-wall modes, in work, rest and pause, into
// <build>/screenshots/layout-<theme>-<mode>-<phase>[-wide].png for people to
// look at, and checks that each picture shows more than one colour. Run it
// under a virtual X server without the software backend for the pictures
// with effects (blur, masks, tints). With TARVO_WRITE_PREVIEWS set to the
// theme sources folder it also writes the two themes' preview pictures.
namespace {

// The ids are also folder names, both under assets/theme and under the themes root.
const QString kFlip = QStringLiteral("7b1639ec-c792-466a-ab07-ade761d84584");
const QString kRing = QStringLiteral("a0b66d35-8048-46c8-8627-ac8d89a80ce9");

// A page whose floating-window content is the app's own.
class ScreenshotPage : public FakeFocusPage {
public:
    using FakeFocusPage::FakeFocusPage;
    QQuickItem *createFloatingFocusWidget(const QColor &color, const FloatingFocusCallbacks &callbacks) override {
        FloatingFocusWidgetState::Actions actions;
        actions.onRecord = callbacks.record;
        actions.onToggleFloating = callbacks.toggleFloating;
        actions.onTogglePause = callbacks.togglePause;
        actions.onExitFocus = callbacks.exit;
        auto *state = new FloatingFocusWidgetState(color, std::move(actions));
        QQmlComponent component(qmlEngine(pageItem()), QUrl(QmlComponent::url(QStringLiteral("Tarvo.FocusPage"), QStringLiteral("FloatingFocusWidget"))));
        auto *item = qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("widgetState"), QVariant::fromValue<QObject *>(state)}}));
        // Until the item exists the state has no parent, so this path has to delete it by hand.
        if (!item) {
            qWarning() << component.errorString();
            delete state;
            return FakeFocusPage::createFloatingFocusWidget(color, callbacks);
        }
        // From here the item owns the state, and the two are deleted together.
        state->setParent(item);
        return item;
    }
};

// The two times add up to the phase's length, which render() sets as nowTypeTotal: 178000 + 122000
// = 300000 for rest, 722000 + 778000 = 1500000 otherwise. "pause" takes the work times. Change
// them here and there together.
Json phaseData(const QString &phase) {
    Json data = runningFocus(phase, false, phase == QLatin1String("rest") ? 178000 : 722000,
                             phase == QLatin1String("rest") ? 122000 : 778000);
    // The flag is stored as the text "true" or "false", not as a JSON boolean.
    data["dnd"] = phase == QLatin1String("work") ? "true" : "false";
    return data;
}

// The share of sampled pixels that differ clearly from the most common one.
double inkShare(const QImage &image) {
    // Every third pixel of every third row is read, about one in nine. A picture of 440 by 600
    // pixels gives 147 * 200 = 29400 samples, so the 0.005 asked for in themes() means more than
    // 147 samples off the main colour.
    QHash<QRgb, int> counts;
    int total = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            // The mask drops alpha and the low four bits of each channel, so faint shading counts
            // as one colour: 0x12 and 0x1F both become 0x10.
            ++counts[image.pixel(x, y) & 0xF0F0F0];
            ++total;
        }
    int most = 0;
    for (int c : std::as_const(counts))
        most = std::max(most, c);
    // An empty image has no samples and yields 0, which avoids dividing by zero and fails the
    // callers' checks.
    return total ? 1.0 - double(most) / total : 0;
}

// Copies a folder with its subfolders, creating missing parents on the way. QFile::copy() does not
// overwrite, so a target that already holds files must be removed first, as initTestCase() does.
void copyFolder(const QString &from, const QString &to) {
    QDir().mkpath(to);
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            copyFolder(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
        else
            QFile::copy(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
    }
}

} // namespace

class TestLayoutScreenshots : public QObject {
    Q_OBJECT

    std::unique_ptr<TemporaryItemStore> _items;
    std::unique_ptr<BoxDataThemeStore> _store;

    // Returns a null image when the window is not exposed or the theme does not load, so callers
    // must test for that. The engine holds pointers to the page and the focus; being declared
    // after them, it is destroyed before them.
    QImage render(const QString &id, const QString &mode, const QString &phase, QSize size) {
        ScreenshotPage page(size.width(), size.height());
        RecordingFocus focus;
        focus.data = phaseData(phase);
        focus.nowTypeTotal = phase == QLatin1String("rest") ? 300000 : 1500000;
        focus.waiting = false;
        // The floating window reads the process focus state.
        FocusState *state = FocusState::instance();
        // Copies the same values the engine gets from the focus, so that the floating window and
        // the layouts show the same times and phase.
        for (const auto &key : {"remainTime", "pastTime", "nowType", "isFinished"})
            state->set(QString::fromLatin1(key), FocusJson::toVariant(focus.data[key]));
        state->setJson(QStringLiteral("dAction"), focus.data["dAction"]);
        page.window()->show();
        if (!QTest::qWaitForWindowExposed(page.window()))
            return {};
        SceneRenderEngineV1 engine(&page, &focus, id, std::nullopt);
        QSignalSpy loaded(&engine, &SceneRenderEngineV1::loaded);
        // The signal's first argument tells whether loading succeeded; its arrival alone is not
        // enough.
        if (!loaded.wait(10000) || !loaded.first().first().toBool())
            return {};
        engine.variable(QStringLiteral("motto"), QStringLiteral("motto"))->set(QStringLiteral("行到水穷处，坐看云起时。"));
        engine.onTick();
        // "normal" leaves the engine as it was loaded. Any name besides the three tested here,
        // such as "cards", is passed on as the key of a layout.
        if (mode == QLatin1String("aod"))
            engine.toggleAOD();
        else if (mode == QLatin1String("floating"))
            engine.toggleFloating();
        else if (mode != QLatin1String("normal"))
            engine.toggleLayout(mode);
        // Floating pictures are therefore taken at 192 by 144, whatever size the row asks for;
        // that size only applies to the page before the switch.
        if (mode == QLatin1String("floating"))
            page.window()->resize(192, 144);
        // Past the first ring sweep, the fade of the old screen and the
        // pictures decoded off the UI thread. With OpenGL on a software
        // rasteriser frames are slow and animations advance per frame.
        QTest::qWait(AppTheme::instance()->effects() ? 4000 : 900);
        return page.window()->grabWindow();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        _items = std::make_unique<TemporaryItemStore>();
        _store = std::make_unique<BoxDataThemeStore>();
        // The registry gets a plain pointer while _store keeps ownership, so cleanupTestCase()
        // must clear the pointer before it frees the store.
        ThemeItemStore::setInstance(_store.get());
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        int n = 0;
        for (const auto &[content, status] : {std::pair{"整理读书笔记", "undone"}, std::pair{"回复邮件", "undone"},
                                              std::pair{"晨跑 3 公里", "done"}}) {
            BoxData todo(QStringLiteral("todo-%1").arg(++n), QStringLiteral("todo"), now,
                         QString::fromStdString(Json{{"content", content}, {"status", status}}.dump()));
            todo.startTime = now;
            Tests::waitFor(BoxDataTool::set(todo));
        }
        QVERIFY(BetterLocalizationExtension::loadFrom(AppHost::assetsDir() + QStringLiteral("/translation")));
        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        Tests::appSettings()->setValue(QStringLiteral("24HourSystem"), QStringLiteral("true"));
        const QString sources = QStringLiteral(TARVO_TEST_FIXTURES "/../../assets/theme/");
        for (const QString &id : {kFlip, kRing}) {
            // themesRoot() is joined to the id without a separator, so it has to end in a slash.
            // Removing the old folder first keeps files of an earlier run out of the pictures.
            QDir(FocusThemeFolder::themesRoot() + id).removeRecursively();
            copyFolder(sources + id, FocusThemeFolder::themesRoot() + id);
        }
    }

    // Each theme gets 16 rows: ten for modes and phases, two wide ones and four dark ones. The row
    // names follow the same pattern as the picture files.
    void themes_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dark");
        for (const auto &[id, name] : {std::pair{kFlip, "flip"}, std::pair{kRing, "ring"}}) {
            for (const char *mode : {"normal", "aod", "floating", "cards"})
                for (const char *phase : {"work", "rest", "pause"}) {
                    // Cards are drawn in the work phase only. QByteArray compares the text; two
                    // plain char pointers would compare addresses.
                    if (QByteArray(mode) == "cards" && QByteArray(phase) != "work")
                        continue;
                    QTest::addRow("%s-%s-%s", name, mode, phase) << id << mode << phase << QSize(440, 600) << false;
                }
            QTest::addRow("%s-normal-work-wide", name) << id << "normal" << "work" << QSize(1280, 720) << false;
            QTest::addRow("%s-aod-work-wide", name) << id << "aod" << "work" << QSize(1280, 720) << false;
            // The app's dark theme: the layouts read its colours.
            for (const char *mode : {"normal", "floating", "cards"})
                QTest::addRow("%s-%s-work-dark", name, mode) << id << mode << "work" << QSize(440, 600) << true;
            QTest::addRow("%s-normal-rest-dark", name) << id << "normal" << "rest" << QSize(440, 600) << true;
        }
    }

    void themes() {
        QFETCH(QString, id);
        QFETCH(QString, mode);
        QFETCH(QString, phase);
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        AppTheme::instance()->setMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        const QImage image = render(id, mode, phase, size);
        // Put back before the first check, because a failing QVERIFY leaves the function and would
        // pass the dark theme on to the next row.
        AppTheme::instance()->setMode(QStringLiteral("light"));
        QVERIFY(!image.isNull());
        // "-wide" comes from the size and not from the row name: 1280 by 720 in the work phase
        // gives layout-flip-normal-work-wide.png.
        const QString file = QStringLiteral("layout-%1-%2-%3%4%5")
                                 .arg(id == kFlip ? QStringLiteral("flip") : QStringLiteral("ring"), mode, phase,
                                      size.width() > size.height() ? QStringLiteral("-wide") : QString(),
                                      dark ? QStringLiteral("-dark") : QString());
        QDir().mkpath(QStringLiteral(TARVO_SCREENSHOT_DIR));
        QVERIFY(image.save(QStringLiteral(TARVO_SCREENSHOT_DIR "/") + file + QStringLiteral(".png")));
        // Measured after saving, so a picture that fails as blank can still be looked at.
        const double ink = inkShare(image);
        QVERIFY2(ink > 0.005, qPrintable(QStringLiteral("%1 looks blank (%2)").arg(file).arg(ink)));
    }

    // A layout at the limits, made in turns between frames, ends as the
    // same picture as its items made in one go: a grid of numbered cells,
    // each overlapping the one before it, so that a cell missing, moved or
    // painted out of order shows.
    void atLimitsDrawnWhole() {
        const QString id = QStringLiteral("limits-grid");
        Json items = Json::array();
        // Each cell is two nested items, a positioned one and its text, so an even limit leaves
        // the grid two items short of maxItems.
        const int cells = LayoutLimits::maxItems / 2 - 1;
        for (int i = 0; i < cells; ++i) {
            const Json text{{"type", "text"},
                            {"text", std::to_string(i)},
                            {"width", 30},
                            {"backgroundColor", QColor::fromHsv(i * 7 % 360, 120, 230).name().toStdString()},
                            {"textStyle", Json{{"fontSize", 9}}}};
            // Twenty cells to a row, 21 apart but 30 wide, so each covers 9 of its left neighbour.
            // Cell 45 lands at left 5 * 21 = 105 and top 2 * 23 = 46, with hue 315. The last
            // column ends at 19 * 21 + 30 = 429, inside the 440 of the page.
            items.push_back(Json{{"type", "positioned"}, {"left", i % 20 * 21}, {"top", i / 20 * 23}, {"child", text}});
        }
        writeLayoutTheme(id, Json{{"normal", modeWith(items)}});
        ScreenshotPage page(440, 600);
        RecordingFocus focus;
        focus.data = phaseData(QStringLiteral("work"));
        page.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.window()));
        SceneRenderEngineV1 engine(&page, &focus, id, std::nullopt);
        QSignalSpy loaded(&engine, &SceneRenderEngineV1::loaded);
        QVERIFY(loaded.wait(10000));
        QVERIFY(loaded.first().first().toBool());
        // The build must still be going on here; had it finished at once, the comparison below
        // would say nothing about building in turns.
        QVERIFY(engine.isBuilding());
        QTRY_VERIFY_WITH_TIMEOUT(!engine.isBuilding(), 30000);
        // Only the outer positioned items are counted, not the texts inside them.
        QCOMPARE(engine.itemWidgets().size(), cells);
        QTest::qWait(100);
        const QImage paced = page.window()->grabWindow();

        // The same items in one go, in a screen of their own in its place.
        LayoutRootNode *shown = engine.itemsRoot();
        // Declared after the engine and the page, so it goes first and never outlives the parent
        // item it is put under.
        LayoutRootNode whole(engine.views(), {});
        for (const Json &item : items)
            whole.addLayoutChild(engine.getItemWidget(LayoutValue::fromJson(item)));
        whole.setParentItem(shown->parentItem());
        whole.setSize(shown->size());
        whole.flush();
        // Both roots share one parent and one size, so the engine's root is hidden to leave only
        // the second grid in the next grab.
        shown->setVisible(false);
        QTest::qWait(100);
        const QImage oneGo = page.window()->grabWindow();
        QDir().mkpath(QStringLiteral(TARVO_SCREENSHOT_DIR));
        QVERIFY(paced.save(QStringLiteral(TARVO_SCREENSHOT_DIR "/layout-limits-grid.png")));
        QVERIFY(oneGo.save(QStringLiteral(TARVO_SCREENSHOT_DIR "/layout-limits-grid-one-go.png")));
        // Two blank pictures would also be equal, so the first must show something before the
        // comparison counts.
        QVERIFY(inkShare(paced) > 0.05);
        // Compared pixel by pixel with no tolerance; both pictures are already saved, so a
        // difference can be looked at.
        QVERIFY(paced == oneGo);
        QCOMPARE(focus.finishCalls, 0);
    }

    // Qt Test runs this after all the other tests, previews() included, wherever it is declared.
    void cleanupTestCase() {
        ThemeItemStore::setInstance(nullptr);
        _store.reset();
        _items.reset();
    }

    void previews() {
        const QString target = qEnvironmentVariable("TARVO_WRITE_PREVIEWS");
        if (target.isEmpty())
            QSKIP("previews are written only when TARVO_WRITE_PREVIEWS names the theme sources");
        for (const QString &id : {kFlip, kRing}) {
            for (const QString locale : {QStringLiteral("zh-CN"), QStringLiteral("en-US")}) {
                Tests::appSettings()->setValue(QStringLiteral("locale"), locale);
                QVERIFY(BetterLocalizationExtension::loadFrom(AppHost::assetsDir() + QStringLiteral("/translation")));
                // 400 by 560 times 0.75 is exactly 300 by 420, so keeping the ratio loses nothing.
                // A null image stays null when scaled and is caught by the next check.
                const QImage image = render(id, QStringLiteral("normal"), QStringLiteral("work"), QSize(400, 560))
                                         .scaled(300, 420, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                QVERIFY(!image.isNull());
                // save() creates no folders, so the theme's lang/<locale> folder must already
                // exist in the target.
                QVERIFY(image.save(QStringLiteral("%1/%2/lang/%3/preview.png").arg(target, id, locale)));
                // The Chinese picture doubles as the theme's general preview.
                if (locale == QLatin1String("zh-CN"))
                    QVERIFY(image.save(QStringLiteral("%1/%2/preview.png").arg(target, id)));
            }
        }
        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestLayoutScreenshots)
#include "tst_layout_screenshots.moc"
