// Helper of bench_startup, never run by ctest: leaves a running focus in the
// private home it is started with, as a person would, so that the app
// started next on that home resumes the focus page by itself.
//   bench_focus_seed <theme id>
// The whole app in its window (the journey harness: real start-up and
// stores), one focus mode in the store (a 60-minute pomodoro), the clock set
// to the real time, the focus theme chosen in the settings and a tap on the
// focus mode's card on the scene page; it exits with 0 once the focus page
// is up and the running focus is saved.
#include <QApplication>
#include <QDateTime>
#include <cstdio>

#include "journey_app.h"
#include "object/d_action.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "page/schedule/store/box_data_tool.h"
#include "wait_for.h"

namespace {

const QString kModeName = QStringLiteral("Bench");

void seedFocusMode() {
    DAction action;
    action.id = -1;
    action.position = -1;
    action.createTime = -1;
    action.name = kModeName;
    action.actionName = QStringLiteral("番茄计时");
    action.style = QStringLiteral(R"({"color":"#3F51B5"})");
    action.data = QStringLiteral(R"({"work":"3600000","rest":"300000","repeat":"1"})");
    BoxData mode(QStringLiteral("bench-pomodoro"), QStringLiteral("focusMode"), 1000,
                       QString::fromStdString(DAction::DActionToMap(action).dump()),
                       QStringLiteral(R"({"scene":["d8bd46ca-d303-4a93-be3a-eb1fab22df42"]})"), 1000);
    Tests::waitFor(BoxDataTool::set(mode));
}

} // namespace

int main(int argc, char **argv) {
    QApplication qapp(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_focus_seed <theme id>\n");
        return 2;
    }
    JourneyApp::Options options;
    // The app resumes the focus on the real clock: it starts now.
    options.nowMs = QDateTime::currentMSecsSinceEpoch();
    options.settings.insert(QStringLiteral("focusTheme"), QString::fromLocal8Bit(argv[1]));
    options.seedStore = seedFocusMode;
    JourneyApp app(options);
    if (!app.start())
        return 2;
    Tests::waitFor(FocusThemeInstaller::builtInsInstalled());
    QQuickItem *card = app.findText(kModeName, 15000);
    if (!card) {
        std::fprintf(stderr, "no focus-mode card on the scene page\n");
        return 2;
    }
    app.click(card);
    if (!app.find(QStringLiteral("focusPage"), 15000)) {
        std::fprintf(stderr, "the focus page did not open\n");
        return 2;
    }
    // The focus starts at its first tick, on the app's clock.
    for (int waited = 0; app.setting(QStringLiteral("current_action_record")).isEmpty(); waited += 100) {
        if (waited > 15000) {
            std::fprintf(stderr, "the running focus was not saved\n");
            return 2;
        }
        app.advance(100, 100);
    }
    app.stop();
    return 0;
}
