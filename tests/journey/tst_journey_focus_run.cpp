// A focus run from start to end as a person meets it, in the app's own
// window: a pomodoro started from its focus-mode card with each built-in
// theme (layout and web) and with a layout theme that uses every kind of
// item, paused and resumed with the space key, through its rest to its end
// on the fake clock, leaving exactly one record; a count-up ended by hand; a
// restart of the app in the middle of a focus, which goes on and ends with
// one record.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>
#include <nlohmann/json.hpp>

#include "global.h"
#include "journey_app.h"
#include "localization/better_localization.h"
#include "object/d_action.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus_page/focus_page_state.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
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

const QString kPomodoroName = QStringLiteral("旅程番茄");
const QString kCountUpName = QStringLiteral("旅程计时");
constexpr qint64 kWorkMs = 120000;
constexpr qint64 kRestMs = 60000;

FocusState *state() { return FocusState::instance(); }
QString nowType() { return state()->text(QStringLiteral("nowType")); }
bool finished() { return state()->data()->value(QStringLiteral("isFinished")).toBool(); }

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
        for (int i = 0; i < 300 && !up(); ++i)
            app().advance(100, 100);
        QVERIFY2(up(), qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
    }
    // Moves the clock on in whole seconds, as the focus ticks.
    void run(qint64 ms) { app().advance(ms, 1000); }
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

    // A count-up on a layout theme runs until the person ends it.
    void countUpEndedByHand() {
        app().setSetting(QStringLiteral("focusTheme"), everyKindId);
        const int recordsBefore = recordCount();
        startFrom(kCountUpName);
        waitForScreen(1);
        run(5 * 60000);
        QVERIFY(!finished());
        QVERIFY(state()->data()->value(QStringLiteral("pastTime")).toLongLong() >= 5 * 60000 - 1000);
        app().key(Qt::Key_Escape);
        QQuickItem *end = app().findText(i18n(QStringLiteral("结束")));
        QVERIFY2(end, qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        app().click(end);
        QTRY_VERIFY(finished());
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
