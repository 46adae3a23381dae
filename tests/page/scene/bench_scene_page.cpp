// Figures of the focus home, run by hand (not under ctest):
//   bench_scene_page [runs]
// 1. Start to the first complete frame of a bare Qt Quick window.
// 2. Start to the first complete frame of the focus home holding 300 focus
//    modes in 10 scenes (engine, page, first store read, first frame with
//    the grid built), with the part before the window shows and when the
//    header band's blur, built after that frame has been shown, is drawn.
// 3. After one mode is edited: the store write to the next frame showing it.
// 4. The one-time renumbering, once 1,750 modes without a position have
//    been added (2,050 modes in all): the first refresh() of a page model
//    (wall and processor time of this thread; the model alone, no window),
//    and the time until every position is stored.
// Each is the median of `runs` (default 5), in milliseconds. The first
// frames are also given in processor time of the whole process (every
// thread), which a busy machine does not inflate the way it does wall time.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <ctime>

#include "../schedule/schedule_test_support.h"
#include "app_globals.h"
#include "page/route/app_theme.h"
#include "page/scene/scene_page/scene_page_model.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "wait_for.h"

using Json = nlohmann::ordered_json;

namespace {

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Processor time of the last firstFrame() call, and its wall time up to
// the end of the root's creation (engine, types, the page's items as far as
// they are built synchronously).
double lastCpuMs = 0;
double lastCreateMs = 0;
// Wall time from the start to the first frame drawn with the header band's
// blur (built after the page's first frame), or -1 when the page has none.
double lastBlurMs = -1;

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// Shows `source` with `model` as its context object and returns the ms
// from the start to the first frame after `ready` holds.
double firstFrame(const QByteArray &source, ScenePageModel *model, const std::function<bool()> &ready) {
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = processCpuMs();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickWindow window;
    window.resize(1280, 800);
    QQmlComponent component(&engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/bench/Root.qml")));
    QObject *object = component.createWithInitialProperties(
        model ? QVariantMap{{QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(model)}} : QVariantMap());
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qWarning().noquote() << component.errorString();
        return -1;
    }
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(1280, 800));
    lastCreateMs = timer.nsecsElapsed() / 1e6;
    bool swapped = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { swapped = ready(); });
    window.show();
    while (!swapped)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = timer.nsecsElapsed() / 1e6;
    lastCpuMs = processCpuMs() - cpuStart;
    lastBlurMs = -1;
    auto *blur = item->findChild<QObject *>(QStringLiteral("headerBlur"));
    // The blur is built once the page's first frame has been shown.
    if (blur && AppTheme::instance()->effects())
        (void)QTest::qWaitFor([&] { return blur->property("active").toBool(); }, 2000);
    if (blur && blur->property("active").toBool()) {
        // Loader.Ready, then the frame that draws it.
        QTest::qWaitFor([&] { return blur->property("status").toInt() == 1; }, 2000);
        bool drawn = false;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { drawn = true; });
        window.update();
        QTest::qWaitFor([&] { return drawn; }, 2000);
        if (drawn)
            lastBlurMs = timer.nsecsElapsed() / 1e6;
    }
    delete item;
    return ms;
}

const QByteArray kBare = R"(
import QtQuick
Rectangle { color: "white"; Text { anchors.centerIn: parent; text: "bare" } }
)";

// The page under the app root's font and Material theme (app/Main.qml), so
// its labels use the fonts they use in the app.
const QByteArray kScene = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarvo.Route
import Tarvo.ScenePage
Control {
    property var pageModel
    padding: 0
    font: AppTheme.font
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    Material.primary: AppTheme.accent
    Material.background: AppTheme.scaffoldBackground
    Material.foreground: AppTheme.bodyTextColor
    contentItem: ScenePageView { model: pageModel }
}
)";

} // namespace

