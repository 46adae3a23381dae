// Item store benchmark (not part of the test run). Run:
//   build/tests/store/bench_box_store [stored items, default 100000] [--sync-arrival [--pages]]
// It works in a temporary folder and prints the figures. With
// --sync-arrival it fills the store and measures only how long a sync
// arrival holds up the UI thread. With --pages as well (run it through
// tests/support/run_isolated.sh: it opens the settings database in the
// home folder) the today card, the focus page's today list and the focus
// home (current, 300 modes in 10 scenes) follow the store during the
// arrival, as in the running app, and only the sync bridge's way is timed;
// the heartbeat runs on for a second after the last chunk so that the
// pages' last refreshes are measured too.
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <qcoro/qcorotimer.h>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <cstdio>
#include <sqlite3.h>
#include <time.h>

#include "app_globals.h"
#include "page/scene/focus_page/focus_today_todo_state.h"
#include "page/scene/scene_page/scene_page_model.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/today/today_todo_card_state.h"
#include "utils/settings.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/setting/sync_manager/box_data_sync_store.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "utils/database_helper.h"
#include "heartbeat.h"
#include "wait_for.h"

namespace {

constexpr qint64 kYearStart = 1735660800000;  // 2025-01-01
constexpr qint64 kDay = 86400000;

// With --pages: scenes and focus modes come only from pageItems() (a focus
// home of thousands of scenes is not what the pages are built for).
bool g_pages = false;

// A store as years of use leave it: mostly focus records, then todos, a few
// of the other kinds; half the items carry their own metadata.
QString kindOf(int n) {
    const int slot = n % 100;
    if (g_pages && slot >= 94 && slot < 99)
        return QStringLiteral("anniversary");
    if (slot < 60)
        return QStringLiteral("focusRecord");
    if (slot < 85)
        return QStringLiteral("todo");
    if (slot < 90)
        return QStringLiteral("countdown");
    if (slot < 94)
        return QStringLiteral("anniversary");
    if (slot < 97)
        return QStringLiteral("focusMode");
    if (slot < 99)
        return QStringLiteral("scene");
    return QStringLiteral("appData");
}

BoxData sampleItem(const QString &prefix, int n) {
    const qint64 start = kYearStart + (qint64(n) * 7919 % 365) * kDay + (n % 1440) * 60000;
    const QString metadata = n % 2 ? QStringLiteral("{}")
                                   : QStringLiteral("{\"color\":\"#%1\",\"note\":\"第%2条\",\"sticky_on_top\":\"false\"}")
                                         .arg(n * 2654435761u % 0xffffff, 6, 16, QLatin1Char('0'))
                                         .arg(n);
    BoxData item(QStringLiteral("%1-%2").arg(prefix).arg(n), kindOf(n), start,
                 QStringLiteral("{\"content\":\"条目 %1 的内容\",\"status\":\"undone\",\"priority\":%2}").arg(n).arg(n % 4),
                 metadata, start, start + 3600000);
    return item;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(p * values.size()))];
}

