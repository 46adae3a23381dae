/*
 * Files stored items into the lists behind the schedule's views and makes the repeat copies that
 * no stored item stands for yet. getData reads the items through the cache or the store and passes
 * them to buildData, which takes the sort order first, then the lists that copy items, then files
 * the items by day and builds the remaining lists from the day map. Filing moves the items away,
 * so whatever needs the plain item list has to run before it. The today list takes a shorter path
 * of its own through the same sort and the same expansion.
 */
#include "schedule_data_helper.h"

#include <QRandomGenerator>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <array>
#include <vector>

#include "page/box/box_records.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/helpers/schedule_item_cache.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/clock.h"

using Json = nlohmann::ordered_json;
using ScheduleDates::dateOf;
using ScheduleDates::dayStartMs;

QList<BoxData> ScheduleDayGroups::flattened() const { return done + undone + focusRecord + countdown + other; }

namespace {

// These are compared both with the stored type of an item and with the entries of
// eventCalendarShowTypeList, so a changed spelling would break the filing and the month view's
// choice of kinds.
const QString kTodo = QStringLiteral("todo");
const QString kFocusRecord = QStringLiteral("focusRecord");
const QString kCountdown = QStringLiteral("countdown");

// Whether the item's metadata may hold `key`: its metadata text (what the
// store keeps and the map is decoded from) names it. A cheap test before a
// lookup that would decode the text; most items lack the key looked for.
bool mayHoldKey(const BoxData &item, const char *key) { return item.metadata.contains(QLatin1StringView(key)); }

// ---- Repeat expansion --------------------------------------------------------

// The stored copies among the items a caller holds: (source uuid, endTime).
class KnownCopies {
public:
    // The end time is kept to the millisecond, so an item stands for a day's copy only when it
    // ends exactly at that day's start, the value expand gives its copies.
    void add(const BoxData &item) {
        if (!item.endTime || !mayHoldKey(item, BoxRecords::kRepeatOriginalUuid))
            return;
        const auto it = item.metadataMap.find(BoxRecords::kRepeatOriginalUuid);
        // get_ref throws on a value of another type, so the string test has to come first.
        if (it != item.metadataMap.end() && it->is_string())
            _set.insert({fromStdUtf8(it->get_ref<const std::string &>()), *item.endTime});
    }
    void addAll(const QList<BoxData> &items) {
        for (const BoxData &item : items)
            add(item);
    }
    // The empty test spares hashing a pair for every day of every source when no copy is known.
    bool contains(const QString &uuid, qint64 endMs) const { return !_set.isEmpty() && _set.contains({uuid, endMs}); }

private:
    QSet<QPair<QString, qint64>> _set;
};

// Review day numbers of the forgetting curves, as offsets from the base day
// (number n is the base day plus n - 1 days; number 1 itself is dropped).
const std::vector<int> &forgettingCurveOffsets(bool infinite) {
    // Day numbers 2, 4, 7, 15, 30, 90, 180 and 365, each less one.
    static const std::vector<int> finite = {1, 3, 6, 14, 29, 89, 179, 364};
    static const std::vector<int> unending = [] {
        std::vector<int> offsets = {1, 3, 6, 14};
        // n runs 30, 45, 60 up to 765, which adds the offsets 29, 44, 59 up to 764: fifty more
        // reviews, the last one a little over two years after the base day.
        for (int n = 30; n <= 765; n += 15)
            offsets.push_back(n - 1);
        return offsets;
    }();
    return infinite ? unending : finite;
}

// The days of the range with what the calendar rules compare, computed once
// per call.
struct RangeDays {
    QDate first;
    int count = 0;
    std::vector<qint64> startMs;
    // These and startMs share one index j, the number of days after `first`. Weekdays are Qt's, 1
    // for Monday to 7 for Sunday.
    std::vector<int> weekday, day, month;

