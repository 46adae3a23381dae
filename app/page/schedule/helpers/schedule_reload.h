#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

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
    // What the lite view's day rows read of those pages (their signature
    // and undone count), worked out with them off the UI thread; a page
    // without one is read when shown.
    struct LiteDaySummary {
        const BoxData *items = nullptr; // the page it was taken of
        qsizetype count = 0;
        size_t signature = 0;
        int undone = 0;
    };
    QHash<QDate, LiteDaySummary> liteDaySummaries;
    // The day on which the lite pages were last built (starts as today).
    QDate liteLastDay = ScheduleDates::today();
    // The last run was in lite mode: `oriDataMap` holds what new lite day
    // pages are built from until the next run (see addLiteDay).
    bool liteDayMapReady = false;
    // The repeat sources of the lite day pages added since the last run
    // (kept by a lite run that shows repeat copies, else read on first need;
    // every run starts without them).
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
    // The day and week timelines' items (the timeline blocks are made from
    // them on the UI thread, where their titles are translated).
    QList<BoxData> timelineItems;
};

// What one run reads from the item store, gathered before its lists are
// built (see ScheduleReload::gather). Only the members the run's mode uses
// are filled.
struct ScheduleReloadInput {
    // The moment the run builds for.
    qint64 nowMs = 0;
    // The view data builder's items, in store order.
    QList<BoxData> items;
    // Items with repeat rules of kinds the builder does not read.
    QList<BoxData> otherRepeatSources;
    // Lite mode: the undone-todo candidates of the overdue and in-progress
    // lists (store order), and the repeat sources of the day pages.
    QList<BoxData> liteOverdue;
    QList<BoxData> liteInProgress;
    QList<BoxData> liteRepeatSources;
    // Search mode: every todo.
    QList<BoxData> todos;
};

// The reload of the schedule's view lists, as plain functions the schedule
// page calls from its refresh. A run is in three steps: gather reads what
// the mode needs from the item store (gatherAsync does it on the store's
// worker thread), build makes the lists from it without reading anything
// (any thread), and finish makes the timeline blocks (UI thread). run() does
// all three at once.
namespace ScheduleReload {

// The reads of a run, at once on the calling (UI) thread; with the
// automatic removal of old done todos first when the run asks for it.
ScheduleReloadInput gather(const ScheduleReloadRequest &request);
// The same on the item store's worker thread; the UI thread waits for
// nothing (the automatic removal's choice is made on the thread pool and
// its write awaited). `request.itemCache` is used on the UI thread only.
QCoro::Task<ScheduleReloadInput> gatherAsync(ScheduleReloadRequest request);
// The lists of a run from what was gathered, into `lists`. Reads nothing
// and touches no shared state: it may run on any thread, given `lists` and
// `input` are its own.
ScheduleReloadOutcome build(const ScheduleReloadRequest &request, ScheduleReloadInput input, ScheduleLists &lists);
// The timeline blocks of a run (day and week views), for the dates up to a
// year either side of the selected day. UI thread.
void finish(const ScheduleReloadRequest &request, const ScheduleReloadOutcome &outcome, ScheduleLists &lists);

// One run: in search mode the todo search alone; otherwise the automatic
// removal of old done todos (unless `isLoadNewPage`), then the view data of
// the captured mode into `lists`, and `isFirstRefreshDone` set. Lists the
// mode does not fill are emptied (timeline events, quadrants, display
// lists, countdowns, month events); `oriDataMap` is refilled in every mode.
ScheduleReloadOutcome run(const ScheduleReloadRequest &request, ScheduleLists &lists);

// The todos whose text contains `text` (a plain, case-sensitive substring;
// "" matches every todo), by end time, then start time, then change time
// (latest first). The text of a todo is what its user wrote, decoded from
// the stored JSON: its content, its steps' contents and its note; never the
// JSON's keys, quotes or escapes.
QList<BoxData> searchTodos(const QString &text);
// searchTodos over todos the caller has read (any thread).
QList<BoxData> searchIn(const QList<BoxData> &todos, const QString &text);
// Whether a todo's text (see searchTodos) contains `text`.
bool matchesSearch(const BoxData &todo, const QString &text);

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
// With `within`, only the blocks of the dates in that range are made (an
// item spanning centuries gives a bounded number of blocks, not millions).
QList<ScheduleTimelineEvent> timelineEvents(const BoxData &item,
                                            const std::optional<ScheduleDayRange> &within = std::nullopt);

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
// The two lists over candidates the caller has read (any thread).
QList<BoxData> liteUndoneSorted(QList<BoxData> candidates);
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
// Whether new lite day pages can be built from what the last run left: it
// was a lite run, on today's date (see addLiteDay).
bool liteDaysBuildable(const ScheduleLists &lists);
// The lite day pages of `days` from a lite run's day map and repeat sources
// (null: no repeat copies), each as addLiteDay builds it. Reads nothing and
// touches no shared state: any thread.
QMap<QDate, QList<BoxData>> liteDayPages(const ScheduleDayMap &dayMap, const QList<QDate> &days,
                                         const QList<BoxData> *repeatSources, qint64 nowMs);

} // namespace ScheduleReload
