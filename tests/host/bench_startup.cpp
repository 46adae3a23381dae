// Start-up and resting figures, outside the ctest run:
//   build/tests/host/bench_startup [runs] [program] [seconds of focus, 0: none]
// run with the test environment (the variables of tests/CMakeLists.txt:
// offscreen, software scene graph; no display needed), or under a virtual X
// server with QT_QPA_PLATFORM=xcb (software GL there).
//
// Each round starts, one after the other, a bare Qt Quick window (this
// program with --bare: a window with a rectangle and a text), a window of Qt
// Quick Controls in the Material style (this program with --controls: a few
// buttons, a label, a switch, a text field and a progress bar; the least a
// page built with those controls costs), the app on a first start (an empty
// home folder), the app again on that folder (a second start: the welcome
// page shows again, as it does at every start until it is passed) and, once
// the welcome page is marked passed in that home's settings database (what
// its "跳过" stores), a third time (a later start: the home page alone).
// Each process gets its own home and XDG folders. For each it records the wall
// time from starting the process to the first frame that shows its root page
// (the app prints it when TARVO_TRACE_STARTUP is set), the processor time of
// the process and its children until then, the resident memory at that
// frame and 3 s after the process started, and, 5 s after the first frame,
// the resident memory of the whole process tree and how many helper
// processes run. Beside the root page's first frame (for the app: the
// first frame after its root page was made, whatever the focus home shows
// in it), the first frame that shows the focus home's page built (the
// page's mode cards, or its empty state on an empty store; the app prints
// it when TARVO_TRACE_STARTUP is set): the wall time from starting the
// process to it, looked for over the 5 s after the root page's first frame
// ("none" when it did not come, as from a build that does not trace it).
// Medians over the rounds, and the app's figures as multiples of the bare
// window's and of the Material window's. The resident memory 3 s
// after start is also split by kind (from /proc/<pid>/smaps, medians):
// the heap and anonymous memory, the engine's garbage-collected heap,
// mapped libraries (the app's own library apart) and fonts. Left out: pages
// the kernel shares with other processes are counted whole in each (the
// libraries' and fonts' pages mostly), and memory of the X server or
// compositor when run under one.
//
// Then, for each built-in web theme, a focus at rest: bench_focus_seed (the
// app in the journey harness) starts a focus on that theme in a fresh home
// and saves it, the app is started on that home and resumes the focus page
// by itself on the real clock, and after it has settled (10 s) the processor
// time of the whole tree (the app, the web helper and the engine's processes
// below it) is taken over the given seconds (20 by default), as a share of
// one core, per process kind ("app", "tarvo-web", and the engine's own
// processes by their "--type=": the page renderer is forked from the
// engine's zygote and shows as "zygote"). Left out: the first 10 s (start-up, the web
// helper's start and the page's load), the X server or compositor when run
// under one, and processes outside the app's tree.
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

#include "process_stats.h"

