#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "object/item.h"
#include "task_group.h"

// One entry of the reward-task history ("/task/get_history"): which task of
// which group was claimed, and when.
struct TaskHistoryEntry {
    using Json = nlohmann::ordered_json;

    int groupId = 0;
    int taskId = 0;
    qint64 timeMs = 0; // claim time, epoch milliseconds

    // Reads {"task_group_id", "task_id", "time"}; "time" is seconds since the
    // epoch as decimal text. With `allowFraction` a fractional part is
    // accepted and rounded to whole milliseconds ("12.5" is 12500 ms);
    // without it only whole seconds are. Throws std::runtime_error on a
    // missing or ill-typed key or a time that is not such a number.
    static TaskHistoryEntry fromJson(const Json &entry, bool allowFraction);

    bool isDailyCheckIn() const;
};

// The daily check-in streak: the number of consecutive calendar days,
// ending today, with a daily check-in (task 1 of group 2). It walks the task
// history newest first, one page at a time; check-ins of earlier days than
// the one it expects end the walk, entries of other tasks are passed over.
// Days are calendar days in local time, so a day of 23 or 25 hours (a
// daylight-saving change) is one day like any other.
class CheckInStreak {
public:
    using Json = nlohmann::ordered_json;

    explicit CheckInStreak(QDate today);

    // Takes one page of the history (newest first); returns whether the
    // next page is needed: the page was full (`pageSize` entries) and the
    // run is not broken yet. Every entry of the page is compared, also those
    // after a break. Throws std::runtime_error on an entry that cannot be
    // read (a "time" that is not whole seconds among them).
    bool addPage(const Json &history, int pageSize = 10);

    int count() const { return _count; }
    bool broken() const { return _broken; }

private:
    QDate _expected;
    int _count = 0;
    bool _broken = false;
};

// Holder of the reward tasks (Global::taskManager): the task groups, empty
// until the online configuration replaces them as a whole, and the daily
// focus-time thresholds in minutes. Also the one place that knows the
// check-in task ids and counts the check-in streak (used by the check-in
// card and the statistics check-in history).
class TaskManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("use Global.taskManager")
    Q_PROPERTY(int taskListRevision READ taskListRevision NOTIFY taskListChanged)
public:
    explicit TaskManager(QObject *parent = nullptr) : QObject(parent) {}

    const QList<TaskGroup> &taskList() const { return _taskList; }
    void setTaskList(QList<TaskGroup> groups);
    int taskListRevision() const { return _taskListRevision; }
    // The group of that id, or null.
    const TaskGroup *group(int groupId) const;
    // The task of that id in the group of that id, or null.
    const Task *task(int groupId, int taskId) const;

    // 10, 30, 60 and 90 minutes, in this order: entry i is task i + 1 of group 1.
    const QList<int> &dailyFocusTimeThresholds() const { return _dailyFocusTimeThresholds; }
    // Claims the rewards of the given kinds ("dailyFocusTime": today's focus
    // thresholds) and returns the granted items, equal items merged. Throws
    // when a claim request fails.
    static QCoro::Task<QList<Item>> getRewards(QStringList kinds);
    // Today's focus time in minutes, by focus day.
    static int getDailyFocusTimeInMinutes();

    // --- Check-in.
    static constexpr int dailyFocusGroupId = 1;
    static constexpr int checkInGroupId = 2;
    static constexpr int checkInTaskId = 1;
    // The streak milestones in days: 7, 14, 31, 50, 100, 150, 200, 250, 300,
    // 350, 365. The milestone at position p is task p + 2 of group 2.
    static const QList<int> &checkInMilestones();
    // The task id of the milestone reached by exactly `streakDays`, 0 when
    // that streak is no milestone.
    static int milestoneTaskId(int streakDays);
    // The check-in streak from the server's task history, read 10 entries a
    // page until the run is broken or the history ends. Throws when a
    // history request fails or an entry cannot be read.
    static QCoro::Task<int> loadContinuousCheckInDays();

Q_SIGNALS:
    void taskListChanged();

private:
    QList<TaskGroup> _taskList;
    int _taskListRevision = 0;
    const QList<int> _dailyFocusTimeThresholds{10, 30, 60, 90};
};
