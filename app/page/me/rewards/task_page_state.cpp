/*
 * Joins the task catalogue with the server's done states for the task page, and supplies the rows
 * of its history sheet. start() seeds each group as undone so that the page can draw at once, then
 * refreshes; loadStatus() replaces one group's list in _taskStatusMap when its reply arrives.
 * groups() builds its maps anew from the catalogue and that map on each read, so a change to
 * either must be followed by groupsChanged.
 */
#include "task_page_state.h"
#include "page/me/me_log.h"

#include <QPointer>
#include <memory>

#include "global.h"
#include "localization/better_localization.h"
#include "page/me/backpack_manager.h"
#include "page/setting/api_provider/task_provider.h"
#include "page/setting/task_manager.h"
#include "reward_async.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"

namespace {
using Json = nlohmann::ordered_json;

QVariantList rewardList(const QList<Item> &rewards) {
    QVariantList out;
    for (const Item &item : rewards)
        out.append(QVariantMap{{QStringLiteral("id"), int(item.id)},
                               {QStringLiteral("amount"), item.amount},
                               {QStringLiteral("event"), item.event}});
    return out;
}
} // namespace

// The two empty results differ for loadMore(): nullopt after a failed request leaves the history
// open for another try, while an empty list, also given when "history" is no array, is shorter
// than a page and ends it.
QCoro::Task<std::optional<QList<PagedHistoryModel::Row>>> TaskHistoryModel::fetchPage(int start) {
    const ApiReply reply = co_await TaskProvider::taskGetHistory(start);
    if (!reply.ok())
        co_return std::nullopt;
    QList<Row> rows;
    const Json &history = reply.value("history");
    if (!history.is_array())
        co_return rows;
    const TaskManager *tasks = Global::instance()->taskManager();
    for (const Json &raw : history) {
        const TaskHistoryEntry entry = TaskHistoryEntry::fromJson(raw, true);
        Row row;
        // An unknown task still gets a row. The row count is the start of the next page, so
        // skipping entries would make the next request overlap this one.
        if (const Task *task = tasks->task(entry.groupId, entry.taskId)) {
            row.title = task->name;
        } else {
            // Both shown as written.
            UiBridge::instance()->toast(QStringLiteral("任务不存在"), 2000);
            row.title = QStringLiteral("未知任务");
        }
        row.timeMs = entry.timeMs;
        row.subtitle = formatTime(entry.timeMs);
        rows.append(row);
    }
    co_return rows;
}

// Only connects signals; no request goes out before start().
TaskPageState::TaskPageState(QObject *parent) : QObject(parent) {
    connect(Global::instance()->taskManager(), &TaskManager::taskListChanged, this, [this] {
        // A changed catalogue can bring new groups. seed() gives those a list and leaves the
        // states already received as they are.
        seed();
        Q_EMIT groupsChanged();
    });
    connect(Global::instance()->backpackManager(), &BackpackManager::catalogueChanged, this,
            &TaskPageState::groupsChanged);
}

// Matches by place, not by the catalogue's own id: position 0 looks for task_id 1. The first entry
// with that id decides, and a task without an entry is not done.
bool TaskPageState::isTaskDone(const Json &statusList, int position) {
    if (!statusList.is_array())
        return false;
    // value() throws on JSON that is not an object, hence the is_object() test. A missing key
    // reads as null, which equals neither a number nor "done".
    for (const Json &entry : statusList)
        if (entry.is_object() && entry.value("task_id", Json()) == position + 1)
            return entry.value("status", Json()) == "done";
    return false;
}

int TaskPageState::doneCount(const Json &statusList) {
    int done = 0;
    if (statusList.is_array())
        for (const Json &entry : statusList)
            if (entry.is_object() && entry.value("status", Json()) == "done")
                ++done;
    return done;
}

QVariantList TaskPageState::groups() const {
    QVariantList out;
    for (const TaskGroup &group : Global::instance()->taskManager()->taskList()) {
        // A group without a stored list reads as an empty array, so its tasks show as undone.
        const Json status = _taskStatusMap.value(group.groupId, Json::array());
        const int taskCount = int(group.tasks.size());
        const int done = doneCount(status);
        QVariantList points;
        // There are four points whatever the number of tasks; a position that the status list
        // lacks is false.
        for (int i = 0; i < 4; ++i)
            points.append(isTaskDone(status, i));
        QVariantList tasks;
        for (int i = 0; i < taskCount; ++i) {
            const Task &task = group.tasks.at(i);
            tasks.append(QVariantMap{{QStringLiteral("name"), task.name},
                                     {QStringLiteral("description"), task.description},
                                     {QStringLiteral("hide"), task.hide},
                                     {QStringLiteral("done"), isTaskDone(status, i)},
                                     {QStringLiteral("rewards"), rewardList(task.rewards)}});
        }
        // The progress block needs both the group's flag and more than one task. With 2 of 5 done
        // the text ends in " 2 / 5 ".
        out.append(QVariantMap{
            {QStringLiteral("groupId"), group.groupId},
            {QStringLiteral("name"), group.name},
            {QStringLiteral("showProgress"), taskCount > 1 && group.showProgress},
            {QStringLiteral("doneCount"), done},
            {QStringLiteral("taskCount"), taskCount},
            {QStringLiteral("progressText"), i18n(QStringLiteral("已完成")) + QStringLiteral(" %1 / %2 ").arg(done).arg(taskCount)},
            {QStringLiteral("pointsDone"), points},
            {QStringLiteral("tasks"), tasks}});
    }
    return out;
}

