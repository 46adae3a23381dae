// What the focus screen costs at rest, outside the ctest run:
//   build/tests/focus_page/bench_focus_screen [seconds per figure] [theme id]
// run with the test environment (tests/support/run_isolated.sh and the
// variables of tests/CMakeLists.txt: offscreen, QT_QUICK_BACKEND=software),
// or under a virtual X server with llvmpipe (QT_QPA_PLATFORM=xcb).
//
// For a bare Qt Quick window and then for each built-in theme (or the one
// named), a focus runs on the real clock with the focus page open in a
// shown window; after the page has settled it prints the CPU time of this
// process and the web engine's helper process (with the engine's own child
// processes) as a share of one core, over
// the given seconds (10 by default) with the window shown, then again with
// the window hidden (the focus keeps running). Then it leaves the page and
// prints the memory of the process tree and the number of its processes
// before the page opened, while it was open, and 10 s after it closed: the
// resident figure (which counts the web engine's library once in every
// helper that maps it), the proportional one (shared pages split between
// their users: what the tree costs) and this process's own anonymous and
// file-backed (library code) pages. The platform services are the tests'
// fakes and the item store is empty: the figure is the page's own.
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <cstdio>
#include <unistd.h>

#include "focus_page_test_env.h"
#include "process_stats.h"
#include "page/route/app_theme.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "page/scene/scene_render_engine/scene_render_engine_v2.h"

namespace {

using ProcessStats::cpuTicks;
using ProcessStats::processTree;

// Runs the event loop for `ms` without polling (QTest::qWait wakes every
// 10 ms, which would show in the figures).
void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop for `seconds` and returns the CPU time the process
// tree used meanwhile, as a percentage of one core.
double cpuPercentOver(double seconds) {
    const QList<qint64> pids = processTree();
    const qint64 before = cpuTicks(pids);
    QElapsedTimer wall;
    wall.start();
    idle(int(seconds * 1000));
    const double used = double(cpuTicks(pids) - before) / double(sysconf(_SC_CLK_TCK));
    return 100.0 * used / (double(wall.elapsed()) / 1000.0);
}

int processCount() { return int(processTree().size()); }

// The helper processes' kinds ("--type=..." of their command lines).
QString helperKinds() {
    QStringList kinds;
    for (qint64 pid : processTree().mid(1)) {
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString kind = QStringLiteral("?");
        for (const QByteArray &arg : file.readAll().split('\0'))
            if (arg.startsWith("--type="))
                kind = QString::fromLatin1(arg.mid(7));
        kinds << kind;
    }
    return kinds.join(QLatin1Char(','));
}

ProcessStats::Memory treeMemory() { return ProcessStats::memoryOf(processTree()); }

QString describe(const ProcessStats::Memory &m) {
    return QStringLiteral("%1 MiB resident, %2 MiB proportional (this process: %3 MiB anonymous, %4 MiB file-backed)")
        .arg(m.resident, 0, 'f', 0)
        .arg(m.proportional, 0, 'f', 0)
        .arg(m.ownAnonymous, 0, 'f', 0)
        .arg(m.ownFileBacked, 0, 'f', 0);
}

struct Figures {
    double shown = 0;
    double hidden = 0;
    int processes = 0;
};

Figures measure(QQuickWindow *window, double seconds) {
    Figures f;
    idle(3000); // start-up of the page and its first transitions
    f.processes = processCount();
    f.shown = cpuPercentOver(seconds);
    window->hide();
    idle(1500);
    f.hidden = cpuPercentOver(seconds);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "the window was not shown again\n");
    return f;
}

void print(const QString &name, const Figures &f) {
    std::printf("%-44s shown %6.2f %%   hidden %6.2f %%   (%d processes)\n", qPrintable(name), f.shown, f.hidden,
                f.processes);
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QUICK_BACKEND", "software");
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // The web engine runs in its helper process, started by the first theme
    // page, as in the app.
    QGuiApplication app(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 10.0;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    AppTheme::installFonts();

    FocusPageTestEnv env;
    // The focus runs on the real clock.
    Clock::setInstance(nullptr);
    const FocusThemeInstaller::Result installed = Tests::waitFor(FocusThemeInstaller::initFocusTheme(false));
    if (!installed.ok) {
        std::fprintf(stderr, "built-in themes not installed: %s\n", qPrintable(installed.error));
        return 1;
    }
    std::printf("platform %s, scene graph %s, %.0f s per figure; CPU of this process and its helpers, %% of one core\n",
                qgetenv("QT_QPA_PLATFORM").constData(),
                qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") ? "default" : qgetenv("QT_QUICK_BACKEND").constData(),
                seconds);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(440, 600);
    view.setColor(Qt::black);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    print(QStringLiteral("bare Qt Quick window"), measure(&view, seconds));

    for (const QString &id : FocusThemeFolder::builtInThemeIds()) {
        if (!only.isEmpty() && id != only)
            continue;
        view.setSource(QUrl());
        const ProcessStats::Memory memoryBefore = treeMemory();
        const int processesBefore = processCount();
        view.setInitialProperties(
            {{QStringLiteral("routeArguments"),
              QVariantMap{{QStringLiteral("action"), focusModeMap(QStringLiteral("番茄计时"), 3600000, 300000, 1,
                                                                   QStringLiteral("阅读"), id)}}}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/FocusPage/FocusPage.qml")));
        auto *page = view.rootObject() ? view.rootObject()->property("pageState").value<FocusPageState *>() : nullptr;
        if (!page) {
            std::fprintf(stderr, "the focus page did not load for %s\n", qPrintable(id));
            return 1;
        }
        if (auto *web = qobject_cast<SceneRenderEngineV2 *>(page->renderEngine())) {
            QElapsedTimer waited;
            waited.start();
            while (!web->isPageReady() && waited.elapsed() < 30000)
                QTest::qWait(50);
        }
        const auto info = FocusThemeFolder::readRootInfo(FocusThemeFolder::themesRoot() + id);
        const QString name = info && info->contains("name") && (*info)["name"].is_string()
                                 ? QString::fromStdString((*info)["name"].get<std::string>())
                                 : id;
        print(QStringLiteral("%1 (version %2)").arg(name).arg(page->renderEngine() ? FocusThemeFolder::sceneRenderVersion(
                                                                                          FocusThemeFolder::themesRoot() + id)
                                                                                    : 0),
              measure(&view, seconds));
        const ProcessStats::Memory memoryOpen = treeMemory();
        view.setSource(QUrl());
        delete FocusPageState::runningController();
        FocusPageState::setRunningController(nullptr);
        state()->setIsFocusing(false);
        idle(10000);
        std::printf("%-44s memory before: %s (%d processes)\n", "", qPrintable(describe(memoryBefore)), processesBefore);
        std::printf("%-44s memory open:   %s\n", "", qPrintable(describe(memoryOpen)));
        std::printf("%-44s 10 s after leaving: %s (%d processes: this and %s)\n", "", qPrintable(describe(treeMemory())),
                    processCount(), qPrintable(helperKinds()));
    }
    return 0;
}
