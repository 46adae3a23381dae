#include "statistic_loader.h"

#include <QDir>
#include <QtConcurrent/QtConcurrentMap>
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
    if (opened != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw DatabaseError(("cannot open the item store for reading: " + message).toStdString());
    }
    struct Closer {
        sqlite3 *db;
        ~Closer() { sqlite3_close(db); }
    } closer{db};
    sqlite3_busy_timeout(db, 5000);

    auto snapshot = StatisticSnapshot::make();
    snapshot->splitHour = request.splitHour;
    {
        SqlStatement select(db, QStringLiteral("SELECT \"uuid\", \"data\", \"metadata\", \"startTime\", \"endTime\", "
                                               "\"changeTime\" FROM \"BoxData\" WHERE ")
                                    + request.whereSql);
        for (int i = 0; i < request.params.size(); ++i)
            select.bind(i + 1, request.params.at(i));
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
        QList<Row> rows;
        while (select.step())
            rows.append({select.text(0), select.utf8(1), select.utf8(2), optionalTime(3), optionalTime(4),
                         select.isNull(5) ? 0 : select.int64(5)});
        // Decoding (JSON and timelines) is most of the work: it runs in
        // slices on the pool's threads, each record on its own.
        snapshot->records.resize(rows.size());
        constexpr qsizetype slice = 512;
        QList<qsizetype> starts;
        for (qsizetype from = 0; from < rows.size(); from += slice)
            starts.append(from);
        // The focus days the records span, worked out once for every slice.
        qint64 earliest = std::numeric_limits<qint64>::max();
        qint64 latest = std::numeric_limits<qint64>::min();
        for (const Row &row : std::as_const(rows)) {
            for (const std::optional<qint64> &t : {row.startTime, row.endTime}) {
                if (!t)
                    continue;
                earliest = std::min(earliest, *t);
                latest = std::max(latest, *t);
            }
        }
        // (At most the last 20 years: older records, or a stray time far
        // off, are split the one-by-one way.)
        constexpr qint64 kLongestSpanMs = 20LL * 366 * 24 * 3600 * 1000;
        const FocusTimeTotals::FocusDayTable days =
            earliest <= latest ? FocusTimeTotals::FocusDayTable(std::max(earliest, latest - kLongestSpanMs), latest,
                                                                request.splitHour)
                               : FocusTimeTotals::FocusDayTable();
        Row *in = rows.data();
        StatisticRecord *out = snapshot->records.data();
        const qsizetype count = rows.size();
        QtConcurrent::blockingMap(StatisticPool::instance(), starts, [&](qsizetype from) {
            const qsizetype to = std::min(from + slice, count);
            for (qsizetype i = from; i < to; ++i) {
                Row &row = in[i];
                out[i] = StatisticSnapshot::decode(
                    row.uuid, std::move(row.data), std::move(row.metadata), row.startTime, row.endTime,
                    row.changeTime, request.splitHour, request.isFocusing, request.nowMs, &days);
            }
        });
    }
    snapshot->finish();
    return snapshot;
}

QCoro::Task<std::shared_ptr<const StatisticSnapshot>> StatisticLoader::load(std::optional<BoxData> scene) {
    const Request request = prepare(scene);
    auto future = QtConcurrent::run(StatisticPool::instance(), [request] { return read(request); });
    co_return co_await future;
}
