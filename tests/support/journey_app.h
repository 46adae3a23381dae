#pragma once

// The whole app as a person uses it: the host's own window with its
// plug-ins, the app's start-up through its entry point, the real settings
// database and item store in the test's private home, the fake clock and the
// fake API server, and input sent as real window-system events (mouse press,
// move and release with their delays, the wheel, keys).
//
//   JourneyApp app;                      // light, Chinese, 820 x 600
//   QVERIFY(app.start());
//   app.click(app.find("scheduleTab"));
//   app.longPress(app.find("todoCard"));
//   QVERIFY(app.waitForText("编辑"));
//   app.shot("schedule_menu");
//
// One per test program: the app's singletons live as long as the process.
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "fake_api.h"
#include "fake_clock.h"
#include "fake_server.h"

class EngineWindow;
class QQuickItem;
class QQuickWindow;

// Epoch milliseconds of a local date and time.
qint64 journeyLocalMs(int y, int mo, int d, int h, int mi, int s = 0);

class JourneyApp {
public:
    struct Options {
        // The fake clock's start (local time of the test's zone).
        qint64 nowMs = journeyLocalMs(2025, 3, 14, 10, 30);
        // The "locale" and "darkMode" settings; screenshot runs in the other
        // language and mode set TARVO_JOURNEY_LOCALE=en-US and
        // TARVO_JOURNEY_DARK_MODE=dark.
        QString locale = qEnvironmentVariable("TARVO_JOURNEY_LOCALE", QStringLiteral("zh-CN"));
        QString darkMode = qEnvironmentVariable("TARVO_JOURNEY_DARK_MODE", QStringLiteral("light"));
        // Further settings stored before the start (the welcome page is
        // marked seen unless this sets "showV4WelcomePage").
        QVariantMap settings;
        // Signed in as the fake server's account 1 when true.
        bool signedIn = false;
        // Runs before the start with the item store open at its real place
        // (BoxDataTool works), to seed items; the store is closed again
        // before the app opens it.
        std::function<void()> seedStore;
        // The window size the app sets itself is 820 x 600; others are set
        // after the start.
        QSize windowSize;
        // The window maximised after the start (over windowSize);
        // screenshot runs set TARVO_JOURNEY_MAXIMISED=1.
        bool maximised = qEnvironmentVariableIntValue("TARVO_JOURNEY_MAXIMISED") == 1;
        // The fake clock moves on by itself (in steps of this many ms per
        // 10 ms of real time) while the test waits; 0 keeps it still.
        int clockStepMs = 0;
    };

    JourneyApp();
    explicit JourneyApp(Options options);
    ~JourneyApp();
    JourneyApp(const JourneyApp &) = delete;
    JourneyApp &operator=(const JourneyApp &) = delete;

