/*
 * Owns the item store: checks its file, opens it, imports older tables into it, and stores box
 * items together with their reminder pushes. init() must have bound a store before the boxes can
 * be used; until then, and after close(), store() throws. Writes note the kinds they touch in
 * _writtenKinds before they commit, and the handler connected in bindStore turns those notes into
 * the commit signals and clears them. That state belongs to the helper's thread, so worker jobs
 * reach it through a posted call.
 */
#include "box_database_helper.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <cmath>
#include <utility>

#include "global.h"
#include "localization/better_localization.h"
#include "page/schedule/store/box_month_data_set.h"
#include "page/schedule/store/store_log.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "page/schedule/store/box_reminder_pusher.h"
#include "page/schedule/store/box_reminder_text.h"
#include "utils/clock.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"
#include "utils/worker_thread.h"

namespace {

using Json = BoxData::Json;

// Falls back to a Documents folder under the home directory when the platform names none.
QString documentsPath() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath() + QStringLiteral("/Documents");
    return documents;
}

// mkpath creates missing parent folders as well and leaves an existing folder as it is, so the
// path getters can call this each time.
QString ensureFolder(const QString &path) {
    QDir().mkpath(path);
    return path;
}

// Marks in the store's own key/values: the import has been started once, and
// which tables are in.
// Writes of at least this many items refresh the planner's statistics.
constexpr qsizetype kAnalyzeAfter = 1000;

constexpr const char *kImportStartedKey = "oldDataImport.started";
QString importDoneKey(const OldDataImport::Table &table) {
    return QStringLiteral("oldDataImport.") + QString::fromLatin1(table.name);
}

// A missing key and a null value both count as no reminder; an empty list counts as one, and _put
// deals with that case separately.
bool hasReminder(const Json &metadata) {
    auto it = metadata.find("reminder");
    return it != metadata.end() && !it->is_null();
}

// The push time of a reminder list: the last "specific" entry's duration in
// whole seconds (halves away from zero), else 0.
qint64 reminderStartSeconds(const Json &reminders) {
    qint64 seconds = 0;
    if (!reminders.is_array())
        return seconds;
    for (const Json &entry : reminders) {
        if (!entry.is_object())
            continue;
        auto mode = entry.find("mode");
        auto duration = entry.find("duration");
        // Entries of another mode, or without a numeric duration, are passed over and leave the
        // value found so far.
        if (mode == entry.end() || *mode != "specific" || duration == entry.end() || !duration->is_number())
            continue;
        // Durations are in milliseconds: 90500 becomes 90.5 and rounds to 91. A later matching
        // entry overwrites an earlier one.
        seconds = std::llround(duration->get<double>() / 1000.0);
    }
    return seconds;
}

} // namespace

BoxDatabaseHelper::BoxDatabaseHelper(QObject *parent) : QObject(parent) {}

BoxDatabaseHelper::~BoxDatabaseHelper() = default;

BoxDatabaseHelper *BoxDatabaseHelper::instance() {
    // Never deleted, so it is still there when the exit routine registered in bindStore closes the
    // store.
    static BoxDatabaseHelper *helper = new BoxDatabaseHelper();
    return helper;
}

QString BoxDatabaseHelper::getBoxRootPath() { return ensureFolder(documentsPath() + QStringLiteral("/Tarvo/box/")); }

QString BoxDatabaseHelper::getPath() { return ensureFolder(documentsPath() + QStringLiteral("/Tarvo/webview2/")); }

std::unique_ptr<ObjectStore> BoxDatabaseHelper::openStore(const QString &directory) {
    return ObjectStore::open(directory, BoxModel::model());
}

// The order matters: check the file, bind the store, import, then set up the month data. A damaged
// file throws before bindStore, so the helper is left without a store and the file can be set
// aside.
QCoro::Task<> BoxDatabaseHelper::init() {
    const QString root = getBoxRootPath();
    // The data file is checked before anything opens it for writing (which
    // would set its log mode and write its schema into a damaged file), on
    // a thread of its own: the check reads every page.
    const QString dataFile = QDir(root).filePath(QString::fromLatin1(ObjectStore::fileName));
    auto check = [dataFile] { return ObjectStore::damage(dataFile); };
    const QString damage = co_await runOnWorkerThread(check);
    if (!damage.isEmpty()) {
        qCCritical(lcStore).noquote() << "the item store is damaged:" << damage;
        throw StoreDamaged(dataFile, damage.toStdString());
    }
    bindStore(openStore(root));
    Settings *settings = Global::instance()->settings();
    // Only the exact text "false" starts the import; importAtStartUp changes it to "true" when all
    // tables are in.
    if (settings->get(QStringLiteral("hasImportV3")) == QLatin1String("false")) {
        // The first start over an older settings database ends its login;
        // later attempts (after a table failed) leave the login alone.
        if (!store().metaValue(QLatin1String(kImportStartedKey))) {
            // The mark is written before the token is emptied, and later starts find it and skip
            // both steps.
            store().write([this] { store().setMetaValue(QLatin1String(kImportStartedKey), QStringLiteral("1")); });
            settings->setValue(QStringLiteral("token"), QString());
        }
        co_await importAtStartUp();
    }
    // Reached even when a table failed to import, because importReported turns such errors into
    // false.
    BoxMonthDataSet(Clock::instance()->now()).init();
}

