// A focus run from start to end as a person meets it, in the app's own
// window: a pomodoro started from its focus-mode card with each built-in
// theme (layout and web) and with a layout theme that uses every kind of
// item, paused and resumed with the space key, through its rest to its end
// on the fake clock, leaving exactly one record; a count-up ended by hand; a
// restart of the app in the middle of a focus, which goes on and ends with
// one record.
#include <QDir>
#include <QElapsedTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <algorithm>
#include <functional>
#include <QTest>
#include <memory>
#include <nlohmann/json.hpp>

#include "journey_app.h"
#include "localization/better_localization.h"
#include "object/d_action.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus_page/focus_page_state.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "page/scene/scene_render_engine/remote_theme_view.h"
#include "page/scene/scene_render_engine/scene_render_engine_v2.h"
#include "page/scene/scene_render_engine/v1/layout_components.h"
#include "page/scene/scene_render_engine/v1/layout_limits.h"
#include "page/scene/scene_render_engine/v1/scene_render_engine_v1.h"
#include "page/schedule/store/box_data_tool.h"
#include "wait_for.h"

namespace {
using Json = nlohmann::ordered_json;

const QString ringId = QStringLiteral("a0b66d35-8048-46c8-8627-ac8d89a80ce9");
const QString flipId = QStringLiteral("7b1639ec-c792-466a-ab07-ade761d84584");
const QString simpleId = QStringLiteral("zzz66d35-8048-46c8-8627-ac8d89a80ce9");
const QString haloId = QStringLiteral("9a1639ec-c792-466a-ab07-ade761d845v7");
const QString todayId = QStringLiteral("v9s639ec-c792-466a-ab07-ade761d840a3");
const QString everyKindId = QStringLiteral("journey-every-kind");
const QString stateColourId = QStringLiteral("journey-state-colour");
const QString atLimitsId = QStringLiteral("journey-at-limits");

const QString kPomodoroName = QStringLiteral("旅程番茄");
const QString kCountUpName = QStringLiteral("旅程计时");
constexpr qint64 kWorkMs = 120000;
constexpr qint64 kRestMs = 60000;

FocusState *state() { return FocusState::instance(); }
QString nowType() { return state()->text(QStringLiteral("nowType")); }
bool finished() { return state()->data()->value(QStringLiteral("isFinished")).toBool(); }

// The share of a picture's pixels in `area` (fractions of its size) that
// pass `test`.
template <class Test> double shareOf(const QImage &picture, QRectF area, Test test) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRect box(int(area.x() * image.width()), int(area.y() * image.height()), int(area.width() * image.width()),
                    int(area.height() * image.height()));
    qint64 passed = 0, all = 0;
    for (int y = box.top(); y <= box.bottom(); y += 2)
        for (int x = box.left(); x <= box.right(); x += 2, ++all)
            passed += test(QColor::fromRgba(image.pixel(x, y))) ? 1 : 0;
    return all ? double(passed) / double(all) : 0;
}

// The layout screen's buttons, texts, flip cards and rings that reach out
// of the window (a person cannot see or tap them there).
QStringList itemsOutside(QQuickItem *screen, const QSize &window) {
    QStringList outside;
    const QRectF bounds = QRectF(QPointF(0, 0), QSizeF(window)).adjusted(-1, -1, 1, 1);
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible() || item->opacity() == 0)
            return;
        const QString type = QString::fromLatin1(item->metaObject()->className());
        static const QStringList shown = {QStringLiteral("LayoutButton"), QStringLiteral("LayoutText"),
                                          QStringLiteral("BetterFlipWidget"), QStringLiteral("LayoutRing")};
        const bool counts = std::any_of(shown.begin(), shown.end(), [&](const QString &t) { return type.startsWith(t); });
        if (counts && item->width() > 0 && item->height() > 0) {
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (!bounds.contains(box))
                outside << QStringLiteral("%1 at %2,%3 %4x%5").arg(type.section(QLatin1Char('_'), 0, 0))
                                                           .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
            return;
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(screen);
    return outside;
}

int recordCount() { return int(BoxDataTool::getType(BoxDataType::focusRecord).size()); }

