#include "statistic_page_state.h"

#include "utils/clock.h"

StatisticPageState::StatisticPageState(QObject *parent) : HomePageState(QStringLiteral("statistic"), parent) {}

void StatisticPageState::createFocusRecord() { Q_EMIT focusRecordCreationRequested(Clock::instance()->now()); }
