/*
 * Clicks through the home page in a real window and checks what the items, the shared state and
 * the fakes show afterwards, saving screenshots on the way. Each test makes a ShellFixture first
 * and then a View, which sets the theme, loads the page and waits for the window. Two kinds of
 * time matter: work queued on the fixture's clock runs when a test advances it, while animations
 * and QML updates need real time, given by the QTRY_ macros or qWait.
 */
#include <QPointer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "global.h"
#include "page/scene/focus/focus_state.h"
#include "page/home/pages/statistic_page_state.h"
#include "page/route/app_theme.h"
#include "home_page_window.h"
#include "shell_fixture.h"
#include "utils/desktop/dynamic_color.h"
#include "window_grab.h"

namespace {

// Searches depth first through the visual children, not the QObject children, so it also reaches
// items whose QObject owner is elsewhere. The first match wins, the root included. A null root
// gives null, so a page that failed to load shows up as a missing item.
QQuickItem *findItem(QQuickItem *root, const QString &name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

void click(QQuickWindow *window, QQuickItem *item) {
    // A missing item is recorded as a failure, but QVERIFY returns from this helper only; the
    // calling test goes on.
    QVERIFY(item);
    // mouseClick takes window coordinates, so the centre is mapped out of the item's own: a 40 x
    // 20 item placed unscaled at (100, 50) is clicked at (120, 60).
    const QPointF center = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, center.toPoint());
}

} // namespace

// MyHomePage in a window over the fake platform: what the user sees and
// touches, and screenshots of it.
class TestHomePageView : public QObject {
    Q_OBJECT

    // Sets the theme's mode before the page is built.
    struct InMode {
        explicit InMode(const QString &mode) { AppTheme::instance()->setMode(mode); }
    };
    // The home page as the app root holds it (Material style in the theme's
    // mode, no backdrop of its own) in an 820 x 600 window, shown.
    struct View : InMode, HomePageWindow {
        // C++ builds the bases in the order the struct lists them, so the mode is set before
        // HomePageWindow loads the page. With the two bases swapped, the page would be built in
        // the previous mode.
        View(ShellFixture &f, const QString &mode)
            : InMode(mode), HomePageWindow(QSize(820, 600), HomePageWindow::Backdrop::none) {
            if (!ok())
                qWarning().noquote() << error;
            root = findItem(frame.get(), QStringLiteral("myHomePage"));
            // Kept as a flag for the test to check, because a QVERIFY in here would leave only the
            // constructor and not the test.
            exposed = QTest::qWaitForWindowExposed(&window);
            // Runs the turns already due on the fake clock, so tests start after the work queued
            // by the first frame.
            f.clock.advance(0);
        }
        QQuickItem *item(const QString &name) const { return findItem(root, name); }

