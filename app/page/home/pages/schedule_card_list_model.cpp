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

void ScheduleCardListModel::setLimit(int limit) {
    limit = std::max(limit, -1);
    if (limit == _limit)
        return;
    _limit = limit;
    showRows();
    Q_EMIT limitChanged();
}

void ScheduleCardListModel::showRows() {
    const qsizetype size = _limit < 0 ? _items.size() : std::min<qsizetype>(_limit, _items.size());
    setRows(rowsOf(size == _items.size() ? _items : _items.first(size)));
}