BoxData focusMode(const QString &uuid, const QString &name, const char *kind, const Json &durations) {
    DAction action;
    action.id = -1;
    action.position = -1;
    action.createTime = -1;
    action.name = name;
    action.actionName = QString::fromUtf8(kind);
    action.style = QStringLiteral(R"({"color":"#3F51B5"})");
    action.data = QString::fromStdString(durations.dump());
    const Json metadata{{"scene", Json::array({"d8bd46ca-d303-4a93-be3a-eb1fab22df42"})}};
    return BoxData(uuid, QStringLiteral("focusMode"), 1000, QString::fromStdString(DAction::DActionToMap(action).dump()),
                   QString::fromStdString(metadata.dump()), 1000);
}

// The every-kind theme (tests/journey/fixtures/every_kind) installed as a
// folder of its own, with the picture its image item shows.
void installEveryKindTheme() {
    const QString from = QStringLiteral(TARVO_JOURNEY_FIXTURES "/every_kind/");
    const QString to = FocusThemeFolder::themesRoot() + everyKindId + QLatin1Char('/');
    QDir(to).removeRecursively();
    QVERIFY(QDir().mkpath(to + QStringLiteral("res")));
    for (const char *file : {"info.json", "layout.json"})
        QVERIFY(QFile::copy(from + QLatin1String(file), to + QLatin1String(file)));
    QImage dot(16, 16, QImage::Format_ARGB32);
    dot.fill(QColor(0xFF, 0xC1, 0x07));
    QVERIFY(dot.save(to + QStringLiteral("res/dot.png")));
}
// The state-colour web theme (tests/journey/fixtures/state_colour): red
// until its page has a state, then green with the timer's text.
void installStateColourTheme() {
    const QString from = QStringLiteral(TARVO_JOURNEY_FIXTURES "/state_colour/");
    const QString to = FocusThemeFolder::themesRoot() + stateColourId + QLatin1Char('/');
    QDir(to).removeRecursively();
    QVERIFY(QDir().mkpath(to));
    for (const char *file : {"info.json", "main.html"})
        QVERIFY(QFile::copy(from + QLatin1String(file), to + QLatin1String(file)));
}

// A layout theme at the limits of a layout file: as many numbered text
// items as a file may hold, over one another in the middle of the screen.
int installAtLimitsTheme() {
    const QString to = FocusThemeFolder::themesRoot() + atLimitsId + QLatin1Char('/');
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    Json items = Json::array();
    for (int i = 0; i < LayoutLimits::maxItems; ++i)
        items.push_back(Json{{"type", "text"}, {"text", std::to_string(i)}});
    const Json info{{"id", atLimitsId.toStdString()}, {"name", "At the limits"}, {"sceneRenderVersion", 1}};
    for (const auto &[file, content] : {std::pair{"info.json", info}, std::pair{"layout.json", Json{{"normal", Json{{"layout", items}}}}}}) {
        QFile out(to + QLatin1String(file));
        if (!out.open(QIODevice::WriteOnly))
            return 0;
        out.write(QByteArray::fromStdString(content.dump()));
    }
    return LayoutLimits::maxItems;
}

bool isRed(QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
} // namespace

class TestJourneyFocusRun : public QObject {
    Q_OBJECT
    std::unique_ptr<JourneyApp> _app;
    JourneyApp &app() { return *_app; }

    FocusPageState *pageState() const {
        QQuickItem *page = _app->find(QStringLiteral("focusPage"), 0);
        return page ? page->property("pageState").value<FocusPageState *>() : nullptr;
    }
    // Scrolls the scene page until `item` lies inside the window.
    void reveal(QQuickItem *item) {
        for (int i = 0; i < 30 && item; ++i) {
            const QPoint p = app().pointOf(item);
            if (p.y() > 60 && p.y() < app().window()->height() - 40)
                return;
            app().wheel(QPoint(410, 400), p.y() >= app().window()->height() - 40 ? -2 : 2);
            JourneyApp::wait(150);
        }
    }
    // Taps the focus mode's card on the scene page.
    void startFrom(const QString &modeName) {
        QQuickItem *card = app().findText(modeName);
        QVERIFY2(card, qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        reveal(card);
        app().click(card);
        QVERIFY(app().find(QStringLiteral("focusPage"), 10000));
        QTRY_VERIFY(state()->isFocusing());
    }
    // The theme's screen is up: a layout drawn, or the web page's first picture.
    // The page fades in on the app's clock, which moves on meanwhile.
    void waitForScreen(int version) {
        auto up = [&] {
            FocusPageState *page = pageState();
            if (!page || page->engineVersion() != version)
                return false;
            return version == 1 ? page->isLayoutReady() && app().find(QStringLiteral("layoutScreen"), 0)
                                : page->isScenePictured();
        };
        // The app's clock moves on for the page's fade-in; a web page's
        // first picture may then take seconds of real time on a busy
        // machine, while the focus shows in the app's own view.
        QElapsedTimer waited;
        waited.start();
        for (int i = 0; !up() && waited.elapsed() < 60000; ++i) {
            if (i < 30)
                app().advance(100, 100);
            else
                JourneyApp::wait(100);
        }
        QVERIFY2(up(), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
    }
    // Moves the clock on in whole seconds, as the focus ticks.
    void run(qint64 ms) { app().advance(ms, 1000); }
    // The window at `size` until the returned guard goes.
    auto resizeWindow(const QSize &size) {
        const QSize before = app().window()->size();
        app().window()->resize(size);
        return qScopeGuard([this, before] { app().window()->resize(before); });
    }
    // Ends the running focus as a person does: Escape, then "结束".
    bool endByHand() {
        app().key(Qt::Key_Escape);
        QQuickItem *end = app().findText(i18n(QStringLiteral("结束")));
        if (!end)
            return false;
        app().click(end);
        return QTest::qWaitFor([this] { return finished(); }, 5000);
    }
    // Back on the scene page with nothing over it.
    void leaveFinishedFocus() {
        QTRY_VERIFY(finished());
        // The keyboard to the page (a press at its left edge), then back.
        app().click(QPoint(4, app().window()->height() / 2));
        app().key(Qt::Key_Escape);
        // The page fades out on the app's clock, then its route slides away
        // in real time.
        app().advance(1000, 100);
        QTRY_VERIFY2_WITH_TIMEOUT(!app().find(QStringLiteral("focusPage"), 0),
                                  qPrintable(app().visibleTexts().join(QLatin1Char('|'))), 5000);
        QVERIFY(app().find(QStringLiteral("scenePage")));
    }

private Q_SLOTS:
    void initTestCase() {
        JourneyApp::Options options;
        options.seedStore = [] {
            BoxData pomodoro =
                focusMode(QStringLiteral("journey-pomodoro"), kPomodoroName, "番茄计时",
                          Json{{"work", std::to_string(kWorkMs)}, {"rest", std::to_string(kRestMs)}, {"repeat", "2"}});
            Tests::waitFor(BoxDataTool::set(pomodoro));
            BoxData countUp = focusMode(QStringLiteral("journey-countup"), kCountUpName, "正计时", Json::object());
            Tests::waitFor(BoxDataTool::set(countUp));
        };
        _app = std::make_unique<JourneyApp>(options);
        QVERIFY(app().start());
        Tests::waitFor(FocusThemeInstaller::builtInsInstalled());
        QTRY_VERIFY(QFileInfo::exists(FocusThemeFolder::themesRoot() + ringId + QStringLiteral("/info.json")));
        installEveryKindTheme();
        installStateColourTheme();
    }
    void cleanupTestCase() { _app.reset(); }
    void cleanup() { app().clearToasts(); }

    // A pomodoro of two periods of work with a rest between, from its card
    // to its end, with each theme.
    void pomodoroToItsEnd_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("version");
        QTest::newRow("ring (layout)") << ringId << 1;
        QTest::newRow("flip clock (layout)") << flipId << 1;
        QTest::newRow("every kind of item (layout)") << everyKindId << 1;
        QTest::newRow("simple clock (web)") << simpleId << 2;
        QTest::newRow("halo (web)") << haloId << 2;
        QTest::newRow("todays list (web)") << todayId << 2;
    }
    void pomodoroToItsEnd() {
        QFETCH(QString, theme);
        QFETCH(int, version);
        app().setSetting(QStringLiteral("focusTheme"), theme);
        const int recordsBefore = recordCount();

        startFrom(kPomodoroName);
        if (version == 2) {
            // Until the page's first picture the app shows the focus itself,
            // never an empty black window.
            for (int i = 0; i < 20 && !pageState()->isScenePictured(); ++i) {
                QVERIFY(app().find(QStringLiteral("focusTimerLayer"), 0) || pageState()->isScenePictured());
                JourneyApp::wait(25);
            }
        }
        waitForScreen(version);
        // The page fades in: its timer runs on the app's clock, the fade
        // itself in real time.
        app().advance(800, 100);
        JourneyApp::wait(500);
        QVERIFY2(!app().toasts().contains(i18n(QStringLiteral("布局文件未加载"))), qPrintable(app().toasts().join(QLatin1Char('|'))));
        QVERIFY(!finished());
        QCOMPARE(nowType(), QStringLiteral("work"));
        app().shot(QStringLiteral("journey_focus_run_") + QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), 0, 0));

        // Space pauses and resumes; the paused time does not count.
        run(30000);
        app().key(Qt::Key_Space);
        QTRY_COMPARE(nowType(), QStringLiteral("pause"));
        run(20000);
        app().key(Qt::Key_Space);
        QTRY_COMPARE(nowType(), QStringLiteral("work"));
        QVERIFY(!finished());

        // The rest of the first period, the rest, and the second period.
        run(kWorkMs - 30000 + 1000);
        QTRY_COMPARE(nowType(), QStringLiteral("rest"));
        run(kRestMs + 1000);
        QTRY_COMPARE(nowType(), QStringLiteral("work"));
        QVERIFY(!finished());
        run(kWorkMs + 1000);
        QTRY_VERIFY(finished());
        QTRY_COMPARE(recordCount(), recordsBefore + 1);
        QVERIFY(!app().toasts().contains(i18n(QStringLiteral("布局文件未加载"))));
        leaveFinishedFocus();
        QCOMPARE(recordCount(), recordsBefore + 1);
    }

    // The simple clock's face is drawn in every picture its page sends, not
    // only in the first: pictures that follow ticks, a pause, the pointer
    // over the page and the keyboard focus moving to it are opaque where
    // the clock is, and the window shows the page there, never black. Over
    // a few starts, as the page load and its pictures race differently.
    void simpleClockFaceDrawn_data() {
        QTest::addColumn<int>("start");
        for (int start = 1; start <= 3; ++start)
            QTest::addRow("start %d", start) << start;
    }
    void simpleClockFaceDrawn() {
        QFETCH(int, start);
        app().setSetting(QStringLiteral("focusTheme"), simpleId);
        startFrom(kCountUpName);
        waitForScreen(2);
        auto *view = qobject_cast<RemoteThemeView *>(app().find(QStringLiteral("themePageView")));
        QVERIFY(view);
        QList<QImage> pictures{view->frame()};
        auto listening = std::make_unique<QObject>();
        QObject::connect(view, &RemoteThemeView::frameChanged, listening.get(), [&] { pictures << view->frame(); });

        const QRectF clockArea(0.15, 0.3, 0.7, 0.4);
        const QPoint centre = app().pointOf(view);
        for (int second = 0; second < 4; ++second) {
            run(1000);
            JourneyApp::wait(250);
        }
        app().hover(centre);
        app().hover(centre + QPoint(40, 20));
        JourneyApp::wait(300);
        app().key(Qt::Key_Space); // pause
        QTRY_COMPARE(nowType(), QStringLiteral("pause"));
        JourneyApp::wait(600);
        app().click(QPoint(4, app().window()->height() / 2)); // the keyboard to the page
        JourneyApp::wait(600);
        app().key(Qt::Key_Space); // on again
        QTRY_COMPARE(nowType(), QStringLiteral("work"));
        run(2000);
        JourneyApp::wait(600);

        const QImage window(app().shot(QStringLiteral("journey_focus_run_simple_clock_%1").arg(start)));
        listening.reset();
        // The focus ends before the checks, so that a failed check leaves
        // no focus behind for the next start.
        run(60000);
        QVERIFY2(endByHand(), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        leaveFinishedFocus();

        QStringList opaqueShares;
        bool allDrawn = true;
        for (const QImage &picture : std::as_const(pictures)) {
            const double opaque = shareOf(picture, clockArea, [](QColor c) { return c.alpha() > 240; });
            opaqueShares << QString::number(int(opaque * 100)) + QLatin1Char('%');
            allDrawn = allDrawn && opaque > 0.98;
        }
        QVERIFY2(pictures.size() > 2, qPrintable(opaqueShares.join(QLatin1Char(' '))));
        QVERIFY2(allDrawn, qPrintable(QStringLiteral("opaque where the clock is: ") + opaqueShares.join(QLatin1Char(' '))));
        QVERIFY(!window.isNull());
        const double black = shareOf(window, clockArea, [](QColor c) { return c.red() + c.green() + c.blue() < 40; });
        // The light page, with the digits in dark ink: most of it is light.
        QVERIFY2(black < 0.2, qPrintable(QStringLiteral("%1% black").arg(int(black * 100))));
    }

    // A web theme on a large (maximised) window: the focus page shows the
    // focus in its own view until the theme's page pictures the focus, never
    // the page's own waiting screen drawn before its first state, and the
    // page's picture then follows the running time from second to second.
    void webThemeAtLargeSize_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        QTest::newRow("state colour 1920x1080") << stateColourId << QSize(1920, 1080);
        QTest::newRow("simple clock 1920x1080") << simpleId << QSize(1920, 1080);
        QTest::newRow("halo 1920x1080") << haloId << QSize(1920, 1080);
        QTest::newRow("state colour 820x600") << stateColourId << QSize(820, 600);
    }
    void webThemeAtLargeSize() {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        app().setSetting(QStringLiteral("focusTheme"), theme);
        auto restore = resizeWindow(size);
        QTRY_COMPARE(app().window()->size(), size);
        JourneyApp::wait(300);
        startFrom(kCountUpName);

        // Every picture of the page, and whether the focus page showed it.
        QList<QPair<QImage, bool>> pictures;
        auto listening = std::make_unique<QObject>();
        QPointer<RemoteThemeView> view;
        QStringList layerGaps;
        auto pictured = [&] {
            return pageState() && pageState()->engineVersion() == 2 && pageState()->isScenePictured();
        };
        QElapsedTimer waited;
        waited.start();
        while (!pictured() && waited.elapsed() < 60000) {
            if (!view) {
                // Found through the engine: the view is not shown yet.
                auto *engine = pageState() ? qobject_cast<SceneRenderEngineV2 *>(pageState()->renderEngine()) : nullptr;
                if (engine && engine->webView())
                    view = qobject_cast<RemoteThemeView *>(engine->webView()->property("view").value<QObject *>());
                if (view) {
                    QObject::connect(view, &RemoteThemeView::frameChanged, listening.get(), [&] {
                        pictures.append({view->frame(), pageState() && pageState()->isScenePictured()});
                    });
                    // The picture the page shows the moment it takes over.
                    QObject::connect(pageState(), &FocusPageState::isScenePicturedChanged, listening.get(), [&] {
                        if (pageState()->isScenePictured() && view)
                            pictures.append({view->frame(), true});
                    });
                }
            }
            // Until then the app's own view shows the focus.
            if (view && !pictured() && !app().find(QStringLiteral("focusTimerLayer"), 0))
                layerGaps << QString::number(waited.elapsed());
            if (waited.elapsed() < 3000)
                app().advance(100, 100);
            else
                JourneyApp::wait(100);
        }
        QVERIFY2(pictured(), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        QVERIFY(view);
        QVERIFY2(layerGaps.isEmpty(), qPrintable(QStringLiteral("no focus shown at ms ") + layerGaps.join(QLatin1Char(' '))));
        QCOMPARE(view->frame().size(), size);
        app().advance(800, 100);
        JourneyApp::wait(500);

        // The time moves on in the page's picture: a new picture for each of
        // two seconds, each unlike the one before. The app's own view of the
        // focus, hidden under the page, does not tick along: each change of
        // its clock would make the window draw a frame of its own besides
        // the page's picture.
        const std::function<QQuickItem *(QQuickItem *)> byName = [&byName](QQuickItem *item) -> QQuickItem * {
            if (item->objectName() == QLatin1String("timerLayerClock"))
                return item;
            for (QQuickItem *child : item->childItems())
                if (QQuickItem *found = byName(child))
                    return found;
            return nullptr;
        };
        QQuickItem *hiddenClock = byName(app().window()->contentItem());
        QVERIFY(hiddenClock);
        QVERIFY(!hiddenClock->isVisible());
        const QString hiddenClockText = hiddenClock->property("text").toString();
        QImage last = view->frame();
        QList<QImage> seconds{last};
        for (int second = 0; second < 2; ++second) {
            const qsizetype count = pictures.size();
            run(1000);
            QTRY_VERIFY_WITH_TIMEOUT(pictures.size() > count && pictures.last().first != last, 30000);
            last = pictures.last().first;
            seconds << last;
        }
        QCOMPARE(hiddenClock->property("text").toString(), hiddenClockText);
        const QImage window(app().shot(QStringLiteral("journey_focus_run_web_") +
                                       QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))));
        listening.reset();

        run(60000);
        QVERIFY2(endByHand(), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        leaveFinishedFocus();

        // Not the page's picture before its first state: the test theme's
        // red never reached the window.
        if (theme == stateColourId) {
            const QRectF middle(0.1, 0.4, 0.8, 0.5);
            QStringList shownRed;
            for (int i = 0; i < pictures.size(); ++i)
                if (pictures[i].second && shareOf(pictures[i].first, middle, isRed) > 0.01)
                    shownRed << QString::number(i);
            QVERIFY2(shownRed.isEmpty(), qPrintable(QStringLiteral("red pictures shown: ") + shownRed.join(QLatin1Char(' '))));
            for (const QImage &picture : std::as_const(seconds))
                QVERIFY(shareOf(picture, middle, [](QColor c) { return c.green() > 120 && c.red() < 60; }) > 0.95);
            QVERIFY(!window.isNull());
            QVERIFY(shareOf(window, middle, isRed) < 0.01);
        }
    }

    // The built-in layout themes fit the window: at the app's own size, on
    // a large window (as maximised) and on a narrow one, every button,
    // text, flip card and ring lies inside it.
    void layoutThemesFitTheWindow_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        for (const auto &[name, id] : {std::pair{"flip clock", flipId}, std::pair{"ring", ringId}}) {
            QTest::addRow("%s 820x600", name) << id << QSize(820, 600);
            QTest::addRow("%s 1600x1000", name) << id << QSize(1600, 1000);
            QTest::addRow("%s 440x600", name) << id << QSize(440, 600);
        }
    }
    void layoutThemesFitTheWindow() {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        app().setSetting(QStringLiteral("focusTheme"), theme);
        auto restore = resizeWindow(size);
        JourneyApp::wait(300);
        startFrom(kCountUpName);
        waitForScreen(1);
        app().advance(800, 100);
        JourneyApp::wait(500);
        QTRY_COMPARE(app().window()->size(), size);
        QQuickItem *screen = app().find(QStringLiteral("layoutScreen"));
        QVERIFY(screen);
        const QStringList outside = itemsOutside(screen, size);
        app().shot(QStringLiteral("journey_focus_run_fit_") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));

        run(60000);
        QVERIFY2(endByHand(), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        leaveFinishedFocus();
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
    }

    // A count-up on a layout theme runs until the person ends it.
    void countUpEndedByHand() {
        app().setSetting(QStringLiteral("focusTheme"), everyKindId);
        const int recordsBefore = recordCount();
        startFrom(kCountUpName);
        waitForScreen(1);
        run(5 * 60000);
        QVERIFY(!finished());
        QVERIFY(state()->data()->value(QStringLiteral("pastTime")).toLongLong() >= 5 * 60000 - 1000);
        QVERIFY2(endByHand(), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        QTRY_COMPARE(recordCount(), recordsBefore + 1);
        leaveFinishedFocus();
    }

    // A count-up on a layout theme at the limits: the screen comes with its
    // first items and the rest follow between frames, every item in the
    // end and in the file's order, while the focus runs on undisturbed
    // until the person ends it, leaving one record.
    void countUpOnAtLimitsLayout() {
        const int items = installAtLimitsTheme();
        QCOMPARE(items, LayoutLimits::maxItems);
        app().setSetting(QStringLiteral("focusTheme"), atLimitsId);
        const int recordsBefore = recordCount();
        startFrom(kCountUpName);
        waitForScreen(1);
        QQuickItem *screen = app().find(QStringLiteral("layoutScreen"));
        QVERIFY(screen);
        auto *engine = qobject_cast<SceneRenderEngineV1 *>(screen->property("engine").value<QObject *>());
        QVERIFY(engine);
        QTRY_VERIFY_WITH_TIMEOUT(!engine->isBuilding(), 60000);
        QVERIFY(state()->isFocusing());
        QCOMPARE(nowType(), QStringLiteral("work"));
        QVERIFY(!finished());
        const QList<LayoutNode *> shown = engine->itemWidgets();
        QCOMPARE(shown.size(), items);
        for (int i = 0; i < items; ++i) {
            auto *text = qobject_cast<LayoutTextNode *>(shown.at(i));
            QVERIFY(text);
            QCOMPARE(text->shownText(), QString::number(i));
            QVERIFY(text->isVisible() && text->width() > 0);
        }
        app().shot(QStringLiteral("journey_focus_run_at_limits"));
        // Two minutes: a record needs one at least.
        run(2 * 60000);
        QVERIFY(!finished());
        QCOMPARE(nowType(), QStringLiteral("work"));
        QVERIFY(state()->data()->value(QStringLiteral("pastTime")).toLongLong() >= 2 * 60000 - 1000);
        QVERIFY2(endByHand(), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        QTRY_COMPARE(recordCount(), recordsBefore + 1);
        leaveFinishedFocus();
    }

    // The app ends in the middle of a focus on a layout theme; at the next
    // start the focus page opens again, the focus goes on where it was and
    // ends with one record.
    void restartMidFocus_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("flip clock") << flipId;
        QTest::newRow("ring") << ringId;
    }
    void restartMidFocus() {
        QFETCH(QString, theme);
        app().setSetting(QStringLiteral("focusTheme"), theme);
        const int recordsBefore = recordCount();
        startFrom(kPomodoroName);
        waitForScreen(1);
        run(40000);
        const qint64 started = state()->timeline().first().time;

        // The program ends: what lives in the process goes with it.
        app().stop();
        FocusController *controller = FocusPageState::runningController();
        FocusPageState::setRunningController(nullptr);
        delete controller;
        state()->setIsFocusing(false);
        app().clock().advance(10000);
        QVERIFY(app().start());
        app().advance(2000, 100); // the home page reopens the focus after 1 s
        QVERIFY(app().find(QStringLiteral("focusPage"), 10000));
        waitForScreen(1);
        QVERIFY(state()->isFocusing());
        QVERIFY(!finished());
        QCOMPARE(state()->timeline().first().time, started);
        QCOMPARE(nowType(), QStringLiteral("work"));
        QVERIFY2(!app().toasts().contains(i18n(QStringLiteral("布局文件未加载"))), qPrintable(app().toasts().join(QLatin1Char('|'))));
        QCOMPARE(recordCount(), recordsBefore);

        run(kWorkMs + kRestMs + kWorkMs);
        QTRY_VERIFY(finished());
        QTRY_COMPARE(recordCount(), recordsBefore + 1);
        leaveFinishedFocus();
        QCOMPARE(recordCount(), recordsBefore + 1);
    }
};

QTEST_MAIN(TestJourneyFocusRun)
#include "tst_journey_focus_run.moc"
