/*
 * Runs the app's real window inside the test process against a fake clock and a fake server, and
 * drives it with synthetic input. The constructor sets up clock, server and API; start() seeds the
 * databases, creates the host window and waits for the home page, and stop() takes it down so that
 * it can be started again. Lookups walk the item tree afresh and return plain pointers, so
 * gestures on an item guard theirs while events run. Such a gesture waits for the item to rest,
 * turns it into a window point and calls the overload that takes a point.
 */
#include "journey_app.h"

#include <algorithm>
#include <functional>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include "app_globals.h"
#include "engine_window.h"
#include "page/home/my_home_page_state.h"
#include "page/schedule/store/box_database_helper.h"
#include "plugin_registry.h"
#include "utils/database_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"
#include "wait_for.h"
#include "window_grab.h"

// The parts are read in the machine's own time zone, so the same arguments give another instant
// under another zone.
qint64 journeyLocalMs(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toMSecsSinceEpoch();
}

namespace {

// The walk up is needed for opacity, which an item does not take over from its parents: a text
// with opacity 1 on a page faded to 0 is not on screen.
bool shows(QQuickItem *item) {
    for (QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0.01)
            return false;
    return true;
}

// Depth-first, what is drawn on top first.
void collect(QQuickItem *root, const std::function<bool(QQuickItem *)> &match, QList<QQuickItem *> &out) {
    // A hidden or faded item ends the search for its whole subtree.
    if (!root || !root->isVisible() || root->opacity() <= 0.01)
        return;
    // Highest z first; among equal z the later sibling (drawn on top) first.
    QList<QQuickItem *> ordered = root->childItems();
    // Reversing first makes the stable sort keep later siblings ahead. A (z 0), B (z 1), C (z 0)
    // becomes C, B, A and then B, C, A.
    std::reverse(ordered.begin(), ordered.end());
    std::stable_sort(ordered.begin(), ordered.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() > b->z(); });
    // Children go in before their parent, as they are normally painted over it. Callers that take
    // the first match thus get the front one.
    for (QQuickItem *child : ordered)
        collect(child, match, out);
    if (match(root))
        out << root;
}

// Popups and overlays are drawn in the window's overlay, which is a child of
// the content item's parent; search from the window's root item.
QQuickItem *searchRoot(QQuickWindow *window) {
    if (!window)
        return nullptr;
    QQuickItem *content = window->contentItem();
    return content->parentItem() ? content->parentItem() : content;
}

} // namespace

JourneyApp::JourneyApp() : JourneyApp(Options()) {}

JourneyApp::JourneyApp(Options options) : _options(std::move(options)) {
    _clock = std::make_unique<FakeClock>(_options.nowMs);
    _server = std::make_unique<FakeServer>();
    // Has to listen before the app is pointed at it, since the port in its address is not known
    // earlier.
    _server->start();
    _api = std::make_unique<FakeApi>(_server.get());
    _api->pointAppHere();
    SecretStore::setBackend(SecretStore::Backend::File);
    // The theme keeps the mode it last showed in its own preferences, which
    // win over the setting at a start: an earlier app of this process must
    // not decide this one's mode (a restart of this app keeps it).
    QSettings().remove(QStringLiteral("adaptiveTheme/mode"));
    // The context object of the toast connection. The bridge is shared by the process and the
    // lambda holds this object, so deleting the receiver is what ends the connection.
    _receiver = new QObject;
    QObject::connect(UiBridge::instance(), &UiBridge::toastRequested, _receiver,
                     [this](const QString &text, int) { _toasts << text; });
}

JourneyApp::~JourneyApp() {
    // The app is stopped while the clock, server and API still exist. The pump goes next, because
    // its timer calls the clock.
    stop();
    delete _clockPump;
    delete _receiver;
}

