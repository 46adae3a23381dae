#include "schedule_reload.h"

#include <algorithm>
#include <qcoro/qcorofuture.h>

#include "global.h"
#include "page/schedule/lite/lite_day_list_model.h"
#include "page/box/box_records.h"
#include "page/box/boxdata_helper.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/helpers/schedule_item_cache.h"
#include "page/schedule/schedule_log.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/chainable_sort.h"
#include "utils/clock.h"
#include "utils/settings.h"
#include "utils/work_pool.h"

using ScheduleDates::dayStartMs;

namespace ScheduleReload {

namespace {

// How far from the selected day a run makes timeline blocks.
constexpr int kTimelineReachDays = 366;

const QString kTodoType = QStringLiteral("todo");

// Whether the item's metadata may hold `key`: its metadata text (what the
// store keeps and the map is decoded from) names it. A cheap test before a
// lookup that would decode the text; most items lack the key looked for.
bool metadataHasKey(const BoxData &item, const char *key) { return item.metadata.contains(QLatin1StringView(key)); }

void sortByChangeThenEnd(QList<BoxData> &items) {
    ChainableSort::order(items, [](const BoxData &item) { return std::optional<qint64>(item.changeTime); });
    ChainableSort::order(items, [](const BoxData &item) { return item.endTime; });
}

QList<BoxData> keepUndone(const QList<BoxData> &items) {
    QList<BoxData> out;
    for (const BoxData &item : items) {
        const auto data = BoxRecords::tryDecodeObject(item.data);
        if (data && BoxRecords::textOf(*data, BoxRecords::kStatus) == QLatin1String("undone"))
            out.append(item);
    }
    return out;
}

QueryCondition undoneTodos() {
    return BoxData_::type.equals(kTodoType) & BoxData_::data.contains(QStringLiteral("undone"));
}

} // namespace

namespace {

// Whether `text` occurs in a decoded string value (an absent or non-text
// value holds nothing).
bool textHolds(const BoxRecords::Json &object, const char *key, const QString &text) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() &&
           QString::fromStdString(it->get_ref<const std::string &>()).contains(text);
}

} // namespace

bool matchesSearch(const BoxData &todo, const QString &text) {
    if (text.isEmpty())
        return true;
    // The stored text holds every decoded character of the item's texts
    // (escaped at most): a todo whose stored data and metadata lack the
    // text's first plain character cannot match and needs no decoding.
    const QChar probe = text.at(0);
    if (probe != u'"' && probe != u'\\' && probe != u'/' && probe.unicode() >= 0x20 && probe.unicode() < 0x7F &&
        !todo.data.contains(probe) && !todo.metadata.contains(probe))
        return false;
    if (const auto data = BoxRecords::tryDecodeObject(todo.data)) {
        if (textHolds(*data, BoxRecords::kContent, text))
            return true;
        const auto steps = data->find(BoxRecords::kStep);
        if (steps != data->end() && steps->is_array())
            for (const auto &step : *steps)
                if (step.is_object() && textHolds(step, BoxRecords::kContent, text))
                    return true;
    }
    if (todo.metadata.contains(QLatin1StringView(BoxRecords::kNote))) {
        const BoxRecords::Json &metadata = todo.metadataMap.get();
        if (metadata.is_object() && textHolds(metadata, BoxRecords::kNote, text))
            return true;
    }
    return false;
}

QList<BoxData> searchIn(const QList<BoxData> &todos, const QString &text) {
    QList<BoxData> found;
    for (const BoxData &todo : todos)
        if (todo.type == kTodoType && !todo.hasDeletedMark() && matchesSearch(todo, text))
            found.append(todo);
    ScheduleDataHelper::sortByEndStartChange(found);
    return found;
}

QList<BoxData> searchTodos(const QString &text) { return searchIn(BoxDataTool::getMany(BoxData_::type.equals(kTodoType)), text); }

