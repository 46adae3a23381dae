#pragma once

#include <QDate>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "page/schedule/today/today_todo_rows.h"

class BoxDataWatch;
class RefreshGate;

// The today-todo card's list (TodayTodo::build) of the day the list was
// made: the todos due that day with its repeat copies, undone ones first,
// kept current by a watch on the item store. The focus page shows it where
// the schedule's own today-todo card is not part of the build. The list is
// read when the state is made; commits of the kinds it can show reload it at
// most once per 250 ms (RefreshGate, the last commit always shown), reading
// on the item store's worker; the rows change in place (TodayTodoRows, whose
// roles "uuid", "content" and "done" the list shows).
class FocusTodayTodoState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TodayTodoRows *rows READ rows CONSTANT)
public:
    explicit FocusTodayTodoState(QObject *parent = nullptr);

    TodayTodoRows *rows() const { return _rows; }
    // Reads the list now.
    void reload();
    // How many lists were shown.
    int reloadCount() const { return _rows->shownCount(); }
    RefreshGate *refreshGate() const { return _gate; }

Q_SIGNALS:
    void itemsChanged();

private:
    QDate _day;
    BoxDataWatch *_watch = nullptr;
    TodayTodoRows *_rows;
    RefreshGate *_gate;
    // The watch's first report is still due (the list was read when made).
    bool _firstReportDue = true;
};
