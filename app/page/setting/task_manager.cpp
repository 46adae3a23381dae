#include "task_manager.h"

#include "daily_focus_rewards.h"
#include "daily_focus_time.h"

void TaskManager::setTaskList(QList<TaskGroup> groups) {
    _taskList = std::move(groups);
    Q_EMIT taskListChanged();
}

QCoro::Task<QList<Item>> TaskManager::getRewards(QStringList kinds) {
    return DailyFocusRewards::getRewards(std::move(kinds));
}

int TaskManager::getDailyFocusTimeInMinutes() { return DailyFocusTime::getDailyFocusTimeInMinutes(); }
