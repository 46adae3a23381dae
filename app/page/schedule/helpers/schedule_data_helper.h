#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "page/schedule/helpers/schedule_enums.h"
#include "page/schedule/store/box_data.h"
#include "page/schedule/store/query_condition.h"

class ScheduleItemCache;

// A map from local days to values that keeps the order in which days were
// first added (the schedule's day maps are insertion-ordered).
template <class V> class OrderedDayMap {
public:
    bool contains(const QDate &day) const { return _index.contains(day); }
    qsizetype size() const { return _days.size(); }
    bool isEmpty() const { return _days.isEmpty(); }
    // The days in insertion order.
    const QList<QDate> &days() const { return _days; }
    // The value of a day, a default value when the day is absent.
    V value(const QDate &day) const {
        const auto it = _index.constFind(day);
        return it == _index.constEnd() ? V() : _values[*it];
    }
    // The value of a day, added at the end (empty) when absent.
    V &operator[](const QDate &day) {
        auto it = _index.constFind(day);
        if (it != _index.constEnd())
            return _values[*it];
        _index.insert(day, _days.size());
        _days.append(day);
        _values.append(V());
        return _values.last();
    }
    // Null when the day is absent.
    const V *find(const QDate &day) const {
        const auto it = _index.constFind(day);
        return it == _index.constEnd() ? nullptr : &_values[*it];
    }
    void clear() {
        _days.clear();
        _values.clear();
        _index.clear();
    }

private:
    QList<QDate> _days;
    QList<V> _values;
    QHash<QDate, qsizetype> _index;
};

// One day's items, grouped (the groups of the day map, in this order).
struct ScheduleDayGroups {
    QList<BoxData> done;        // done todos
    QList<BoxData> undone;      // todos not done
    QList<BoxData> focusRecord; // focus records
    QList<BoxData> countdown;   // countdowns
    QList<BoxData> other;       // any other kind (stays empty: only three kinds are read)

    // done, undone, focusRecord, countdown (and other), in that order.
    QList<BoxData> flattened() const;
    // Calls fn for each item in the order of flattened(), copying nothing.
    template <class Fn> void forEach(Fn fn) const {
        for (const QList<BoxData> *group : {&done, &undone, &focusRecord, &countdown, &other})
            for (const BoxData &item : *group)
                fn(item);
    }
};

// Every todo, focus record and countdown grouped by its day (`endTime`,
// else `startTime`, else `changeTime`, as a local date), the days in the
// order in which they first occur in the sorted items. The schedule page
// keeps it as `oriDataMap`.
using ScheduleDayMap = OrderedDayMap<ScheduleDayGroups>;
// Day -> items (the month event view's cells).
using ScheduleDayItems = OrderedDayMap<QList<BoxData>>;

// A range of whole local days, both ends included.
struct ScheduleDayRange {
    QDate firstDay;
    QDate lastDay;
};

// What getData returns. `dayMap` is filled in every mode; the other members
// only in the modes named beside them (empty otherwise).
struct ScheduleData {
    ScheduleDayMap dayMap;

    // day: the selected day's done, undone, focus-record and countdown
    // groups; a focus record with period tags replaced by its period copies.
    QList<BoxData> dayList;
    // week + WeekViewMode::event: one entry per item of the eight days from
    // the selected week's Monday through the next Monday, each the item
    // alone or its period copies.
    QList<QList<BoxData>> weekEventList;
    // month + MonthViewMode::event: day -> the day's countdowns, undone
    // todos, focus records and done todos (each when shown), then, when
    // "todoRepeat" is shown, the repeat copies of the 43 grid days (every
    // grid day present). The item days come first, then missing grid days.
    ScheduleDayItems monthEventMap;
    // countdown: those whose day is today or later (soonest first, pinned
    // ones first of all) and those whose day has passed (earliest first).
    QList<BoxData> countdownShow;
    QList<BoxData> countdownHide;
    // month/week + calendar, and fourQuadrant: the four quadrant lists
    // (always four lists in these modes).
    QList<QList<BoxData>> fourQuadrantDataList;
    // month/week + calendar: the five display lists, by index: 0 days
    // before today, 1 today, 2 tomorrow, 3 the next days up to today + 7,
    // 4 later (always five lists in these modes).
    QList<QList<BoxData>> displayDataList;
};

// The view data of the schedule: repeat copies and the per-view lists.
// Static operations only; each call reads the item store afresh (soft-
// deleted items are never returned) and keeps nothing. Runs on the UI
// thread; the store calls throw DatabaseError while the store is closed.
class ScheduleDataHelper {
public:
    // The repeat copies of every stored item with repeat rules for the days
    // of `range` (both ends included; a range whose last day lies before its
    // first gives nothing). `knownItems` are the items the caller already
    // holds for the range: a stored copy among them (same
    // `event_repeat_original_uuid`, `endTime` exactly at the day's first
    // moment) stands for its day, and no copy is made for it.
    //
    // Each copy is a new in-memory BoxData: id 0, a new version-4 uuid, the
    // source's type, changeTime now, no startTime, endTime the day's first
    // moment; a todo's data {"status":"undone","content": the source's
    // content}, other kinds' data unchanged; the source's metadata without
    // `event_repeat`, followed by `event_repeat_original_uuid` and
    // `virtual_boxdata` "true" (also as its own metadataMap). Ordered by
    // source (store order), rule (list order), then day. One store query.
    //
    // Call with named days:
    //   getVirtualBoxDataList({.firstDay = monday, .lastDay = sunday}, items)
    static QList<BoxData> getVirtualBoxDataList(const ScheduleDayRange &range, const QList<BoxData> &knownItems);

