#include "statistic_list_model.h"

StatisticListModel::StatisticListModel(QObject *parent) : QAbstractListModel(parent) {}

void StatisticListModel::setRows(const QVariantList &rows) {
    const qsizetype oldCount = _rows.size();
    const qsizetype newCount = rows.size();
    const qsizetype kept = std::min(oldCount, newCount);
    if (newCount < oldCount) {
        beginRemoveRows({}, int(newCount), int(oldCount - 1));
        _rows.resize(newCount);
        endRemoveRows();
    }
    // The rows that stay: only those whose values differ are reported.
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < kept; ++i) {
        if (_rows.at(i) == rows.at(i))
            continue;
        _rows[i] = rows.at(i);
        if (first < 0)
            first = i;
        last = i;
    }
    if (first >= 0)
        Q_EMIT dataChanged(index(int(first)), index(int(last)), {EntryRole});
    if (newCount > oldCount) {
        beginInsertRows({}, int(oldCount), int(newCount - 1));
        for (qsizetype i = oldCount; i < newCount; ++i)
            _rows.append(rows.at(i));
        endInsertRows();
    }
    if (newCount != oldCount)
        Q_EMIT countChanged();
}

int StatisticListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant StatisticListModel::data(const QModelIndex &index, int role) const {
    if (role != EntryRole || !index.isValid() || index.row() >= _rows.size())
        return {};
    return _rows.at(index.row());
}

QHash<int, QByteArray> StatisticListModel::roleNames() const { return {{EntryRole, "entry"}}; }
