#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "page/schedule/today/today_todo_rows.h"

#include "utils/clock.h"

class BoxDataWatch;
class RefreshGate;

// The today-todo card's list: the todos due on the card's day (with its
// repeat copies when `showCalendarLoop` is on), undone ones first. It is
// built when the card is made (and when its day changes); commits of the
// kinds the list can show rebuild it at most once per 250 ms (RefreshGate,
// the last commit always shown), reading on the item store's worker; the
// rows change in place (TodayTodoRows). The day is today when the card is
// made and stays: a card left open overnight lists the day it was made on
// until its owner makes a new card.
class TodayTodoCardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TodayTodoRows *rows READ rows CONSTANT)
    // False until the first list arrived.
    Q_PROPERTY(bool loaded READ loaded NOTIFY itemsChanged)
    Q_PROPERTY(QDate day READ day NOTIFY dayChanged)
public:
    explicit TodayTodoCardState(QObject *parent = nullptr);
    ~TodayTodoCardState() override;

    TodayTodoRows *rows() const { return _rows; }
    QList<BoxData> itemList() const { return _rows->rowItems(); }
    bool loaded() const { return _loaded; }
    QDate day() const { return _day; }
    // How many lists were shown.
    int rebuildCount() const { return _rows->shownCount(); }
    RefreshGate *refreshGate() const { return _gate; }

    // The add button and the empty note: a new todo due now.
    Q_INVOKABLE void addTodo();

Q_SIGNALS:
    void itemsChanged();
    void dayChanged();

private:
    void watchDay();
    void onStoreChanged();
    void rebuild();

    QDate _day;
    QPointer<BoxDataWatch> _watch;
    RefreshGate *_gate;
    // The watch's first report (the list is built at once) is still due.
    bool _firstReportDue = false;
    TodayTodoRows *_rows;
    bool _loaded = false;
};
