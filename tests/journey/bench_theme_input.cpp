// Whether theme input that a file or a page controls can hold up the app's
// window, outside the ctest run:
//   build/tests/journey/bench_theme_input [row]
// run with the test environment (tests/support/run_isolated.sh and the
// variables of tests/CMakeLists.txt: offscreen, software rendering) or under
// a virtual X server.
//
// Each row runs in a process of its own (the bench starts itself once per
// row): the whole app in its own 820 x 600 window with the real start-up
// and stores in a private home (the journey harness), a focus theme put
// into the themes root as an installed theme would be, a count-up focus
// mode in the store, and a tap on the first focus-mode cell of the focus
// home. A heartbeat on the UI thread (1 ms) runs from the tap for 6 s and reports the longest wait between two
// of its beats and the most processor time the UI thread spent in one of
// those waits; it also says when the refusal toast came or when the focus
// page drew its first frame, the app's peak resident memory from the tap
// on, and whether the theme's layout file is still as it was written. For
// the bridge row it counts the page's calls that reached the app (the
// rest were refused in the web helper). The first row is the built-in flip
// clock: what opening the focus page costs by itself.
//
// Left out: the web helper's start-up before a web theme's first picture
// (the helper is another process; its wait and its memory are not the
// app's), the software renderer's own threads, and anything after the 6 s.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "heartbeat.h"
#include "object/d_action.h"
#include "page/schedule/store/box_data_tool.h"
#include "journey_app.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "page/scene/scene_render_engine/remote_theme_view.h"
#include "page/scene/scene_render_engine/tarvo_handler_endpoint.h"
#include "page/scene/scene_render_engine/v1/layout_limits.h"
#include "wait_for.h"

namespace {
using Json = nlohmann::ordered_json;

const QString kFlip = QStringLiteral("7b1639ec-c792-466a-ab07-ade761d84584");

struct Row {
    const char *name;
    const char *what;
};
const Row kRows[] = {
    {"flip", "built-in flip clock (the focus page by itself)"},
    {"limits", "layout at the limits (1,000 items)"},
    {"column", "layout at the limits in one column (1,000 items)"},
    {"texts", "layout of 1,999 items with 6 KB texts"},
    {"items", "layout of 100,000 items"},
    {"bridge", "web theme page sending 20,000 bridge calls"},
};

bool writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray textItems(int count, int textBytes) {
    Json items = Json::array();
    const std::string text(size_t(textBytes), 'x');
    for (int i = 0; i < count; ++i)
        items.push_back(Json{{"type", "text"}, {"text", text}});
    return QByteArray::fromStdString(Json{{"normal", Json{{"layout", items}}}}.dump());
}

// Puts the row's theme into the themes root; its id.
QString writeTheme(const QString &row) {
    if (row == QLatin1String("flip"))
        return kFlip;
    const QString id = QStringLiteral("bench-") + row;
    const QString folder = FocusThemeFolder::themesRoot() + id + QLatin1Char('/');
    const bool web = row == QLatin1String("bridge");
    const Json info{{"id", id.toStdString()},
                    {"name", "Bench"},
                    {"sceneRenderVersion", web ? 2 : 1},
                    {"display", Json{{"themeColor", "#3F51B5"}}}};
    writeFile(folder + QStringLiteral("info.json"), QByteArray::fromStdString(info.dump()));
    if (web) {
        writeFile(folder + QStringLiteral("main.html"),
                  "<html><body style='background:#223'><script>"
                  "for (let i = 0; i < 20000; ++i) tarvo.call(['data', 'getAppData', 'k' + i]).catch(() => {});"
                  "</script></body></html>");
    } else if (row == QLatin1String("limits")) {
        writeFile(folder + QStringLiteral("layout.json"), textItems(LayoutLimits::maxItems, 8));
    } else if (row == QLatin1String("column")) {
        Json layout = Json::parse(textItems(LayoutLimits::maxItems - 1, 8).toStdString());
        Json &items = layout["normal"]["layout"];
        items = Json::array({Json{{"type", "column"}, {"children", items}}});
        writeFile(folder + QStringLiteral("layout.json"), QByteArray::fromStdString(layout.dump()));
    } else if (row == QLatin1String("texts")) {
        writeFile(folder + QStringLiteral("layout.json"), textItems(1999, 6 * 1024));
    } else {
        writeFile(folder + QStringLiteral("layout.json"), textItems(100000, 1));
    }
    return id;
}

// A line of /proc/self/status ("VmRSS:", "VmHWM:") in MiB.
double statusMiB(const QByteArray &key) {
    double kib = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith(key))
                kib = line.mid(key.size()).trimmed().split(' ').first().toDouble();
    return kib / 1024;
}

// The process's resident high-water mark in MiB, then reset it to what is
// resident now (Linux).
double takePeakMiB() {
    const double peak = statusMiB("VmHWM:");
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return peak;
}

