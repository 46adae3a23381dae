// Benchmark of the layout theme engine, outside the ctest run:
//   build/tests/layout_theme/bench_layout_theme [seconds of the live run] [flip|ring]
// (0 seconds: only the renders, no ticks and no live run)
// run with the test environment (tests/support/run_isolated.sh and the
// variables of tests/CMakeLists.txt), offscreen with the software renderer
// or under a virtual X server with OpenGL.
//
// For each built-in layout theme (flip clock, ring; one of them when named)
// it reports:
//   - the first render after the theme's files are read (with the loading
//     of the fonts its screen shows, just before it), in a process whose
//     app QML module is loaded (as the app's is when a focus starts), the
//     processor time from it to the frame that shows it, and the median of
//     20 later renders; the wall and process CPU time from
//     making the engine to its loaded signal;
//   - one tick with the page shown: the process CPU time from onTick() to
//     the frame it causes being drawn, median and worst of 60 ticks;
//   - the live cost: process CPU per second over a run with a real one-second
//     tick, the page shown and every animation the tick starts.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "../store/store_test_support.h"
#include "layout_test_support.h"
#include "page/scene/scene_render_engine/box_data_theme_store.h"
#include "utils/database_helper.h"
#include "wait_for.h"

namespace {

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

void copyFolder(const QString &from, const QString &to) {
    QDir().mkpath(to);
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            copyFolder(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
        else
            QFile::copy(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
    }
}

// Waits for the next frame the window draws.
bool nextFrame(QQuickWindow *window) {
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    window->update();
    loop.exec();
    return true;
}

void bench(const QString &id, const char *name, int liveSeconds) {
    FakeFocusPage page(440, 600);
    RecordingFocus focus;
    focus.data = runningFocus(QStringLiteral("work"), false, 1500000, 0);
    focus.nowTypeTotal = 1500000;
    page.window()->show();
    QTest::qWaitForWindowExposed(page.window());
    // The engine is made by the focus page, so the modules that page
    // imports are loaded by then, and the app's fonts are in use: the
    // page's own texts stay shown for the whole run, as the focus page's
    // do (were they deleted, Qt would let the fonts go and the first render
    // would open them again, which the app never does).
    std::unique_ptr<QObject> pageTexts;
    {
        QQmlComponent warm(qmlEngine(page.pageItem()));
        warm.setData("import QtQuick\nimport QtQuick.Controls\nimport Qt5Compat.GraphicalEffects\n"
                     "import Tarvo.Widget\nimport Tarvo.Route\nimport Tarvo.FocusPage\n"
                     "Item { MaterialIcon { glyph: '\\ue034' }\n"
                     "Text { text: '专注中 12:02'; font.family: AppTheme.fontFamily } }", QUrl());
        QObject *ui = warm.create();
        if (!ui)
            std::printf("warm-up: %s\n", qPrintable(warm.errorString()));
        if (auto *item = qobject_cast<QQuickItem *>(ui))
            item->setParentItem(page.pageItem());
        QTest::qWait(200);
        pageTexts.reset(ui);
    }
    QElapsedTimer loading;
    loading.start();
    const double loadingCpu = cpuMs();
    SceneRenderEngineV1 engine(&page, &focus, id, std::nullopt);
    QSignalSpy loaded(&engine, &SceneRenderEngineV1::loaded);
    // Processor time from the end of the first render to the frame that
    // shows it (the scene graph's first look at the new items).
    double renderedCpu = -1, shownCpu = -1;
    QObject::connect(&engine, &SceneRenderEngineV1::rendered, &engine, [&] {
        if (renderedCpu < 0)
            renderedCpu = cpuMs();
    }, Qt::DirectConnection);
    QObject::connect(page.window(), &QQuickWindow::frameSwapped, &engine, [&] {
        if (renderedCpu >= 0 && shownCpu < 0)
            shownCpu = cpuMs();
    }, Qt::DirectConnection);
    if (!loaded.wait(10000) || !loaded.first().first().toBool()) {
        std::printf("%s: not loaded\n", name);
        return;
    }
    const double loadMs = loading.nsecsElapsed() / 1e6;
    const double loadCpuMs = cpuMs() - loadingCpu;
    // The first render includes loading the fonts its screen shows, done
    // just before it.
    const double cold = engine.firstFontsMs() + engine.lastRenderMs();
    if (shownCpu < 0)
        nextFrame(page.window());
    const double toFrameCpu = shownCpu >= 0 ? shownCpu - renderedCpu : -1;
    QTest::qWait(1500);
    QList<double> warm;
    for (int i = 0; i < 20; ++i) {
        engine.renderLayoutTree();
        warm << engine.lastRenderMs();
        QTest::qWait(400);
    }

    std::printf("%-5s first render %.1f ms (cold; %.1f ms of it loading the screen's fonts), "
                "then %.1f ms CPU to its drawn frame; %.1f ms median of 20 later renders; "
                "%.1f ms from making the engine to loaded (files read, fonts registered, first render), "
                "%.1f ms process CPU in that time\n",
                name, cold, engine.firstFontsMs(), toFrameCpu, median(warm), loadMs, loadCpuMs);
    std::fflush(stdout);
    if (liveSeconds == 0)
        return;

    // Ticks one after another, each drawn before the next.
    QTest::qWait(1000);
    qint64 remain = 1500000, past = 0;
    QList<double> tickCpu, tickWork;
    for (int i = 0; i < 60; ++i) {
        remain -= 1000;
        past += 1000;
        focus.data["remainTime"] = remain;
        focus.data["pastTime"] = past;
        const double before = cpuMs();
        QElapsedTimer work;
        work.start();
        engine.onTick();
        engine.itemsRoot()->flush();
        tickWork << work.nsecsElapsed() / 1e6;
        nextFrame(page.window());
        tickCpu << cpuMs() - before;
        // Lets the animations the tick started run out.
        QTest::qWait(600);
    }

    // The live run: a real one-second tick.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        remain -= 1000;
        past += 1000;
        focus.data["remainTime"] = remain;
        focus.data["pastTime"] = past;
        engine.onTick();
    });
    ticker.start(1000);
    QTest::qWait(1500);
    const double liveStart = cpuMs();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(liveSeconds * 1000);
    const double livePerSecond = (cpuMs() - liveStart) / (wall.elapsed() / 1000.0);
    ticker.stop();