QString BoxDatabaseHelper::setDamagedStoreAside(QString *error) {
    // The store is closed first so that its file is not in use while it is moved; close() does
    // nothing harmful when no store is open.
    instance()->close();
    return DatabaseHelper::setFileAside(QDir(getBoxRootPath()).filePath(QString::fromLatin1(ObjectStore::fileName)),
                                        error);
}

// Conversion runs on the settings database's worker, the writing on this thread. The table is held
// by reference across the wait, so it must outlive the task, as the OldDataImport tables passed
// here do.
QCoro::Task<> BoxDatabaseHelper::importTable(const OldDataImport::Table &table, bool cleanFirst, bool markDone) {
    // The older rows are read and turned into items on the settings
    // database's worker thread.
    auto convert = [&table, now = Clock::instance()->nowMs()](SqliteDatabase &db) {
        return OldDataImport::items(table, DatabaseHelper::query(db, QString::fromLatin1(table.name)), now);
    };
    auto converting = DatabaseHelper::onWorker(convert);
    QList<BoxData> items = co_await std::move(converting);
    // Removing the earlier rows, storing the new ones and setting the done mark share one write,
    // so the mark is committed together with the rows it stands for. An empty table stores nothing
    // but is still marked done.
    store().write([&] {
        if (cleanFirst && !items.isEmpty()) {
            // What an earlier import made of these rows carries their uuids.
            QStringList uuids;
            for (const BoxData &item : std::as_const(items))
                uuids << item.uuid;
            boxDataBox().removeMany(
                _query<BoxData>(BoxData_::type.equals(QString::fromLatin1(table.type)) & BoxData_::uuid.oneOf(uuids))
                    .findIds());
        }
        _putMany(items);
        if (markDone)
            store().setMetaValue(importDoneKey(table), QStringLiteral("done"));
    });
}

// Logs a failure and returns it as false, so that one bad table does not keep the callers' loops
// from trying the next.
QCoro::Task<bool> BoxDatabaseHelper::importReported(const OldDataImport::Table &table, bool cleanFirst, bool markDone) {
    try {
        auto import = importTable(table, cleanFirst, markDone);
        co_await std::move(import);
        co_return true;
    } catch (const std::exception &error) {
        qCCritical(lcStore, "importing the older table %s failed: %s", table.name, error.what());
        co_return false;
    }
}

QCoro::Task<> BoxDatabaseHelper::importAtStartUp() {
    bool complete = true;
    for (const OldDataImport::Table *table : {&OldDataImport::focusRecords, &OldDataImport::todos, &OldDataImport::focusModes}) {
        // Tables marked done are skipped. If the second of three fails, the third is still tried,
        // and the next start imports just the second.
        if (store().metaValue(importDoneKey(*table)) == QStringLiteral("done"))
            continue;
        auto import = importReported(*table, true, true);
        const bool imported = co_await std::move(import);
        complete = imported && complete;
    }
    // Marked only once every table is in: a failed one is tried again at the
    // next start.
    if (complete)
        Global::instance()->settings()->setValue(QStringLiteral("hasImportV3"), QStringLiteral("true"));
}

// Neither reads nor sets the done marks, so each call imports all three tables again.
QCoro::Task<> BoxDatabaseHelper::importSQLDatabase(bool cleanFirst) {
    for (const OldDataImport::Table *table : {&OldDataImport::focusRecords, &OldDataImport::todos, &OldDataImport::focusModes}) {
        auto import = importReported(*table, cleanFirst, false);
        co_await std::move(import);
    }
}

// Unlike importSQLDatabase, this and the two imports below let a failure reach the caller's task.
QCoro::Task<> BoxDatabaseHelper::importFocusRecord(bool cleanFirst) {
    auto import = importTable(OldDataImport::focusRecords, cleanFirst, false);
    co_await std::move(import);
}

QCoro::Task<> BoxDatabaseHelper::importTodo(bool cleanFirst) {
    auto import = importTable(OldDataImport::todos, cleanFirst, false);
    co_await std::move(import);
}

QCoro::Task<> BoxDatabaseHelper::importFocusMode(bool cleanFirst) {
    auto import = importTable(OldDataImport::focusModes, cleanFirst, false);
    co_await std::move(import);
}

