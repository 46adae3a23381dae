#pragma once

#include <QStringList>
#include <qcoro/qcorotask.h>

#include "object/item.h"

#include <QList>
#include <QObject>

#include "task_group.h"

// Holder of the reward tasks (Global::taskManager): the task groups, empty
// until the online configuration replaces them as a whole, and the daily
// focus-time thresholds in minutes.
class TaskManager : public QObject {
    Q_OBJECT
public:
    explicit TaskManager(QObject *parent = nullptr) : QObject(parent) {}

    const QList<TaskGroup> &taskList() const { return _taskList; }
    void setTaskList(QList<TaskGroup> groups);

    // 10, 30, 60 and 90 minutes, in this order: entry i is task i + 1 of group 1.
    const QList<int> &dailyFocusTimeThresholds() const { return _dailyFocusTimeThresholds; }
    // Claims the rewards of the given kinds ("dailyFocusTime": today's focus
    // thresholds) and returns the granted items, equal items merged.
    static QCoro::Task<QList<Item>> getRewards(QStringList kinds);
    // Today's focus time in minutes, by focus day.
    static int getDailyFocusTimeInMinutes();

Q_SIGNALS:
    void taskListChanged();

private:
    QList<TaskGroup> _taskList;
    const QList<int> _dailyFocusTimeThresholds{10, 30, 60, 90};
};