    // The items the expansion reads: every stored item whose metadata text
    // holds "event_repeat" (stored copies too; they have no rules and are
    // skipped by the expansion). One store query.
    static QList<BoxData> getRepeatSources();
    // The query getRepeatSources() runs.
    static QueryCondition repeatSourceCondition();
    // The same expansion over sources the caller has read (items without
    // rules are skipped), at `nowMs`; stores nothing and reads nothing. For
    // callers that expand several ranges in one go.
    static QList<BoxData> expandRepeats(const QList<BoxData> &sources, const ScheduleDayRange &range,
                                        const QList<BoxData> &knownItems, qint64 nowMs);

    // The schedule's data for one view mode (see ScheduleData): `focusedDay`
    // is the selected day; `eventCalendarShowTypeList` the month event view's
    // shown kinds ("todo", "todoRepeat", "focusRecord", "countdown"; others
    // are ignored here). Reads every todo, focus record and countdown,
    // ordered by endTime (latest first), then startTime, then changeTime
    // (items without the time after the others), and files them by day.
    // The month and week calendars, the four quadrants and the countdowns
    // show no focus records: in those modes only the focus records with a
    // quadrant or with repeat rules are read (and filed in `dayMap`).
    // With `cache`, the items come through it (the same items, read again
    // only where the store changed since its last read).
    // What getData reads for a mode: the query of its items, and the key
    // under which a ScheduleItemCache keeps them.
    struct ItemsRead {
        QString key;
        QueryCondition condition;
    };
    static ItemsRead itemsRead(CalendarViewMode mode, MonthViewMode monthViewMode, WeekViewMode weekViewMode);
    // The query of the repeat sources of kinds other than the three getData
    // reads (normally none match).
    static ItemsRead otherRepeatSourcesRead();
    // Whether getData in this mode expands repeats (and so asks for the
    // other repeat sources).
    static bool needsRepeatSources(CalendarViewMode mode, MonthViewMode monthViewMode, WeekViewMode weekViewMode,
                                   const QStringList &eventCalendarShowTypeList);

    static ScheduleData getData(CalendarViewMode mode, const QDate &focusedDay,
                                MonthViewMode monthViewMode = MonthViewMode::calendar,
                                WeekViewMode weekViewMode = WeekViewMode::calendar,
                                const QStringList &eventCalendarShowTypeList = {},
                                ScheduleItemCache *cache = nullptr);

    // getData over items the caller has read, at `nowMs`: `items` in store
    // order (kinds other than todo, focusRecord and countdown, and
    // soft-deleted items, are left out; the repeat sources among them are
    // used); `otherRepeatSources`, called when the mode needs repeat copies,
    // gives the items with repeat rules of any other kind. Reads nothing
    // else. For stores other than the app's.
    static ScheduleData buildData(QList<BoxData> items, const std::function<QList<BoxData>()> &otherRepeatSources,
                                  CalendarViewMode mode, const QDate &focusedDay, MonthViewMode monthViewMode,
                                  WeekViewMode weekViewMode, const QStringList &eventCalendarShowTypeList,
                                  qint64 nowMs);

    // The month calendar's today list (displayDataList[1] of getData(month,
    // the day of `nowMs`)), read through the day's range only: the todos and
    // countdowns filed on that day (endTime within the day, else startTime,
    // else changeTime), each range one query over the kind-and-time
    // indexes, and the repeat sources. Same items, same order.
    static QList<BoxData> getTodayList(qint64 nowMs);
    // The today list over items the caller has read: `dayItems` the day's
    // items in store order (others are left out), `repeatSources` every item
    // with repeat rules in store order. Reads nothing.
    static QList<BoxData> buildTodayList(QList<BoxData> dayItems, const QList<BoxData> &repeatSources, qint64 nowMs);
    // The kinds the today list shows: any kind but focus records and
    // themes' own data (the kinds of the items and of the repeat sources).
    static const QStringList &todayListKinds();

    // The period copies of a focus record whose data holds a non-empty
    // `periodTag` list (one per tag, in tag order: the record with the tag's
    // name, colour, note and times); the record alone when it has none.
    static QList<BoxData> periodCopiesOrSelf(const BoxData &item);

    // The three successive sorts of the schedule (change, start, end time;
    // latest first, items without the time last, ties kept).
    static void sortByEndStartChange(QList<BoxData> &items);
};
