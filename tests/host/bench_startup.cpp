// Start-up figures, outside the ctest run:
//   build/tests/host/bench_startup [runs] [program]
// run with the test environment (the variables of tests/CMakeLists.txt:
// offscreen, software scene graph; no display needed).
//
// Each round starts, one after the other, a bare Qt Quick window (this
// program with --bare: a window with a rectangle and a text), a window of Qt
// Quick Controls in the Material style (this program with --controls: a few
// buttons, a label, a switch, a text field and a progress bar; the least a
// page built with those controls costs), the app on a first start (an empty
// home folder) and the app again on that folder (a second start). Each
// process gets its own home and XDG folders. For each it records the wall
// time from starting the process to the first frame that shows its root page
// (the app prints it when TARVO_TRACE_STARTUP is set), the processor time of
// the process and its children until then, the resident memory at that
// frame, and, 5 s later, the resident memory of the whole process tree and
// how many helper processes run. Medians over the rounds, and the app's
// figures as multiples of the bare window's.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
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

struct Run {
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0;
    qint64 rssKb = 0;       // the process, at the first frame
    qint64 treeRssKb = 0;   // every process of the tree, 5 s later
    int helpers = 0;        // processes below it, 5 s later
};

// Starts `program` with its home in `home` and waits for its first root
// page frame.
Run runOnce(const QString &program, const QStringList &arguments, const QString &home) {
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
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    // Waits wake on what the process writes to standard error (on the
    // default channel, standard output, each wait would run to its timeout).
    process.setReadChannel(QProcess::StandardError);
    Run run;
    QElapsedTimer wall;
    wall.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return run;
    QByteArray err;
    QByteArray line;
    while (wall.elapsed() < 120000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(20);
        err += process.readAllStandardError();
        const qsizetype at = err.indexOf("startup: root page first frame");
        if (at >= 0 && err.indexOf('\n', at) > 0) {
            line = err.mid(at, err.indexOf('\n', at) - at);
            break;
        }
    }
    if (!line.isEmpty()) {
        run.wallMs = double(wall.nsecsElapsed()) / 1e6;
        const qint64 pid = process.processId();
        run.cpuMs = cpuMs(processTree(pid));
        run.rssKb = line.mid(line.indexOf("memory ") + 7).split(' ').value(0).toLongLong();
        // What it keeps running once started (the built-in themes install
        // meanwhile on a first start).
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 5000) {
            process.waitForReadyRead(100);
            process.readAllStandardError();
        }
        const QList<qint64> tree = processTree(pid);
        run.helpers = int(tree.size()) - 1;
        for (qint64 p : tree)
            run.treeRssKb += rssKb(p);
        run.ok = true;
    } else {
        std::fprintf(stderr, "%s gave no first frame; its output:\n%s\n", qPrintable(program), err.constData());
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return run;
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

} // namespace

int main(int argc, char **argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return referenceWindow(argc, argv, bareQml);
    if (argc > 1 && QByteArray(argv[1]) == "--controls")
        return referenceWindow(argc, argv, controlsQml);
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(TARVO_HOST_BINARY);

    QList<Run> bare, controls, first, second;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir bareHome, controlsHome, appHome;
        bare << runOnce(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")}, bareHome.path());
        controls << runOnce(QCoreApplication::applicationFilePath(), {QStringLiteral("--controls")},
                            controlsHome.path());
        first << runOnce(program, {}, appHome.path());
        second << runOnce(program, {}, appHome.path());
        std::printf("round %d: bare %.0f ms, controls %.0f ms, first start %.0f ms, second start %.0f ms\n", round + 1,
                    bare.last().wallMs, controls.last().wallMs, first.last().wallMs, second.last().wallMs);
    }
    const auto column = [](const QList<Run> &runs, auto field) {
        QList<double> values;
        for (const Run &run : runs)
            if (run.ok)
                values << double(field(run));
        return median(values);
    };
    const auto report = [&](const char *name, const QList<Run> &runs) {
        const double wall = column(runs, [](const Run &r) { return r.wallMs; });
        const double cpu = column(runs, [](const Run &r) { return r.cpuMs; });
        const double bareWall = column(bare, [](const Run &r) { return r.wallMs; });
        const double bareCpu = column(bare, [](const Run &r) { return r.cpuMs; });
        const double rss = column(runs, [](const Run &r) { return double(r.rssKb); });
        const double bareRss = column(bare, [](const Run &r) { return double(r.rssKb); });
        std::printf("%-13s first frame %7.0f ms wall (%.2fx bare), %7.0f ms CPU (%.2fx), resident %6.0f MiB (%.2fx); "
                    "5 s later: %6.0f MiB in %.0f helper processes\n",
                    name, wall, wall / bareWall, cpu, cpu / bareCpu, rss / 1024, rss / bareRss,
                    column(runs, [](const Run &r) { return double(r.treeRssKb); }) / 1024,
                    column(runs, [](const Run &r) { return double(r.helpers); }));
    };
    std::printf("medians of %d rounds (platform %s)\n", rounds,
                qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "offscreen" : qgetenv("QT_QPA_PLATFORM").constData());
    report("bare window", bare);
    report("controls", controls);
    report("first start", first);
    report("second start", second);
    return 0;
}
