#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "page/schedule/helpers/schedule_data_helper.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/helpers/schedule_enums.h"

// One block of the day and week timelines: an item (or the part of it that
// falls on one date), coloured blue.
struct ScheduleTimelineEvent {
    QDate date;
    QDateTime start;
    QDateTime end;
    QString title;
    BoxData item;
    QColor color = QColor(0xFF2196F3);
};

// The lists one reload fills: the schedule page's fields of those names,
// as plain values (the page state wraps them for its views).
struct ScheduleLists {
    QList<BoxData> searchResultList;
    QList<ScheduleTimelineEvent> dayEvents;
    QList<ScheduleTimelineEvent> weekEvents;
    QList<QList<BoxData>> fourQuadrantDataList = QList<QList<BoxData>>(4);
    QList<QList<BoxData>> displayDataList = QList<QList<BoxData>>(5);
    QList<int> displayUndoneCount = QList<int>(5, 0);
    QList<bool> displayExpanded = QList<bool>(5, false);
    QList<BoxData> countdownShow;
    QList<BoxData> countdownHide;
    ScheduleDayItems monthEventDataMap;
    ScheduleDayMap oriDataMap;
    QList<BoxData> liteOverdueList;
    QList<BoxData> liteInProgressList;
    // One entry per lite day page loaded so far (the keys are the pages; a
    // reload refills every entry and adds none).
    QMap<QDate, QList<BoxData>> liteDayDataMap;
    // The day on which the lite pages were last built (starts as today).
    QDate liteLastDay = ScheduleDates::today();
    // The last run was in lite mode: `oriDataMap` holds what new lite day
    // pages are built from until the next run (see addLiteDay).
    bool liteDayMapReady = false;
    // The repeat sources read for lite day pages since the last run (read on
    // first need, dropped by every run).
    std::optional<QList<BoxData>> liteRepeatSources;
    bool isFirstRefreshDone = false;
};

// What one reload is asked to do: the modes captured when the refresh was
// called and the page state's inputs at the moment of the run.
struct ScheduleReloadRequest {
    CalendarViewMode mode = CalendarViewMode::month;
    WeekViewMode weekViewMode = WeekViewMode::calendar;
    MonthViewMode monthViewMode = MonthViewMode::calendar;
    QDate focusedDay;
    bool isSearchMode = false;
    QString searchText;
    QStringList eventCalendarShowTypeList;
    bool liteShowRepeat = true;
    // The run was started by a new lite day page (no automatic removal).
    bool isLoadNewPage = false;
    // The page's kept reads (see ScheduleItemCache); null: read everything.
    ScheduleItemCache *itemCache = nullptr;
};

// What the page has to do after a run.
struct ScheduleReloadOutcome {
    // Lite mode on a new day: reload the paged day list from its first page.
    bool reloadLitePages = false;
};

// The reload of the schedule's view lists, as plain functions the schedule
// page calls from its refresh. Everything reads the item store afresh and
// runs on the UI thread.
namespace ScheduleReload {

// One run: in search mode the todo search alone; otherwise the automatic
// removal of old done todos (unless `isLoadNewPage`), then the view data of
// the captured mode into `lists`, and `isFirstRefreshDone` set. Lists the
// mode does not fill are emptied (timeline events, quadrants, display
// lists, countdowns, month events); `oriDataMap` is refilled in every mode.
ScheduleReloadOutcome run(const ScheduleReloadRequest &request, ScheduleLists &lists);

// The todos whose stored data or metadata text contains `text` (a plain,
// case-sensitive substring; "" matches every todo), by end time, then start
// time, then change time (latest first).
QList<BoxData> searchTodos(const QString &text);

// The done todos that the automatic removal takes: status "done", changed
// before the first moment of `today`, without (or with a null) `event_repeat`.
QList<BoxData> selectAutoDelete(const QList<BoxData> &todos, const QDate &today);
// When the setting `autoDeleteTodoAfterFinishNextDay` is "true": soft-deletes
// selectAutoDelete(every stored todo, today) in one write. Returns how many.
// The todos come through `cache` when one is given.
int checkAutoDelete(ScheduleItemCache *cache = nullptr);

// The timeline blocks of one item titled by its one-line description: none
// without both times or when the end is not after the start; one block when
// both fall on one date; otherwise one per date from the start's date to the
// end's (start to 23:59:59, whole days 00:00 to 23:59:59, 00:00 to the end;
// an end exactly at midnight gives a zero-length block on its date).
QList<ScheduleTimelineEvent> timelineEvents(const BoxData &item);

// For each display list, the number of todos in it that are not done; and,
// only while `isFirstRefreshDone` is false, unfolds today's list and every
// list with undone todos (the others fold).
void countAndFold(ScheduleLists &lists);

// The lite view's overdue todos: undone, due before the first moment of
// `today`; by end time (latest first), equal end times by change time.
QList<BoxData> liteOverdue(const QDate &today);
// The lite view's todos in progress: undone, no end time, started before
// the first moment of `today`; by change time (latest first).
QList<BoxData> liteInProgress(const QDate &today);
// One lite day page: the day's undone todos, done todos, (when
// `showRepeat`) the day's repeat copies, then its countdowns.
QList<BoxData> liteDayPage(const ScheduleDayMap &dayMap, const QDate &day, bool showRepeat);
// A lite day page that appeared since the last run: builds that day's page
// alone from the day map the last lite run left (and the repeat sources,
// read once until the next run) into `liteDayDataMap`, reading no items and
// touching no other page. The page equals what a run would build for the
// day. False, and nothing changed, when the last run was not in lite mode
// or ran on another date (a run has to fill the day), or the day is
// already loaded.
bool addLiteDay(ScheduleLists &lists, const QDate &day, bool showRepeat);

} // namespace ScheduleReload
