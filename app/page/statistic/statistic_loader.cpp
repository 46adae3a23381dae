/*
 * Turns an optional scene into a sorted snapshot of decoded focus records. The condition and the
 * settings are first frozen into a Request of plain values, which a pool thread then works from
 * alone. That thread makes two passes with the same WHERE text: one finds the time span for a
 * table of focus days, the other reads the rows and hands them in slices to the same pool for
 * decoding. The slices are joined in read order before the snapshot is sorted and totalled.
 * Failures travel as exceptions to whoever awaits the load.
 */
#include "statistic_loader.h"

#include <QDir>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <sqlite3.h>

#include <limits>

#include "global.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/schedule/store/object_store.h"
#include "page/schedule/store/query_condition.h"
#include "page/scene/focus/focus_time_totals.h"
#include "statistic_pool.h"
#include "statistic_time.h"
#include "utils/clock.h"

// A scene is linked to its modes through the modes' metadata, which contains the scene's uuid, and
// a record to its mode through the record's data. With modes M1 and M2 the condition becomes:
// focus record, not deleted, and data containing M1 or M2.
StatisticLoader::Request StatisticLoader::prepare(const std::optional<BoxData> &scene) {
    QueryCondition condition = BoxData_::type.equals(QStringLiteral("focusRecord")) & BoxData_::notDeleted();
    if (scene) {
        const QList<BoxData> modes = BoxDataTool::getMany(BoxData_::type.equals(QStringLiteral("focusMode"))
                                                          & BoxData_::metadata.contains(scene->uuid));
        QList<QueryCondition> anyMode;
        for (const BoxData &mode : modes)
            anyMode.append(BoxData_::data.contains(mode.uuid));
        if (!anyMode.isEmpty())
            condition = condition & QueryCondition::any(anyMode);
    }
    ObjectStore &store = BoxDatabaseHelper::instance()->store();
    const QueryCondition::Compiled compiled = condition.compile(store.entity(BoxModel::boxDataEntity));
    // Everything that depends on the store object, the global state or the clock is copied here,
    // so read() needs none of them on its worker thread. All rows are also decoded against one and
    // the same `nowMs`.
    Request request;
    request.databasePath = QDir(store.directory()).filePath(QString::fromLatin1(ObjectStore::fileName));
    request.whereSql = compiled.sql;
    request.params = compiled.params;
    request.splitHour = StatisticTime::splitHourSetting();
    request.isFocusing = Global::instance()->isFocusing();
    request.nowMs = Clock::instance()->nowMs();
    return request;
}