// Prepares the stored state that the app finds when it starts, and leaves both databases closed so
// that the app opens them itself. It runs before each launch, so settings from the options are
// written again at a restart.
void JourneyApp::seedSettings() {
    if (!Tests::waitFor(DatabaseHelper::initDatabase()))
        qFatal("JourneyApp: the settings database did not open");
    QVariantMap settings = _options.settings;
    // A value given by the test wins over this default. Locale and dark mode work the other way:
    // their own options overwrite an entry of the same name.
    if (!settings.contains(QStringLiteral("showV4WelcomePage")))
        settings.insert(QStringLiteral("showV4WelcomePage"), QStringLiteral("true"));
    // A signed-in user has started this version before: the one-time import
    // of the older tables, which ends a stored login, is behind them.
    if (_options.signedIn && !settings.contains(QStringLiteral("hasImportV3")))
        settings.insert(QStringLiteral("hasImportV3"), QStringLiteral("true"));
    settings.insert(QStringLiteral("locale"), _options.locale);
    settings.insert(QStringLiteral("darkMode"), _options.darkMode);
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        // Removing first keeps one row per key when a restart seeds the same settings again.
        DatabaseHelper::remove(QStringLiteral("Config"), QStringLiteral("key = ?"), {it.key().toStdString()});
        DatabaseHelper::insert(QStringLiteral("Config"),
                               {{"key", it.key().toStdString()}, {"value", it.value().toString().toStdString()}});
    }
    // The item store's first opening reads the settings database (it takes
    // over older tables from there): it stays open till then.
    if (_options.seedStore) {
        Tests::waitFor(BoxDatabaseHelper::instance()->init());
        _options.seedStore();
        BoxDatabaseHelper::instance()->close();
    }
    DatabaseHelper::close();
    // After the store's seeding, which may end a stored login.
    if (_options.signedIn)
        Tests::waitFor(SecretStore::write(QString::fromLatin1(Settings::tokenKey), QStringLiteral("token-user-1")));
}

bool JourneyApp::launch() {
    seedSettings();
    _options.seedStore = nullptr; // seeded once; a restart keeps what is stored
    // Otherwise closing the host window could quit the application, and with it the test's event
    // loop.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Done before the window is created, so that it does not start among services of an earlier
    // run.
    PluginRegistry::instance()->clear();
    EngineProject project = EngineProject::fromDataFolder(QStringLiteral(TARVO_BUILD_DIR "/data"));
    _host = std::make_unique<EngineWindow>(project);
    if (!_host->Create(QStringLiteral("Tarvo"), {10, 10}, {1280, 720})) {
        qWarning("JourneyApp: the host window was not created");
        return false;
    }
    // Moves the fake clock along with real time: a step of 10 runs at about normal speed, 100
    // about ten times as fast. The pump outlives stop(), so a restart reuses it instead of adding
    // a second one that would double the speed.
    if (_options.clockStepMs > 0 && !_clockPump) {
        auto *pump = new QTimer;
        pump->setInterval(10);
        QObject::connect(pump, &QTimer::timeout, pump, [this] { _clock->advance(_options.clockStepMs); });
        pump->start();
        _clockPump = pump;
    }
    return true;
}

bool JourneyApp::start(int timeoutMs) {
    // Already running counts as success, with no further wait.
    if (_host)
        return true;
    return launch() && waitForHome(timeoutMs);
}

// For starts that are meant to fail. Unlike start(), it refuses when the app is already running,
// since the page belongs to a fresh launch.
bool JourneyApp::startToErrorPage(int timeoutMs) {
    if (_host || !launch())
        return false;
    QElapsedTimer timer;
    timer.start();
    while (findAll(QStringLiteral("startupErrorPage")).isEmpty() && timer.elapsed() < timeoutMs) {
        // A step of zero gives the clock a turn without this loop moving the fake time; the
        // timeout is measured in real time.
        _clock->advance(0);
        QTest::qWait(20);
    }
    if (findAll(QStringLiteral("startupErrorPage")).isEmpty()) {
        qWarning("JourneyApp: the start-up error page did not show within %d ms", timeoutMs);
        return false;
    }
    // Its first frames: the page lays its texts out.
    wait(600);
    return true;
}

