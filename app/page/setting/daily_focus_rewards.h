#pragma once

#include <QList>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include "object/item.h"

// The daily focus-time claim: each threshold of the task manager that
// today's focus time reaches (10, 30, 60, 90 minutes) is claimed as task
// 1..4 of task group 1, one after the other with 100 ms after each request.
namespace DailyFocusRewards {

// The items of every granted claim, unmerged. A failed request (network
// error, error status, or a reply that is not a map) throws; the API client
// has shown its own error then.
QCoro::Task<QList<Item>> getDailyFocusTimeRewards(int minutesToday);
// TaskManager::getRewards: "dailyFocusTime" adds the claim above for
// today's minutes; other kinds add nothing. Equal items are merged.
QCoro::Task<QList<Item>> getRewards(QStringList kinds);

} // namespace DailyFocusRewards
