#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "page/schedule/store/box_data.h"
#include <qcoro/qcorotask.h>

#include "utils/clock.h"

class BoxDataWatch;
class RefreshGate;

// The today-todo card's list: the todos due on the card's day (with its
// repeat copies when `showCalendarLoop` is on), undone ones first. It is
// built when the card is made (and when its day changes); commits of the
// kinds the list can show rebuild it at most once per 250 ms (RefreshGate,
// the last commit always shown), reading on the item store's worker. The day is today when the card is made and
// moves on to the next day at each midnight, so a card left open overnight
// lists the new day's todos.
class TodayTodoCardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    // False until the first list arrived.
    Q_PROPERTY(bool loaded READ loaded NOTIFY itemsChanged)
    Q_PROPERTY(QDate day READ day NOTIFY dayChanged)
public:
    explicit TodayTodoCardState(QObject *parent = nullptr);
    ~TodayTodoCardState() override;

    QVariantList items() const { return _items; }
    const QList<BoxData> &itemList() const { return _list; }
    bool loaded() const { return _loaded; }
    QDate day() const { return _day; }
    // How many lists were shown.
    int rebuildCount() const { return _rebuilds; }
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
    QCoro::Task<> reload();
    void show(QList<BoxData> list);
    void scheduleMidnight();
    void onMidnight();

    QDate _day;
    QPointer<BoxDataWatch> _watch;
    RefreshGate *_gate;
    // The watch's first report (the list is built at once) is still due.
    bool _firstReportDue = false;
    quint64 _serial = 0;
    int _rebuilds = 0;
    Clock::Id _midnight = 0;
    QList<BoxData> _list;
    QVariantList _items;
    bool _loaded = false;
};
