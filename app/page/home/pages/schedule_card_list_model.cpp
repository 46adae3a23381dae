/*
 * Keeps a card list whole and gives BoxRowModel the first `_limit` items as rows. New items
 * rebuild those rows through rowsFor() unless rows made beforehand fit the limit, while a new
 * limit usually touches the tail only.
 */
#include "schedule_card_list_model.h"

#include <algorithm>

ScheduleCardListModel::ScheduleCardListModel(QObject *parent) : BoxRowModel(parent) {}

void ScheduleCardListModel::setItems(const QList<BoxData> &items) {
    const int before = total();
    _items = items;
    showRows();
    if (before != total())
        Q_EMIT totalChanged();
}

void ScheduleCardListModel::setItems(const QList<BoxData> &items, QList<Row> rows, int forLimit) {
    // Rows made for another limit would show the wrong number of items, so they are dropped and
    // made again here.
    if (forLimit != _limit) {
        setItems(items);
        return;
    }
    const int before = total();
    _items = items;
    setRows(std::move(rows));
    if (before != total())
        Q_EMIT totalChanged();
}

QList<BoxRowModel::Row> ScheduleCardListModel::rowsFor(const QList<BoxData> &items, int limit) {
    const qsizetype size = limit < 0 ? items.size() : std::min<qsizetype>(limit, items.size());
    return rowsOf(size == items.size() ? items : items.first(size));
}

void ScheduleCardListModel::setLimit(int limit) {
    limit = std::max(limit, -1);
    if (limit == _limit)
        return;
    // With 100 items, a limit going from 20 to 40 gives was = 20 and now = 40, so items 20 to 39
    // are appended.
    const int was = shownFor(_limit);
    _limit = limit;
    const int now = shownFor(limit);
    // The rows shown stay as they are: a list grown a row at a time makes
    // only the new row, however long the list shown already is.
    if (count() != was)
        showRows();
    else if (now > was)
        appendRows(_items.mid(was, now - was));
    else if (now < was)
        removeRowsFrom(now);
    Q_EMIT limitChanged();
}

int ScheduleCardListModel::shownFor(int limit) const {
    return limit < 0 ? total() : std::min(limit, total());
}

void ScheduleCardListModel::showRows() {
    setRows(rowsFor(_items, _limit));
}
