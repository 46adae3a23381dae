#include "statistic_list_model.h"

StatisticListModel::StatisticListModel(QObject *parent) : QAbstractListModel(parent) {}

void StatisticListModel::setRows(const QVariantList &rows) {
    const qsizetype oldCount = _count;
    const qsizetype oldRows = _rows.size();
    const qsizetype newCount = rows.size();
    if (newCount < oldRows && !_keepsSpareRows) {
        beginRemoveRows({}, int(newCount), int(oldRows - 1));
        _rows.resize(newCount);
        _count = int(std::min(oldCount, newCount));
        endRemoveRows();
    }
    // The rows that stay: only those whose values differ, or that go into
    // or out of use, are reported. A row going out of use keeps its values.
    const qsizetype kept = std::min(newCount, qsizetype(_rows.size()));
    _count = int(std::min(newCount, qsizetype(_rows.size())));
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < kept; ++i) {
        const bool wasSpare = i >= oldCount;
        if (!wasSpare && _rows.at(i) == rows.at(i))
            continue;
        _rows[i] = rows.at(i);
        if (first < 0)
            first = i;
        last = i;
    }
    if (first >= 0)
        Q_EMIT dataChanged(index(int(first)), index(int(last)), {EntryRole, SpareRole});
    // The rows going out of use change only their flag (their delegates
    // read nothing else again).
    if (newCount < std::min(oldCount, qsizetype(_rows.size())))
        Q_EMIT dataChanged(index(int(newCount)), index(int(std::min(oldCount, qsizetype(_rows.size())) - 1)),
                           {SpareRole});
    if (newCount > _rows.size()) {
        beginInsertRows({}, int(_rows.size()), int(newCount - 1));
        for (qsizetype i = _rows.size(); i < newCount; ++i)
            _rows.append(rows.at(i));
        _count = int(newCount);
        endInsertRows();
    }
    if (_count != oldCount)
        Q_EMIT countChanged();
}

int StatisticListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant StatisticListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size())
        return {};
    switch (role) {
    case EntryRole:
        return _rows.at(index.row());
    case SpareRole:
        return index.row() >= _count;
    default:
        return {};
    }
}

QHash<int, QByteArray> StatisticListModel::roleNames() const { return {{EntryRole, "entry"}, {SpareRole, "spare"}}; }
