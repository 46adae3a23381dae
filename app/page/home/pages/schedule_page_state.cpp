#include "schedule_page_state.h"

#include "page/box/box_dialog/box_editors.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "utils/clock.h"

namespace {
constexpr qint64 kRefreshGapMs = 300;
}

SchedulePageState::SchedulePageState(QObject *parent)
    : HomePageState(QStringLiteral("schedule"), parent), _selectedDay(Clock::instance()->now().date()) {}

void SchedulePageState::setSelectedDay(const QDate &day) {
    if (_selectedDay == day)
        return;
    _selectedDay = day;
    Q_EMIT selectedDayChanged();
}

void SchedulePageState::setLiteViewCardIndex(int index) {
    if (_liteViewCardIndex == index)
        return;
    _liteViewCardIndex = index;
    Q_EMIT liteViewCardIndexChanged();
}

void SchedulePageState::refresh() {
    const qint64 now = Clock::instance()->nowMs();
    if (_lastRefreshMs >= 0 && now - _lastRefreshMs < kRefreshGapMs)
        return;
    _lastRefreshMs = now;
    HomePageState::refresh();
}

void SchedulePageState::addTodoForToday() {
    const QDate today = Clock::instance()->now().date();
    Q_EMIT todoEditorRequested(today);
    // A new todo due today at midnight.
    BoxEditors::instance()->editTodo(std::nullopt, ScheduleDates::dayStart(today));
}
