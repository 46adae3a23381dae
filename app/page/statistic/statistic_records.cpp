/*
 * Turns stored rows into records the cards can use without parsing JSON, and adds up their work
 * per focus day. decode() handles one row without shared state, which lets slices run in parallel;
 * finish() then sorts the whole list and builds the day tables from it. The finished snapshot is
 * shared as const, and StatisticRecordSet wraps it for QML together with a flag saying whether its
 * figures may be shown.
 */
#include "statistic_records.h"

#include <QThreadPool>

#include <algorithm>

#include "page/scene/focus/focus_time_totals.h"
#include "statistic_pool.h"
#include "page/scene/focus/focus_timeline.h"

using Json = nlohmann::ordered_json;

namespace {

// A missing key and a value that isn't a string both give a null string; numbers are not
// converted.
QString textOf(const Json &object, const char *key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return QString();
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

// If the stored metadata is rejected, the item is built again with an empty object in its place,
// so the record can still be used. An error with another cause comes up again in the second
// attempt and reaches the caller.
BoxData StatisticRecord::toBoxData() const {
    try {
        return BoxData(uuid, QStringLiteral("focusRecord"), changeTime, QString::fromUtf8(data),
                       QString::fromUtf8(metadata), startTime, endTime);
    } catch (const BoxDataError &) {
        return BoxData(uuid, QStringLiteral("focusRecord"), changeTime, QString::fromUtf8(data), QStringLiteral("{}"),
                       startTime, endTime);
    }
}

// The raw fields are filled before any parsing, so a row with broken JSON still yields a record
// with its uuid, texts and times. Each early return keeps what was found so far and leaves
// `readable` false.
StatisticRecord StatisticSnapshot::decode(const QString &uuid, QByteArray data, QByteArray metadata,
                                          std::optional<qint64> startTime, std::optional<qint64> endTime,
                                          qint64 changeTime, int splitHour, bool isFocusing, qint64 nowMs,
                                          const FocusTimeTotals::FocusDayTable *days) {
    StatisticRecord record;
    record.uuid = uuid;
    record.data = std::move(data);
    record.metadata = std::move(metadata);
    record.startTime = startTime;
    record.endTime = endTime;
    record.changeTime = changeTime;

    const QByteArray &utf8 = record.data;
    // The last argument turns exceptions off: invalid text gives a discarded value, which fails
    // the object check below.
    const Json decoded = Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
    if (!decoded.is_object())
        return record;
    record.name = textOf(decoded, "name");
    const auto inner = decoded.find("data");
    if (inner == decoded.end() || !inner->is_object())
        return record;
    record.color = textOf(*inner, "color");
    record.actionUuid = textOf(*inner, "focusModeUuid");
    if (record.actionUuid.isEmpty())
        record.actionUuid = textOf(decoded, "focusModeUuid");

    const auto process = inner->find("focusProcess");
    if (process == inner->end())
        return record;
    // A process stored as text is parsed on its own; a list is read in place.
    Json parsed;
    // `parsed` is declared outside this branch because `list` may refer to it until the end of the
    // function.
    if (process->is_string())
        parsed = Json::parse(process->get_ref<const std::string &>(), nullptr, false);
    const Json &list = process->is_string() ? parsed : *process;
    if (!list.is_array())
        return record;
    for (const Json &entry : list) {
        // For an entry that isn't an object, `time` is only a placeholder. The next condition
        // tests the entry's type first, so the end iterator is never dereferenced.
        const auto time = entry.is_object() ? entry.find("time") : entry.end();
        if (!entry.is_object() || time == entry.end() || !time->is_number_integer())
            return record; // an entry without an integer time: the process can't be read
        // If the third entry has no integer time, the record returns with two entry times, no
        // daily work and `readable` false. Check that flag before relying on this list.
        record.entryTimes.append(time->get<qint64>());
    }
    const FocusTimeline timeline = FocusTimelineCodec::fromJson(list);
    record.daily = FocusTimeTotals::dailyFocusTime(timeline, splitHour, isFocusing, nowMs, days);
    record.totalWork = FocusTimeTotals::currentTotalTime(timeline, true, isFocusing, nowMs);
    // Set last, so a readable record has its entry times, daily work and total filled in.
    record.readable = true;
    return record;
}

// Sorting comes first because `dayEntries` stores positions in the sorted list; reordering the
// records later would make those positions wrong. The tables are cleared so that a second call
// doesn't count the work twice.
void StatisticSnapshot::finish() {
    std::stable_sort(records.begin(), records.end(), [](const StatisticRecord &a, const StatisticRecord &b) {
        // Starts of 300, none and 500 end up as 500, 300, none.
        if (a.startTime.has_value() != b.startTime.has_value())
            return a.startTime.has_value();
        // Both records have a start or neither does by now, so testing `a` is enough to
        // dereference both.
        if (a.startTime && *a.startTime != *b.startTime)
            return *a.startTime > *b.startTime;
        return a.changeTime > b.changeTime;
    });
    dayTotals.clear();
    dayEntries.clear();
    for (int i = 0; i < records.size(); ++i) {
        const StatisticRecord &record = records.at(i);
        for (auto it = record.daily.cbegin(); it != record.daily.cend(); ++it) {
            // A day not yet in the table starts at 0. If records 0 and 1 hold 600,000 and 900,000
            // ms for one day, its total is 1,500,000 and its entries are (0, 600000) and (1,
            // 900000).
            dayTotals[it.key()] += it.value();
            dayEntries[it.key()].append({i, it.value()});
        }
    }
}

std::shared_ptr<StatisticSnapshot> StatisticSnapshot::make() {
    // Below this, freeing takes well under a millisecond.
    constexpr qsizetype kFreedInPlace = 2000;
    // The deleter looks at the record count when the last owner lets go, not at creation: 1999
    // records are freed on the spot, 2000 go to the pool.
    return std::shared_ptr<StatisticSnapshot>(new StatisticSnapshot, [](StatisticSnapshot *snapshot) {
        QThreadPool *pool = StatisticPool::instance(); // none once the program's statics are gone
        if (snapshot->records.size() < kFreedInPlace || !pool)
            delete snapshot;
        else
            pool->start([snapshot] { delete snapshot; });
    });
}

// Decodes one item after another on the calling thread and passes no day table.
std::shared_ptr<const StatisticSnapshot> StatisticSnapshot::fromItems(const QList<BoxData> &items, int splitHour,
                                                                      qint64 nowMs, bool isFocusing) {
    auto snapshot = make();
    snapshot->splitHour = splitHour;
    snapshot->records.reserve(items.size());
    for (const BoxData &item : items)
        snapshot->records.append(decode(item.uuid, item.data.toUtf8(), item.metadata.toUtf8(), item.startTime, item.endTime,
                                        item.changeTime, splitHour, isFocusing, nowMs));
    snapshot->finish();
    return snapshot;
}

// A null snapshot is replaced by an empty one, so the accessors can dereference `_snapshot`
// without a check.
StatisticRecordSet::StatisticRecordSet(std::shared_ptr<const StatisticSnapshot> snapshot, QObject *parent)
    : QObject(parent), _snapshot(snapshot ? std::move(snapshot) : std::make_shared<const StatisticSnapshot>()) {}

StatisticRecordSet::StatisticRecordSet(QObject *parent)
    : QObject(parent), _snapshot(std::make_shared<const StatisticSnapshot>()) {}

void StatisticRecordSet::setCurrent(bool current) {
    if (_current == current)
        return;
    _current = current;
    Q_EMIT currentChanged();
}
