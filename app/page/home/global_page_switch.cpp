// Global's members of the home shell: page switching, the page positions,
// hot keys and quick focus.
#include <QHash>
#include <QPointer>
#include <QUuid>

#include "page/scene/focus/focus_json.h"
#include "page/scene/focus/focus_mode.h"
#include "global.h"
#include "home_page_state.h"
#include "home_routes.h"
#include "hot_key_service.h"
#include "localization/better_localization.h"
#include "my_home_page_state.h"
#include "pages/scene_page_state.h"
#include "pages/schedule_page_state.h"
#include "pages/statistic_page_state.h"
#include "plugin_registry.h"
#include "utils/clock.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"

namespace {

const QStringList kStackOrder = {QStringLiteral("scene"), QStringLiteral("schedule"), QStringLiteral("statistic"),
                                 QStringLiteral("me")};

struct ShellGlobals {
    // Hot-key ids to the page action they run.
    QHash<QString, QString> hotKeyPages;
    bool hotKeysConnected = false;
};
ShellGlobals &shell() {
    static ShellGlobals s;
    return s;
}

bool scheduleHidden() {
    return Global::instance()->settings()->get(QStringLiteral("hideSchedule")) == QLatin1String("true");
}

// The toast of a page the pane does not show; skipped while there is no
// screen yet (early in start-up).
void toastRestartNeeded() {
    if (!MyHomePageState::current())
        return;
    UiBridge::instance()->toast(i18n(QStringLiteral("请关闭Tarvo后台后重新启动，以完成设置的更改")));
}

void runHotKey(const QString &identifier) {
    const QString page = shell().hotKeyPages.value(identifier);
    if (page == QLatin1String("schedule")) {
        if (auto *schedule = qobject_cast<SchedulePageState *>(HomePageState::of(page)))
            schedule->addTodoForToday();
    } else if (page == QLatin1String("statistic")) {
        if (auto *statistic = qobject_cast<StatisticPageState *>(HomePageState::of(page)))
            statistic->createFocusRecord();
    }
}

QVariantMap toVariantMap(const FocusJson::Json &json) { return FocusJson::toVariant(json).toMap(); }

} // namespace

int Global::findPageIndex(const QString &name) {
    const int stack = kStackOrder.indexOf(name);
    if (stack < 0) {
        toastRestartNeeded();
        return 0;
    }
    if (!scheduleHidden())
        return stack;
    if (name == QLatin1String("schedule")) {
        toastRestartNeeded();
        return 0;
    }
    return stack > 1 ? stack - 1 : stack;
}

QString Global::findPageName(int index) {
    QStringList shown = kStackOrder;
    if (scheduleHidden())
        shown.removeAt(1);
    if (index < 0 || index >= shown.size()) {
        toastRestartNeeded();
        return kStackOrder.first();
    }
    return shown.at(index);
}

int Global::findPageStackIndex(const QString &name) {
    const int stack = kStackOrder.indexOf(name);
    if (stack < 0) {
        toastRestartNeeded();
        return 0;
    }
    return stack;
}

void Global::changePage(const QString &name) {
    Global *global = instance();
    const QString previous = global->page();
    global->setPage(name);

    for (const QString &page : kStackOrder)
        if (HomePageState *state = HomePageState::of(page))
            state->refresh();

    // The new page's floating button, once the switch has been drawn.
    Clock::singleShot(0, global, [name] {
        if (HomePageState *state = HomePageState::of(name); state && instance()->page() == name)
            instance()->setHomeFloatingActionButton(state->getFloatingActionButton());
    });

    if (name == QLatin1String("scene") || name == QLatin1String("schedule"))
        global->settings()->setValue(QStringLiteral("lastHomeOpenPage"), name);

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
                instance()->settings()->get(QStringLiteral("scheduleLiteViewCardIndex")).toInt());
        });
    }

    loadHotKey();
}

QCoro::Task<> Global::loadHotKey() {
    auto *hotKeys = PluginRegistry::instance()->find<HotKeyService>();
    if (!hotKeys)
        co_return;
    if (!shell().hotKeysConnected) {
        QObject::connect(hotKeys, &HotKeyService::pressed, instance(), &runHotKey);
        QObject::connect(hotKeys, &QObject::destroyed, instance(), [] { shell().hotKeysConnected = false; });
        shell().hotKeysConnected = true;
    }
    hotKeys->unregisterAll();
    shell().hotKeyPages.clear();
    // Read after the removal: the page may have changed meanwhile.
    const QString page = instance()->page();
    if (page != QLatin1String("schedule") && page != QLatin1String("statistic"))
        co_return;
    for (const Qt::KeyboardModifier modifier : {Qt::MetaModifier, Qt::ControlModifier}) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        shell().hotKeyPages.insert(id, page);
        hotKeys->registerHotKey(id, QKeyCombination(modifier, Qt::Key_N));
    }
    co_return;
}

QCoro::Task<bool> Global::startQuickFocus(const QString &kind, int minutes, std::optional<bool> useStrictMode) {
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
