// Prints what the focus engine costs: CPU time of one tick with a
// 1,000-entry timeline, CPU time per minute of a running focus (no page
// open), and the time to write the running-focus snapshot. Not run by ctest:
//   build/tests/focus/bench_focus_engine [--real-seconds N]
//
// The tick and snapshot figures run over null platform services, to measure
// the engine alone. The real run ("page closed") sets up what the program
// sets up at start for a focus: the platform plug-ins it registers (tray
// icon, launcher progress, window, system mute, keep-screen-on, ...), the
// app's services (AppServices::install), its desktop notifications over
// D-Bus, the tray icon with its menu and the hourly accent colour, over a
// shown, empty main window. The run prints what it leaves out: the home
// page's QML (what it costs at rest is not the focus engine's), the start-up
// steps that read disk or network once (settings and item store stay those
// of the test folder, no HTTP client, no online configuration) and audio
// (the background music setting is off).
#include <QApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "app_services.h"
#include "focus_test_env.h"
#include "page/scene/focus/focus_snapshot.h"
#include "register_plugins.h"
#include "utils/desktop/desktop_notifications.h"
#include "utils/desktop/dynamic_color.h"
#include "utils/desktop/system_tray.h"

namespace {
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

FocusTimeline longTimeline(int entries, qint64 endMs) {
    FocusTimeline t;
    const qint64 start = endMs - qint64(entries) * 2000;
    for (int i = 0; i < entries; ++i)
        t.append(FocusProcessEntry(i % 2 == 0 ? QStringLiteral("work") : QStringLiteral("pause"), start + qint64(i) * 2000));
    if (t.last().type != QLatin1String("work"))
        t.last() = FocusProcessEntry(QStringLiteral("work"), t.last().time);
    return t;
}

void registerNullServices() {
    PluginRegistry *r = PluginRegistry::instance();
    r->clear();
    r->addService(new NotificationService());
    r->addService(new SystemTrayService());
    r->addService(new WindowManagerService());
    r->addService(new SystemMuteService());
    r->addService(new KeepScreenOnService());
}

void benchTick() {
    FocusTestEnv env;
    registerNullServices();
    // A pomodoro whose work period never ends during the run.
    auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro, qint64(1) << 40)));
    env.clock.advance(100);
    state()->setTimeline(longTimeline(1000, env.clock.nowMs()));
    env.clock.advance(1000);
    const int n = 20000;
    const double t0 = cpuSeconds();
    for (int i = 0; i < n; ++i)
        c->tick();
    const double perTick = (cpuSeconds() - t0) / n;
    std::printf("tick, 1,000-entry timeline:      %8.2f us CPU per tick (%d direct ticks)\n", perTick * 1e6, n);

    // The same through the clock, with the tick callback the page would get.
    c->setOnTick([] {});
    const double t1 = cpuSeconds();
    env.clock.advance(qint64(n) * 1000);
    const double perTimerTick = (cpuSeconds() - t1) / n;
    std::printf("tick via the timer + callback:   %8.2f us CPU per tick\n", perTimerTick * 1e6);
}

void benchSimulatedMinute() {
    FocusTestEnv env;
    registerNullServices();
    startFocus(env, startArgs(focusMode(FocusKind::pomodoro, qint64(1) << 40)));
    env.clock.advance(100);
    const int minutes = 600;
    const double t0 = cpuSeconds();
    env.clock.advance(qint64(minutes) * 60000);
    const double perMinute = (cpuSeconds() - t0) / minutes;
    std::printf("simulated minute (fake clock):   %8.3f ms CPU per minute = %.5f %% of one core\n", perMinute * 1e3,
                perMinute / 60.0 * 100.0);
}

void benchSnapshot() {
    for (int entries : {4, 1000}) {
        FocusTestEnv env;
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
        env.clock.advance(100);
        state()->setTimeline(longTimeline(entries, env.clock.nowMs()));
        const int n = entries > 100 ? 500 : 5000;
        QElapsedTimer wall;
        wall.start();
        const double t0 = cpuSeconds();
        for (int i = 0; i < n; ++i) {
            state()->set(QStringLiteral("pastTime"), qint64(i)); // a different text each time
            FocusSnapshot::write(c->exportVar());
        }
        const double cpu = (cpuSeconds() - t0) / n;
        std::printf("snapshot write, %4d entries:     %8.2f us CPU, %8.2f us wall per write (%d bytes)\n", entries,
                    cpu * 1e6, double(wall.nsecsElapsed()) / 1e3 / n,
                    int(settings()->get(FocusSnapshot::kSettingKey).toUtf8().size()));
    }
}

// A focus on the real clock with no page open, measured over real seconds,
// with the program's own platform plug-ins.
void benchRealRun(int seconds) {
    PluginRegistry *registry = PluginRegistry::instance();
    registry->clear();
    QQuickWindow window;
    window.resize(820, 600);
    window.show();
    registry->setWindow(&window);
    RegisterPlugins(registry);
    // What the program adds at start (app_entry.cpp, Global::init's first step).
    AppServices::install();
    DesktopNotifications::install();
    auto tray = initSystemTray();
    initDynamicColorUpdater();
    for (const auto &[key, value] : {std::pair{"skip_last_rest", "true"}, {"autoMoveOnFocusPeriod", "true"},
                                      {"autoMoveOnRestPeriod", "true"}, {"showFocusPause", "true"},
                                      {"enhanceFocusStatusBackgroundMusic", "false"}, {"current_action_record", ""}})
        settings()->setValue(QString::fromLatin1(key), QString::fromLatin1(value));
    auto *c = new FocusController();
    auto task = c->init(startArgs(focusMode(FocusKind::pomodoro, 3600000)));
    QEventLoop loop;
    QTimer::singleShot(1500, &loop, &QEventLoop::quit); // let start-up settle
    loop.exec();
    const double t0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = cpuSeconds() - t0;
    const double wallS = double(wall.elapsed()) / 1000.0;
    std::printf("real run, %d s, page closed (the program's plug-ins and desktop services): %8.3f ms CPU per minute "
                "= %.4f %% of one core\n",
                seconds, cpu / wallS * 60.0 * 1e3, cpu / wallS * 100.0);
    std::printf("  left out: the home page's QML, the HTTP client and online configuration, audio playback\n");
    auto f = c->finish();
    delete c;
    registry->clear();
}
} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the tray plug-in needs widgets
    int realSeconds = 20;
    const QStringList args = app.arguments();
    const qsizetype i = args.indexOf(QStringLiteral("--real-seconds"));
    if (i >= 0 && i + 1 < args.size())
        realSeconds = args.at(i + 1).toInt();
    benchTick();
    benchSimulatedMinute();
    benchSnapshot();
    if (realSeconds > 0)
        benchRealRun(realSeconds);
    return 0;
}
