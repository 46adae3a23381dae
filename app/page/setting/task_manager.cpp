#include "task_manager.h"

void TaskManager::setTaskList(QList<TaskGroup> groups) {
    _taskList = std::move(groups);
    Q_EMIT taskListChanged();
}
