#pragma once

// What the schedule's benchmarks of the running app share: each case runs in
// a process of its own (the app's singletons live as long as the process,
// and a first switch is first only once), with a private home; the parent
// prints what the children measured. A child is the same program started
// with "--child" and the case's arguments; its last line of output that
// starts with "result " is its figure.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdio>
#include <unistd.h>

#include "../page/schedule/schedule_bench_items.h"
#include "app_globals.h"
#include "heartbeat.h"
#include "journey_app.h"
#include "page/home/pages/schedule_page_state.h"
#include "page/home/home_page_state.h"

namespace ScheduleAppBench {

// Runs this program with `--child args...` in a private home (in `home`,
// a folder that outlives the child, when given: a later child started there
// finds the files and caches the first one left); the child's "result "
// line, or a line saying how it failed.
inline QString runChild(const QStringList &args, int timeoutMs = 600'000, const QString &home = {}) {
    QTemporaryDir temporary;
    const QString root = home.isEmpty() ? temporary.path() : home;
    for (const char *sub : {"home/Documents", "config", "data", "cache", "runtime"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + args);
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        return QStringLiteral("timed out");
    }
    QString result = QStringLiteral("failed (exit %1)").arg(child.exitCode());
    for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("result ")))
            result = line.mid(7);
    return result;
}

// Resident memory of this process, in MiB.
inline double residentMiB() {
    QFile file(QStringLiteral("/proc/self/statm"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

inline QString loadLine() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// 10,000 items per `copies` (the schedule benchmarks' store, see
// ScheduleBench::generate), each copy's uuids made its own.
inline QList<BoxData> benchItems(qint64 now, int copies) {
    const QList<BoxData> base = ScheduleBench::generate(now);
    QList<BoxData> items;
    items.reserve(base.size() * copies);
    for (int copy = 0; copy < copies; ++copy)
        for (BoxData item : base) {
            if (copy > 0) {
                item.uuid += QStringLiteral("-%1").arg(copy);
                item.metadata.replace(QStringLiteral("\",\"virtual_boxdata"), QStringLiteral("-%1\",\"virtual_boxdata").arg(copy));
                item.metadataMap = BoxMetadataMap::deferred(item.metadata);
            }
            items.append(std::move(item));
        }
    return items;
}

inline SchedulePageState *schedulePage() {
    return qobject_cast<SchedulePageState *>(HomePageState::of(QStringLiteral("schedule")));
}

// Clicks the navigation entry of a home page and times, from the release,
// the first frame the window swaps after the switch, the first frame that
// shows the schedule's view built (its body loaded) and the frame after
// the schedule's reload has handed its lists to the views (those two only
// when switching to the schedule). Milliseconds; -1 when it did not come.
struct SwitchTimes {
    double firstFrameMs = -1;
    double viewMs = -1;
    double listsMs = -1;
};

// Waits for the next frame the window swaps after now, from `timer`'s
// start; -1 when none came in time.
inline double nextFrameMs(QQuickWindow *window, const QElapsedTimer &timer, int timeoutMs) {
    std::atomic<qint64> next{-1};
    const QMetaObject::Connection after = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            qint64 none = -1;
            next.compare_exchange_strong(none, timer.nsecsElapsed());
        },
        Qt::DirectConnection);
    window->requestUpdate();
    while (next.load() < 0 && timer.elapsed() < timeoutMs)
        QTest::qWait(1);
    QObject::disconnect(after);
    return double(next.load()) / 1e6;
}

// Forces frames until each has swapped within `quickMs` of being asked for
// for `quietMs` in a row (the render thread has nothing left of earlier
// frames to do: a driver that compiles shaders as they are first drawn
// does it in bursts, one frame's new states at a time); the milliseconds
// from the call to the start of that quiet run, or -1 when none came in
// `timeoutMs`.
inline double waitForQuietFrames(QQuickWindow *window, int quickMs = 50, int quietMs = 500, int timeoutMs = 30'000) {
    QElapsedTimer total, quiet;
    total.start();
    quiet.start();
    while (total.elapsed() < timeoutMs) {
        std::atomic<bool> swapped{false};
        const QMetaObject::Connection after = QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [&] { swapped = true; }, Qt::DirectConnection);
        QElapsedTimer frame;
        frame.start();
        window->update();
        while (!swapped.load() && total.elapsed() < timeoutMs)
            QTest::qWait(1);
        QObject::disconnect(after);
        if (frame.elapsed() >= quickMs)
            quiet.restart();
        else if (quiet.elapsed() >= quietMs)
            return double(total.nsecsElapsed() - quiet.nsecsElapsed()) / 1e6;
        QTest::qWait(20);
    }
    return -1;
}

