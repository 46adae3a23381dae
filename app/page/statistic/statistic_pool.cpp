/*
 * Creates the statistics' shared thread pool on first use.
 */
#include "statistic_pool.h"

#include <QThreadPool>

namespace {
Q_GLOBAL_STATIC(QThreadPool, statisticThreads)
} // namespace

QThreadPool *StatisticPool::instance() { return statisticThreads(); }