void BoxDatabaseHelper::bindStore(std::unique_ptr<ObjectStore> store) {
    // A store bound earlier is closed first, since the boxes made below point into the new one.
    close();
    // Writes still queued on the worker when the application ends reach
    // the file, and its log is folded in.
    static const bool closedAtExit = [] {
        qAddPostRoutine([] { BoxDatabaseHelper::instance()->close(); });
        return true;
    }();
    Q_UNUSED(closedAtExit);
    _store = std::move(store);
    _boxDataBox = std::make_unique<ObjectCollection<BoxData>>(_store.get());
    _timelapseBox = std::make_unique<ObjectCollection<Timelapse>>(_store.get());
    _vectorDataBox = std::make_unique<ObjectCollection<VectorData>>(_store.get());
    _changelogDataBox = std::make_unique<ObjectCollection<Changelog>>(_store.get());
    connect(_store.get(), &ObjectStore::committed, this, [this](int entityId) {
        // Commits of other entities return before the notes are cleared, so these stay for the
        // next box item commit.
        if (entityId != BoxModel::boxDataEntity)
            return;
        // An item without a kind leaves the commit's kinds unknown.
        QStringList kinds;
        if (!_writtenKinds.contains(QString()))
            kinds = QStringList(_writtenKinds.cbegin(), _writtenKinds.cend());
        _writtenKinds.clear();
        std::optional<QStringList> uuids;
        // Taking the uuid also resets it, so it names this commit and not the next. No value means
        // that the commit's items are not known one by one.
        if (std::optional<QString> uuid = std::exchange(_loneWriteUuid, std::nullopt))
            uuids = QStringList{*uuid};
        Q_EMIT boxDataCommittedItems(kinds, uuids);
        Q_EMIT boxDataCommitted(kinds);
    });
}

void BoxDatabaseHelper::close() {
    // The boxes hold a plain pointer to the store, so they go before it does. Calling this twice
    // is harmless.
    _boxDataBox.reset();
    _timelapseBox.reset();
    _vectorDataBox.reset();
    _changelogDataBox.reset();
    if (_store) {
        _store->close();
        _store.reset();
    }
}

ObjectStore &BoxDatabaseHelper::store() const {
    if (!_store)
        throw DatabaseError("the item store is not open");
    return *_store;
}

ObjectCollection<BoxData> &BoxDatabaseHelper::boxDataBox() const {
    // Called for its check alone: with no open store it throws DatabaseError before the empty box
    // pointer would be dereferenced.
    store();
    return *_boxDataBox;
}

ObjectCollection<Timelapse> &BoxDatabaseHelper::timelapseBox() const {
    store();
    return *_timelapseBox;
}

ObjectCollection<VectorData> &BoxDatabaseHelper::vectorDataBox() const {
    store();
    return *_vectorDataBox;
}

ObjectCollection<Changelog> &BoxDatabaseHelper::changelogBox() const {
    store();
    return *_changelogDataBox;
}

// Compares the stored row's reminder with the new one to choose a push action, stores the item,
// then carries the action out. The old row has to be read first because the put overwrites it, and
// metadata that does not decode throws before anything is stored.
void BoxDatabaseHelper::_put(BoxData &item) {
    ObjectCollection<BoxData> &box = boxDataBox();
    const std::optional<BoxData> old = _query<BoxData>(BoxData_::uuid.equals(item.uuid)).findFirst();
    Json metadata = BoxData::decodeMetadata(item.metadata);

    enum class Push { none, schedule, update, cancel, cancelQuietly };
    Push push = Push::none;
    qint64 startSeconds = 0;
    const bool oldHasReminder = old && hasReminder(old->metadataMap);
    const bool hasKey = metadata.contains("reminder");
    if (hasKey || oldHasReminder) {
        const Json *reminders = hasKey ? &metadata["reminder"] : nullptr;
        if (reminders && reminders->is_array() && reminders->empty()) {
            // An empty list means no reminders: the key goes, and a push the
            // item had is cancelled without a toast.
            metadata.erase("reminder");
            item.metadata = fromStdUtf8(metadata.dump());
            if (oldHasReminder)
                push = Push::cancelQuietly;
        } else {
            // A list without a usable "specific" entry still gets here and gives 0 seconds.
            startSeconds = hasKey ? reminderStartSeconds(*reminders) : 0;
            if (!oldHasReminder)
                push = Push::schedule;
            else if (hasKey)
                push = old->metadataMap.at("reminder").dump() != reminders->dump() ? Push::update : Push::none;
            else
                push = Push::cancel;
        }
    }

    // The caller's changeTime is overwritten on this path, whereas _putMany stores the one each
    // item carries.
    item.changeTime = Clock::instance()->nowMs();
    _writtenKinds.insert(item.type);
    // If the type changes from a to b, both are noted, so that watches of a also learn that an
    // item left them.
    if (old)
        _writtenKinds.insert(old->type);
    // A write that opens its own transaction commits this row alone: its
    // uuid names the commit. Joined to a running write, the commit may hold
    // anything, and says so by naming nothing.
    if (!store().inWrite())
        _loneWriteUuid = item.uuid;
    try {
        box.put(item);
    } catch (...) {
        // A failed put has no commit to use up the uuid, and left in place it would name the next,
        // unrelated commit.
        _loneWriteUuid.reset();
        throw;
    }

    // Told only once the row is stored.
    BoxReminderPusher *pusher = BoxReminderPusher::instance();
    const QString title = i18n(QStringLiteral("Tarvo 通知提醒"));
    switch (push) {
    case Push::none:
        break;
    case Push::schedule:
        UiBridge::instance()->toast(i18n(QStringLiteral("已设置新提醒")), 2000);
        pusher->schedule(startSeconds, boxReminderText(item), title, item.uuid);
        break;
    case Push::update:
        UiBridge::instance()->toast(i18n(QStringLiteral("已更新提醒时间")), 2000);
        // The pending push is cancelled before the new one is scheduled under the same uuid.
        pusher->cancel(item.uuid);
        pusher->schedule(startSeconds, boxReminderText(item), title, item.uuid);
        break;
    case Push::cancel:
        UiBridge::instance()->toast(i18n(QStringLiteral("已取消提醒")), 2000);
        pusher->cancel(item.uuid);
        break;
    case Push::cancelQuietly:
        pusher->cancel(item.uuid);
        break;
    }
}

