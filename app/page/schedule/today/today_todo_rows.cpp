#include "today_todo_rows.h"

#include <QLoggingCategory>
#include <QPointer>
#include <qcoro/qcorofuture.h>

#include "page/schedule/helpers/schedule_view_rules.h"
#include "page/schedule/schedule_log.h"
#include "utils/work_pool.h"

TodayTodoRows::TodayTodoRows(QObject *parent) : BoxRowModel(parent) {
    // A reset makes the card build every entry in sight again (about 40 ms
    // under software rendering); a run of rows inserted out of sight costs
    // the view next to nothing. Measured with a sync bringing 30 to 60 rows a
    // refresh into a list of 2,000, inserting took 2 to 10 ms.
    setMaxSteps(kTodayMaxSteps);
}

void TodayTodoRows::readNow(const QDate &day) {
    ++_serial; // a read still on the worker is older than this list
    QList<BoxData> list;
    try {
        list = TodayTodo::build(day);
    } catch (const std::exception &error) {
        qCWarning(lcSchedule) << "today's todos are not read:" << error.what();
    }
    show(rowsOf(list));
}

QCoro::Task<> TodayTodoRows::readOnWorker(QDate day) {
    const quint64 serial = ++_serial;
    QPointer<TodayTodoRows> self(this);
    QList<Row> rows;
    try {
        QList<BoxData> list = co_await TodayTodo::load(day);
        // The list is this read's own: its metadata is decoded on the pool.
        QFuture<QList<Row>> flagging = WorkPool::run([list = std::move(list)] { return rowsOf(list); });
        rows = co_await flagging;
    } catch (const std::exception &error) {
        qCWarning(lcSchedule) << "today's todos are not read:" << error.what();
    }
    if (!self || serial != _serial)
        co_return; // gone, or a later list is on its way
    show(std::move(rows));
}

void TodayTodoRows::show(QList<Row> rows) {
    setRows(std::move(rows));
    ++_shown;
    Q_EMIT shown();
}