bool JourneyApp::waitForHome(int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    auto up = [] { return MyHomePageState::current() && MyHomePageState::current()->started(); };
    while (!up() && timer.elapsed() < timeoutMs) {
        _clock->advance(0);
        QTest::qWait(20);
    }
    // Asks for the state again and not for the time, so a page that came up in the very last turn
    // still counts.
    if (!up()) {
        qWarning("JourneyApp: the home page did not come up within %d ms", timeoutMs);
        return false;
    }
    // An unset size is invalid and leaves the window as it was created.
    if (_options.windowSize.isValid())
        window()->resize(_options.windowSize);
    if (_options.maximised) {
        window()->showMaximized();
        // A bare X server has no window manager to maximise it: the window
        // then takes the screen's whole area itself.
        if (QScreen *screen = window()->screen())
            window()->setGeometry(screen->availableGeometry());
    }
    // The home page's first frames and its entry animations.
    wait(600);
    return waitForPagesBuilt();
}

void JourneyApp::stop() {
    if (!_host)
        return;
    // The window goes first, so that its pages are gone before the databases close. The short wait
    // then lets queued events and deferred deletions run.
    _host.reset();
    QTest::qWait(50);
    BoxDatabaseHelper::instance()->close();
    DatabaseHelper::close();
    PluginRegistry::instance()->clear();
}

// Null while the app is not running. The lookups cope with that and find nothing, but the gestures
// need a running app.
QQuickWindow *JourneyApp::window() const { return _host ? _host->GetHandle() : nullptr; }

QQuickItem *JourneyApp::root() const { return searchRoot(window()); }

// Moves the fake time in slices and handles events after each, so that work due early in the span
// can run before later work falls due. 250 ms in steps of 100 goes as 100, 100 and 50. The step is
// raised to at least 1, as a step of 0 would never end the loop.
void JourneyApp::advance(qint64 ms, qint64 stepMs) {
    stepMs = std::max<qint64>(1, stepMs);
    while (ms > 0) {
        const qint64 step = std::min(ms, stepMs);
        _clock->advance(step);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ms -= step;
    }
    QTest::qWait(10);
}

// Real time: the fake clock stands still meanwhile unless the pump is running.
void JourneyApp::wait(int ms) { QTest::qWait(ms); }

QList<QQuickItem *> JourneyApp::findAll(const QString &objectName) const {
    QList<QQuickItem *> out;
    collect(root(), [&](QQuickItem *i) { return i->objectName() == objectName && shows(i); }, out);
    return out;
}

