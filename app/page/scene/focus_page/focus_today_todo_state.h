#pragma once

#include <QDate>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class BoxDataWatch;

// The today-todo card's list (TodayTodo::build) of the day the list was
// made: the todos due that day with its repeat copies, undone ones first,
// kept current by a watch on the item store. The focus page shows it where
// the schedule's own today-todo card is not part of the build.
class FocusTodayTodoState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // [{uuid, content, done}]
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
public:
    explicit FocusTodayTodoState(QObject *parent = nullptr);

    QVariantList items() const { return _items; }
    void reload();

Q_SIGNALS:
    void itemsChanged();

private:
    QDate _day;
    BoxDataWatch *_watch = nullptr;
    QVariantList _items;
};