    explicit RangeDays(const ScheduleDayRange &range) {
        // An invalid or reversed range leaves count at 0, which expand takes as nothing to do.
        if (!range.firstDay.isValid() || !range.lastDay.isValid() || range.lastDay < range.firstDay)
            return;
        first = range.firstDay;
        // Both ends belong to the range: 1 to 31 March is 30 days apart and counts 31.
        count = int(range.firstDay.daysTo(range.lastDay)) + 1;
        startMs.reserve(count);
        for (int j = 0; j < count; ++j) {
            const QDate d = first.addDays(j);
            startMs.push_back(dayStartMs(d));
            weekday.push_back(d.dayOfWeek());
            day.push_back(d.day());
            month.push_back(d.month());
        }
    }
};

// What every copy of one source shares.
struct CopyTemplate {
    QString type;
    QString data;
    QString metadata;
    BoxMetadataMap metadataMap; // shared by the copies
};

// A new version-4 uuid. The copies of one expansion need thousands: they
// come from the process's securely seeded generator rather than one system
// call each.
QString newCopyUuid() {
    // Four 32-bit words make the 16 bytes of a uuid; the two lines that set bits leave 122 of the
    // 128 random.
    std::array<quint32, 4> words;
    QRandomGenerator::global()->fillRange(words.data(), qsizetype(words.size()));
    QByteArray bytes(reinterpret_cast<const char *>(words.data()), 16);
    // Keeps the low four bits and puts the version in the high four: 0xAB becomes 0x4B.
    bytes[6] = char((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = char((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}

CopyTemplate copyTemplateOf(const BoxData &source) {
    CopyTemplate t;
    t.type = source.type;
    if (source.type == kTodo) {
        const auto decoded = BoxRecords::tryDecodeObject(source.data);
        Json data = Json::object();
        data[BoxRecords::kStatus] = "undone";
        // The key is written even when the source has no content or does not decode; its value is
        // null then.
        data[BoxRecords::kContent] =
            decoded && decoded->contains(BoxRecords::kContent) ? (*decoded)[BoxRecords::kContent] : Json();
        t.data = BoxRecords::encode(data);
    } else {
        t.data = source.data;
    }
    // The rest of the metadata carries over. Without its rules a copy cannot become a source in
    // turn. ordered_json keeps insertion order, so erasing the two marks before setting them puts
    // them last whatever the source held.
    Json metadata = source.metadataMap;
    metadata.erase(BoxRecords::kEventRepeat);
    metadata.erase(BoxRecords::kRepeatOriginalUuid);
    metadata.erase(BoxRecords::kVirtualBoxData);
    metadata[BoxRecords::kRepeatOriginalUuid] = toStdUtf8(source.uuid);
    // The text "true", not a JSON boolean: the row model's rowKey compares with that text to tell
    // a copy made on the fly.
    metadata[BoxRecords::kVirtualBoxData] = "true";
    t.metadata = BoxRecords::encode(metadata);
    // The text is encoded before this move, which may leave `metadata` empty.
    t.metadataMap = std::move(metadata);
    return t;
}

// Tries the days each rule of a source names and adds a copy for those that pass the tests in
// `yield`. With a weekly rule, a base on 10 March and the range 1 to 31 March, the 3rd and the
// 10th are dropped and the 17th, 24th and 31st get copies. The result runs source by source and
// rule by rule, so it is not in day order as a whole.
QList<BoxData> expand(const QList<BoxData> &sources, const ScheduleDayRange &range, const KnownCopies &known,
                      qint64 nowMs, ScheduleDates::LocalDays &localDays) {
    QList<BoxData> out;
    const RangeDays days(range);
    if (days.count == 0)
        return out;
    // One flag per day, cleared for each source: a daily and a weekly rule that meet on a day give
    // one copy.
    std::vector<char> seen(size_t(days.count));
    for (const BoxData &source : sources) {
        const auto rules = source.metadataMap.find(BoxRecords::kEventRepeat);
        if (rules == source.metadataMap.end() || rules->is_null())
            continue;
        // An item with neither start nor end never repeats.
        if (!source.startTime && !source.endTime)
            continue;
        // The base day is the start's day, else the end's; days of the range
        // on or before it fail the window test.
        const QDate base = localDays.dateOf(source.startTime ? *source.startTime : *source.endTime);
        const int baseWeekday = base.dayOfWeek(), baseDay = base.day(), baseMonth = base.month();
        // Where the base day lies, counted from the first day of the range. A base five days
        // before it gives -5, so no day is dropped for coming too early; a base on or after the
        // last day drops them all.
        const qint64 baseOffset = days.first.daysTo(base);

        std::fill(seen.begin(), seen.end(), 0);
        // Filled when the first day passes the tests, so a source without any copy in the range is
        // never decoded and encoded for nothing.
        std::optional<CopyTemplate> copy;
        const auto yield = [&](int j) {
            if (seen[size_t(j)])
                return;
            // Marked before the other tests: they depend only on the source and the day, so a day
            // refused once would be refused again under the next rule.
            seen[size_t(j)] = 1;
            if (j <= baseOffset)
                return;
            const qint64 dayMs = days.startMs[size_t(j)];
            // With both times set, the end time closes the repeat. An end at 18:00 on the 20th
            // still lets the 20th through, because that day starts earlier, and stops the 21st. A
            // source with only one of the times has no such limit.
            if (source.startTime && source.endTime && dayMs > *source.endTime)
                return;
            // A stored copy already stands for this day; another one would show the item twice.
            if (known.contains(source.uuid, dayMs))
                return;
            if (!copy)
                copy = copyTemplateOf(source);
            BoxData item;
            item.uuid = newCopyUuid();
            item.type = copy->type;
            item.changeTime = nowMs;
            // A copy has no start time and ends at the start of its day. The month view reads this
            // end time without testing it, and KnownCopies matches against it once a copy is
            // stored.
            item.endTime = dayMs;
            item.data = copy->data;
            item.metadata = copy->metadata;
            item.metadataMap = copy->metadataMap;
            out.append(std::move(item));
        };
        for (const QString &mode : BoxRecords::repeatRuleModes(*rules)) {
            // A rule name that is not recognised is passed over, and the source's other rules
            // still count.
            const auto repeat = BoxRecords::repeatModeFromName(mode);
            if (!repeat)
                continue;
            switch (*repeat) {
            case BoxRecords::RepeatMode::daily:
                for (int j = 0; j < days.count; ++j)
                    yield(j);
                break;
            case BoxRecords::RepeatMode::weekly:
                for (int j = 0; j < days.count; ++j)
                    if (days.weekday[size_t(j)] == baseWeekday)
                        yield(j);
                break;
            case BoxRecords::RepeatMode::monthly:
                // A month that lacks the base's day number gets no copy: a base on the 31st skips
                // April. In the same way a yearly rule based on 29 February falls in leap years
                // only.
                for (int j = 0; j < days.count; ++j)
                    if (days.day[size_t(j)] == baseDay)
                        yield(j);
                break;
            case BoxRecords::RepeatMode::yearly:
                for (int j = 0; j < days.count; ++j)
                    if (days.day[size_t(j)] == baseDay && days.month[size_t(j)] == baseMonth)
                        yield(j);
                break;
            case BoxRecords::RepeatMode::forgettingCurve:
            case BoxRecords::RepeatMode::forgettingCurveInfinite:
                for (int offset :
                     forgettingCurveOffsets(*repeat == BoxRecords::RepeatMode::forgettingCurveInfinite)) {
                    // With a base four days before the range, the offsets 1, 3, 6 and 14 give j =
                    // -3, -1, 2 and 10, so the first copy falls on the range's third day. The
                    // bounds test has to stand before `yield`, which indexes the day vectors
                    // unchecked.
                    const qint64 j = baseOffset + offset;
                    if (j >= 0 && j < days.count)
                        yield(int(j));
                }
                break;
            }
        }
    }
    return out;
}

// ---- View data --------------------------------------------------------------

// Whether items are done (decoded data `status` "done"), each data text
// decoded at most once per call.
class StatusLookup {
public:
    bool isDone(const BoxData &item) {
        // A status "done" needs the quoted word in the text; most items
        // lack it and need no decoding.
        static const QString quotedDone = QStringLiteral("\"done\"");
        if (!item.data.contains(quotedDone))
            return false;
        // Answers are kept by uuid and never dropped, so a lookup must not outlive the call it was
        // made for: an item edited later would still get its old answer.
        const auto it = _done.constFind(item.uuid);
        if (it != _done.constEnd())
            return *it;
        const bool done = BoxRecords::isTodoDone(item);
        _done.insert(item.uuid, done);
        return done;
    }
    // Todos that are done; every other kind counts as undone.
    bool isDoneTodo(const BoxData &item) { return item.type == kTodo && isDone(item); }

private:
    QHash<QString, bool> _done;
};

// Whole seconds, cut toward zero: 900 ms before now and 900 ms after it both give 0 and count as
// equal in the sort below.
qint64 secondsFrom(qint64 ms, qint64 nowMs) { return (ms - nowMs) / 1000; }

// An item without an end time sorts by its change time when orChangeTime is set, else as time 0.
// The sort is stable, so items within the same second keep the order they came in.
void sortAscendingBySeconds(QList<BoxData> &items, qint64 nowMs, bool orChangeTime) {
    std::stable_sort(items.begin(), items.end(), [&](const BoxData &a, const BoxData &b) {
        const qint64 ta = a.endTime ? *a.endTime : (orChangeTime ? a.changeTime : 0);
        const qint64 tb = b.endTime ? *b.endTime : (orChangeTime ? b.changeTime : 0);
        return secondsFrom(ta, nowMs) < secondsFrom(tb, nowMs);
    });
}

// Brings the items that meet the test to the front and keeps the order inside both groups, so it
// can follow a sort without undoing it.
template <class Pred> void stablePartition(QList<BoxData> &items, Pred firstGroup) {
    std::stable_partition(items.begin(), items.end(), firstGroup);
}

// Copies items into four lists, one per quadrant, and returns all four even when some are empty.
// `order` holds positions in `items`, so it must have been made from this very list.
QList<QList<BoxData>> quadrantLists(const QList<BoxData> &items, const QList<qsizetype> &order, qint64 nowMs,
                                    StatusLookup &status) {
    QList<QList<BoxData>> lists(4);
    // Serves the age test in the loop, which counts whole hours cut toward zero: a change 24 hours
    // 59 minutes ago gives -24 and stays, one 25 hours ago gives -25 and goes.
    static const QString doneWord = QStringLiteral("\"done\"");
    for (qsizetype i : order) {
        const BoxData &item = items[i];
        if (!mayHoldKey(item, BoxRecords::kFourQuadrant))
            continue;
        const auto quadrant = item.metadataMap.find(BoxRecords::kFourQuadrant);
        if (quadrant == item.metadataMap.end() || !quadrant->is_number_integer())
            continue;
        // Done items stay in their quadrant for 25 hours after their last change.
        if (item.data.contains(doneWord) && (item.changeTime - nowMs) / 3600000 < -24)
            continue;
        // Read at full width and tested before the cast to int, since a large number cut to 32
        // bits could land between 0 and 3.
        const qint64 index = quadrant->get<qint64>();
        if (index >= 0 && index <= 3)
            lists[int(index)].append(item);
    }
    // Time order first, then undone before done; the other way round the sort would mix the two
    // groups again.
    for (QList<BoxData> &list : lists) {
        sortAscendingBySeconds(list, nowMs, true);
        stablePartition(list, [&](const BoxData &item) { return !status.isDone(item); });
    }
    return lists;
}

// Past days, today, tomorrow, the rest of the next seven days, and later. With today the 10th, the
// 12th to the 17th give 3 and the 18th gives 4. buildData uses the result as an index into five
// lists.
int displayListIndex(const QDate &day, const QDate &today) {
    if (day < today)
        return 0;
    if (day == today)
        return 1;
    if (day == today.addDays(1))
        return 2;
    if (day <= today.addDays(7))
        return 3;
    return 4;
}

} // namespace

namespace {

// The positions of the items in the order of the schedule's three chained
// sorts (change, start, end time; latest first, none last, ties kept). The
// sorts move integers, not items.
//
// The three stable sorts come to one sort by (end, start, change) with the
// position breaking the last ties: a total order, so an unstable sort of
// the keys, copied out of the items once, gives the same positions.
QList<qsizetype> endStartChangeOrder(const QList<BoxData> &items) {
    struct Key {
        // An absent end or start is stored as 0, which is also a valid time; hasEnd and hasStart
        // tell the two apart.
        qint64 end, start, change;
        qsizetype position;
        bool hasEnd, hasStart;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const BoxData &item = items[i];
        keys.push_back({item.endTime.value_or(0), item.startTime.value_or(0), item.changeTime, i,
                        item.endTime.has_value(), item.startTime.has_value()});
    }
    // Two items without an end both carry 0 and so fall through to their start times, and two
    // without a start likewise to their change times.
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.hasEnd != b.hasEnd)
            return a.hasEnd;
        if (a.end != b.end)
            return a.end > b.end;
        if (a.hasStart != b.hasStart)
            return a.hasStart;
        if (a.start != b.start)
            return a.start > b.start;
        if (a.change != b.change)
            return a.change > b.change;
        return a.position < b.position;
    });
    QList<qsizetype> order;
    order.reserve(items.size());
    for (const Key &key : keys)
        order.append(key.position);
    return order;
}

} // namespace

// Rearranges the list by its sort positions. Each position occurs once, so no item is read again
// after it was moved out.
void ScheduleDataHelper::sortByEndStartChange(QList<BoxData> &items) {
    const QList<qsizetype> order = endStartChangeOrder(items);
    QList<BoxData> sorted;
    sorted.reserve(items.size());
    for (qsizetype i : order)
        sorted.append(std::move(items[i]));
    items = std::move(sorted);
}

// Makes copies for both end days of the range and those between. They get new uuids on every call
// and nowMs as their change time; knownItems matters only for the stored copies it holds, which
// keep their days from getting a second one.
QList<BoxData> ScheduleDataHelper::expandRepeats(const QList<BoxData> &sources, const ScheduleDayRange &range,
                                                 const QList<BoxData> &knownItems, qint64 nowMs) {
    KnownCopies known;
    known.addAll(knownItems);
    ScheduleDates::LocalDays &localDays = ScheduleDates::LocalDays::shared();
    return expand(sources, range, known, nowMs, localDays);
}

QueryCondition ScheduleDataHelper::repeatSourceCondition() {
    // Stored copies match this text too (through event_repeat_original_uuid);
    // the expansion keeps only items whose decoded rules are present.
    return BoxData_::metadata.contains(QStringLiteral("event_repeat"));
}

QList<BoxData> ScheduleDataHelper::getRepeatSources() { return BoxDataTool::getMany(repeatSourceCondition()); }

// Takes the sources from the store and the time from the clock; expandRepeats does the same work
// on values handed in.
QList<BoxData> ScheduleDataHelper::getVirtualBoxDataList(const ScheduleDayRange &range,
                                                         const QList<BoxData> &knownItems) {
    return expandRepeats(getRepeatSources(), range, knownItems, Clock::instance()->nowMs());
}

// Splits an item into one copy per entry of its periodTag array, each with the entry's own name,
// colour, note and times. An item without such entries comes back alone and unchanged. The copies
// keep the item's uuid, so the uuid does not tell them apart.
QList<BoxData> ScheduleDataHelper::periodCopiesOrSelf(const BoxData &item) {
    const auto data = BoxRecords::tryDecodeObject(item.data);
    const auto tags = data ? data->find("periodTag") : Json::const_iterator();
    // `!data` has to be tested first, as the other tests read the decoded object.
    if (!data || tags == data->end() || !tags->is_array() || tags->empty())
        return {item};
    QList<BoxData> copies;
    for (const Json &tag : *tags) {
        if (!tag.is_object())
            continue;
        // A missing time or one that is no number gives none, and a fractional one is cut: 1500.7
        // becomes 1500.
        const auto timeOf = [&](const char *key) -> std::optional<qint64> {
            const auto it = tag.find(key);
            if (it == tag.end() || !it->is_number())
                return std::nullopt;
            return it->is_number_float() ? qint64(it->get<double>()) : it->get<qint64>();
        };
        const auto start = timeOf("start");
        const auto end = timeOf("end");
        Json copyData = *data;
        // Overwritten even when the entry has no name, with null, so that the whole item's name
        // does not pass for the entry's.
        copyData["name"] = tag.contains("name") ? tag["name"] : Json();
        // ordered_json keeps its members in a vector, so adding a key to copyData would leave this
        // reference dangling. That is why `name` is set before it is taken.
        Json &inner = copyData["data"];
        if (!inner.is_object())
            inner = Json::object();
        inner["color"] = tag.contains("color") ? tag["color"] : Json();
        // The item's own steps give way to two that span the entry: start 1000 and end 4000 give a
        // "work" step at 1000 and a "finish" step at 4000. A missing time is written as null.
        Json process = Json::array();
        process.push_back(Json{{"type", "work"}, {"time", start ? Json(*start) : Json()}, {"data", "{}"}});
        process.push_back(Json{{"type", "finish"}, {"time", end ? Json(*end) : Json()}, {"data", "{}"}});
        inner["focusProcess"] = std::move(process);
        BoxData copy = item;
        copy.data = BoxRecords::encode(copyData);
        Json metadata = item.metadataMap;
        // Null when the entry has no note, so the item's note is not repeated on each copy. The
        // text and the map are then both set from this one value and agree.
        metadata[BoxRecords::kNote] = tag.contains("note") ? tag["note"] : Json();
        copy.metadata = BoxRecords::encode(metadata);
        copy.metadataMap = std::move(metadata);
        copy.startTime = start;
        copy.endTime = end;
        copies.append(std::move(copy));
    }
    return copies;
}

QList<BoxData> ScheduleDataHelper::getTodayList(qint64 nowMs) {
    const QDate today = dateOf(nowMs);
    const qint64 first = dayStartMs(today);
    // The last millisecond before tomorrow starts. Taking it from tomorrow's start rather than
    // adding 24 hours keeps it right on days of 23 or 25 hours.
    const qint64 last = dayStartMs(today.addDays(1)) - 1;
    // Each range alone, so that every query is one kind-and-time index range
    // (an OR of the three would make SQLite read every todo).
    QList<BoxData> items;
    // The three queries exclude one another: an end time today, no end but a start today, neither
    // but a change today. No item can therefore come back twice.
    for (const QString &kind : {kTodo, kCountdown}) {
        items += BoxDataTool::getMany(BoxData_::type.equals(kind) & BoxData_::endTime.between(first, last));
        items += BoxDataTool::getMany(BoxData_::type.equals(kind) & BoxData_::endTime.isNull() &
                                      BoxData_::startTime.between(first, last));
        items += BoxDataTool::getMany(BoxData_::type.equals(kind) & BoxData_::endTime.isNull() &
                                      BoxData_::startTime.isNull() & BoxData_::changeTime.between(first, last));
    }
    // Joins the six results into one order by id. The schedule sort breaks its last ties by
    // position, so items with equal times come out by id and not by the query that found them.
    std::sort(items.begin(), items.end(), [](const BoxData &a, const BoxData &b) { return a.id < b.id; });
    return buildTodayList(std::move(items), getRepeatSources(), nowMs);
}

// Works on the lists handed in and filters dayItems itself, so a caller may pass more than today's
// items.
QList<BoxData> ScheduleDataHelper::buildTodayList(QList<BoxData> dayItems, const QList<BoxData> &repeatSources,
                                                  qint64 nowMs) {
    const QDate today = dateOf(nowMs);
    ScheduleDates::LocalDays &localDays = ScheduleDates::LocalDays::shared();
    static const QString subTodoKey = QString::fromLatin1(BoxRecords::kParentTodoUuid);
    dayItems.removeIf([&](const BoxData &item) {
        return (item.type != kTodo && item.type != kCountdown) || item.hasDeletedMark() ||
               (item.type == kTodo && item.metadata.contains(subTodoKey)) || localDays.dayKey(item) != today;
    });
    StatusLookup status;
    QList<BoxData> countdowns, undone, done;
    for (qsizetype i : endStartChangeOrder(dayItems)) {
        BoxData &item = dayItems[i];
        if (item.type == kCountdown)
            countdowns.append(std::move(item));
        else
            (status.isDone(item) ? done : undone).append(std::move(item));
    }
    // Built from the three lists because dayItems has been emptied by the moves above.
    const QList<BoxData> known = undone + done + countdowns;
    const QList<BoxData> copies = expandRepeats(repeatSources, {.firstDay = today, .lastDay = today}, known, nowMs);
    return countdowns + undone + copies + done;
}

// Built once by leaving kinds out, so a kind added to boxDataTypes() is listed unless it is
// excluded here as well.
const QStringList &ScheduleDataHelper::todayListKinds() {
    static const QStringList kinds = [] {
        QStringList names;
        for (BoxDataType type : boxDataTypes())
            if (type != BoxDataType::focusRecord && type != BoxDataType::appData && type != BoxDataType::unknown)
                names << boxDataTypeName(type);
        return names;
    }();
    return kinds;
}

ScheduleDataHelper::ItemsRead ScheduleDataHelper::itemsRead(CalendarViewMode mode, MonthViewMode monthViewMode,
                                                            WeekViewMode weekViewMode) {
    // The calendars, the quadrants and the countdowns show no focus record
    // of their own: of those (often the bulk of the store) only the ones
    // that can reach their lists are read, the ones with a quadrant or with
    // repeat rules (whose copies may fall on today).
    const bool calendarMode = (mode == CalendarViewMode::month && monthViewMode == MonthViewMode::calendar) ||
                              (mode == CalendarViewMode::week && weekViewMode == WeekViewMode::calendar);
    // The sub-mode counts only together with its own mode: the week's event view shows records
    // even while monthViewMode is set to the calendar.
    const bool recordsShown = !calendarMode && mode != CalendarViewMode::fourQuadrant &&
                              mode != CalendarViewMode::countdown;
    if (recordsShown)
        return {QStringLiteral("allKinds"), BoxData_::type.oneOf({kTodo, kFocusRecord, kCountdown})};
    // The metadata conditions search the text and may let too much through. quadrantLists and the
    // source merge in buildData look at the decoded map before they use an item.
    return {QStringLiteral("listedKinds"),
            BoxData_::type.oneOf({kTodo, kCountdown}) |
                (BoxData_::type.equals(kFocusRecord) &
                 (BoxData_::metadata.contains(QString::fromLatin1(BoxRecords::kFourQuadrant)) |
                  BoxData_::metadata.contains(QStringLiteral("event_repeat"))))};
}

// Leaves out exactly the three kinds itemsRead deals with, so no source is read by both.
ScheduleDataHelper::ItemsRead ScheduleDataHelper::otherRepeatSourcesRead() {
    return {QStringLiteral("otherRepeatSources"),
            BoxData_::metadata.contains(QStringLiteral("event_repeat")) & BoxData_::type.notEquals(kTodo) &
                BoxData_::type.notEquals(kFocusRecord) & BoxData_::type.notEquals(kCountdown)};
}

bool ScheduleDataHelper::needsRepeatSources(CalendarViewMode mode, MonthViewMode monthViewMode,
                                            WeekViewMode weekViewMode, const QStringList &eventCalendarShowTypeList) {
    const bool calendarMode = (mode == CalendarViewMode::month && monthViewMode == MonthViewMode::calendar) ||
                              (mode == CalendarViewMode::week && weekViewMode == WeekViewMode::calendar);
    const bool monthEvent = mode == CalendarViewMode::month && monthViewMode == MonthViewMode::event;
    return calendarMode || (monthEvent && eventCalendarShowTypeList.contains(QStringLiteral("todoRepeat")));
}

ScheduleData ScheduleDataHelper::getData(CalendarViewMode mode, const QDate &focusedDay, MonthViewMode monthViewMode,
                                         WeekViewMode weekViewMode, const QStringList &eventCalendarShowTypeList,
                                         ScheduleItemCache *cache) {
    // Without a cache the same condition goes straight to the store.
    const auto read = [cache](const ItemsRead &what) {
        return cache ? cache->read(what.key, what.condition) : BoxDataTool::getMany(what.condition);
    };
    // Repeat sources among the three kinds come with the items; only those
    // of other kinds need a query of their own.
    const auto otherSources = [&read] { return read(otherRepeatSourcesRead()); };
    return buildData(read(itemsRead(mode, monthViewMode, weekViewMode)), otherSources, mode, focusedDay,
                     monthViewMode, weekViewMode, eventCalendarShowTypeList, Clock::instance()->nowMs());
}

// Fills dayMap in every mode and the other lists only where the mode calls for them; the quadrants
// are also filled for both calendars. otherRepeatSources may be empty and is called at most once,
// only when copies are needed.
ScheduleData ScheduleDataHelper::buildData(QList<BoxData> items, const std::function<QList<BoxData>()> &otherRepeatSources,
                                           CalendarViewMode mode, const QDate &focusedDay, MonthViewMode monthViewMode,
                                           WeekViewMode weekViewMode, const QStringList &eventCalendarShowTypeList,
                                           qint64 nowMs) {
    const QDate today = dateOf(nowMs);
    const bool calendarMode = (mode == CalendarViewMode::month && monthViewMode == MonthViewMode::calendar) ||
                              (mode == CalendarViewMode::week && weekViewMode == WeekViewMode::calendar);
    const bool monthEvent = mode == CalendarViewMode::month && monthViewMode == MonthViewMode::event;
    const QStringList &shown = eventCalendarShowTypeList;
    const bool showRepeats = monthEvent && shown.contains(QStringLiteral("todoRepeat"));

    // Only the three kinds are filed.
    items.removeIf([](const BoxData &item) {
        // This has to run before the sort positions are taken, since removing an item later would
        // shift them. An item marked deleted also drops out as a repeat source here.
        return (item.type != kTodo && item.type != kFocusRecord && item.type != kCountdown) || item.hasDeletedMark();
    });
    // The repeat expansion's sources: the items with rules, in the order
    // given, and those of other kinds, in store order.
    std::optional<QList<BoxData>> sourceList;
    // Builds the merged list on the first call and returns the same one afterwards. It reads
    // `items`, so the first call must come while they are still in place.
    const auto repeatSources = [&]() -> const QList<BoxData> & {
        if (!sourceList) {
            sourceList = otherRepeatSources ? otherRepeatSources() : QList<BoxData>();
            std::stable_sort(sourceList->begin(), sourceList->end(),
                             [](const BoxData &a, const BoxData &b) { return a.id < b.id; });
            // Sources of other kinds are slotted in by id. Items with the ids 2, 5 and 9 and
            // others with 3 and 7 come out as 2, 3, 5, 7, 9, so the copies follow one order
            // whichever read a source came from.
            QList<BoxData> merged;
            qsizetype other = 0;
            for (const BoxData &item : items) {
                // The text test is cheap but also passes items that merely name a longer key; the
                // lookup in the map settles it.
                if (!mayHoldKey(item, BoxRecords::kEventRepeat) ||
                    !item.metadataMap.contains(BoxRecords::kEventRepeat))
                    continue;
                while (other < sourceList->size() && (*sourceList)[other].id < item.id)
                    merged.append((*sourceList)[other++]);
                merged.append(item);
            }
            while (other < sourceList->size())
                merged.append((*sourceList)[other++]);
            sourceList = std::move(merged);
        }
        return *sourceList;
    };
    // Called for its effect alone: the list has to be made before filing empties `items`, and the
    // later calls then return the one kept.
    if (calendarMode || showRepeats)
        repeatSources();

    // The items are visited in sorted order through their positions and
    // moved once, into the day map.
    const QList<qsizetype> order = endStartChangeOrder(items);
    // Hands out references that can be changed, which lets the filing pass move the items while
    // the countdown pass only reads them.
    const auto sorted = [&](auto fn) {
        for (qsizetype i : order)
            fn(items[i]);
    };

    ScheduleData out;
    StatusLookup status;
    ScheduleDates::LocalDays &localDays = ScheduleDates::LocalDays::shared();

    // Lists that take items out of the sorted order, before filing moves them.
    if (calendarMode || mode == CalendarViewMode::fourQuadrant)
        out.fourQuadrantDataList = quadrantLists(items, order, nowMs, status);
    if (mode == CalendarViewMode::countdown) {
        sorted([&](const BoxData &item) {
            if (item.type != kCountdown)
                return;
            // A countdown is hidden from the day after its own; one that falls on today is still
            // shown.
            const QDate day = localDays.dayKey(item);
            (day < today ? out.countdownHide : out.countdownShow).append(item);
        });
        // Earliest first in both lists, so the shown one begins with the countdown that is due
        // next.
        sortAscendingBySeconds(out.countdownHide, nowMs, true);
        sortAscendingBySeconds(out.countdownShow, nowMs, true);
        // After the sort, so that the sticky countdowns and the others each stay in time order.
        stablePartition(out.countdownShow,
                        [](const BoxData &item) { return BoxRecords::isFlagSet(item, BoxRecords::kStickyOnTop); });
    }
    // Gathered before filing because it needs the whole item list. The calendars leave it empty
    // and collect today's items from the day map instead.
    KnownCopies known;
    if (showRepeats)
        known.addAll(items);

    // Filing by day.
    static const QString subTodoKey = QString::fromLatin1(BoxRecords::kParentTodoUuid);
    // Each item goes to its day's group in sorted order, latest end first, and from here on lives
    // only in the day map.
    sorted([&](BoxData &item) {
        ScheduleDayGroups &groups = out.dayMap[localDays.dayKey(item)];
        if (item.type == kTodo) {
            if (item.metadata.contains(subTodoKey))
                return;
            (status.isDone(item) ? groups.done : groups.undone).append(std::move(item));
        } else if (item.type == kFocusRecord) {
            groups.focusRecord.append(std::move(item));
        } else if (item.type == kCountdown) {
            groups.countdown.append(std::move(item));
        } else {
            groups.other.append(std::move(item));
        }
    });
    // Only moved-from items are left; clearing the list keeps later code from reading them.
    items.clear();

    // A focused day without any items has no entry in the map, and the list stays empty.
    if (mode == CalendarViewMode::day) {
        if (const ScheduleDayGroups *groups = out.dayMap.find(focusedDay))
            groups->forEach([&](const BoxData &item) { out.dayList += periodCopiesOrSelf(item); });
    } else if (mode == CalendarViewMode::week && weekViewMode == WeekViewMode::event) {
        // Monday is 1 in Qt, so a Wednesday, 3, goes back two days and a Monday stays where it is.
        const QDate monday = focusedDay.addDays(1 - focusedDay.dayOfWeek());
        for (int i = 0; i <= 7; ++i)
            if (const ScheduleDayGroups *groups = out.dayMap.find(monday.addDays(i)))
                groups->forEach([&](const BoxData &item) { out.weekEventList.append(periodCopiesOrSelf(item)); });
    } else if (monthEvent) {
        const bool showTodo = shown.contains(kTodo);
        const bool showRecords = shown.contains(kFocusRecord);
        const bool showCountdowns = shown.contains(kCountdown);
        for (const QDate &day : out.dayMap.days()) {
            const ScheduleDayGroups *groups = out.dayMap.find(day);
            QList<BoxData> &list = out.monthEventMap[day];
            // Counts exactly the groups added below, so each day's list is allocated once.
            list.reserve((showCountdowns ? groups->countdown.size() : 0) +
                         (showTodo ? groups->undone.size() + groups->done.size() : 0) +
                         (showRecords ? groups->focusRecord.size() : 0));
            if (showCountdowns)
                list += groups->countdown;
            if (showTodo)
                list += groups->undone;
            if (showRecords)
                list += groups->focusRecord;
            if (showTodo)
                list += groups->done;
        }
        if (showRepeats) {
            const QDate first(focusedDay.year(), focusedDay.month(), 1);
            // The Monday on or before the 1st: when the 1st is a Wednesday, the grid starts two
            // days earlier. Adding 41 days to it gives the last of six full weeks.
            const QDate gridStart = first.addDays(1 - first.dayOfWeek());
            const QList<BoxData> &sources = repeatSources();
            // Calls expand with the copies gathered before filing; expandRepeats would need the
            // item list, which is gone by now.
            QList<BoxData> copies =
                expand(sources, {.firstDay = gridStart, .lastDay = gridStart.addDays(41)}, known, nowMs, localDays);
            // Groups the copies by day in one pass, as they come out source by source. Each has an
            // end time from expand, so reading it here needs no test.
            QHash<QDate, QList<BoxData>> byDay;
            for (BoxData &copy : copies)
                byDay[localDays.dateOf(*copy.endTime)].append(std::move(copy));
            for (int i = 0; i <= 42; ++i) {
                const QDate day = gridStart.addDays(i);
                out.monthEventMap[day] += byDay.value(day);
            }
        }
    } else if (calendarMode) {
        // Each list's order: the countdowns (those of the day visited last
        // first, as each day's group goes to the front), the undone todos
        // day by day, today's repeat copies, the done todos day by day.
        // Countdowns and copies count as undone, so this is the stable
        // "undone before done" order without moving any item twice.
        std::array<QList<const ScheduleDayGroups *>, 5> daysOf;
        // Keeps pointers into the day map instead of copying the groups, which holds as long as no
        // day is added to the map from here on.
        for (const QDate &day : out.dayMap.days())
            daysOf[size_t(displayListIndex(day, today))].append(out.dayMap.find(day));
        // Copies of today only: the range's other days would be dropped.
        QList<BoxData> todayKnown;
        // Index 1 is today alone, so this loop sees one group at most.
        for (const ScheduleDayGroups *groups : daysOf[1])
            todayKnown += groups->undone + groups->done + groups->countdown;
        const QList<BoxData> copies =
            expandRepeats(repeatSources(), {.firstDay = today, .lastDay = today}, todayKnown, nowMs);
        // Five lists are returned even when some are empty, so a list's index tells its period.
        out.displayDataList = QList<QList<BoxData>>(5);
        for (int index = 0; index < 5; ++index) {
            const auto &groups = daysOf[size_t(index)];
            QList<BoxData> &list = out.displayDataList[index];
            // The size has to mirror what is added below: copies for today only, and countdowns in
            // every list but the past one.
            qsizetype size = index == 1 ? copies.size() : 0;
            for (const ScheduleDayGroups *g : groups)
                size += g->undone.size() + g->done.size() + (index != 0 ? g->countdown.size() : 0);
            list.reserve(size);
            if (index != 0)
                for (auto it = groups.crbegin(); it != groups.crend(); ++it)
                    list += (*it)->countdown;
            for (const ScheduleDayGroups *g : groups)
                list += g->undone;
            if (index == 1)
                list += copies;
            for (const ScheduleDayGroups *g : groups)
                list += g->done;
        }
    }
    return out;
}