QList<BoxData> selectAutoDelete(const QList<BoxData> &todos, const QDate &today) {
    const qint64 todayStart = dayStartMs(today);
    QList<BoxData> selection;
    for (const BoxData &todo : todos) {
        if (!BoxRecords::isTodoDone(todo) || todo.changeTime >= todayStart)
            continue;
        if (!metadataHasKey(todo, BoxRecords::kEventRepeat)) {
            selection.append(todo);
            continue;
        }
        const auto rules = todo.metadataMap.find(BoxRecords::kEventRepeat);
        if (rules != todo.metadataMap.end() && !rules->is_null())
            continue;
        selection.append(todo);
    }
    return selection;
}

int checkAutoDelete(ScheduleItemCache *cache) {
    if (Global::settingsStore()->get(QStringLiteral("autoDeleteTodoAfterFinishNextDay")) != QLatin1String("true"))
        return 0;
    const QList<BoxData> todos = cache ? cache->read(QStringLiteral("todos"), BoxData_::type.equals(kTodoType))
                                       : BoxDataTool::getType(BoxDataType::todo);
    QList<BoxData> selection = selectAutoDelete(todos, ScheduleDates::today());
    if (!selection.isEmpty())
        try {
            BoxDataTool::delManyNow(selection); // done on return, so the reload below reads without them
        } catch (const std::exception &error) {
            qCWarning(lcSchedule, "BoxDataTool::delMany failed: %s", error.what());
        }
    return int(selection.size());
}

QList<ScheduleTimelineEvent> timelineEvents(const BoxData &item, const std::optional<ScheduleDayRange> &within) {
    QList<ScheduleTimelineEvent> events;
    if (!item.startTime || !item.endTime || *item.endTime <= *item.startTime)
        return events;
    const QDateTime start = item.startDateTime();
    const QDateTime end = item.endDateTime();
    const QString title = BoxDataHelper::getBoxDataDescription(item);
    const auto add = [&](const QDate &date, const QDateTime &from, const QDateTime &to) {
        events.append({date, from, to, title, item, QColor(0xFF2196F3)});
    };
    const auto shown = [&](const QDate &date) { return !within || (date >= within->firstDay && date <= within->lastDay); };
    if (start.date() == end.date()) {
        if (shown(start.date()))
            add(start.date(), start, end);
        return events;
    }
    // One block per calendar date (never 24-hour steps, which drift across
    // a daylight-saving change).
    const QDate first = within ? std::max(start.date(), within->firstDay) : start.date();
    const QDate last = within ? std::min(end.date(), within->lastDay) : end.date();
    for (QDate date = first; date.isValid() && date <= last; date = date.addDays(1)) {
        const QDateTime from = date == start.date() ? start : ScheduleDates::dayStart(date);
        const QDateTime to = date == end.date() ? end : ScheduleDates::dayLastSecond(date);
        add(date, from, to);
    }
    return events;
}

void countAndFold(ScheduleLists &lists) {
    // A done status needs the quoted word in the data text; most todos lack
    // it and need no decoding.
    static const QString quotedDone = QStringLiteral("\"done\"");
    for (int i = 0; i < 5; ++i) {
        int undone = 0;
        for (const BoxData &item : lists.displayDataList.value(i))
            if (item.type == kTodoType && !(item.data.contains(quotedDone) && BoxRecords::isTodoDone(item)))
                ++undone;
        lists.displayUndoneCount[i] = undone;
        if (!lists.isFirstRefreshDone)
            lists.displayExpanded[i] = undone > 0 || i == 1;
    }
}

namespace {

QueryCondition liteOverdueCondition(const QDate &today) {
    return undoneTodos() & BoxData_::endTime.lessThan(dayStartMs(today));
}

QueryCondition liteInProgressCondition(const QDate &today) {
    return undoneTodos() & BoxData_::endTime.isNull() & BoxData_::startTime.lessThan(dayStartMs(today));
}

} // namespace

QList<BoxData> liteUndoneSorted(QList<BoxData> candidates) {
    sortByChangeThenEnd(candidates);
    return keepUndone(candidates);
}

QList<BoxData> liteOverdue(const QDate &today) {
    return liteUndoneSorted(BoxDataTool::getMany(liteOverdueCondition(today)));
}