// The item of that name under `root`, shown or not.
inline QQuickItem *itemNamed(QQuickItem *root, const QString &name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    return nullptr;
}

// The schedule page's body (found once, before the timing) holds its view,
// built: a loader done loading, its item in place.
inline bool scheduleViewBuilt(QQuickItem *body) {
    return body && !body->childItems().isEmpty() && body->property("progress").toDouble() >= 1.0;
}

// `afterFirstFrame`, when given, is restarted once the first frame has come:
// from then on it measures the UI thread while the rest of the page fills in.
inline SwitchTimes switchTo(JourneyApp &app, const QString &page, int timeoutMs = 120'000,
                            Heartbeat *afterFirstFrame = nullptr) {
    SwitchTimes times;
    QQuickItem *entry = app.find(QStringLiteral("paneItem_") + page);
    if (!entry)
        return times;
    // The page's body, when the page is built already (else looked for
    // after the click, until found).
    const bool toSchedule = page == QLatin1String("schedule");
    QPointer<QQuickItem> body = toSchedule ? itemNamed(app.window()->contentItem(), QStringLiteral("scheduleBody")) : nullptr;
    const QPoint at = app.pointOf(entry);
    app.hover(at);
    QTest::mousePress(app.window(), Qt::LeftButton, Qt::NoModifier, at, 20);
    QElapsedTimer timer;
    std::atomic<qint64> firstFrame{-1};
    // Frames are swapped on the render thread with a threaded render loop.
    const QMetaObject::Connection frames = QObject::connect(
        app.window(), &QQuickWindow::frameSwapped, app.window(),
        [&] {
            qint64 none = -1;
            firstFrame.compare_exchange_strong(none, timer.nsecsElapsed());
        },
        Qt::DirectConnection);
    timer.start();
    timespec released{};
    clock_gettime(CLOCK_MONOTONIC, &released);
    QTest::mouseRelease(app.window(), Qt::LeftButton, Qt::NoModifier, at, 1);
    while (firstFrame.load() < 0 && timer.elapsed() < timeoutMs)
        QTest::qWait(1);
    QObject::disconnect(frames);
    // On the error channel, for a profile taken with `perf record -k CLOCK_MONOTONIC`.
    const double releasedS = double(released.tv_sec) + double(released.tv_nsec) / 1e9;
    std::fprintf(stderr, "switch to %s: release at %.6f, first frame at %.6f (CLOCK_MONOTONIC s)\n", qPrintable(page),
                 releasedS, releasedS + double(firstFrame.load()) / 1e9);
    if (afterFirstFrame)
        afterFirstFrame->restart();
    times.firstFrameMs = double(firstFrame.load()) / 1e6;
    if (page != QLatin1String("schedule") || Tests::appPage() != page)
        return times;
    SchedulePageState *state = schedulePage();
    bool viewSeen = false;
    while (state && (state->isLoading() || !viewSeen) && timer.elapsed() < timeoutMs) {
        if (!body)
            body = itemNamed(app.window()->contentItem(), QStringLiteral("scheduleBody"));
        if (!viewSeen && scheduleViewBuilt(body)) {
            viewSeen = true;
            times.viewMs = nextFrameMs(app.window(), timer, timeoutMs);
            continue;
        }
        QTest::qWait(1);
    }
    if (state && !state->isLoading())
        times.listsMs = nextFrameMs(app.window(), timer, timeoutMs);
    return times;
}

// Waits until the schedule's reloads have ended (and `quietMs` passed
// without one), letting the event loop run.
inline bool waitForLists(int quietMs = 400, int timeoutMs = 120'000) {
    QElapsedTimer timer, quiet;
    timer.start();
    quiet.start();
    while (timer.elapsed() < timeoutMs) {
        SchedulePageState *state = schedulePage();
        if (state && (state->isLoading() || state->isRefreshBusy()))
            quiet.restart();
        if (quiet.elapsed() >= quietMs)
            return true;
        QTest::qWait(5);
    }
    return false;
}

} // namespace ScheduleAppBench
