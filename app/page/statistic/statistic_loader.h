#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "page/schedule/store/box_data.h"
#include "utils/sqlite_database.h"
#include "statistic_records.h"

// Loads the focus records of the statistics page without blocking the UI
// thread: the condition is built on the UI thread (a scene's focus modes
// are a handful of items), then a worker thread reads the rows through its
// own read-only connection to the item store's file and decodes them. The
// store runs in WAL mode, so the read sees every committed write and never
// holds up the UI thread's writes.
class StatisticLoader {
public:
    struct Request {
        QString databasePath;
        QString whereSql;
        QList<SqlValue> params;
        int splitHour = 0;
        bool isFocusing = false;
        qint64 nowMs = 0;
    };

    // The read for all focus records, or those of the focus modes in
    // `scene`: records whose data text holds one of the modes' uuids. A
    // scene without focus modes lists all records. UI thread; throws
    // DatabaseError while the store is closed.
    static Request prepare(const std::optional<BoxData> &scene);
    // Reads and decodes on the calling thread. Throws DatabaseError.
    static std::shared_ptr<const StatisticSnapshot> read(const Request &request);
    // prepare() here, read() on a worker thread.
    static QCoro::Task<std::shared_ptr<const StatisticSnapshot>> load(std::optional<BoxData> scene);
};