QList<BoxData> liteInProgress(const QDate &today) {
    return liteUndoneSorted(BoxDataTool::getMany(liteInProgressCondition(today)));
}

namespace {

// The lite day pages of `days`: each day's undone and done todos, its
// repeat copies (when `repeatSources` is given) and its countdowns. The
// copies of all pages come from one expansion over the pages' span, each
// filed under its day; a stored copy stands only for its own day, so the
// pages' items together serve as the known items.
QMap<QDate, QList<BoxData>> dayPages(const ScheduleDayMap &dayMap, const QList<QDate> &days,
                                     const QList<BoxData> *repeatSources, qint64 nowMs) {
    QMap<QDate, QList<BoxData>> pages;
    QList<BoxData> known;
    for (const QDate &day : days) {
        const ScheduleDayGroups *groups = dayMap.find(day);
        QList<BoxData> &page = pages[day];
        if (groups) {
            page = groups->undone + groups->done;
            known += page;
        }
    }
    QHash<QDate, QList<BoxData>> copiesOf;
    if (repeatSources && !days.isEmpty()) {
        const auto [first, last] = std::minmax_element(days.begin(), days.end());
        for (BoxData &copy : ScheduleDataHelper::expandRepeats(*repeatSources, {.firstDay = *first, .lastDay = *last},
                                                               known, nowMs))
            copiesOf[ScheduleDates::dateOf(*copy.endTime)].append(std::move(copy));
    }
    for (const QDate &day : days) {
        QList<BoxData> &page = pages[day];
        page += copiesOf.value(day);
        if (const ScheduleDayGroups *groups = dayMap.find(day))
            page += groups->countdown;
    }
    return pages;
}

} // namespace

QList<BoxData> liteDayPage(const ScheduleDayMap &dayMap, const QDate &day, bool showRepeat) {
    const QList<BoxData> sources = showRepeat ? ScheduleDataHelper::getRepeatSources() : QList<BoxData>();
    return dayPages(dayMap, {day}, showRepeat ? &sources : nullptr, Clock::instance()->nowMs()).value(day);
}

bool liteDaysBuildable(const ScheduleLists &lists) {
    // A new date since the run: the run that follows restarts the pages.
    return lists.liteDayMapReady && lists.liteLastDay == ScheduleDates::today();
}

QMap<QDate, QList<BoxData>> liteDayPages(const ScheduleDayMap &dayMap, const QList<QDate> &days,
                                         const QList<BoxData> *repeatSources, qint64 nowMs) {
    return dayPages(dayMap, days, repeatSources, nowMs);
}

bool addLiteDay(ScheduleLists &lists, const QDate &day, bool showRepeat) {
    if (!liteDaysBuildable(lists) || lists.liteDayDataMap.contains(day))
        return false;
    if (showRepeat && !lists.liteRepeatSources)
        lists.liteRepeatSources = ScheduleDataHelper::getRepeatSources();
    lists.liteDayDataMap.insert(day, dayPages(lists.oriDataMap, {day}, showRepeat ? &*lists.liteRepeatSources : nullptr,
                                              Clock::instance()->nowMs())
                                         .value(day));
    return true;
}

namespace {

bool autoDeleteWanted() {
    return Global::settingsStore()->get(QStringLiteral("autoDeleteTodoAfterFinishNextDay")) == QLatin1String("true");
}

QueryCondition allTodos() { return BoxData_::type.equals(kTodoType); }

// The mode the view data builder is asked for: the lite view also shows the
// quadrants, and the quadrant mode's answer holds the same day map, so one
// read serves both.
CalendarViewMode builderMode(const ScheduleReloadRequest &request) {
    return request.mode == CalendarViewMode::lite ? CalendarViewMode::fourQuadrant : request.mode;
}

bool needsOtherSources(const ScheduleReloadRequest &request) {
    return ScheduleDataHelper::needsRepeatSources(builderMode(request), request.monthViewMode, request.weekViewMode,
                                                  request.eventCalendarShowTypeList);
}

} // namespace

