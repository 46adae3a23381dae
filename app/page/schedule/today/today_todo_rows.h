#pragma once

#include <QDate>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include "page/schedule/helpers/box_row_model.h"

// The today-todo list of a day (TodayTodo::build) as rows updated in place,
// for the today card and the focus page's today list. A list read now
// (readNow) or on the item store's worker (readOnWorker: the query on the
// worker, ordering and row flags on the thread pool) is shown unless a later
// read started meanwhile; only the difference to the rows shown reaches the
// views.
class TodayTodoRows : public BoxRowModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    // Moves and inserted runs a change may take before the rows reset.
    static constexpr int kTodayMaxSteps = 256;

    explicit TodayTodoRows(QObject *parent = nullptr);

    void readNow(const QDate &day);
    QCoro::Task<> readOnWorker(QDate day);
    // How many lists were shown.
    int shownCount() const { return _shown; }

Q_SIGNALS:
    // A list was shown (the rows may be the same as before).
    void shown();

private:
    void show(QList<Row> rows);

    quint64 _serial = 0;
    int _shown = 0;
};