int main(int argc, char **argv) {
    // The page reads its icons and images from the app's data folder; the
    // bench sits elsewhere in the build, so it is pointed there unless the
    // caller names one.
    if (qEnvironmentVariableIsEmpty("TARVO_DATA_DIR"))
        qputenv("TARVO_DATA_DIR", TARVO_BENCH_DATA_DIR);
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;
    if (!Tests::waitFor(DatabaseHelper::initDatabase()))
        return 1;
    Tests::waitFor(Tests::appSettings()->init());
    AppTheme::installFonts();
    Tests::setAppPage(QStringLiteral("scene"));
    ScheduleStore store;
    QList<BoxData> items;
    for (int s = 0; s < 10; ++s)
        items << BoxData(QStringLiteral("scene-%1").arg(s), QStringLiteral("scene"), 1000,
                         QString::fromStdString(Json{{"name", "场景" + std::to_string(s)}, {"type", "local"}}.dump()),
                         QString::fromStdString(Json{{"color", "#2196F3"}, {"position", s}}.dump()));
    for (int m = 0; m < 300; ++m) {
        const Json data{{"id", -1}, {"position", -1}, {"name", "模式" + std::to_string(m)}, {"sceneId", ""},
                        {"actionName", m % 2 ? "正计时" : "番茄计时"}, {"style", "{\"color\":\"#FF9800\"}"},
                        {"data", "{\"work\":\"1500000\",\"rest\":\"300000\",\"repeat\":\"1\"}"}, {"info", ""},
                        {"createTime", -1}};
        items << BoxData(QStringLiteral("mode-%1").arg(m), QStringLiteral("focusMode"), 1000,
                         QString::fromStdString(data.dump()),
                         QString::fromStdString(Json{{"position", m}, {"scene", {"scene-" + std::to_string(m % 10)}}}.dump()));
    }
    store.put(items);

    // Warm-up: both pay their one-time loading once, outside the figures.
    firstFrame(kBare, nullptr, [] { return true; });
    {
        ScenePageModel warm;
        firstFrame(kScene, &warm, [&] { return warm.focusModeGroups().value(0).normal.size() == 300; });
    }
    QList<double> bare, scene, bareCpu, sceneCpu, sceneCreate, sceneBlur, edit, refreshOnly;
    for (int i = 0; i < runs; ++i) {
        bare << firstFrame(kBare, nullptr, [] { return true; });
        bareCpu << lastCpuMs;
        ScenePageModel model;
        scene << firstFrame(kScene, &model, [&] { return model.focusModeGroups().value(0).normal.size() == 300; });
        sceneCpu << lastCpuMs;
        sceneCreate << lastCreateMs;
        if (lastBlurMs >= 0)
            sceneBlur << lastBlurMs;

        // One edit: the write, the store's event, the refresh and a frame.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickWindow window;
        window.resize(1280, 800);
        QQmlComponent component(&engine);
        component.setData(kScene, QUrl(QStringLiteral("qrc:/bench/Root.qml")));
        auto *item = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(&model)}}));
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(1280, 800));
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        QTest::qWait(300);
        BoxData mode = *BoxDataTool::get(QStringLiteral("mode-7"));
        mode.data.replace(QStringLiteral("模式7"), QStringLiteral("模式7-%1").arg(i));
        bool seen = false;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
            seen = seen || model.focusModeGroups()[0].normal[7].data.contains(QStringLiteral("模式7-%1").arg(i));
        });
        QElapsedTimer timer;
        timer.start();
        Tests::waitFor(BoxDataTool::set(mode));
        while (!seen)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        edit << timer.nsecsElapsed() / 1e6;
        timer.restart();
        model.refresh();
        refreshOnly << timer.nsecsElapsed() / 1e6;
        delete item;
    }
    printf("bare Qt Quick window, first frame:          %.1f ms\n", median(bare));
    printf("focus home (300 modes, 10 scenes), first frame: %.1f ms (%.2fx)\n", median(scene),
           median(scene) / median(bare));
    printf("  the same in processor time: bare %.1f ms, focus home %.1f ms (%.2fx)\n", median(bareCpu),
           median(sceneCpu), median(sceneCpu) / median(bareCpu));
    printf("  of which the root's creation (before show): %.1f ms\n", median(sceneCreate));
    if (!sceneBlur.isEmpty())
        printf("  the header band's blur drawn (built after that frame): %.1f ms from the start\n", median(sceneBlur));
    printf("one mode edited, write to next frame:        %.1f ms\n", median(edit));
    printf("refresh() alone (300 modes, 10 scenes):      %.1f ms\n", median(refreshOnly));

    // The renumbering runs once per store: one run.
    QList<BoxData> unplaced;
    for (int m = 0; m < 1750; ++m) {
        const Json data{{"id", -1}, {"position", -1}, {"name", "无位置" + std::to_string(m)}, {"sceneId", ""},
                        {"actionName", "番茄计时"}, {"style", "{\"color\":\"#FF9800\"}"}, {"data", "{}"}, {"info", ""},
                        {"createTime", -1}};
        unplaced << BoxData(QStringLiteral("bare-%1").arg(m), QStringLiteral("focusMode"), 1000,
                            QString::fromStdString(data.dump()), QStringLiteral("{}"));
    }
    store.put(unplaced);
    ScenePageModel renumbering;
    QElapsedTimer renumberTimer;
    renumberTimer.start();
    const double renumberCpuStart = threadCpuMs();
    renumbering.refresh();
    const double renumberMs = renumberTimer.nsecsElapsed() / 1e6;
    const double renumberCpuMs = threadCpuMs() - renumberCpuStart;
    const auto stored = [] {
        const std::optional<BoxData> last = BoxDataTool::get(QStringLiteral("bare-1749"));
        return last && last->metadata.contains(QStringLiteral("\"position\""));
    };
    while (!stored() && renumberTimer.elapsed() < 120'000)
        QTest::qWait(2);
    const double renumberStoredMs = stored() ? renumberTimer.nsecsElapsed() / 1e6 : -1;
    printf("renumbering 2,050 modes (1,750 without a position): refresh() %.1f ms (this thread's processor time "
           "%.1f ms), all stored after %.1f ms\n",
           renumberMs, renumberCpuMs, renumberStoredMs);
    return 0;
}