namespace {

// One read of a run: through the page's cache under `key` (none: straight
// from the store), into the input's member `into`.
struct RunRead {
    QString key;
    QueryCondition condition;
    QList<BoxData> ScheduleReloadInput::*into;
};

QList<RunRead> runReads(const ScheduleReloadRequest &request, qint64 nowMs) {
    if (request.isSearchMode)
        return {{QStringLiteral("todos"), allTodos(), &ScheduleReloadInput::todos}};
    const auto items = ScheduleDataHelper::itemsRead(builderMode(request), request.monthViewMode, request.weekViewMode);
    QList<RunRead> reads{{items.key, items.condition, &ScheduleReloadInput::items}};
    if (needsOtherSources(request)) {
        const auto other = ScheduleDataHelper::otherRepeatSourcesRead();
        reads.append({other.key, other.condition, &ScheduleReloadInput::otherRepeatSources});
    }
    if (request.mode == CalendarViewMode::lite) {
        const QDate today = ScheduleDates::dateOf(nowMs);
        reads.append({QString(), liteOverdueCondition(today), &ScheduleReloadInput::liteOverdue});
        reads.append({QString(), liteInProgressCondition(today), &ScheduleReloadInput::liteInProgress});
        if (request.liteShowRepeat)
            reads.append({QString(), ScheduleDataHelper::repeatSourceCondition(), &ScheduleReloadInput::liteRepeatSources});
    }
    return reads;
}

} // namespace

ScheduleReloadInput gather(const ScheduleReloadRequest &request) {
    ScheduleReloadInput input;
    ScheduleItemCache *cache = request.itemCache;
    if (!request.isSearchMode && !request.isLoadNewPage)
        checkAutoDelete(cache);
    input.nowMs = Clock::instance()->nowMs();
    for (const RunRead &read : runReads(request, input.nowMs))
        input.*read.into = cache && !read.key.isEmpty() ? cache->read(read.key, read.condition)
                                                         : BoxDataTool::getMany(read.condition);
    return input;
}

QCoro::Task<ScheduleReloadInput> gatherAsync(ScheduleReloadRequest request) {
    ScheduleReloadInput input;
    QPointer<ScheduleItemCache> cache(request.itemCache);
    if (!request.isSearchMode && !request.isLoadNewPage && autoDeleteWanted()) {
        QList<BoxData> todos;
        if (cache)
            todos = co_await cache->readAsync(QStringLiteral("todos"), allTodos());
        else
            todos = co_await BoxDataTool::readMany(allTodos());
        const QDate today = ScheduleDates::today();
        // A named job: GCC 12 destroys a closure written inside a co_await
        // expression twice, and with it the copy of the todos it holds
        // (shared with the page's kept reads).
        auto select = [todos = std::move(todos), today] { return selectAutoDelete(todos, today); };
        QList<BoxData> selection = co_await WorkPool::run(std::move(select));
        if (!selection.isEmpty()) {
            try {
                co_await BoxDataTool::delMany(selection); // written and noted by the cache on completion
            } catch (const std::exception &error) {
                qCWarning(lcSchedule, "BoxDataTool::delMany failed: %s", error.what());
            }
        }
    }
    input.nowMs = Clock::instance()->nowMs();
    for (const RunRead &read : runReads(request, input.nowMs)) {
        QList<BoxData> items;
        if (cache && !read.key.isEmpty())
            items = co_await cache->readAsync(read.key, read.condition);
        else
            items = co_await BoxDataTool::readMany(read.condition);
        input.*read.into = std::move(items);
    }
    co_return input;
}