// Must run before the items are put: it adds the types their rows have now, which the put will
// replace. Items with id 0 have no row yet and give only their own type.
QSet<QString> BoxDatabaseHelper::writtenKinds(ObjectStore &store, const QList<BoxData> &items) {
    QSet<QString> kinds;
    nlohmann::json ids = nlohmann::json::array();
    for (const BoxData &item : items) {
        kinds.insert(item.type);
        if (item.id != 0)
            ids.push_back(item.id);
    }
    if (ids.empty())
        return kinds;
    ObjectStore::Lease select =
        store.statement(QStringLiteral("SELECT DISTINCT \"type\" FROM %1 WHERE \"id\" IN (SELECT value FROM json_each(?))")
                            .arg(store.entitySql(BoxModel::boxDataEntity).table));
    select->bindUtf8(1, QByteArray::fromStdString(ids.dump()));
    // A row without a type adds the empty kind, which the commit handler reports as kinds not
    // known.
    while (select->step())
        kinds.insert(select->isNull(0) ? QString() : select->text(0));
    return kinds;
}

void BoxDatabaseHelper::noteKinds(const QList<BoxData> &items) {
    for (const BoxData &item : items)
        _writtenKinds.insert(item.type);
}

// Changes _writtenKinds directly and without a lock, so it is for the helper's own thread; worker
// jobs use noteKindsFromWorker.
void BoxDatabaseHelper::noteKinds(const QSet<QString> &kinds) { _writtenKinds.unite(kinds); }

void BoxDatabaseHelper::noteKindsFromWorker(QSet<QString> kinds) {
    // Posted events reach a thread in the order they were posted, so these
    // kinds are noted before the commit's signal, which is posted after.
    QMetaObject::invokeMethod(
        this, [this, kinds = std::move(kinds)] { _writtenKinds.unite(kinds); }, Qt::QueuedConnection);
}

// The kinds are read first, while the old rows are still in place. Reminders are not looked at
// here.
void BoxDatabaseHelper::_putMany(QList<BoxData> &items) {
    noteKinds(writtenKinds(store(), items));
    putMany(store(), items);
    analyzeAfterBulkLoad(store(), items.size());
}

// Static and given its store, so worker jobs can call it with their own connection.
void BoxDatabaseHelper::putMany(ObjectStore &store, QList<BoxData> &items) {
    ObjectCollection<BoxData>(&store).putMany(items);
}

void BoxDatabaseHelper::analyzeAfterBulkLoad(ObjectStore &store, qsizetype count) {
    // 999 items leave the statistics alone; 1000 refresh them.
    if (count >= kAnalyzeAfter)
        store.analyze(BoxModel::boxDataEntity);
}

// No kinds are noted, since the commit handler ignores entities other than box items.
void BoxDatabaseHelper::_putMany(QList<Timelapse> &items) { timelapseBox().putMany(items); }

QCoro::Task<> BoxDatabaseHelper::_removeMany(const QList<BoxData> &items) {
    QList<qint64> ids;
    ids.reserve(items.size());
    for (const BoxData &item : items)
        ids.append(item.id);
    // Noted before the removal is queued, from the types the passed items carry, so they are in
    // place when its commit is announced.
    noteKinds(items);
    return boxDataBox().removeManyInBackground(std::move(ids));
}
