#include "schedule_reload.h"

#include <algorithm>

#include "global.h"
#include "page/box/box_records.h"
#include "page/box/boxdata_helper.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/helpers/schedule_item_cache.h"
#include "page/schedule/schedule_log.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/chainable_sort.h"
#include "utils/clock.h"
#include "utils/settings.h"

using ScheduleDates::dayStartMs;

namespace ScheduleReload {

namespace {

const QString kTodo = QStringLiteral("todo");

// Whether the item's metadata may hold `key`: its metadata text (what the
// store keeps and the map is decoded from) names it. A cheap test before a
// lookup that would decode the text; most items lack the key looked for.
bool mayHoldKey(const BoxData &item, const char *key) { return item.metadata.contains(QLatin1StringView(key)); }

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
    return BoxData_::type.equals(kTodo) & BoxData_::data.contains(QStringLiteral("undone"));
}

} // namespace

QList<BoxData> searchTodos(const QString &text) {
    QList<BoxData> found = BoxDataTool::getMany(BoxData_::type.equals(kTodo) &
                                                (BoxData_::data.contains(text) | BoxData_::metadata.contains(text)));
    ScheduleDataHelper::sortByEndStartChange(found);
    return found;
}

QList<BoxData> selectAutoDelete(const QList<BoxData> &todos, const QDate &today) {
    const qint64 todayStart = dayStartMs(today);
    QList<BoxData> selection;
    for (const BoxData &todo : todos) {
        if (!BoxRecords::isTodoDone(todo) || todo.changeTime >= todayStart)
            continue;
        if (!mayHoldKey(todo, BoxRecords::kEventRepeat)) {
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
    const QList<BoxData> todos = cache ? cache->read(QStringLiteral("todos"), BoxData_::type.equals(kTodo))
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

QList<ScheduleTimelineEvent> timelineEvents(const BoxData &item) {
    QList<ScheduleTimelineEvent> events;
    if (!item.startTime || !item.endTime || *item.endTime <= *item.startTime)
        return events;
    const QDateTime start = item.startDateTime();
    const QDateTime end = item.endDateTime();
    const QString title = BoxDataHelper::getBoxDataDescription(item);
    const auto add = [&](const QDate &date, const QDateTime &from, const QDateTime &to) {
        events.append({date, from, to, title, item, QColor(0xFF2196F3)});
    };
    if (start.date() == end.date()) {
        add(start.date(), start, end);
        return events;
    }
    // One block per calendar date (never 24-hour steps, which drift across
    // a daylight-saving change).
    for (QDate date = start.date(); date <= end.date(); date = date.addDays(1)) {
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
            if (item.type == kTodo && !(item.data.contains(quotedDone) && BoxRecords::isTodoDone(item)))
                ++undone;
        lists.displayUndoneCount[i] = undone;
        if (!lists.isFirstRefreshDone)
            lists.displayExpanded[i] = undone > 0 || i == 1;
    }
}

QList<BoxData> liteOverdue(const QDate &today) {
    QList<BoxData> items = BoxDataTool::getMany(undoneTodos() & BoxData_::endTime.lessThan(dayStartMs(today)));
    sortByChangeThenEnd(items);
    return keepUndone(items);
}

QList<BoxData> liteInProgress(const QDate &today) {
    QList<BoxData> items = BoxDataTool::getMany(undoneTodos() & BoxData_::endTime.isNull() &
                                                BoxData_::startTime.lessThan(dayStartMs(today)));
    sortByChangeThenEnd(items);
    return keepUndone(items);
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

bool addLiteDay(ScheduleLists &lists, const QDate &day, bool showRepeat) {
    // A new date since the run: the run that follows restarts the pages.
    if (!lists.liteDayMapReady || lists.liteDayDataMap.contains(day) || lists.liteLastDay != ScheduleDates::today())
        return false;
    if (showRepeat && !lists.liteRepeatSources)
        lists.liteRepeatSources = ScheduleDataHelper::getRepeatSources();
    lists.liteDayDataMap.insert(day, dayPages(lists.oriDataMap, {day}, showRepeat ? &*lists.liteRepeatSources : nullptr,
                                              Clock::instance()->nowMs())
                                         .value(day));
    return true;
}

ScheduleReloadOutcome run(const ScheduleReloadRequest &request, ScheduleLists &lists) {
    ScheduleReloadOutcome outcome;
    lists.liteDayMapReady = false;
    lists.liteRepeatSources.reset();
    if (request.isSearchMode) {
        lists.searchResultList = searchTodos(request.searchText);
        return outcome;
    }
    if (!request.isLoadNewPage)
        checkAutoDelete(request.itemCache);

    lists.dayEvents.clear();
    lists.weekEvents.clear();
    lists.fourQuadrantDataList = QList<QList<BoxData>>(4);
    lists.displayDataList = QList<QList<BoxData>>(5);
    lists.countdownShow.clear();
    lists.countdownHide.clear();
    lists.monthEventDataMap.clear();

    // The lite view also shows the quadrants; the quadrant mode's answer
    // holds the same day map, so one read serves both.
    const CalendarViewMode asked = request.mode == CalendarViewMode::lite ? CalendarViewMode::fourQuadrant : request.mode;
    ScheduleData data = ScheduleDataHelper::getData(asked, request.focusedDay, request.monthViewMode,
                                                    request.weekViewMode, request.eventCalendarShowTypeList,
                                                    request.itemCache);
    lists.oriDataMap = std::move(data.dayMap);

    switch (request.mode) {
    case CalendarViewMode::day:
        for (const BoxData &item : data.dayList)
            lists.dayEvents += timelineEvents(item);
        break;
    case CalendarViewMode::week:
        if (request.weekViewMode == WeekViewMode::event) {
            for (const QList<BoxData> &entry : data.weekEventList)
                for (const BoxData &item : entry)
                    lists.weekEvents += timelineEvents(item);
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
        const QDate today = ScheduleDates::today();
        lists.liteOverdueList = liteOverdue(today);
        lists.liteInProgressList = liteInProgress(today);
        // The repeat sources are read once for all day pages (and kept for
        // the pages added before the next run).
        if (request.liteShowRepeat && !lists.liteDayDataMap.isEmpty())
            lists.liteRepeatSources = ScheduleDataHelper::getRepeatSources();
        lists.liteDayDataMap = dayPages(lists.oriDataMap, lists.liteDayDataMap.keys(),
                                        request.liteShowRepeat && lists.liteRepeatSources ? &*lists.liteRepeatSources
                                                                                          : nullptr,
                                        Clock::instance()->nowMs());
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

} // namespace ScheduleReload