bool JourneyApp::waitForPagesBuilt(int timeoutMs) const {
    // A home page's loader ("...PageLoader") reports status Loading (2)
    // while its page is being built.
    const std::function<bool(QQuickItem *)> building = [&building](QQuickItem *item) {
        if (!item)
            return false;
        if (item->objectName().endsWith(QLatin1String("PageLoader")) && item->property("status").toInt() == 2)
            return true;
        // Hidden items are walked too, unlike in collect(), so a page being built out of sight
        // also counts.
        const QList<QQuickItem *> children = item->childItems();
        return std::any_of(children.cbegin(), children.cend(), building);
    };
    QElapsedTimer timer;
    timer.start();
    // The window is asked for again each turn, because handling events may close it; without a
    // window there is nothing left to wait for.
    while (window() && building(window()->contentItem())) {
        if (timer.elapsed() >= timeoutMs) {
            qWarning("JourneyApp: a home page was still being built after %d ms", timeoutMs);
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

// Looks at least once, so a timeout of 0 is a plain check. Returns the front match, or null when
// the time is up. The item may be destroyed as soon as events run again, so do not keep the
// pointer across a wait.
QQuickItem *JourneyApp::find(const QString &objectName, int timeoutMs) const {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const QList<QQuickItem *> found = findAll(objectName);
        if (!found.isEmpty())
            return found.first();
        if (timer.elapsed() >= timeoutMs)
            return nullptr;
        QTest::qWait(20);
    }
}

// Matches the whole text, not a part of it, on whatever item has a text property. Where a control
// and the label inside it carry the same text, the label is returned, because children are
// collected first.
QQuickItem *JourneyApp::findText(const QString &text, int timeoutMs) const {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QList<QQuickItem *> found;
        collect(root(), [&](QQuickItem *i) {
            const QVariant t = i->property("text");
            return t.isValid() && t.toString() == text && shows(i);
        }, found);
        if (!found.isEmpty())
            return found.first();
        if (timer.elapsed() >= timeoutMs)
            return nullptr;
        QTest::qWait(20);
    }
}

bool JourneyApp::waitForTextGone(const QString &text, int timeoutMs) const {
    QElapsedTimer timer;
    timer.start();
    // A timeout of 0 makes this a single look, so the time limit is kept by this loop alone.
    while (findText(text, 0)) {
        if (timer.elapsed() >= timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// The order is front to back and not reading order. A text can appear twice when a control and its
// inner label both carry it.
QStringList JourneyApp::visibleTexts() const {
    QList<QQuickItem *> found;
    collect(root(), [](QQuickItem *i) {
        const QVariant t = i->property("text");
        // The type check leaves out items whose text property holds something other than a string.
        return t.isValid() && t.userType() == QMetaType::QString && !t.toString().isEmpty() && shows(i);
    }, found);
    QStringList texts;
    for (QQuickItem *i : found)
        texts << i->property("text").toString();
    return texts;
}

QPoint JourneyApp::pointOf(QQuickItem *item, QPointF local) const {
    if (!item)
        return {};
    // A negative coordinate stands for the centre: an unscaled item of 100 x 40 placed at (10, 20)
    // gives (60, 40).
    if (local.x() < 0 || local.y() < 0)
        local = QPointF(item->width() / 2, item->height() / 2);
    return item->mapToScene(local).toPoint();
}

// Waits until the centre has kept its pixel for four looks 30 ms apart. Movement below a pixel
// counts as still, and running out of time is not reported; waitSettled() is the stricter check.
void JourneyApp::waitStill(QQuickItem *item, int timeoutMs) const {
    QElapsedTimer timer;
    timer.start();
    QPointer<QQuickItem> guard(item);
    QPoint last = guard ? pointOf(guard) : QPoint();
    int stillFor = 0;
    while (guard && stillFor < 120 && timer.elapsed() < timeoutMs) {
        QTest::qWait(30);
        if (!guard)
            return;
        const QPoint now = pointOf(guard);
        stillFor = now == last ? stillFor + 30 : 0;
        last = now;
    }
}

// Returns true once the item can be hit: the routes around it have come in, its centre lies in the
// window, and its place and size have stopped changing. On a timeout it logs what was last
// unsettled and returns false.
bool JourneyApp::waitSettled(QQuickItem *item, int timeoutMs) const {
    // How long the item keeps its place before it counts as settled, and how
    // often it is looked at meanwhile.
    constexpr int kStillMs = 80;
    // The first look has no earlier place to compare with, so it normally counts as a move. Four
    // quiet looks then make up the 80 ms, and a resting item passes at the fifth.
    constexpr int kStepMs = 20;
    if (!item)
        return false;
    QElapsedTimer timer;
    timer.start();
    QPointer<QQuickItem> guard(item);
    // The first route around the item that has not come in yet (null when
    // all have).
    const auto routeComing = [&guard]() -> QQuickItem * {
        // Routes are known by having an "entered" property. Its presence is checked first, since
        // reading a missing property also gives false and would make ordinary items look like
        // routes on their way in.
        for (QQuickItem *i = guard; i; i = i->parentItem())
            if (i->metaObject()->indexOfProperty("entered") >= 0 && !i->property("entered").toBool())
                return i;
        return nullptr;
    };
    const auto inWindow = [this, &guard] {
        // A click outside the window would hit nothing, so an item that rests off screen does not
        // count as settled.
        return window() && QRect(QPoint(0, 0), window()->size()).contains(pointOf(guard));
    };
    QRectF last;
    int stillFor = 0;
    QString waiting; // what the last look found unsettled
    while (guard) {
        // The exact rectangle is compared, so a change of size or a move of a fraction of a pixel
        // starts the count again.
        const QRectF now = guard->mapRectToScene(QRectF(0, 0, guard->width(), guard->height()));
        if (QQuickItem *route = routeComing())
            waiting = QStringLiteral("the route %1 is coming in").arg(route->objectName());
        else if (!inWindow())
            waiting = QStringLiteral("its centre lies outside the window");
        else if (now != last)
            waiting = QStringLiteral("it moved to (%1, %2) %3 x %4").arg(now.x()).arg(now.y()).arg(now.width()).arg(now.height());
        else
            waiting.clear();
        stillFor = waiting.isEmpty() ? stillFor + kStepMs : 0;
        if (stillFor >= kStillMs)
            return true;
        // Checked after the look, so an item that settles just as the time runs out still passes.
        if (timer.elapsed() >= timeoutMs)
            break;
        last = now;
        QTest::qWait(kStepMs);
    }
    if (!guard) {
        qWarning("JourneyApp: the item went while it was waited for to settle");
        return false;
    }
    qWarning("JourneyApp: %s was not settled after %d ms: %s",
             qPrintable(guard->objectName().isEmpty() ? QString::fromLatin1(guard->metaObject()->className())
                                                      : guard->objectName()),
             int(timer.elapsed()), qPrintable(waiting.isEmpty() ? QStringLiteral("it had just come to rest") : waiting));
    return false;
}

// Scrolls with the wheel until the item's centre lies between the covered top and a 40 pixel
// margin at the bottom. In a window 720 high the lower limit is 680, so a centre at 900 scrolls
// down one notch at a time. It gives up quietly after 30 notches.
void JourneyApp::reveal(QQuickItem *item) {
    QPointer<QQuickItem> guard(item);
    waitStill(guard);
    // The scene page's title and tabs lie over the top of its list.
    int top = 60;
    for (QQuickItem *i = guard; i; i = i->parentItem())
        if (i->objectName() == QLatin1String("scenePage"))
            top = 220;
    const int bottom = window()->height() - 40;
    // The wheel turns over the middle of the window, so the list to be scrolled has to lie there.
    const QPoint at(window()->width() / 2, window()->height() / 2);
    for (int i = 0; i < 30 && guard; ++i) {
        const int y = pointOf(guard).y();
        if (y > top && y < bottom)
            break;
        wheel(at, y >= bottom ? -1 : 1);
        // Gives the scrolling time to show, so that the next look does not judge the old position
        // and overshoot.
        wait(150);
    }
    waitStill(guard);
}

void JourneyApp::click(QQuickItem *item, Qt::MouseButton button) {
    if (!item) {
        qWarning("JourneyApp::click: no item");
        return;
    }
    QPointer<QQuickItem> guard(item);
    // The result is not used: a timeout leaves its warning in the log, and the click goes to
    // wherever the item is by then.
    waitSettled(item);
    if (!guard) {
        qWarning("JourneyApp::click: the item went before it settled");
        return;
    }
    click(pointOf(guard), button);
}

void JourneyApp::click(QPoint at, Qt::MouseButton button) {
    // The pointer arrives before the press, so that items which react to hovering are in that
    // state when the button goes down.
    hover(at);
    QTest::mousePress(window(), button, Qt::NoModifier, at, 20);
    QTest::mouseRelease(window(), button, Qt::NoModifier, at, 80);
    QTest::qWait(30);
}

// Does nothing when the item is null or goes away during the wait.
void JourneyApp::doubleClick(QQuickItem *item) {
    QPointer<QQuickItem> guard(item);
    waitSettled(item);
    if (guard)
        doubleClick(pointOf(guard));
}

void JourneyApp::doubleClick(QPoint at) {
    hover(at);
    // The first click is complete in itself. The gaps of 60 ms bring the second press about 120 ms
    // after the first, close enough to count as a double click.
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, at, 20);
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, at, 60);
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, at, 60);
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, at, 0);
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, at, 60);
    QTest::qWait(30);
}