// The same rows with a prepared INSERT in one transaction, on a copy of the
// store's file (same schema, indexes and stored rows).
double bareInsertMs(const QString &file, const QList<BoxData> &rows) {
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    // The store's own settings, so only the work per row differs.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-32768; PRAGMA mmap_size=268435456;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO \"BoxData\"(\"uuid\", \"timelapseId\", \"data\", \"type\", \"metadata\", \"startTime\", "
                       "\"endTime\", \"changeTime\", \"timelineTime\", \"vid\", \"location\") VALUES(?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const BoxData &row : rows) {
        const QByteArray uuid = row.uuid.toUtf8(), data = row.data.toUtf8(), type = row.type.toUtf8(),
                         metadata = row.metadata.toUtf8();
        sqlite3_bind_text(insert, 1, uuid.constData(), int(uuid.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, "[]", 2, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, data.constData(), int(data.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, type.constData(), int(type.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, metadata.constData(), int(metadata.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 6, *row.startTime);
        sqlite3_bind_int64(insert, 7, *row.endTime);
        sqlite3_bind_int64(insert, 8, row.changeTime);
        sqlite3_bind_null(insert, 9);
        sqlite3_bind_text(insert, 10, "[]", 2, SQLITE_STATIC);
        sqlite3_bind_null(insert, 11);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = timer.nsecsElapsed() / 1e6;
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return ms;
}

// The ways a sync arrival can be handled, measured side by side.
enum class Arrival {
    // Main's bridge before the store had its worker thread: each chunk is
    // decoded and checked item by item and stored with the synchronous
    // setManyNow, all on the UI thread.
    allOnUiThread,
    // The bridge once bulk writes had moved to the worker: each gzip text is
    // decoded and looked up (one find per item) on the UI thread, then the
    // chunk is stored on the worker.
    checkOnUiThread,
    // The bridge as it is (YjsSyncManager::saveToLocal with the app's item
    // store): the UI thread hands the chunk over; decoding, one lookup for
    // the chunk and the write run on the store's worker.
    bridge,
};

const char *arrivalName(Arrival way) {
    switch (way) {
    case Arrival::allOnUiThread:
        return "decoded, checked and stored on the UI thread";
    case Arrival::checkOnUiThread:
        return "decoded and checked on the UI thread, stored on the worker";
    case Arrival::bridge:
        return "the sync bridge (all on the worker)";
    }
    return "";
}

// Each chunk of gzip texts (as the first load of the document brings them)
// arrives on a later turn of the event loop, as the sync page's messages do.
QCoro::Task<> arrive(const QList<QStringList> &chunks, Arrival way) {
    BoxDataSyncStore store;
    YjsSyncManager bridge(nullptr);
    bridge.setItemStore(&store);
    for (const QStringList &texts : chunks) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (way == Arrival::bridge) {
            YjsSyncManager::ReceivedMap values;
            values.reserve(texts.size());
            for (qsizetype i = 0; i < texts.size(); ++i)
                values.append({QStringLiteral("key-%1").arg(i), texts[i]});
            co_await bridge.saveToLocal(std::move(values), true);
            continue;
        }
        QList<SyncItemStore::Item> items;
        for (const QString &text : texts) {
            SyncItemStore::Item item = store.decode(DatabaseHelper::gzipDecode(text));
            const std::optional<SyncItemStore::Item> local = store.find(item.uuid);
            if (local && local->changeTimeMs > item.changeTimeMs)
                continue;
            items.append(std::move(item));
        }
        if (way == Arrival::allOnUiThread) {
            QList<BoxData> boxes;
            for (SyncItemStore::Item &item : items)
                boxes.append(std::any_cast<BoxData>(std::move(item.value)));
            BoxDataTool::setManyNow(boxes, false);
        } else {
            co_await store.storeReceived(std::move(items));
        }
    }
}

// 10,000 items arriving in 20 chunks, three rounds of each way, in turn;
// prints the longest UI-thread stall of each round. Half of each chunk's
// items are new, half update items stored by an earlier round (a quarter of
// those with an older edit, which the stored item wins).
void measureSyncArrival() {
    Heartbeat heartbeat(1);
    const QList<Arrival> ways = g_pages ? QList<Arrival>{Arrival::bridge}
                                        : QList<Arrival>{Arrival::allOnUiThread, Arrival::checkOnUiThread, Arrival::bridge};
    std::map<Arrival, std::vector<double>> stalls, busy;
    for (int round = 0; round < 3 * ways.size(); ++round) {
        const Arrival way = ways[round % ways.size()];
        QList<QStringList> chunks;
        for (int chunk = 0; chunk < 20; ++chunk) {
            QStringList texts;
            for (int n = chunk * 500; n < (chunk + 1) * 500; ++n) {
                const bool update = round > 0 && n % 2;
                BoxData item = sampleItem(QStringLiteral("arrived%1").arg(update ? round - 1 : round), n);
                if (update)
                    item.changeTime += n % 4 == 1 ? -1 : 1;
                if (g_pages && item.type == QLatin1String("todo") && n % 4 == 0) {
                    // Due today: the today card and list show it.
                    const qint64 due = QDate::currentDate().startOfDay().toMSecsSinceEpoch() + (n % 1000) * 60000;
                    item.startTime = due - 3600000;
                    item.endTime = due;
                }
                texts << DatabaseHelper::gzipEncode(fromStdUtf8(item.toJsonText()));
            }
            chunks << texts;
        }
        QElapsedTimer timer;
        timer.start();
        heartbeat.restart();
        Tests::waitFor(arrive(chunks, way));
        const double arrivalMs = timer.nsecsElapsed() / 1e6;
        if (g_pages) {
            // The pages' last (coalesced) refreshes.
            QEventLoop settle;
            QTimer::singleShot(1000, &settle, &QEventLoop::quit);
            settle.exec();
        }
        heartbeat.stop();
        const double stall = heartbeat.longestWaitMs();
        stalls[way].push_back(stall);
        busy[way].push_back(heartbeat.longestBusyMs());
        std::printf("  round %d, %s: longest UI-thread stall %.1f ms (processor time %.1f ms), arrival took %.0f ms\n",
                    round + 1, arrivalName(way), stall, heartbeat.longestBusyMs(), arrivalMs);
    }
    std::printf("sync arrival, 10000 gzip items in 20 chunks, longest UI-thread stall, median and worst of 3 "
                "(processor time of the UI thread between two beats, median and worst):\n");
    for (const Arrival way : std::as_const(ways))
        std::printf("  %s: %.1f ms, %.1f ms (%.1f ms, %.1f ms)\n", arrivalName(way), median(stalls[way]),
                    *std::max_element(stalls[way].begin(), stalls[way].end()), median(busy[way]),
                    *std::max_element(busy[way].begin(), busy[way].end()));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const bool arrivalOnly = arguments.contains(QStringLiteral("--sync-arrival"));
    g_pages = arrivalOnly && arguments.contains(QStringLiteral("--pages"));
    const QStringList counts = arguments.filter(QRegularExpression(QStringLiteral("^\\d+$")));
    const int stored = counts.isEmpty() ? 100000 : counts.first().toInt();
    QTemporaryDir dir;
    BoxDatabaseHelper *helper = BoxDatabaseHelper::instance();
    helper->bindStore(BoxDatabaseHelper::openStore(dir.filePath("store")));

    QElapsedTimer timer;
    timer.start();
    for (int first = 0; first < stored; first += 10000) {
        QList<BoxData> batch;
        for (int n = first; n < std::min(stored, first + 10000); ++n)
            batch << sampleItem("seed", n);
        Tests::waitFor(BoxDataTool::setMany(batch, false));
    }
    std::printf("stored items: %d (filled in %.0f ms)\n", stored, timer.nsecsElapsed() / 1e6);
    if (arrivalOnly) {
        std::unique_ptr<TodayTodoCardState> card;
        std::unique_ptr<FocusTodayTodoState> todayList;
        std::unique_ptr<ScenePageModel> focusHome;
        int cardLists = 0, todayLists = 0, homeLists = 0;
        if (g_pages) {
            Tests::waitFor(DatabaseHelper::initDatabase());
            Tests::waitFor(Tests::appSettings()->init());
            // The focus home's modes: 300 in 10 scenes.
            QList<BoxData> home;
            for (int s = 0; s < 10; ++s)
                home << BoxData(QStringLiteral("scene-%1").arg(s), QStringLiteral("scene"), 1000,
                                QStringLiteral("{\"name\":\"场景 %1\",\"type\":\"local\"}").arg(s),
                                QStringLiteral("{\"color\":\"#4CAF50\",\"position\":%1}").arg(s));
            for (int m = 0; m < 300; ++m)
                home << BoxData(QStringLiteral("mode-%1").arg(m), QStringLiteral("focusMode"), 1000,
                                QStringLiteral("{\"name\":\"模式 %1\",\"actionName\":\"番茄计时\"}").arg(m),
                                QStringLiteral("{\"position\":%1,\"scene\":[\"scene-%2\"]}").arg(m).arg(m % 10));
            Tests::waitFor(BoxDataTool::setMany(home, false));
            Tests::setAppPage(QStringLiteral("scene"));
            card = std::make_unique<TodayTodoCardState>();
            todayList = std::make_unique<FocusTodayTodoState>();
            focusHome = std::make_unique<ScenePageModel>();
            focusHome->start();
            QObject::connect(card.get(), &TodayTodoCardState::itemsChanged, [&] { ++cardLists; });
            QObject::connect(todayList.get(), &FocusTodayTodoState::itemsChanged, [&] { ++todayLists; });
            QObject::connect(focusHome.get(), &ScenePageModel::listsChanged, [&] { ++homeLists; });
            QEventLoop settle;
            QTimer::singleShot(1000, &settle, &QEventLoop::quit);
            settle.exec();
            std::printf("pages built: focus home with %d pages, today card %lld rows\n", focusHome->pageCount(),
                        static_cast<long long>(card->itemList().size()));
            cardLists = todayLists = homeLists = 0;
        }
        measureSyncArrival();
        if (g_pages)
            std::printf("lists shown during the arrivals: today card %d, today list %d, focus home %d; today card %lld rows\n",
                        cardLists, todayLists, homeLists, static_cast<long long>(card->itemList().size()));
        focusHome.reset();
        todayList.reset();
        card.reset();
        helper->close();
        return 0;
    }

    // Single set: new items and updates of stored ones.
    std::vector<double> setUs;
    for (int i = 0; i < 400; ++i) {
        BoxData item = i % 2 ? sampleItem("single", i) : sampleItem("seed", i * 97 % stored);
        timer.restart();
        Tests::waitFor(BoxDataTool::set(item));
        setUs.push_back(timer.nsecsElapsed() / 1e3);
    }
    std::printf("set (one item, synced to disk): median %.0f us, p95 %.0f us\n", median(setUs), percentile(setUs, 0.95));

    // Reads.
    const qsizetype total = BoxDataTool::getAll(true).size();
    const auto timeRead = [&](const char *label, const std::function<qsizetype()> &read) {
        std::vector<double> ms;
        qsizetype count = 0;
        for (int i = 0; i < 21; ++i) {
            timer.restart();
            count = read();
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("%s: %lld items, median %.1f ms (%.2f us per item)\n", label, static_cast<long long>(count),
                    median(ms), count ? median(ms) * 1000 / double(count) : 0.0);
    };
    std::printf("reads over %lld stored items:\n", static_cast<long long>(total));
    timeRead("  getType(countdown)", [] { return BoxDataTool::getType(BoxDataType::countdown).size(); });
    timeRead("  getType(focusMode)", [] { return BoxDataTool::getType(BoxDataType::focusMode).size(); });
    timeRead("  getType(todo)", [] { return BoxDataTool::getType(BoxDataType::todo).size(); });
    const qint64 may = kYearStart + 120 * kDay;
    timeRead("  startTime range, one week", [may] {
        return BoxDataTool::getMany(BoxData_::startTime.between(may, may + 7 * kDay - 1)).size();
    });
    timeRead("  startTime range, one month", [may] {
        return BoxDataTool::getMany(BoxData_::startTime.between(may, may + 31 * kDay - 1)).size();
    });
    timeRead("  getAll", [] { return BoxDataTool::getAll().size(); });

    // Watch: from the write's return (committed) to the listener's call.
    QObject owner;
    BoxDataWatch *watch = BoxDataTool::watch(BoxData_::type.equals("todo"), &owner);
    QEventLoop loop;
    qint64 notifiedAt = 0;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(watch, &BoxDataWatch::changed, &loop, [&] {
        notifiedAt = clock.nsecsElapsed();
        loop.quit();
    });
    loop.exec();  // the first event, on subscription
    std::vector<double> watchUs;
    for (int i = 0; i < 200; ++i) {
        BoxData item = sampleItem("watched", i);
        Tests::waitFor(BoxDataTool::set(item));
        const qint64 committedAt = clock.nsecsElapsed();
        loop.exec();
        watchUs.push_back((notifiedAt - committedAt) / 1e3);
    }
    std::printf("watch notification after a commit: median %.0f us, p95 %.0f us\n", median(watchUs),
                percentile(watchUs, 0.95));
    // setMany of 10,000 new items against a bare insert loop of the same
    // rows, three rounds each, alternating.
    helper->close();
    const QString bareFile = dir.filePath("bare.db");
    QFile::copy(dir.filePath("store/objects.db"), bareFile);
    helper->bindStore(BoxDatabaseHelper::openStore(dir.filePath("store")));
    std::vector<double> bareMs, quietMs, syncedMs;
    qsizetype handedOver = 0;
    for (int round = 0; round < 3; ++round) {
        QList<BoxData> many;
        for (int n = 0; n < 10000; ++n)
            many << sampleItem(QStringLiteral("many%1").arg(round), n);
        bareMs.push_back(bareInsertMs(bareFile, many));

        QList<BoxData> quiet = many;
        timer.restart();
        Tests::waitFor(BoxDataTool::setMany(quiet));
        quietMs.push_back(timer.nsecsElapsed() / 1e6);

        // With a sync page running every item's JSON text is built too.
        QList<BoxData> synced;
        for (int n = 0; n < 10000; ++n)
            synced << sampleItem(QStringLiteral("synced%1").arg(round), n);
        BoxDataTool::setSyncHandOver([&](const YjsSyncManager::ItemMap &map) { handedOver += map.size(); });
        timer.restart();
        Tests::waitFor(BoxDataTool::setMany(synced));
        syncedMs.push_back(timer.nsecsElapsed() / 1e6);
        BoxDataTool::setSyncHandOver({});
    }
    const double bare = median(bareMs), quiet = median(quietMs), synced = median(syncedMs);
    std::printf("bare prepared INSERT, 10000 rows, one transaction: median %.1f ms (%.0f rows/s)\n", bare,
                10000 / bare * 1000);
    std::printf("setMany, 10000 items, no sync page: median %.1f ms (%.0f items/s, %.2f of the bare rate)\n", quiet,
                10000 / quiet * 1000, bare / quiet);
    std::printf("setMany, 10000 items, handed to sync (%lld texts per call): median %.1f ms (%.0f items/s, %.2f of the bare "
                "rate)\n",
                static_cast<long long>(handedOver / 3), synced, 10000 / synced * 1000, bare / synced);

    measureSyncArrival();
    helper->close();
    return 0;
}
