// Benchmark of the sync bridge (not part of the ctest run):
//   1. N items (default 10,000) stored on one side and handed to its bridge,
//      until the other bridge has stored all of them, through a local Yjs
//      websocket service;
//   2. a bridge that starts on a document already holding the N items, until
//      its first full load is stored;
//   3. CPU of this process and its web engine processes while one page sits
//      connected and idle.
// Usage: bench_sync_transfer [items] [idle seconds]
// Run it with the test environment (offscreen, TARVO_DATA_DIR, ...), e.g.
// through ctest's environment: see tests/sync/CMakeLists.txt.
//
// Every side writes into a real item store (SQLite, the app's box model):
// the receiving bridge through the app's own path (BoxDataSyncStore over
// BoxDataTool, the process's item store in a temporary folder); the sending
// and the late bridge, as the process has one BoxDataTool, each into an
// object store of its own opened the way the app opens its store, written
// with the store's own batch write (no reminder or sync hand-over work,
// which received items skip in the app as well).
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include <QTemporaryDir>

#include "node_helper.h"
#include "process_stats.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/setting/sync_manager/box_data_sync_store.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "wait_for.h"

namespace {

// The app's sync store, counting what it has stored.
class CountingAppStore : public BoxDataSyncStore {
public:
    QCoro::Task<> storeReceived(QList<Item> items) override {
        const qsizetype n = items.size();
        co_await BoxDataSyncStore::storeReceived(std::move(items));
        stored += n;
    }
    qsizetype stored = 0;
};

// One more peer's item store: an object store of its own in `folder`.
class PeerStore : public SyncItemStore {
public:
    explicit PeerStore(const QString &folder)
        : _store(BoxDatabaseHelper::openStore(folder)), _box(_store.get()) {}

    Item decode(const QString &jsonText) override {
        return wrap(BoxData::fromJson(BoxData::Json::parse(toStdUtf8(jsonText))));
    }
    std::optional<Item> find(const QString &uuid) override {
        std::optional<BoxData> item = _box.query(BoxData_::uuid.equals(uuid)).findFirst();
        if (!item)
            return std::nullopt;
        return wrap(std::move(*item));
    }
    QString encode(const Item &item) override {
        return fromStdUtf8(std::any_cast<const BoxData &>(item.value).toJsonText());
    }
    QCoro::Task<> storeReceived(QList<Item> items) override {
        QList<BoxData> boxes;
        boxes.reserve(items.size());
        for (Item &item : items)
            boxes.append(std::any_cast<BoxData>(std::move(item.value)));
        put(boxes);
        co_return;
    }
    QCoro::Task<ItemMap> everything() override {
        ItemMap map;
        for (const BoxData &item : _box.query(BoxData_::type.notEquals(QString())).find())
            map.append({item.uuid, fromStdUtf8(item.toJsonText())});
        co_return map;
    }
    // Stores the items, each in the row of its uuid when there is one.
    void put(QList<BoxData> &items) {
        for (BoxData &item : items)
            item.id = _box.query(BoxData_::uuid.equals(item.uuid)).findFirstId().value_or(0);
        _box.putMany(items);
        stored += items.size();
    }
    qsizetype stored = 0;

private:
    static Item wrap(BoxData item) {
        Item wrapped{item.uuid, item.changeTime, {}};
        wrapped.value = std::move(item);
        return wrapped;
    }
    std::unique_ptr<ObjectStore> _store;
    ObjectCollection<BoxData> _box;
};

// Runs the event loop until done() holds, checking every 5 ms. (QTest::qWait
// sleeps between event rounds, which would add its own delay to every
// script call and distort the figures.)
bool waitUntil(const std::function<bool()> &done, int timeoutMs) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QDeadlineTimer deadline(timeoutMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    return done();
}

bool startBridge(YjsSyncManager &manager, qint64 user, SyncItemStore *store) {
    manager.setItemStore(store);
    manager.setAccountSource([user] { return YjsSyncManager::Account{user, QStringLiteral("bench")}; });
    QSignalSpy handled(&manager, &YjsSyncManager::updateHandled);
    if (!Tests::waitFor(manager.init()))
        return false;
    // The page loads 1 s after creation and is initialised 1 s after loading.
    return waitUntil(
        [&] {
            for (const auto &args : handled)
                if (args.at(0).toString() == QLatin1String("boxDataMap") && args.at(1).toBool())
                    return true;
            return false;
        },
        30000);
}

// utime + stime, in clock ticks, of one process.
qint64 cpuTicks(qint64 pid) { return ProcessStats::cpuTicks({pid}); }

QString commandOf(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/comm").arg(pid));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// This process and its web engine helper processes (the node service is
// left out: it is not part of the app).
QList<qint64> appProcesses() {
    return ProcessStats::processTree(getpid(), [](qint64 pid) { return commandOf(pid).startsWith(QLatin1String("node")); });
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const int idleSeconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 30;

    YjsTestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "could not start the local Yjs service: %s\n", qPrintable(server.errors()));
        return 1;
    }
    qputenv("TARVO_SYNC_URL", server.url().toUtf8());

