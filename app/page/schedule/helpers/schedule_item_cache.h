#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

#include "page/schedule/store/box_data.h"
#include "page/schedule/store/query_condition.h"

class ObjectStore;

// The items of a few item-store queries kept between reads, for a page
// that reads the same large sets on every refresh (the schedule page reads
// every todo and countdown after each tick). Each read gives what
// BoxDataTool::getMany(condition) would give at that moment: soft-deleted
// items left out, in id order.
//
// The cache follows the store's commits as they happen (not through the
// watch's queued report, so a read right after a write sees it): a commit
// that names its uuids marks those alone, and the next read drops the kept
// items of those uuids and reads their rows afresh; a commit that names
// none (bulk writes, sync arrivals, removals, clearing), more than
// kMaxPatched uuids since the last read, or another store, make the next
// read a full one. Items are kept decoded: the metadata that the schedule
// looks into (quadrants, repeat rules) is decoded once per item and shared
// by the copies handed out. UI thread only.
class ScheduleItemCache : public QObject {
    Q_OBJECT
public:
    // Above this many changed uuids a read starts over.
    static constexpr qsizetype kMaxPatched = 64;

    explicit ScheduleItemCache(QObject *parent = nullptr);

    // The items matching `condition`. `key` names the query: the same key
    // must always come with the same condition.
    QList<BoxData> read(const QString &key, const QueryCondition &condition);
    // read() with the full reads on the item store's worker thread and the
    // metadata decoded on the thread pool: the UI thread only patches a few
    // changed uuids (at most kMaxPatched) and hands lists over. Commits that
    // happen while a full read runs are patched in when it completes. One
    // read of a key at a time (the schedule page runs one reload at once).
    QCoro::Task<QList<BoxData>> readAsync(QString key, QueryCondition condition);
    // Forgets every kept read.
    void clear();

    // How the reads so far were served (for tests and benchmarks).
    int fullReads() const { return _fullReads; }
    int patchedReads() const { return _patchedReads; }

private:
    struct Entry {
        QueryCondition condition;
        QList<BoxData> items;
        // The next read reads everything.
        bool stale = true;
        // The uuids changed since the last read.
        QSet<QString> changed;
    };
    void noteCommit(const std::optional<QStringList> &uuids);
    // Reads the changed items into the entry; a failure leaves it stale.
    void patch(Entry &entry);
    void patchChanged(Entry &entry);
    static void prepare(QList<BoxData> &items);
    // Lets go of a list on the thread pool (freeing many items is work the
    // UI thread need not wait for).
    static void release(QList<BoxData> items);

    QPointer<ObjectStore> _store;
    QHash<QString, Entry> _entries;
    int _fullReads = 0;
    int _patchedReads = 0;
};