// The web theme views under `item`.
void collectViews(QQuickItem *item, QList<RemoteThemeView *> &into) {
    if (auto *view = qobject_cast<RemoteThemeView *>(item))
        into.append(view);
    for (QQuickItem *child : item->childItems())
        collectViews(child, into);
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A count-up focus mode in no scene, so that "所有" shows its cell.
BoxData countUpMode() {
    DAction action;
    action.id = -1;
    action.position = -1;
    action.createTime = -1;
    action.name = QStringLiteral("Bench");
    action.actionName = QStringLiteral("正计时");
    action.style = QStringLiteral(R"({"color":"#3F51B5"})");
    action.data = QStringLiteral("{}");
    return BoxData(QStringLiteral("bench-mode"), QStringLiteral("focusMode"), 1000,
                   QString::fromStdString(DAction::DActionToMap(action).dump()), QStringLiteral("{}"), 1000);
}

int runRow(const QString &row) {
    JourneyApp::Options options;
    options.seedStore = [] {
        BoxData mode = countUpMode();
        Tests::waitFor(BoxDataTool::set(mode));
    };
    JourneyApp app(options);
    if (!app.start())
        return 2;
    Tests::waitFor(FocusThemeInstaller::builtInsInstalled());
    const QString themeId = writeTheme(row);
    app.setSetting(QStringLiteral("focusTheme"), themeId);
    const QString layoutFile = FocusThemeFolder::themesRoot() + themeId + QStringLiteral("/layout.json");
    const QByteArray layoutBefore = readFile(layoutFile);
    // The focus home, opened from the navigation pane when the app came up
    // on another page (the home pages are built when first shown).
    if (!app.find(QStringLiteral("scenePage"), 0))
        if (QQuickItem *pane = app.find(QStringLiteral("paneItem_scene")))
            app.click(pane);
    QQuickItem *card = app.find(QStringLiteral("focusModeCell"));
    if (!card) {
        std::fprintf(stderr, "no focus-mode card on the scene page: %s\n",
                     qPrintable(app.visibleTexts().join(QLatin1Char('|'))));
        return 2;
    }
    JourneyApp::wait(1000); // start-up work settles

    QElapsedTimer since;
    qint64 pageFrameMs = -1;
    QObject guard;
    QObject::connect(app.window(), &QQuickWindow::frameSwapped, &guard, [&] {
        if (pageFrameMs < 0 && app.find(QStringLiteral("focusPage"), 0))
            pageFrameMs = since.elapsed();
    });
    // The page's calls that reach the app, from each web theme view shown.
    int bridgeCalls = 0;
    QList<RemoteThemeView *> counted;
    takePeakMiB();
    const double residentBefore = statusMiB("VmRSS:");
    Heartbeat heartbeat(1);
    since.start();
    app.click(card);
    qint64 toastMs = -1;
    while (since.elapsed() < 6000) {
        JourneyApp::wait(20);
        if (toastMs < 0 && app.toasts().contains(QStringLiteral("主题布局超出限制，无法显示")))
            toastMs = since.elapsed();
        // Looked for until found, so the walk over the items does not
        // weigh on the rest of the run.
        if (row == QLatin1String("bridge") && counted.isEmpty()) {
            collectViews(app.window()->contentItem(), counted);
            for (RemoteThemeView *view : counted)
                QObject::connect(view, &RemoteThemeView::bridgeCall, &guard, [&bridgeCalls] { ++bridgeCalls; });
        }
    }
    heartbeat.stop();
    const double peak = takePeakMiB();
    // For a profile of the row (perf record -k CLOCK_MONOTONIC).
    std::fprintf(stderr, "  longest stall at %.6f,%.6f (CLOCK_MONOTONIC s)\n", heartbeat.longestWaitStartS(),
                 heartbeat.longestWaitEndS());
    std::printf("  longest UI-thread wait %.1f ms, busiest stretch %.1f ms; focus page's first frame %s; "
                "refusal toast %s\n",
                heartbeat.longestWaitMs(), heartbeat.longestBusyMs(),
                pageFrameMs < 0 ? "none" : qPrintable(QString::number(pageFrameMs) + QStringLiteral(" ms")),
                toastMs < 0 ? "none" : qPrintable(QString::number(toastMs) + QStringLiteral(" ms")));
    std::printf("  app resident memory %.0f MiB before the tap, peak %.0f MiB after it", residentBefore, peak);
    if (!layoutBefore.isEmpty())
        std::printf("; layout file %s", readFile(layoutFile) == layoutBefore ? "unchanged" : "CHANGED");
    if (row == QLatin1String("bridge"))
        std::printf("; bridge calls that reached the app: %d (from %lld web view(s))", bridgeCalls,
                    static_cast<long long>(counted.size()));
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

QString load() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("unknown");
}

} // namespace

int main(int argc, char **argv) {
    if (argc > 1) {
        QApplication qapp(argc, argv);
        return runRow(QString::fromLocal8Bit(argv[1]));
    }
    QCoreApplication qapp(argc, argv);
    std::printf("Theme input against the UI thread (target: no wait over 50 ms); bridge limit %d calls a "
                "second, layout limits %d items, %lld bytes a text, %lld bytes of text, %lld bytes of file\n",
                TarvoHandlerEndpoint::maxCallsPerSecond, LayoutLimits::maxItems, LayoutLimits::maxTextBytes,
                LayoutLimits::maxTotalTextBytes, LayoutLimits::maxFileBytes);
    std::printf("Left out: the web helper's own start-up, work and memory (another process), the renderer's "
                "threads, the app's start-up before the tap, anything after 6 s; the memory before the tap holds what this "
                "program left from writing the row's theme.\n");
    int failed = 0;
    for (const Row &row : kRows) {
        std::printf("%s (load %s):\n", row.what, qPrintable(load()));
        std::fflush(stdout);
        // A private home of its own, as tests/support/run_isolated.sh makes.
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *folder : {"home/Documents", "config", "data", "cache", "runtime"})
            QDir().mkpath(home.filePath(QString::fromLatin1(folder)));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("HOME"), home.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home.filePath(QStringLiteral("home/Documents")));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(row.name)});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::printf("  did not run to its end\n");
            ++failed;
        }
    }
    return failed;
}
