#include "schedule_item_cache.h"

#include <qcoro/qcorofuture.h>
#include <utility>

#include "page/box/box_records.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "utils/work_pool.h"

ScheduleItemCache::ScheduleItemCache(QObject *parent) : QObject(parent) {
    connect(BoxDatabaseHelper::instance(), &BoxDatabaseHelper::boxDataCommittedItems, this,
            [this](const QStringList &, const std::optional<QStringList> &uuids) { noteCommit(uuids); },
            Qt::DirectConnection);
}

void ScheduleItemCache::clear() { _entries.clear(); }

void ScheduleItemCache::noteCommit(const std::optional<QStringList> &uuids) {
    for (Entry &entry : _entries) {
        if (entry.stale)
            continue;
        if (!uuids) {
            entry.stale = true;
            entry.changed.clear();
            continue;
        }
        for (const QString &uuid : *uuids)
            entry.changed.insert(uuid);
        if (entry.changed.size() > kMaxPatched) {
            entry.stale = true;
            entry.changed.clear();
        }
    }
}

QList<BoxData> ScheduleItemCache::read(const QString &key, const QueryCondition &condition) {
    ObjectStore *store = &BoxDatabaseHelper::instance()->store();
    if (_store.data() != store) {
        _entries.clear();
        _store = store;
    }
    Entry &entry = _entries[key];
    if (entry.stale) {
        entry.condition = condition;
        entry.items = BoxDataTool::getMany(condition);
        prepare(entry.items);
        entry.stale = false;
        entry.changed.clear();
        ++_fullReads;
    } else if (!entry.changed.isEmpty()) {
        patch(entry);
        ++_patchedReads;
    }
    return entry.items;
}

QCoro::Task<QList<BoxData>> ScheduleItemCache::readAsync(QString key, QueryCondition condition) {
    QPointer<ScheduleItemCache> self(this);
    ObjectStore *store = &BoxDatabaseHelper::instance()->store();
    if (_store.data() != store) {
        _entries.clear();
        _store = store;
    }
    // A bulk commit while the read ran makes the entry stale again: read
    // once more (a few times at most; then the last read stands and the
    // next call reads again).
    for (int attempt = 0; attempt < 3 && _entries[key].stale; ++attempt) {
        {
            Entry &entry = _entries[key];
            entry.condition = condition;
            entry.stale = false; // commits from here on are noted as changes
            entry.changed.clear();
        }
        ++_fullReads;
        QList<BoxData> read = co_await BoxDataTool::readMany(condition);
        // A named job: GCC 12 destroys a closure written inside a co_await
        // expression twice, and with it what the closure holds.
        auto prepareJob = [list = std::move(read)]() mutable {
            prepare(list);
            return std::move(list);
        };
        QList<BoxData> items = co_await WorkPool::run(std::move(prepareJob));
        if (!self)
            co_return items;
        Entry &entry = _entries[key];
        release(std::exchange(entry.items, std::move(items)));
        if (_store.data() != &BoxDatabaseHelper::instance()->store()) {
            entry.stale = true;
            break;
        }
    }
    Entry &entry = _entries[key];
    if (!entry.stale && !entry.changed.isEmpty()) {
        patch(entry);
        ++_patchedReads;
    }
    // A copy: QCoro's return_value takes an lvalue by forwarding reference
    // and moves from it, which would empty the kept list.
    co_return QList<BoxData>(entry.items);
}

void ScheduleItemCache::release(QList<BoxData> items) {
    if (items.size() < 256)
        return;
    (void)WorkPool::run([list = std::move(items)]() mutable { list.clear(); });
}

void ScheduleItemCache::patch(Entry &entry) {
    try {
        patchChanged(entry);
    } catch (...) {
        // Half patched: the next read starts over.
        entry.stale = true;
        throw;
    }
}

void ScheduleItemCache::patchChanged(Entry &entry) {
    const QSet<QString> changed = std::exchange(entry.changed, {});
    entry.items.removeIf([&](const BoxData &item) { return changed.contains(item.uuid); });
    QList<BoxData> fresh =
        BoxDataTool::getMany(entry.condition & BoxData_::uuid.oneOf(QStringList(changed.cbegin(), changed.cend())));
    if (fresh.isEmpty())
        return;
    prepare(fresh);
    // Both lists are in id order: merged from the back, in place.
    const qsizetype kept = entry.items.size();
    entry.items.resize(kept + fresh.size());
    qsizetype from = kept - 1, next = fresh.size() - 1, to = entry.items.size() - 1;
    while (next >= 0) {
        if (from >= 0 && entry.items[from].id > fresh[next].id)
            entry.items[to--] = std::move(entry.items[from--]);
        else
            entry.items[to--] = std::move(fresh[next--]);
    }
}

void ScheduleItemCache::prepare(QList<BoxData> &items) {
    // The metadata the schedule decodes on every build (quadrants, repeat
    // rules and their stored copies) is decoded here once; the copies the
    // reads hand out share the decoded object.
    static const QLatin1StringView quadrant(BoxRecords::kFourQuadrant);
    static const QLatin1StringView repeat("event_repeat");
    for (BoxData &item : items)
        if (item.metadata.contains(quadrant) || item.metadata.contains(repeat))
            item.metadataMap.get();
}