void TaskPageState::seed() {
    for (const TaskGroup &group : Global::instance()->taskManager()->taskList()) {
        if (_taskStatusMap.contains(group.groupId))
            continue;
        Json list = Json::array();
        for (const Task &task : group.tasks)
            list.push_back(Json{{"task_id", task.taskId}, {"status", "undone"}});
        _taskStatusMap.insert(group.groupId, list);
    }
}

void TaskPageState::start() {
    if (_started)
        return;
    _started = true;
    // Seeding and announcing come before the requests, so the groups show as undone until the
    // replies arrive.
    seed();
    Q_EMIT groupsChanged();
    refresh(false);
}

void TaskPageState::refresh(bool tryGetRewards) { startRewardFlow(refreshAndWait(tryGetRewards), "task refresh"); }

QCoro::Task<> TaskPageState::refreshAndWait(bool tryGetRewards) {
    QPointer<TaskPageState> self(this);
    if (tryGetRewards) {
        QList<Item> items;
        QStringList kinds;
        kinds.append(QStringLiteral("dailyFocusTime"));
        try {
            // The claim is awaited before any status is asked, so the statuses fetched below are
            // read after it.
            items = co_await TaskManager::getRewards(kinds);
        } catch (const std::exception &e) {
            // A failed claim ends the refresh; the API client has said why.
            qCWarning(lcMe) << "task page: focus-time rewards not claimed:" << e.what();
            co_return;
        }
        // Runs before the check of self: the items have been claimed by now, even if the page was
        // closed during the wait.
        BackpackManager::onGetItems(items);
        if (!self)
            co_return;
    }
    // The ids are gathered first because each loadStatus() call needs the full count to know when
    // the last reply is in.
    QList<int> groupIds;
    for (const TaskGroup &group : Global::instance()->taskManager()->taskList())
        groupIds.append(group.groupId);
    // Shared by the loadStatus() coroutines, each holding a reference, so the counter outlives the
    // page if that closes early.
    auto replies = std::make_shared<int>(0);
    std::vector<QCoro::Task<>> running;
    for (int groupId : groupIds)
        running.push_back(loadStatus(groupId, replies, int(groupIds.size()), tryGetRewards));
    // A QCoro task starts when it is called, so the requests are already running side by side;
    // this loop only waits for them to end.
    for (QCoro::Task<> &task : running)
        co_await std::move(task);
}

QCoro::Task<> TaskPageState::loadStatus(int groupId, std::shared_ptr<int> replies, int expected, bool toastWhenDone) {
    QPointer<TaskPageState> self(this);
    const ApiReply reply = co_await TaskProvider::taskGetStatus(groupId);
    if (!reply.ok())
        co_return;
    // Only good replies are counted: with 5 groups and one failure the counter stops at 4 and no
    // toast appears. The toast needs no page, so it comes before the check of self.
    ++*replies;
    if (*replies == expected && toastWhenDone)
        UiBridge::instance()->toast(QStringLiteral("已刷新任务状态"), 2000); // shown as written
    if (!self)
        co_return;
    const Json &tasks = reply.value("tasks");
    // A reply without a task array keeps the list stored before.
    if (!tasks.is_array())
        co_return;
    _taskStatusMap.insert(groupId, tasks);
    Q_EMIT groupsChanged();
}

QVariantList TaskPageState::dailyPointRewards(int index) const {
    const TaskGroup *group = Global::instance()->taskManager()->group(TaskManager::dailyFocusGroupId);
    // `index` is a place in the group's task list; a missing group or a place outside the list
    // gives no rewards.
    if (!group || index < 0 || index >= group->tasks.size())
        return {};
    return rewardList(group->tasks.at(index).rewards);
}

void TaskPageState::showHistory() {
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("记录|历史"));
    options.allowFullscreen = false;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Me"), QStringLiteral("HistorySheetBody"));
    options.bodyProperties.insert(QStringLiteral("historyKind"), QStringLiteral("task"));
    startRewardFlow(DialogHelper::showBottomDialog(std::move(options)), "task history");
}
