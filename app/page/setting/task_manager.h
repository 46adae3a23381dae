#pragma once

#include <QList>
#include <QObject>

// Holder of the reward tasks (Global::taskManager). Created with no task
// groups (the online configuration replaces them) and the daily focus-time
// thresholds in minutes.
class TaskManager : public QObject {
    Q_OBJECT
public:
    explicit TaskManager(QObject *parent = nullptr) : QObject(parent) {}

    // 10, 30, 60 and 90 minutes, in this order.
    const QList<int> &dailyFocusTimeThresholds() const { return _dailyFocusTimeThresholds; }

private:
    const QList<int> _dailyFocusTimeThresholds{10, 30, 60, 90};
};