std::shared_ptr<const StatisticSnapshot> StatisticLoader::read(const Request &request) {
    sqlite3 *db = nullptr;
    const int opened = sqlite3_open_v2(request.databasePath.toUtf8().constData(), &db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands back a handle even when opening fails. The message is therefore copied
    // out of it first and the handle closed afterwards; closing a null handle does nothing.
    if (opened != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw DatabaseError(("cannot open the item store for reading: " + message).toStdString());
    }
    // Declared before both statements, so it is destroyed after them: sqlite3_close refuses to
    // close a connection that still has unfinalized statements.
    struct Closer {
        sqlite3 *db;
        ~Closer() { sqlite3_close(db); }
    } closer{db};
    // A locked database is retried for up to 5 seconds before a step fails.
    sqlite3_busy_timeout(db, 5000);

    auto snapshot = StatisticSnapshot::make();
    snapshot->splitHour = request.splitHour;
    const QString where = QStringLiteral(" FROM \"BoxData\" WHERE ") + request.whereSql;
    // SQLite numbers its parameters from 1 while the list starts at 0. Both statements end in the
    // same WHERE text, so the same binding fits both.
    const auto bindAll = [&request](SqlStatement &statement) {
        for (int i = 0; i < request.params.size(); ++i)
            statement.bind(i + 1, request.params.at(i));
    };
    // The focus days the records span, from a first pass over their times
    // alone, so that each slice of rows is decoded on the pool while the
    // next ones are read. (A record a write adds between the two passes
    // may lie outside: its moments are converted one by one.)
    FocusTimeTotals::FocusDayTable days;
    {
        SqlStatement span(db, QStringLiteral("SELECT min(\"startTime\"), max(\"startTime\"), min(\"endTime\"), "
                                             "max(\"endTime\")")
                                  + where);
        bindAll(span);
        // The start values are crossed on purpose. With no matching rows the aggregates are all
        // NULL, every column is skipped, `earliest` stays above `latest` and no table is built.
        qint64 earliest = std::numeric_limits<qint64>::max();
        qint64 latest = std::numeric_limits<qint64>::min();
        if (span.step()) {
            for (int column = 0; column < 4; ++column) {
                if (span.isNull(column))
                    continue;
                earliest = std::min(earliest, span.int64(column));
                latest = std::max(latest, span.int64(column));
            }
        }
        // (At most the last 20 years: older records, or a stray time far
        // off, are split the one-by-one way.)
        constexpr qint64 kLongestSpanMs = 20LL * 366 * 24 * 3600 * 1000;
        // The limit is 632,448,000,000 ms. With a stray earliest time of 0 and a latest of
        // 1,700,000,000,000, the table starts at 1,067,552,000,000 instead of covering more than
        // 50 years.
        if (earliest <= latest)
            days = FocusTimeTotals::FocusDayTable(std::max(earliest, latest - kLongestSpanMs), latest, request.splitHour);
    }
    {
        SqlStatement select(
            db, QStringLiteral("SELECT \"uuid\", \"data\", \"metadata\", \"startTime\", \"endTime\", \"changeTime\"") + where);
        bindAll(select);
        // Keeps a NULL time apart from a stored 0, which is a valid moment.
        const auto optionalTime = [&](int column) -> std::optional<qint64> {
            if (select.isNull(column))
                return std::nullopt;
            return select.int64(column);
        };
        struct Row {
            QString uuid;
            QByteArray data;
            QByteArray metadata;
            std::optional<qint64> startTime;
            std::optional<qint64> endTime;
            qint64 changeTime = 0;
        };
        // Decoding (JSON and timelines) is most of the work: each slice of
        // rows goes to the pool as soon as it is read.
        constexpr qsizetype slice = 1024;
        QList<QFuture<QList<StatisticRecord>>> slices;
        // The slices read the table and the request: none outlives them,
        // also when a step of the read throws.
        struct WaitForSlices {
            QList<QFuture<QList<StatisticRecord>>> &slices;
            // Runs before `slices` and `days` are destroyed, because both are declared earlier.
            // Moving this guard above either of them would break that order.
            ~WaitForSlices() {
                for (QFuture<QList<StatisticRecord>> &future : slices)
                    future.waitForFinished();
            }
        } waitForSlices{slices};
        const FocusTimeTotals::FocusDayTable *table = &days;
        const auto decodeSlice = [&request, table, &slices](QList<Row> rows) {
            // The job owns its rows, and `mutable` lets it move each row's texts into the record
            // instead of copying them. The request and the table are only referenced.
            auto job = [&request, table, rows = std::move(rows)]() mutable {
                QList<StatisticRecord> records;
                records.reserve(rows.size());
                for (Row &row : rows)
                    records.append(StatisticSnapshot::decode(row.uuid, std::move(row.data), std::move(row.metadata),
                                                             row.startTime, row.endTime, row.changeTime,
                                                             request.splitHour, request.isFocusing, request.nowMs,
                                                             table));
                return records;
            };
            slices.append(QtConcurrent::run(StatisticPool::instance(), std::move(job)));
        };
        QList<Row> rows;
        rows.reserve(slice);
        while (select.step()) {
            // The order of these values must match both the column order of the SELECT and the
            // field order of Row. A NULL change time becomes 0.
            rows.append({select.text(0), select.utf8(1), select.utf8(2), optionalTime(3), optionalTime(4),
                         select.isNull(5) ? 0 : select.int64(5)});
            // With 2500 rows, two slices of 1024 leave from here and the last 452 rows go out
            // after the loop.
            if (rows.size() == slice) {
                decodeSlice(std::exchange(rows, {}));
                rows.reserve(slice);
            }
        }
        if (!rows.isEmpty())
            decodeSlice(std::move(rows));
        // In read order. (A slice no thread has taken yet runs here.)
        for (QFuture<QList<StatisticRecord>> &future : slices) {
            // Blocks until this slice is done and rethrows what its job threw. Going through the
            // futures in list order keeps the read order, whichever slice finishes first.
            QList<StatisticRecord> records = future.result();
            snapshot->records.append(std::move(records));
        }
    }
    // Has to wait for the last slice, since the day tables it fills refer to records by their
    // position.
    snapshot->finish();
    return snapshot;
}

// prepare() runs before the coroutine first suspends, so it stays on the caller's thread. The job
// holds its own copy of the request and doesn't depend on the coroutine's frame.
QCoro::Task<std::shared_ptr<const StatisticSnapshot>> StatisticLoader::load(std::optional<BoxData> scene) {
    const Request request = prepare(scene);
    auto future = QtConcurrent::run(StatisticPool::instance(), [request] { return read(request); });
    co_return co_await future;
}