void JourneyApp::longPress(QQuickItem *item, int holdMs) {
    QPointer<QQuickItem> guard(item);
    waitSettled(item);
    if (guard)
        longPress(pointOf(guard), holdMs);
}

void JourneyApp::longPress(QPoint at, int holdMs) {
    hover(at);
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, at, 20);
    // The button is held in real time. A hold measured on the fake clock moves on only if the pump
    // is running.
    QTest::qWait(holdMs);
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, at, 0);
    QTest::qWait(30);
}

// One half of a gesture made by hand: the button stays down until release(), with calls to move()
// in between. It sends no hover first.
void JourneyApp::press(QPoint at, Qt::MouseButton button) {
    QTest::mousePress(window(), button, Qt::NoModifier, at, 20);
}

void JourneyApp::release(QPoint at, Qt::MouseButton button) {
    QTest::mouseRelease(window(), button, Qt::NoModifier, at, 20);
}

void JourneyApp::move(QPoint from, QPoint to, int steps, int stepMs) {
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps rounding errors from adding up, and the last step
        // lands exactly on the target. From 0 to 100 in 4 steps the points are 25, 50, 75 and 100;
        // the start itself is not sent.
        const QPoint p = from + (to - from) * i / steps;
        QTest::mouseMove(window(), p, stepMs);
    }
}