    // Starts the app and waits for the home page to be up; false (with a
    // warning saying why) when it did not come up in time.
    bool start(int timeoutMs = 30'000);
    // Starts the app where start-up is expected to stop on its error page:
    // true once that page shows (its choices are then made as a person
    // would, and waitForHome() waits for the app to go on).
    bool startToErrorPage(int timeoutMs = 30'000);
    // Waits for the home page to be up after a start that went through the
    // error page; false (with a warning) when it did not come up in time.
    bool waitForHome(int timeoutMs = 30'000);
    // Ends the app's window and closes its stores (the process keeps the
    // singletons; start() again runs a new start-up over the same files, as a
    // restart of the program would).
    void stop();

    QQuickWindow *window() const;
    QQuickItem *root() const;
    FakeClock &clock() { return *_clock; }
    FakeServer &server() { return *_server; }
    FakeApi &api() { return *_api; }

    // Moves the fake clock on by `ms` in steps of `stepMs`, letting the event
    // loop run between steps (timers, animations and workers go on).
    void advance(qint64 ms, qint64 stepMs = 1000);
    // Lets real time pass with the event loop running.
    static void wait(int ms);

    // Waits until no home page is still being built (the pages build
    // between frames after the switch to them); false when one still was
    // after timeoutMs.
    bool waitForPagesBuilt(int timeoutMs = 10'000) const;
    // The visible item with this objectName, topmost first (waits up to
    // timeoutMs for it); null when none.
    QQuickItem *find(const QString &objectName, int timeoutMs = 5000) const;
    QList<QQuickItem *> findAll(const QString &objectName) const;
    // The visible item whose "text" property is `text` (a label, a button,
    // a menu entry), topmost first; null when none shows within timeoutMs.
    QQuickItem *findText(const QString &text, int timeoutMs = 5000) const;
    bool waitForText(const QString &text, int timeoutMs = 5000) const { return findText(text, timeoutMs); }
    // No visible item shows `text` (waits up to timeoutMs for it to go).
    bool waitForTextGone(const QString &text, int timeoutMs = 5000) const;
    // Every visible text on screen, for failure messages.
    QStringList visibleTexts() const;

    // Window coordinates of a point of an item (its centre by default).
    QPoint pointOf(QQuickItem *item, QPointF local = QPointF(-1, -1)) const;
    // Waits (real time, up to timeoutMs) until `item` has stopped moving: a
    // route or sheet that slides in is where a person would tap it.
    void waitStill(QQuickItem *item, int timeoutMs = 3000) const;
    // Waits (real time, up to timeoutMs) until a tap on `item` lands where a
    // person would tap it: every route it lies in (a page, a sheet, a menu,
    // an alert) has come in (its `entered`), its centre lies inside the
    // window and it has kept its place and size for a moment (a sheet whose
    // body was just made grows to its height at the next layout). False when
    // it was not so by then, or went. The clicks and presses on an item wait
    // for this first.
    bool waitSettled(QQuickItem *item, int timeoutMs = 3000) const;
    // Scrolls the list under the window's centre until `item` lies where a
    // tap reaches it (inside the window, below the scene page's header),
    // then waits for it to come to rest.
    void reveal(QQuickItem *item);

    // Input, as the window system delivers it (on an item once it is
    // settled: waitSettled).
    void click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton);
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton);
    void doubleClick(QQuickItem *item);
    void doubleClick(QPoint at);
    // Press, hold for `holdMs` of real time, release.
    void longPress(QQuickItem *item, int holdMs = 1200);
    void longPress(QPoint at, int holdMs = 1200);
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton);
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton);
    // Moves the pointer (buttons as pressed) in `steps` steps of `stepMs`.
    void move(QPoint from, QPoint to, int steps = 10, int stepMs = 16);
    void hover(QPoint at);
    // A drag: press, a short hold, moves, release.
    void drag(QPoint from, QPoint to, int holdMs = 0, int steps = 20, int stepMs = 16);
    // One wheel turn per notch (120 units each), downward for negative.
    void wheel(QPoint at, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString &text);

    // Texts the app toasted since the start (or clearToasts()).
    QStringList toasts() const { return _toasts; }
    void clearToasts() { _toasts.clear(); }
    bool waitForToast(const QString &text, int timeoutMs = 5000) const;

    // Stored settings, as the app reads them. A setting set while the app
    // is stopped is stored at the next start; either way later starts keep it.
    QString setting(const QString &key) const;
    void setSetting(const QString &key, const QString &value);

    // Saves the window's picture as <build>/screenshots/<name>.png; its path.
    QString shot(const QString &name) const;

private:
    void seedSettings();
    bool launch();
    Options _options;
    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<FakeServer> _server;
    std::unique_ptr<FakeApi> _api;
    std::unique_ptr<EngineWindow> _host;
    QStringList _toasts;
    QObject *_receiver = nullptr;
    QObject *_clockPump = nullptr;
};

// A step of a journey that checks as it goes: the journey stops at its
// first failed check.
#define STEP(call)                                                                                                     \
    do {                                                                                                               \
        call;                                                                                                          \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)
