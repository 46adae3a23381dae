#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "page/schedule/store/object_collection.h"
#include "page/schedule/store/old_data_import.h"

// Owns the object store of box items: opens it in the box root, binds the
// four collections, prepares the current month's attachment folders, and
// performs the writes the gateway BoxDataTool asks for. One instance for the
// life of the process. Pages never use it directly: they go through
// BoxDataTool.
class BoxDatabaseHelper : public QObject {
    Q_OBJECT
public:
    static BoxDatabaseHelper *instance();
    ~BoxDatabaseHelper() override;

    // Checks the data file in the box root (read only), opens the store
    // there, starts the one-time import of the older tables when it has not
    // been done, and makes this month's folders. Fails with StoreDamaged,
    // nothing written to the file, when the data file is damaged, and with
    // DatabaseError when the store cannot be opened.
    QCoro::Task<> init();
    // Closes the store and renames its data file and log files in the box
    // root to "objects.db.damaged-<time>" (bytes untouched), so that the next
    // init() starts an empty store. Returns the new path of the data file;
    // "" (with `error`) when one could not be renamed.
    static QString setDamagedStoreAside(QString *error = nullptr);

    // The box root ("<documents>/Tarvo/box/"), created when missing.
    static QString getBoxRootPath();
    // The web-view data folder ("<documents>/Tarvo/webview2/"), created when missing.
    static QString getPath();
    // Opens a store with the box model in `directory`. Throws DatabaseError.
    static std::unique_ptr<ObjectStore> openStore(const QString &directory);

    // Makes `store` the open store and binds the collections to it.
    void bindStore(std::unique_ptr<ObjectStore> store);
    // Closes the store (its files then hold everything written); the item
    // store is unusable until init() or bindStore() runs again.
    void close();
    bool isOpen() const { return _store != nullptr; }

    // Each throws DatabaseError while no store is open.
    ObjectStore &store() const;
    ObjectCollection<BoxData> &boxDataBox() const;
    ObjectCollection<Timelapse> &timelapseBox() const;
    ObjectCollection<VectorData> &vectorDataBox() const;
    ObjectCollection<Changelog> &changelogBox() const;

    // A query over one entity's collection.
    template <class T> ObjectQuery<T> _query(const QueryCondition &condition = {}) const {
        return ObjectQuery<T>(&store(), condition);
    }

    // Stores one item for BoxDataTool::set: turns reminder changes into
    // pushes and toasts, stamps changeTime with now and stores the row
    // (insert when id is 0, else replace that row). Throws BoxDataError for
    // metadata that is not a JSON object (nothing stored) and DatabaseError.
    void _put(BoxData &item);
    // Stores the list in one transaction as the items are (no stamping, no
    // reminders); new rows get their ids written into the items.
    void _putMany(QList<BoxData> &items);
    void _putMany(QList<Timelapse> &items);
    // _putMany(BoxData) through any store: the UI thread's or the worker's
    // connection (inside its own write, or joining the running one).
    static void putMany(ObjectStore &store, QList<BoxData> &items);
    // After a write of `count` items: a bulk load changes the table's shape,
    // so the planner's statistics are refreshed.
    static void analyzeAfterBulkLoad(ObjectStore &store, qsizetype count);
    // The kinds a bulk write of `items` changes: theirs, and the ones their
    // stored rows have before it (an item that changes kind leaves the
    // lists of its old one).
    static QSet<QString> writtenKinds(ObjectStore &store, const QList<BoxData> &items);
    // Names the kinds of a write that commits next (the worker's included),
    // for `boxDataCommitted`.
    void noteKinds(const QList<BoxData> &items);
    void noteKinds(const QSet<QString> &kinds);
    // noteKinds from a job on the store's worker, called inside its write
    // before it commits: the kinds reach this thread ahead of the commit's
    // signal.
    void noteKindsFromWorker(QSet<QString> kinds);
    // Removes the rows with these items' ids on the store's worker.
    QCoro::Task<> _removeMany(const QList<BoxData> &items);

    // The one-time import of the older tables of the settings database.
    // Runs the focus-record, todo and focus-mode imports, in this order; a
    // failing table is reported and the others go on. Completes when all
    // three are done (callers need not wait).
    QCoro::Task<> importSQLDatabase(bool cleanFirst = true);
    // One table each; completes when its items are stored, fails (storing
    // nothing of the table) on the first row that cannot be imported. With
    // `cleanFirst`, the rows an earlier import made of the same old rows are
    // replaced in the same transaction, so each old row leaves one item;
    // items the user made are never touched.
    QCoro::Task<> importFocusRecord(bool cleanFirst = true);
    QCoro::Task<> importTodo(bool cleanFirst = true);
    QCoro::Task<> importFocusMode(bool cleanFirst = true);

Q_SIGNALS:
    // Right after each committed write to the BoxData collection (emitted
    // inside the write call; watches deliver it on the event loop). `kinds`
    // are the item kinds the write stored or removed; empty when they are
    // not known (a write that did not come through this helper), which
    // listeners take as "any kind".
    void boxDataCommitted(const QStringList &kinds);
    // The same commit, emitted just before boxDataCommitted: its kinds and,
    // when the store can tell, the uuids it wrote (a single-item write
    // that made its own transaction); no uuids (unknown: any row may have
    // changed) for every other write. For listeners that keep items
    // between reads.
    void boxDataCommittedItems(const QStringList &kinds, const std::optional<QStringList> &uuids);

private:
    explicit BoxDatabaseHelper(QObject *parent = nullptr);
    QCoro::Task<> importTable(const OldDataImport::Table &table, bool cleanFirst, bool markDone);
    QCoro::Task<bool> importReported(const OldDataImport::Table &table, bool cleanFirst, bool markDone);
    QCoro::Task<> importAtStartUp();

    // The kinds written since the last commit was announced.
    QSet<QString> _writtenKinds;
    // The uuid of a single-item write that runs in a transaction of its
    // own, until that transaction's commit is announced.
    std::optional<QString> _loneWriteUuid;

    std::unique_ptr<ObjectStore> _store;
    std::unique_ptr<ObjectCollection<BoxData>> _boxDataBox;
    std::unique_ptr<ObjectCollection<Timelapse>> _timelapseBox;
    std::unique_ptr<ObjectCollection<VectorData>> _vectorDataBox;
    std::unique_ptr<ObjectCollection<Changelog>> _changelogDataBox;
};
