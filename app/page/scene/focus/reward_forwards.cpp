// The task and backpack managers' reward operations, carried out by the
// focus engine's reward code.
#include "page/me/backpack_manager.h"
#include "page/scene/focus/daily_focus_rewards.h"
#include "page/scene/focus/daily_focus_time.h"
#include "page/scene/focus/received_item_cards.h"
#include "page/setting/task_manager.h"

QCoro::Task<QList<Item>> TaskManager::getRewards(QStringList kinds) {
    return DailyFocusRewards::getRewards(std::move(kinds));
}

int TaskManager::getDailyFocusTimeInMinutes() { return DailyFocusTime::getDailyFocusTimeInMinutes(); }

void BackpackManager::onGetItems(const QList<Item> &items) { ReceivedItemCards::instance()->onGetItems(items); }