        QQuickItem *root = nullptr;
        bool exposed = false;
    };

private Q_SLOTS:
    // Qt Quick Controls takes its style before the first control is loaded, so this can't wait for
    // a single test.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void init() {
        // Makes a warning that mentions the app's or the test's own QML fail the test. Qt drops
        // the pattern after each test function, so it is set again here.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/(qt/qml/Tarvo|test)/")));
        FocusState::instance()->data()->clear();
        FocusState::instance()->setIsFocusingMinimizing(false);
    }

    // The pane switches pages; the stack shows the page; the floating slot
    // holds the page's button, which acts on the page.
    void paneAndFloatingButton() {
        // Passing false leaves the fixture's own shell unstarted; this test works with the state
        // the page holds in homeState.
        ShellFixture f(localMs(2025, 3, 14, 10, 30), false);
        View v(f, "light");
        QVERIFY(v.exposed);
        QVERIFY(v.root);
        QCOMPARE(v.item("homePages")->property("currentIndex").toInt(), 0);
        // Only the opening page is built; the others are built when first
        // shown (Global::pageList holds the views built so far), even well
        // after the first frame.
        QVERIFY(v.item(QStringLiteral("scenePage")));
        QCOMPARE(Global::instance()->pageList.value(QStringLiteral("scene")).data(), v.item(QStringLiteral("scenePage")));
        // Lets both kinds of time pass, so a page built late by either a queued turn or the event
        // loop would be caught below.
        f.clock.advance(1000);
        QTest::qWait(300);
        for (const char *name : {"schedule", "statistic", "me"}) {
            QVERIFY2(!v.item(QString::fromLatin1(name) + QStringLiteral("Page")), name);
            QVERIFY2(!Global::instance()->pageList.value(name), name);
        }

        click(&v.window, v.item("paneItem_statistic"));
        QCOMPARE(Global::instance()->page(), QStringLiteral("statistic"));
        QCOMPARE(v.item("homePages")->property("currentIndex").toInt(), 2);
        // The QPointer turns null if the view is destroyed. That lets the end of the test tell a
        // kept view from a new one, which a raw pointer could not do reliably.
        QPointer<QQuickItem> statisticView = v.item(QStringLiteral("statisticPage"));
        QVERIFY(statisticView);
        QCOMPARE(Global::instance()->pageList.value(QStringLiteral("statistic")).data(), statisticView.data());
        QVERIFY(!v.item(QStringLiteral("schedulePage")));
        f.clock.advance(0);
        // The button reaches the slot in the turn run just above, but its item may need the event
        // loop, hence the polling.
        QTRY_VERIFY(v.item("newRecordButton"));
        auto *statistic = qobject_cast<StatisticPageState *>(HomePageState::of("statistic"));
        QSignalSpy record(statistic, &StatisticPageState::focusRecordCreationRequested);
        click(&v.window, v.item("newRecordButton"));
        QCOMPARE(record.count(), 1);

        click(&v.window, v.item("accountItem"));
        QCOMPARE(Global::instance()->page(), QStringLiteral("me"));
        f.clock.advance(0);
        QTRY_VERIFY(!v.item("newRecordButton"));
        QCOMPARE(v.item("floatingSlot")->property("item").value<QObject *>(), nullptr);
        // A page once built is kept: the statistics view is the same one.
        QVERIFY(v.item(QStringLiteral("mePage")));
        QVERIFY(statisticView);
        QCOMPARE(v.item(QStringLiteral("statisticPage")), statisticView.data());

        // Without the schedule in the pane.
        f.set("hideSchedule", "true");
        // The pane's items are loaded again by this call, so the setting has to be stored before
        // it.
        v.root->property("homeState").value<MyHomePageState *>()->loadNavigationBarItem();
        QTRY_VERIFY(!v.item("paneItem_schedule"));
        QVERIFY(v.item("paneItem_statistic"));
        f.set("hideSchedule", "false");
    }

    // The caption buttons act on the window: close only hides it.
    void captionButtons() {
        ShellFixture f(localMs(2025, 3, 14, 10, 30), false);
        View v(f, "light");
        FakeWindowManager *window = f.platform.window;
        // With closing prevented, the close request ends in a hide: one close, one hide and no
        // destroy are counted below.
        window->setPreventClose(true);
        click(&v.window, v.item("closeButton"));
        QCOMPARE(window->closeCount, 1);
        QCOMPARE(window->hideCount, 1);
        QCOMPARE(window->destroyCount, 0);
        click(&v.window, v.item("minimizeButton"));
        QVERIFY(window->isMinimized());
        click(&v.window, v.item("maximizeButton"));
        QVERIFY(window->isMaximized());
        // The same button toggles, so a second click restores the window.
        click(&v.window, v.item("maximizeButton"));
        QVERIFY(!window->isMaximized());
    }

    void slotToastAndBubble() {
        ShellFixture f(localMs(2025, 3, 14, 10, 30), false);
        View v(f, "light");
        QQuickItem *toast = v.item("slotToast");
        QVERIFY(toast);
        QVERIFY(!toast->isVisible());
        Q_EMIT DynamicColor::instance()->slotToastRequested(QStringLiteral("早上好哦～"), QColor(0xFFFF9800));
        QTRY_VERIFY(toast->isVisible());
        // border is a grouped property, so it is read as an object first and its colour from that.
        // It must carry the colour sent with the signal.
        QCOMPARE(toast->property("border").value<QObject *>()->property("color").value<QColor>(), QColor(0xFFFF9800));

        QQuickItem *bubble = v.item("focusingBubble");
        QVERIFY(bubble);
        QVERIFY(!bubble->isEnabled());
        FocusState *state = FocusState::instance();
        // The focus is described before the minimising flag is set, so the bubble has its content
        // when it appears. The remaining 754 000 ms are 12 min 34 s.
        state->set("dAction", QVariantMap{{"name", "写论文"}, {"actionName", "番茄计时"}});
        state->set("style", QVariantMap{{"color", "#4CAF50"}});
        state->set("isFinished", false);
        state->set("remainTime", 754'000);
        state->setIsFocusingMinimizing(true);
        // Waiting for full opacity also keeps a half-shown bubble out of the screenshot.
        QTRY_COMPARE(bubble->opacity(), 1.0);
        QVERIFY(bubble->isEnabled());
        saveWindowPng(&v.window, "shell-light-bubble-and-toast");
        // An hour-long time at a large text scale still fits the tile.
        Global::instance()->appInfoProvider()->setTextScaleFactor(1.5);
        // 4 500 000 ms is 1 h 15 min, which adds the hours part and makes the text longer than the
        // earlier 12 min 34 s.
        state->set("remainTime", 4'500'000);
        QQuickItem *time = v.item("bubbleTime");
        QVERIFY(time);
        // Without this wait, text not yet laid out would have width 0 and pass the fit check
        // without proving anything.
        QTRY_VERIFY(time->property("paintedWidth").toReal() > 0);
        // Half a pixel is allowed because text widths are fractional.
        QVERIFY2(time->property("paintedWidth").toReal() <= time->width() + 0.5,
                 qPrintable(QString::number(time->property("paintedWidth").toReal())));
        saveWindowPng(&v.window, "shell-light-bubble-hour-large-text");
        // The scale is held by the application-wide provider, so it is put back for the tests that
        // follow.
        Global::instance()->appInfoProvider()->setTextScaleFactor(1.0);
        // Drops whatever was pushed earlier, so the count of 1 below belongs to the tap alone.
        f.pushes.clear();
        click(&v.window, bubble);
        f.clock.advance(0);
        QCOMPARE(f.pushes.size(), 1);
        QCOMPARE(f.pushes[0].route, QStringLiteral("/scene/focus"));
        QCOMPARE(f.pushes[0].transition, HomeRoutes::Transition::plain);
    }

    // Screenshots: light and dark, each home page, the pane closed and open.
    void screenshots_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void screenshots() {
        QFETCH(QString, mode);
        ShellFixture f(localMs(2025, 3, 14, 10, 30), false);
        View v(f, mode);
        QVERIFY(v.exposed);
        Global::updateDynamicColor(false);
        for (const QString &page : QStringList{"scene", "schedule", "statistic", "me"}) {
            Global::changePage(page);
            f.clock.advance(0);
            QTest::qWait(600); // the indicator's slide
            QVERIFY(!saveWindowPng(&v.window, QStringLiteral("shell-%1-%2").arg(mode, page)).isEmpty());
            click(&v.window, v.item("paneMenuButton"));
            // Waiting for the exact width means the slide has ended before the picture is taken.
            // The pane is closed to 56 again afterwards, so the next page starts from the narrow
            // pane and its click opens rather than closes it.
            QTRY_COMPARE(v.item("navigationPanel")->width(), 220.0);
            QVERIFY(!saveWindowPng(&v.window, QStringLiteral("shell-%1-%2-pane-open").arg(mode, page)).isEmpty());
            click(&v.window, v.item("paneMenuButton"));
            QTRY_COMPARE(v.item("navigationPanel")->width(), 56.0);
        }
        // The theme is a singleton; this undoes the "dark" row's mode.
        AppTheme::instance()->setMode("light");
    }
};

QTEST_MAIN(TestHomePageView)
#include "tst_home_page_view.moc"
