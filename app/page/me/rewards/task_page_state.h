#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "paged_history_model.h"

// The rows of the task page's history sheet: one per claimed task, titled
// with the task's name ("未知任务", with the toast "任务不存在", for a task
// the catalogue lacks).
class TaskHistoryModel : public PagedHistoryModel {
    Q_OBJECT
    QML_ELEMENT
public:
    using PagedHistoryModel::PagedHistoryModel;

protected:
    QCoro::Task<std::optional<QList<Row>>> fetchPage(int start) override;
};

// The task page ("/me/task"): the task groups of TaskManager::taskList with
// the server's done state of each task, the claim of today's focus-time
// rewards from the refresh button, and the history sheet.
class TaskPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // One map per group, in taskList order:
    //   {"groupId", "name", "showProgress" (the progress block shows),
    //    "doneCount", "taskCount", "progressText", "pointsDone" [4 bools],
    //    "tasks": [{"name", "description", "hide", "done",
    //               "rewards": [{"id", "amount", "event"}]}]}
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)
public:
    using Json = nlohmann::ordered_json;

    explicit TaskPageState(QObject *parent = nullptr);

    QVariantList groups() const;
    // Group id -> the server's status list ([{"task_id", "status"}]).
    const QMap<int, Json> &taskStatusMap() const { return _taskStatusMap; }

    // Whether the task at `position` (from 0) is done: the group's status
    // list has task_id position + 1 with status "done".
    static bool isTaskDone(const Json &statusList, int position);
    // Entries of the status list whose status is "done".
    static int doneCount(const Json &statusList);

    // Seeds every group of the catalogue as not done, then refreshes once
    // without claiming (after the first frame: the page calls it).
    Q_INVOKABLE void start();
    // With `tryGetRewards`: claims today's focus-time rewards and shows them
    // first (a failed claim ends the refresh), and toasts "已刷新任务状态"
    // when every group's status has answered. Then asks every group's
    // status at once; each reply replaces its group's list.
    Q_INVOKABLE void refresh(bool tryGetRewards = false);
    QCoro::Task<> refreshAndWait(bool tryGetRewards);
    // The rewards of task `index` (from 0) of group 1, for the daily points.
    Q_INVOKABLE QVariantList dailyPointRewards(int index) const;
    // Opens the history sheet ("记录").
    Q_INVOKABLE void showHistory();

Q_SIGNALS:
    void groupsChanged();

private:
    void seed();
    QCoro::Task<> loadStatus(int groupId, std::shared_ptr<int> replies, int expected, bool toastWhenDone);

    QMap<int, Json> _taskStatusMap;
    bool _started = false;
};