namespace {

using ProcessStats::processTree;

// Processor time of the tree in ms (children that ended included).
double cpuMs(const QList<qint64> &pids) {
    return 1000.0 * double(ProcessStats::cpuTicks(pids, true)) / double(sysconf(_SC_CLK_TCK));
}

qint64 rssKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The resident memory of `pid` by kind, in KiB, from its smaps: "heap"
// (the heap and anonymous mappings: malloc, stacks, thread arenas, pixel
// buffers, libraries' zeroed data), "js heap" (the QML engine's
// garbage-collected memory), "app library" (the app's own libraries),
// "libraries" (every other mapped library and plug-in), "fonts" and
// "other" files.
QMap<QString, qint64> kindsOfMemory(qint64 pid) {
    QMap<QString, qint64> kinds;
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return kinds;
    static const QRegularExpression header(QStringLiteral("^[0-9a-f]+-[0-9a-f]+ \\S+ \\S+ \\S+ \\S+\\s*(.*)$"));
    QString kind;
    for (const QByteArray &raw : smaps.readAll().split('\n')) {
        const QString line = QString::fromLocal8Bit(raw);
        const QRegularExpressionMatch match = header.match(line);
        if (match.hasMatch()) {
            const QString name = match.captured(1).trimmed();
            if (name.isEmpty() || name.startsWith(QLatin1Char('[')))
                kind = QStringLiteral("heap");
            else if (name.contains(QLatin1String("JSGCHeap")))
                kind = QStringLiteral("js heap");
            else if (name.contains(QLatin1String("/fonts/")))
                kind = QStringLiteral("fonts");
            else if (name.endsWith(QLatin1String("/app.so")) || name.contains(QLatin1String("libtarvo")))
                kind = QStringLiteral("app library");
            else if (name.contains(QLatin1String(".so")))
                kind = QStringLiteral("libraries");
            else
                kind = QStringLiteral("other");
        } else if (line.startsWith(QLatin1String("Rss:"))) {
            kinds[kind] += line.mid(4).trimmed().section(QLatin1Char(' '), 0, 0).toLongLong();
        }
    }
    return kinds;
}

// What a tap on the welcome page's "跳过" stores, written into the settings
// database of the home folder `home` while no app runs on it.
bool passWelcomePage(const QString &home) {
    const QByteArray path = QFile::encodeName(home + QStringLiteral("/home/Documents/database/tarvo.db"));
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    for (const char *sql : {"DELETE FROM Config WHERE key = ?", "INSERT INTO Config (key, value) VALUES (?, 'true')"}) {
        sqlite3_stmt *statement = nullptr;
        ok = ok && sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
             sqlite3_bind_text(statement, 1, "showV4WelcomePage", -1, SQLITE_STATIC) == SQLITE_OK &&
             sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    if (!ok)
        std::fprintf(stderr, "the welcome page could not be marked passed in %s\n", path.constData());
    return ok;
}

struct Run {
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0;
    double pageWallMs = -1; // to the focus home's first frame with its page built; -1: none
    qint64 rssKb = 0;       // the process, at the first frame
    qint64 rss3sKb = 0;     // the process, 3 s after it started
    QMap<QString, qint64> kinds3sKb; // the same by kind (see kindsOfMemory)
    qint64 treeRssKb = 0;   // every process of the tree, 5 s later
    int helpers = 0;        // processes below it, 5 s later
};

// The environment of a process with its home and XDG folders in `home`.
QProcessEnvironment environmentFor(const QString &home) {
    for (const char *sub : {"home/Documents", "config", "data", "cache", "runtime"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home + QStringLiteral("/home/Documents"));
    env.insert(QStringLiteral("TARVO_TRACE_STARTUP"), QStringLiteral("1"));
    // The web engine refuses its sandbox to root.
    if (::geteuid() == 0 && !env.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")))
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    }
    return env;
}

// Starts `program` and waits (up to 120 s) for the line of its first root
// page frame on its standard error; empty when none came. `err` gets all
// that was read meanwhile (lines after that one included).
QByteArray startToFirstFrame(QProcess &process, const QString &program, const QStringList &arguments,
                             const QString &home, QByteArray &err) {
    process.setProcessEnvironment(environmentFor(home));
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    // Waits wake on what the process writes to standard error (on the
    // default channel, standard output, each wait would run to its timeout).
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer wall;
    wall.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    err.clear();
    while (wall.elapsed() < 120000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(20);
        err += process.readAllStandardError();
        const qsizetype at = err.indexOf("startup: root page first frame");
        if (at >= 0 && err.indexOf('\n', at) > 0)
            return err.mid(at, err.indexOf('\n', at) - at);
    }
    std::fprintf(stderr, "%s gave no first frame; its output:\n%s\n", qPrintable(program), err.constData());
    return {};
}

void end(QProcess &process) {
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Starts `program` with its home in `home` and waits for its first root
// page frame.
Run runOnce(const QString &program, const QStringList &arguments, const QString &home) {
    QProcess process;
    Run run;
    QElapsedTimer wall;
    wall.start();
    QByteArray err;
    const QByteArray line = startToFirstFrame(process, program, arguments, home, err);
    if (!line.isEmpty()) {
        run.wallMs = double(wall.nsecsElapsed()) / 1e6;
        const qint64 pid = process.processId();
        run.cpuMs = cpuMs(processTree(pid));
        run.rssKb = line.mid(line.indexOf("memory ") + 7).split(' ').value(0).toLongLong();
        // What it keeps running once started (the built-in themes install
        // meanwhile on a first start).
        QElapsedTimer settle;
        settle.start();
        // Written with the root page's frame (read with its line): the same frame.
        if (err.contains("startup: focus home page first frame"))
            run.pageWallMs = run.wallMs;
        while (settle.elapsed() < 5000) {
            if (run.rss3sKb == 0 && wall.elapsed() >= 3000) {
                run.rss3sKb = rssKb(pid);
                run.kinds3sKb = kindsOfMemory(pid);
            }
            process.waitForReadyRead(run.pageWallMs < 0 ? 5 : 50);
            err += process.readAllStandardError();
            if (run.pageWallMs < 0 && err.contains("startup: focus home page first frame"))
                run.pageWallMs = double(wall.nsecsElapsed()) / 1e6;
        }
        const QList<qint64> tree = processTree(pid);
        run.helpers = int(tree.size()) - 1;
        for (qint64 p : tree)
            run.treeRssKb += rssKb(p);
        run.ok = true;
    }
    end(process);
    return run;
}

// What a process of the app's tree is: the app, the web helper, or one of
// the web engine's own processes by its "--type=".
QString kindOf(qint64 pid, qint64 app) {
    if (pid == app)
        return QStringLiteral("app");
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QList<QByteArray> args = file.readAll().split('\0');
    for (const QByteArray &arg : args)
        if (arg.startsWith("--type="))
            return QString::fromLatin1(arg.mid(7));
    return QFileInfo(QString::fromLocal8Bit(args.value(0))).fileName();
}

// Processor time of each process of the tree, in clock ticks.
QMap<qint64, qint64> ticksOf(const QList<qint64> &pids) {
    QMap<qint64, qint64> ticks;
    for (qint64 pid : pids)
        ticks.insert(pid, ProcessStats::cpuTicks({pid}));
    return ticks;
}

struct FocusFigure {
    bool ok = false;
    double total = 0;                 // % of one core, the whole tree
    QMap<QString, double> byKind;     // % of one core per process kind
};

// A focus on `themeId` resumed by the app at start, at rest: processor
// time of the app's tree over `seconds`.
FocusFigure focusAtRest(const QString &program, const QString &themeId, int seconds) {
    FocusFigure figure;
    QTemporaryDir home;
    QProcess seed;
    QProcessEnvironment seedEnvironment = environmentFor(home.path());
    // The harness runs the app's library from the build, with its data
    // folder beside the program.
    if (!seedEnvironment.contains(QStringLiteral("TARVO_DATA_DIR")))
        seedEnvironment.insert(QStringLiteral("TARVO_DATA_DIR"),
                               QFileInfo(program).absolutePath() + QStringLiteral("/data"));
    seed.setProcessEnvironment(seedEnvironment);
    seed.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    seed.setStandardOutputFile(QProcess::nullDevice());
    seed.start(QStringLiteral(TARVO_FOCUS_SEED_BINARY), {themeId});
    if (!seed.waitForFinished(120000) || seed.exitStatus() != QProcess::NormalExit || seed.exitCode() != 0) {
        std::fprintf(stderr, "no focus was left running for %s\n", qPrintable(themeId));
        end(seed);
        return figure;
    }
    QProcess process;
    QByteArray err;
    if (startToFirstFrame(process, program, {}, home.path(), err).isEmpty())
        return figure;
    const qint64 pid = process.processId();
    // Start-up, the resumed focus page, the web helper and the page's load.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 10000) {
        process.waitForReadyRead(200);
        process.readAllStandardError();
    }
    const QList<qint64> tree = processTree(pid);
    const QMap<qint64, qint64> before = ticksOf(tree);
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < qint64(seconds) * 1000) {
        process.waitForReadyRead(500);
        process.readAllStandardError();
    }
    const QMap<qint64, qint64> after = ticksOf(processTree(pid));
    const double elapsed = double(wall.elapsed()) / 1000.0;
    const double tick = double(sysconf(_SC_CLK_TCK));
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // A process that came meanwhile counts from its start.
        const double percent = 100.0 * double(it.value() - before.value(it.key(), 0)) / tick / elapsed;
        figure.byKind[kindOf(it.key(), pid)] += percent;
        figure.total += percent;
    }
    figure.ok = figure.byKind.contains(QStringLiteral("tarvo-web"));
    if (!figure.ok)
        std::fprintf(stderr, "no web helper ran for %s\n", qPrintable(themeId));
    end(process);
    return figure;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

const char *const bareQml = "import QtQuick\nRectangle { anchors.fill: parent; color: \"white\"\n"
                            "  Text { anchors.centerIn: parent; text: \"25 : 00\"; font.pixelSize: 40 } }";

const char *const controlsQml = "import QtQuick\nimport QtQuick.Controls.Material\nimport QtQuick.Layouts\n"
                                "Pane { anchors.fill: parent; Material.theme: Material.Light\n"
                                "  RowLayout { anchors.fill: parent\n"
                                "    ColumnLayout {\n"
                                "      Repeater { model: 6; Button { text: \"Item \" + index; flat: true } } }\n"
                                "    ColumnLayout { Label { text: \"25 : 00\"; font.pixelSize: 40 }\n"
                                "      Switch { text: \"Pomodoro\" } TextField { placeholderText: \"Search\" }\n"
                                "      ProgressBar { value: 0.4 } } } }";

// A reference window showing `qml`.
int referenceWindow(int argc, char **argv, const char *qml) {
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.resize(820, 600);
    QQmlComponent component(view.engine());
    component.setData(qml, QUrl());
    auto *root = qobject_cast<QQuickItem *>(component.create());
    if (!root) {
        // No figure for a window that shows nothing.
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    root->setParentItem(view.contentItem());
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [connection] {
        QObject::disconnect(*connection);
        std::fprintf(stderr, "startup: root page first frame, resident memory %lld KiB\n",
                     static_cast<long long>(rssKb(getpid())));
        std::fflush(stderr);
    });
    view.show();
    return app.exec();
}

QString load() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("unknown");
}

} // namespace

