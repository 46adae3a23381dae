// The task manager's reward operations, carried out by the focus engine's
// reward code.
#include "page/scene/focus/daily_focus_rewards.h"
#include "page/scene/focus/daily_focus_time.h"
#include "page/setting/task_manager.h"

QCoro::Task<QList<Item>> TaskManager::getRewards(QStringList kinds) {
    return DailyFocusRewards::getRewards(std::move(kinds));
}

int TaskManager::getDailyFocusTimeInMinutes() { return DailyFocusTime::getDailyFocusTimeInMinutes(); }
