/*
 * Claims focus-time rewards from the server and gathers the items granted. getRewards picks the
 * kinds it knows, passes today's minutes to getDailyFocusTimeRewards and merges what comes back.
 * Claims run strictly one after the other, and an exception from a claim passes through to the
 * caller.
 */
#include "daily_focus_rewards.h"

#include <stdexcept>

#include "global.h"
#include "daily_focus_time.h"
#include "page/setting/api_provider/task_provider.h"
#include "task_manager.h"
#include "utils/clock.h"

namespace DailyFocusRewards {

QCoro::Task<QList<Item>> getDailyFocusTimeRewards(int minutesToday) {
    const QList<int> thresholds = Global::instance()->taskManager()->dailyFocusTimeThresholds();
    QList<Item> collected;
    for (qsizetype i = 0; i < thresholds.size(); ++i) {
        // Skips instead of stopping, so the thresholds need not be sorted.
        if (minutesToday < thresholds.at(i))
            continue;
        // Task ids start at 1, list positions at 0: with 35 minutes and thresholds 10, 30, 60, 90,
        // tasks 1 and 2 are claimed.
        auto request = TaskProvider::taskUpdateStatus(1, int(i) + 1);
        const ApiReply reply = co_await std::move(request);
        if (!reply.ok())
            throw std::runtime_error(reply.errorText.toStdString());
        if (!reply.data.is_object())
            throw std::runtime_error("the task claim reply is not a map");
        // A valid reply of another type adds no items and the loop goes on.
        if (reply.isTypeSuccess()) {
            for (const auto &reward : reply.value("rewards").is_array() ? reply.value("rewards")
                                                                         : nlohmann::ordered_json::array())
                collected.append(Item::fromJson(reward));
        }
        co_await Clock::sleep(100);
    }
    co_return collected;
}

QCoro::Task<QList<Item>> getRewards(QStringList kinds) {
    QList<Item> all;
    for (const QString &kind : kinds) {
        if (kind != QLatin1String("dailyFocusTime"))
            continue;
        auto claim = getDailyFocusTimeRewards(DailyFocusTime::getDailyFocusTimeInMinutes());
        const QList<Item> items = co_await std::move(claim);
        all.append(items);
    }
    co_return Item::mergeItems(all);
}

} // namespace DailyFocusRewards
