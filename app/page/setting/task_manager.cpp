/*
 * Holds the reward task groups, looks tasks up by id and counts the daily check-in streak from the
 * server's history. The streak walk fetches a page, hands it to CheckInStreak and goes on while
 * that asks for more; each check-in entry is parsed by TaskHistoryEntry. Reward claims and today's
 * focus time are passed on to DailyFocusRewards and DailyFocusTime.
 */
#include "task_manager.h"

#include <QDateTime>
#include <cmath>
#include <stdexcept>

#include "api_provider/task_provider.h"
#include "daily_focus_rewards.h"
#include "daily_focus_time.h"
#include "page/me/json_fields.h"
#include "utils/clock.h"

namespace {

// Seconds since the epoch as decimal text, to milliseconds.
qint64 parseSeconds(const std::string &text, bool allowFraction) {
    const QString value = QString::fromStdString(text).trimmed();
    bool ok = false;
    const qint64 whole = value.toLongLong(&ok);
    // Whole numbers never pass through a double, so they stay exact: "12" gives 12000.
    if (ok)
        return whole * 1000;
    if (!allowFraction)
        throw std::runtime_error("history time \"" + text + "\" is not whole seconds");
    const double seconds = value.toDouble(&ok);
    if (!ok || !std::isfinite(seconds))
        throw std::runtime_error("history time \"" + text + "\" is not a number of seconds");
    return qint64(std::llround(seconds * 1000.0));
}

} // namespace

TaskHistoryEntry TaskHistoryEntry::fromJson(const Json &entry, bool allowFraction) {
    using namespace JsonFields;
    TaskHistoryEntry out;
    out.groupId = int(requireInt(entry, "task_group_id"));
    out.taskId = int(requireInt(entry, "task_id"));
    out.timeMs = parseSeconds(requireText(entry, "time").toStdString(), allowFraction);
    return out;
}

bool TaskHistoryEntry::isDailyCheckIn() const {
    return groupId == TaskManager::checkInGroupId && taskId == TaskManager::checkInTaskId;
}

CheckInStreak::CheckInStreak(QDate today) : _expected(today) {}

bool CheckInStreak::addPage(const Json &history, int pageSize) {
    if (!history.is_array())
        throw std::runtime_error("the task history is not a list");
    for (const Json &raw : history) {
        // Only check-ins are read; other entries may be of any shape.
        if (!raw.is_object() || raw.value("task_group_id", Json()) != TaskManager::checkInGroupId ||
            raw.value("task_id", Json()) != TaskManager::checkInTaskId)
            continue;
        const TaskHistoryEntry entry = TaskHistoryEntry::fromJson(raw, false);
        const QDate day = QDateTime::fromMSecsSinceEpoch(entry.timeMs).date();
        // With today the 10th, check-ins on the 10th, 9th and 7th count 2: the 7th is not the
        // expected 8th. A second check-in on one day breaks the run too, as _expected has already
        // moved back.
        if (day == _expected) {
            ++_count;
            _expected = _expected.addDays(-1);
        } else {
            _broken = true;
        }
    }
    // The size counts entries of every kind, so a full page without a single check-in still asks
    // for the next.
    return int(history.size()) == pageSize && !_broken;
}

void TaskManager::setTaskList(QList<TaskGroup> groups) {
    _taskList = std::move(groups);
    ++_taskListRevision;
    Q_EMIT taskListChanged();
}

// The pointer leads into _taskList and holds only until the next setTaskList; the same goes for
// task().
const TaskGroup *TaskManager::group(int groupId) const {
    for (const TaskGroup &g : _taskList)
        if (g.groupId == groupId)
            return &g;
    return nullptr;
}

const Task *TaskManager::task(int groupId, int taskId) const {
    const TaskGroup *g = group(groupId);
    if (!g)
        return nullptr;
    for (const Task &t : g->tasks)
        if (t.taskId == taskId)
            return &t;
    return nullptr;
}

const QList<int> &TaskManager::checkInMilestones() {
    static const QList<int> milestones{7, 14, 31, 50, 100, 150, 200, 250, 300, 350, 365};
    return milestones;
}

int TaskManager::milestoneTaskId(int streakDays) {
    const qsizetype position = checkInMilestones().indexOf(streakDays);
    // Task 1 is the daily check-in itself, so milestones start at 2: 7 days gives 2, 31 gives 4, 8
    // gives 0.
    return position < 0 ? 0 : int(position) + 2;
}

QCoro::Task<int> TaskManager::loadContinuousCheckInDays() {
    CheckInStreak streak(Clock::instance()->now().date());
    int start = 0;
    for (;;) {
        const ApiReply reply = co_await TaskProvider::taskGetHistory(start);
        if (!reply.ok())
            throw std::runtime_error(reply.errorText.toStdString());
        // A reply without a list is an empty page: the walk ends there.
        const nlohmann::ordered_json &listed = reply.value("history");
        const nlohmann::ordered_json history = listed.is_array() ? listed : nlohmann::ordered_json::array();
        // The offset advances by all entries received, check-ins or not, so the next request
        // starts right behind them.
        start += int(history.size());
        const bool more = streak.addPage(history);
        if (!more)
            break;
    }
    co_return streak.count();
}
QCoro::Task<QList<Item>> TaskManager::getRewards(QStringList kinds) {
    return DailyFocusRewards::getRewards(std::move(kinds));
}

int TaskManager::getDailyFocusTimeInMinutes() { return DailyFocusTime::getDailyFocusTimeInMinutes(); }