    QList<BoxData> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString uuid = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
        const QString data =
            QStringLiteral("{\"status\":\"undone\",\"content\":\"整理第 %1 周的计划\",\"priority\":%2}").arg(i).arg(i % 4);
        items.append(BoxData(uuid, QStringLiteral("todo"), 1'700'000'000'000 + i, data));
    }

    QTemporaryDir folders;
    BoxDataTool::setSyncHandOver([](const YjsSyncManager::ItemMap &) {});
    BoxDatabaseHelper::instance()->bindStore(BoxDatabaseHelper::openStore(folders.filePath(QStringLiteral("receiver"))));
    PeerStore senderStore(folders.filePath(QStringLiteral("sender")));
    CountingAppStore receiverStore;
    YjsSyncManager sender(nullptr);
    YjsSyncManager receiver(nullptr);
    if (!startBridge(sender, 1, &senderStore) || !startBridge(receiver, 1, &receiverStore)) {
        std::fprintf(stderr, "bridges did not start\n");
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 1000; ++i)
        Tests::waitFor(sender.evaluate(QStringLiteral("1+%1").arg(i)));
    std::printf("script round trip: %.3f ms per call (1,000 calls)\n", double(timer.elapsed()) / 1000.0);

    timer.restart();
    // Stored on the sending side and handed to its bridge, as BoxDataTool
    // hands over a local change.
    senderStore.put(items);
    sender.syncSetMany(BoxDataTool::jsonMap(items));
    const bool arrived = waitUntil([&] { return receiverStore.stored >= count; }, 600000);
    const qint64 transferMs = timer.elapsed();
    const bool echoDone = waitUntil([&] { return sender.sentCache().isEmpty(); }, 600000);
    const qint64 echoMs = timer.elapsed();
    std::printf("live transfer: %d items stored on one side and on the other bridge's item store in %lld ms (%s); sender's echo consumed after %lld ms (%s)\n",
                count, transferMs, arrived ? "complete" : "TIMED OUT", echoMs, echoDone ? "complete" : "TIMED OUT");

    PeerStore lateStore(folders.filePath(QStringLiteral("late")));
    YjsSyncManager late(nullptr);
    timer.restart();
    const bool lateStarted = startBridge(late, 1, &lateStore);
    const qint64 startMs = timer.elapsed();
    std::printf("full load: a new bridge stored %lld of %d items %lld ms after init (%s; includes the 2 s start delays)\n",
                qint64(lateStore.stored), count, startMs, lateStarted ? "complete" : "TIMED OUT");

    late.dispose();
    sender.dispose();
    // Let the disposed pages go, then measure with one connected, idle page.
    QElapsedTimer settle;
    settle.start();
    waitUntil([&] { return settle.elapsed() >= 3000; }, 4000);
    const QList<qint64> pids = appProcesses();
    qint64 before = 0;
    for (qint64 pid : pids)
        before += cpuTicks(pid);
    timer.restart();
    {
        // No polling here: the loop sleeps until the one timer fires.
        QEventLoop idle;
        QTimer::singleShot(idleSeconds * 1000, &idle, &QEventLoop::quit);
        idle.exec();
    }
    qint64 after = 0;
    for (qint64 pid : pids)
        after += cpuTicks(pid);
    const double seconds = double(timer.elapsed()) / 1000.0;
    const double cpuSeconds = double(after - before) / double(sysconf(_SC_CLK_TCK));
    std::printf("idle: %.2f %% of one core over %.0f s with one connected sync page (%lld processes: app and web engine)\n",
                100.0 * cpuSeconds / seconds, seconds, qint64(pids.size()));
    return arrived && echoDone && lateStarted ? 0 : 1;
}
