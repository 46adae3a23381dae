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
    _limit = limit;
    showRows();
    Q_EMIT limitChanged();
}

void ScheduleCardListModel::showRows() {
    setRows(rowsFor(_items, _limit));
}
