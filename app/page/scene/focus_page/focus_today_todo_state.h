#pragma once

#include <QDate>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include "page/schedule/store/box_data.h"

class BoxDataWatch;
class RefreshGate;

// The today-todo card's list (TodayTodo::build) of the day the list was
// made: the todos due that day with its repeat copies, undone ones first,
// kept current by a watch on the item store. The focus page shows it where
// the schedule's own today-todo card is not part of the build. The list is
// read when the state is made; commits of the kinds it can show reload it at
// most once per 250 ms (RefreshGate, the last commit always shown), reading
// on the item store's worker.
class FocusTodayTodoState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // [{uuid, content, done}]
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
public:
    explicit FocusTodayTodoState(QObject *parent = nullptr);

    QVariantList items() const { return _items; }
    // Reads the list now.
    void reload();
    // How many lists were shown.
    int reloadCount() const { return _reloads; }
    RefreshGate *refreshGate() const { return _gate; }

Q_SIGNALS:
    void itemsChanged();

private:
    QCoro::Task<> reloadOnWorker();
    void show(const QList<BoxData> &todos);

    QDate _day;
    BoxDataWatch *_watch = nullptr;
    RefreshGate *_gate;
    // The watch's first report is still due (the list was read when made).
    bool _firstReportDue = true;
    quint64 _serial = 0;
    int _reloads = 0;
    QVariantList _items;
};