int main(int argc, char **argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return referenceWindow(argc, argv, bareQml);
    if (argc > 1 && QByteArray(argv[1]) == "--controls")
        return referenceWindow(argc, argv, controlsQml);
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const QString program = argc > 2 && argv[2][0] ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(TARVO_HOST_BINARY);
    const int focusSeconds = argc > 3 ? std::max(0, QString::fromLocal8Bit(argv[3]).toInt()) : 20;

    std::printf("load before: %s\n", qPrintable(load()));
    QList<Run> bare, controls, first, second, later;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir bareHome, controlsHome, appHome;
        bare << runOnce(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")}, bareHome.path());
        controls << runOnce(QCoreApplication::applicationFilePath(), {QStringLiteral("--controls")},
                            controlsHome.path());
        first << runOnce(program, {}, appHome.path());
        second << runOnce(program, {}, appHome.path());
        later << (passWelcomePage(appHome.path()) ? runOnce(program, {}, appHome.path()) : Run());
        std::printf("round %d: bare %.0f ms, controls %.0f ms, first start %.0f ms (page %.0f), second start %.0f ms "
                    "(page %.0f), later start %.0f ms (page %.0f) (load %s)\n",
                    round + 1, bare.last().wallMs, controls.last().wallMs, first.last().wallMs,
                    first.last().pageWallMs, second.last().wallMs, second.last().pageWallMs, later.last().wallMs,
                    later.last().pageWallMs, qPrintable(load()));
    }
    const auto column = [](const QList<Run> &runs, auto field) {
        QList<double> values;
        for (const Run &run : runs)
            if (run.ok)
                values << double(field(run));
        return median(values);
    };
    const double bareWall = column(bare, [](const Run &r) { return r.wallMs; });
    const double bareCpu = column(bare, [](const Run &r) { return r.cpuMs; });
    const double bareRss = column(bare, [](const Run &r) { return double(r.rssKb); });
    const double bareRss3s = column(bare, [](const Run &r) { return double(r.rss3sKb); });
    const double controlsWall = column(controls, [](const Run &r) { return r.wallMs; });
    const auto report = [&](const char *name, const QList<Run> &runs) {
        const double wall = column(runs, [](const Run &r) { return r.wallMs; });
        const double cpu = column(runs, [](const Run &r) { return r.cpuMs; });
        const double rss = column(runs, [](const Run &r) { return double(r.rssKb); });
        const double rss3s = column(runs, [](const Run &r) { return double(r.rss3sKb); });
        // The focus home's page frame, over the runs that printed it.
        QList<double> pageWalls;
        for (const Run &run : runs)
            if (run.ok && run.pageWallMs >= 0)
                pageWalls << run.pageWallMs;
        const QByteArray page = pageWalls.isEmpty()
                                    ? QByteArray("  none")
                                    : QByteArray::number(median(pageWalls), 'f', 0).rightJustified(6) + " ms (" +
                                          QByteArray::number(pageWalls.size()) + "/" +
                                          QByteArray::number(runs.size()) + ")";
        std::printf("%-13s first frame %6.0f ms wall (%.2fx bare, %.2fx Material), focus home page frame %s, "
                    "%6.0f ms CPU (%.2fx); resident "
                    "%4.0f MiB at the first frame (%.2fx bare), %4.0f MiB 3 s after start (%.2fx bare); "
                    "5 s after the first frame: %4.0f MiB in %.0f helper processes\n",
                    name, wall, wall / bareWall, wall / controlsWall, page.constData(), cpu, cpu / bareCpu,
                    rss / 1024, rss / bareRss, rss3s / 1024, rss3s / bareRss3s,
                    column(runs, [](const Run &r) { return double(r.treeRssKb); }) / 1024,
                    column(runs, [](const Run &r) { return double(r.helpers); }));
    };
    std::printf("medians of %d rounds (platform %s; load now %s)\n", rounds,
                qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "offscreen" : qgetenv("QT_QPA_PLATFORM").constData(),
                qPrintable(load()));
    report("bare window", bare);
    report("Material", controls);
    report("first start", first);
    report("second start", second);
    report("later start", later);
    // The targets are the home page's: the later start, on a home that has
    // passed the welcome page. The second start shows the welcome page again.
    const double laterWall = column(later, [](const Run &r) { return r.wallMs; });
    const double laterRss3s = column(later, [](const Run &r) { return double(r.rss3sKb); });
    const double secondWall = column(second, [](const Run &r) { return r.wallMs; });
    const double secondRss3s = column(second, [](const Run &r) { return double(r.rss3sKb); });
    std::printf("targets, the home page (later start): first frame %.2fx Material (target within 1.8x), resident 3 s "
                "after start %.2fx bare (target within 2x); the second start (welcome page): %.2fx Material, %.2fx "
                "bare\n",
                laterWall / controlsWall, laterRss3s / bareRss3s, secondWall / controlsWall, secondRss3s / bareRss3s);
    std::printf("left out: pages shared with other processes are counted whole in each process (libraries, fonts); "
                "the X server's or compositor's memory when run under one; the reference windows run in this "
                "program (Qt Quick and SQLite linked, no widgets); the frames' times include the app's writing and "
                "this program's reading of the trace line (the focus home's page frame is written on the app's UI "
                "thread after the swap), not the compositor showing the frame\n");
    std::printf("\nresident 3 s after start by kind, MiB (medians; shared pages counted whole)\n");
    QStringList kinds;
    for (const QList<Run> *runs : {&bare, &controls, &first, &second, &later})
        for (const Run &run : *runs)
            for (auto it = run.kinds3sKb.cbegin(); it != run.kinds3sKb.cend(); ++it)
                if (!kinds.contains(it.key()))
                    kinds << it.key();
    std::printf("%-13s", "");
    for (const QString &kind : std::as_const(kinds))
        std::printf(" %11s", qPrintable(kind));
    std::printf("\n");
    const auto kindRow = [&](const char *name, const QList<Run> &runs) {
        std::printf("%-13s", name);
        for (const QString &kind : std::as_const(kinds))
            std::printf(" %11.1f", column(runs, [&kind](const Run &r) { return double(r.kinds3sKb.value(kind)); }) / 1024);
        std::printf("\n");
    };
    kindRow("bare window", bare);
    kindRow("Material", controls);
    kindRow("first start", first);
    kindRow("second start", second);
    kindRow("later start", later);
    if (focusSeconds == 0)
        return 0;

    std::printf("\nfocus page at rest, %d s after 10 s of settling, %% of one core (target: whole tree under 4 %%)\n",
                focusSeconds);
    for (const char *theme : {"zzz66d35-8048-46c8-8627-ac8d89a80ce9", "9a1639ec-c792-466a-ab07-ade761d845v7",
                              "v9s639ec-c792-466a-ab07-ade761d840a3"}) {
        const FocusFigure figure = focusAtRest(program, QString::fromLatin1(theme), focusSeconds);
        if (!figure.ok) {
            std::printf("%s: no figure\n", theme);
            continue;
        }
        QStringList parts;
        for (auto it = figure.byKind.cbegin(); it != figure.byKind.cend(); ++it)
            parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value(), 0, 'f', 2);
        std::printf("%s: %.2f %% (%s) (load %s)\n", theme, figure.total, qPrintable(parts.join(QStringLiteral(", "))),
                    qPrintable(load()));
    }
    return 0;
}
