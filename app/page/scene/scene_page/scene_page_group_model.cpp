#include "scene_page_group_model.h"

#include <utility>

#include "page/scene/scene_page/scene_page_model.h"

namespace {
constexpr int kItemRole = Qt::UserRole + 1;

bool sameRow(const BoxData &a, const BoxData &b) {
    return a.uuid == b.uuid && a.changeTime == b.changeTime && a.data == b.data && a.metadata == b.metadata &&
           a.type == b.type && a.startTime == b.startTime && a.endTime == b.endTime;
}
} // namespace

ScenePageGroupModel::ScenePageGroupModel(QObject *parent) : QAbstractListModel(parent) {}

void ScenePageGroupModel::setItems(const QList<BoxData> &normal, int archivedCount) {
    bool sameOrder = normal.size() == _items.size();
    for (qsizetype i = 0; sameOrder && i < normal.size(); ++i)
        sameOrder = normal[i].uuid == _items[i].uuid;
    if (sameOrder) {
        // Only the rows whose item changed are told about.
        QList<BoxData> old = std::exchange(_items, normal);
        for (qsizetype i = 0; i < _items.size(); ++i)
            if (!sameRow(old[i], _items[i]))
                Q_EMIT dataChanged(index(int(i)), index(int(i)), {kItemRole});
    } else {
        const int before = count();
        beginResetModel();
        _items = normal;
        endResetModel();
        if (before != count())
            Q_EMIT countChanged();
    }
    if (archivedCount != _archivedCount) {
        _archivedCount = archivedCount;
        Q_EMIT archivedCountChanged();
    }
}

int ScenePageGroupModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant ScenePageGroupModel::data(const QModelIndex &index, int role) const {
    if (role != kItemRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return ScenePageModel::toMap(_items[index.row()]);
}

QHash<int, QByteArray> ScenePageGroupModel::roleNames() const { return {{kItemRole, QByteArrayLiteral("modelData")}}; }