void JourneyApp::hover(QPoint at) { QTest::mouseMove(window(), at, 16); }

// Presses, travels in small steps and releases at the target. A hold above 0 rests on the start
// first, for things that are picked up by a long press.
void JourneyApp::drag(QPoint from, QPoint to, int holdMs, int steps, int stepMs) {
    hover(from);
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, from, 20);
    if (holdMs > 0)
        QTest::qWait(holdMs);
    move(from, to, steps, stepMs);
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, to, 50);
    QTest::qWait(30);
}

void JourneyApp::wheel(QPoint at, int notches, Qt::KeyboardModifiers modifiers) {
    hover(at);
    const int sign = notches < 0 ? -1 : 1;
    for (int i = 0; i < std::abs(notches); ++i) {
        // Qt counts 120 units to a wheel notch, so -3 notches send three events of -120, which
        // scroll towards the end of a list. With 0 notches the pointer just moves there.
        QWindowSystemInterface::handleWheelEvent(window(), QPointF(at), window()->mapToGlobal(QPointF(at)),
                                                 QPoint(), QPoint(0, 120 * sign), modifiers);
        // Delivers the event before the pause, so that the notches arrive one by one.
        QWindowSystemInterface::flushWindowSystemEvents();
        QTest::qWait(30);
    }
}

void JourneyApp::key(int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window(), Qt::Key(key), modifiers, 20);
    QTest::qWait(20);
}

// Sends the text of each character with no key code, so characters without a key of their own can
// be typed too. Handlers that look for a certain key do not react to it; use key() for those.
void JourneyApp::type(const QString &text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_unknown, QString(c), Qt::NoModifier, 10);
    QTest::qWait(20);
}

// A toast collected earlier counts as well, so an older one with the same text ends the wait at
// once.
bool JourneyApp::waitForToast(const QString &text, int timeoutMs) const {
    QElapsedTimer timer;
    timer.start();
    while (!_toasts.contains(text)) {
        if (timer.elapsed() >= timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Reads the app's live settings and not the options the next start is seeded from.
QString JourneyApp::setting(const QString &key) const { return Tests::appSettings()->get(key); }

void JourneyApp::setSetting(const QString &key, const QString &value) {
    // Kept for the starts to come too (each start seeds the options), and
    // stored at the next start when the app is not running.
    if (key == QLatin1String("locale"))
        _options.locale = value;
    else if (key == QLatin1String("darkMode"))
        _options.darkMode = value;
    else
        _options.settings.insert(key, value);
    // Waits for the change to finish, so the next step of a test finds it made.
    if (_host)
        Tests::waitFor(Tests::appSettings()->set(key, value));
}

QString JourneyApp::shot(const QString &name) const { return saveWindowPng(window(), name); }