ScheduleReloadOutcome build(const ScheduleReloadRequest &request, ScheduleReloadInput input, ScheduleLists &lists) {
    ScheduleReloadOutcome outcome;
    lists.liteDayMapReady = false;
    lists.liteRepeatSources.reset();
    if (request.isSearchMode) {
        lists.searchResultList = searchIn(input.todos, request.searchText);
        return outcome;
    }

    lists.dayEvents.clear();
    lists.weekEvents.clear();
    lists.fourQuadrantDataList = QList<QList<BoxData>>(4);
    lists.displayDataList = QList<QList<BoxData>>(5);
    lists.countdownShow.clear();
    lists.countdownHide.clear();
    lists.monthEventDataMap.clear();

    const QList<BoxData> otherSources = std::move(input.otherRepeatSources);
    ScheduleData data = ScheduleDataHelper::buildData(
        std::move(input.items), [&otherSources] { return otherSources; }, builderMode(request), request.focusedDay,
        request.monthViewMode, request.weekViewMode, request.eventCalendarShowTypeList, input.nowMs);
    lists.oriDataMap = std::move(data.dayMap);

    switch (request.mode) {
    case CalendarViewMode::day:
        outcome.timelineItems = std::move(data.dayList);
        break;
    case CalendarViewMode::week:
        if (request.weekViewMode == WeekViewMode::event) {
            for (QList<BoxData> &entry : data.weekEventList)
                outcome.timelineItems += std::move(entry);
            break;
        }
        [[fallthrough]];
    case CalendarViewMode::month:
        if (request.mode == CalendarViewMode::month && request.monthViewMode == MonthViewMode::event) {
            lists.monthEventDataMap = std::move(data.monthEventMap);
            break;
        }
        lists.fourQuadrantDataList = std::move(data.fourQuadrantDataList);
        lists.displayDataList = std::move(data.displayDataList);
        countAndFold(lists);
        break;
    case CalendarViewMode::countdown:
        lists.countdownShow = std::move(data.countdownShow);
        lists.countdownHide = std::move(data.countdownHide);
        break;
    case CalendarViewMode::fourQuadrant:
        lists.fourQuadrantDataList = std::move(data.fourQuadrantDataList);
        break;
    case CalendarViewMode::lite: {
        const QDate today = ScheduleDates::dateOf(input.nowMs);
        lists.liteOverdueList = liteUndoneSorted(std::move(input.liteOverdue));
        lists.liteInProgressList = liteUndoneSorted(std::move(input.liteInProgress));
        // The repeat sources are read once for all day pages, and kept for
        // the pages added before the next run (which then read nothing).
        if (request.liteShowRepeat)
            lists.liteRepeatSources = std::move(input.liteRepeatSources);
        lists.liteDayDataMap = dayPages(lists.oriDataMap, lists.liteDayDataMap.keys(),
                                        request.liteShowRepeat && lists.liteRepeatSources ? &*lists.liteRepeatSources
                                                                                          : nullptr,
                                        input.nowMs);
        lists.liteDaySummaries.clear();
        for (auto it = lists.liteDayDataMap.cbegin(); it != lists.liteDayDataMap.cend(); ++it)
            lists.liteDaySummaries.insert(it.key(), LiteDayListModel::summarise(it.value()));
        lists.fourQuadrantDataList = std::move(data.fourQuadrantDataList);
        lists.liteDayMapReady = true;
        if (lists.liteLastDay != today) {
            outcome.reloadLitePages = true;
            lists.liteLastDay = today;
        }
        break;
    }
    case CalendarViewMode::year:
        break;
    }
    lists.isFirstRefreshDone = true;
    return outcome;
}

void finish(const ScheduleReloadRequest &request, const ScheduleReloadOutcome &outcome, ScheduleLists &lists) {
    if (request.isSearchMode)
        return;
    // The timelines show the selected day or its week (a page turned gets
    // its blocks with the reload that follows). An item's blocks are made
    // for every date up to a year either side of the selected day: the
    // lists stay whole for any real item, and one spanning centuries still
    // gives a bounded number of blocks.
    const ScheduleDayRange within{.firstDay = request.focusedDay.addDays(-kTimelineReachDays),
                                  .lastDay = request.focusedDay.addDays(kTimelineReachDays)};
    QList<ScheduleTimelineEvent> &events =
        request.mode == CalendarViewMode::day ? lists.dayEvents : lists.weekEvents;
    for (const BoxData &item : outcome.timelineItems)
        events += timelineEvents(item, within);
}

ScheduleReloadOutcome run(const ScheduleReloadRequest &request, ScheduleLists &lists) {
    ScheduleReloadOutcome outcome = build(request, gather(request), lists);
    finish(request, outcome, lists);
    return outcome;
}

} // namespace ScheduleReload
