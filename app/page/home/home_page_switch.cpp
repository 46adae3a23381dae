#include "home_page_switch.h"

#include "global.h"
#include "home_page_state.h"
#include "home_routes.h"
#include "localization/better_localization.h"
#include "page/scene/focus/focus_json.h"
#include "page/scene/focus/focus_mode.h"
#include "pages/scene_page_state.h"
#include "pages/schedule_page_state.h"
#include "pages/statistic_page_state.h"
#include "utils/clock.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"

namespace {

const QStringList kHomePages = {QStringLiteral("scene"), QStringLiteral("schedule"), QStringLiteral("statistic"),
                                QStringLiteral("me")};

QVariantMap toVariantMap(const FocusJson::Json &json) { return FocusJson::toVariant(json).toMap(); }

} // namespace

void HomePageSwitch::pageSwitched(const QString &name, const QString &previous) {
    Global *global = Global::instance();
    for (const QString &page : kHomePages)
        if (HomePageState *state = HomePageState::of(page))
            state->refresh();

    // The new page's floating button, once the switch has been drawn.
    Clock::singleShot(0, global, [name] {
        Global *global = Global::instance();
        if (HomePageState *state = HomePageState::of(name); state && global->page() == name)
            global->setHomeFloatingActionButton(state->getFloatingActionButton());
    });

    if (auto *scene = qobject_cast<ScenePageState *>(HomePageState::of(QStringLiteral("scene")))) {
        if (name == QLatin1String("scene") && previous != name)
            scene->resetToAllScenes();
        else
            scene->clearSceneColor();
    }

    if (name == QLatin1String("schedule") && previous != name) {
        Clock::singleShot(0, global, [] {
            auto *schedule = qobject_cast<SchedulePageState *>(HomePageState::of(QStringLiteral("schedule")));
            if (!schedule)
                return;
            const QDate today = Clock::instance()->now().date();
            if (schedule->selectedDay() != today)
                schedule->setSelectedDay(today);
            schedule->setLiteViewCardIndex(
                Global::instance()->settings()->get(QStringLiteral("scheduleLiteViewCardIndex")).toInt());
        });
    }
}

void HomePageSwitch::runHotKey(const QString &page) {
    if (page == QLatin1String("schedule")) {
        if (auto *schedule = qobject_cast<SchedulePageState *>(HomePageState::of(page)))
            schedule->addTodoForToday();
    } else if (page == QLatin1String("statistic")) {
        if (auto *statistic = qobject_cast<StatisticPageState *>(HomePageState::of(page)))
            statistic->createFocusRecord();
    }
}

QCoro::Task<bool> HomePageSwitch::startQuickFocus(const QString &kind, int minutes, std::optional<bool> useStrictMode) {
    if (kind == FocusKind::pomodoro && minutes < 5) {
        UiBridge::instance()->toast(i18n(QStringLiteral("至少需要专注5分钟哦")), 2000);
        co_return false;
    }
    FocusMode mode;
    mode.id = -1;
    mode.position = -1;
    mode.sceneId = QStringLiteral("AA0000001");
    mode.name = i18n(kind);
    mode.info = QString();
    mode.style = QString::fromStdString(FocusJson::Json{{"color", "#FF9800"}}.dump());
    mode.data = QString::fromStdString(FocusJson::Json{{"work", std::to_string(qint64(minutes) * 60000)},
                                                       {"rest", "600000"},
                                                       {"repeat", "1"}}
                                           .dump());
    mode.actionName = kind;
    mode.createTime = Clock::instance()->nowMs();
    QVariantMap arguments{{QStringLiteral("action"), toVariantMap(mode.toMap())},
                          {QStringLiteral("useStrictMode"), useStrictMode ? QVariant(*useStrictMode) : QVariant()}};
    HomeRoutes::push(QStringLiteral("/scene/focus"), arguments);
    co_return true;
}
