/*
 * Serves the calendar's days to the grid under a single role and takes new cells as a whole set: a
 * change of count (7 for a week, 42 for a month) resets the model, otherwise each day that differs
 * is reported alone.
 */
#include "schedule_calendar_cell_model.h"

namespace {
constexpr int kCellRole = Qt::UserRole + 1;
}

ScheduleCalendarCellModel::ScheduleCalendarCellModel(QObject *parent) : QAbstractListModel(parent) {}

void ScheduleCalendarCellModel::setCells(const QVariantList &cells) {
    if (cells.size() != _cells.size()) {
        beginResetModel();
        _cells = cells;
        endResetModel();
        return;
    }
    // The new cells are in place before the first signal, as a view may call data() while it
    // handles dataChanged.
    const QVariantList old = std::exchange(_cells, cells);
    for (qsizetype i = 0; i < _cells.size(); ++i)
        if (old[i] != _cells[i])
            Q_EMIT dataChanged(index(int(i)), index(int(i)), {kCellRole});
}

int ScheduleCalendarCellModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_cells.size());
}

QVariant ScheduleCalendarCellModel::data(const QModelIndex &index, int role) const {
    if (role != kCellRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return _cells[index.row()];
}

QHash<int, QByteArray> ScheduleCalendarCellModel::roleNames() const { return {{kCellRole, QByteArrayLiteral("modelData")}}; }