    std::printf("%-5s tick: engine work %.3f ms median; to the drawn frame %.2f ms CPU median, %.2f ms worst (60 ticks)\n",
                name, median(tickWork), median(tickCpu), *std::max_element(tickCpu.begin(), tickCpu.end()));
    std::printf("%-5s live: %.2f ms CPU per second over %d s with the page shown\n", name, livePerSecond, liveSeconds);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const int liveSeconds = argc > 1 ? std::max(0, atoi(argv[1])) : 20;
    if (!Tests::waitFor(DatabaseHelper::initDatabase()))
        return 1;
    TemporaryItemStore items;
    BoxDataThemeStore store;
    ThemeItemStore::setInstance(&store);
    const QString sources = QStringLiteral(TARVO_TEST_FIXTURES "/../../assets/theme/");
    const QString flip = QStringLiteral("7b1639ec-c792-466a-ab07-ade761d84584");
    const QString ring = QStringLiteral("a0b66d35-8048-46c8-8627-ac8d89a80ce9");
    for (const QString &id : {flip, ring})
        copyFolder(sources + id, FocusThemeFolder::themesRoot() + id);
    const QString backend = qEnvironmentVariable("QT_QUICK_BACKEND");
    std::printf("scene graph: %s, platform %s\n", backend.isEmpty() ? "OpenGL" : qPrintable(backend),
                qPrintable(QGuiApplication::platformName()));
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (only.isEmpty() || only == QLatin1String("flip"))
        bench(flip, "flip", liveSeconds);
    if (only.isEmpty() || only == QLatin1String("ring"))
        bench(ring, "ring", liveSeconds);
    ThemeItemStore::setInstance(nullptr);
    return 0;
}
