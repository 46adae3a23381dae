#include "scene_page_group_model.h"

#include <QHash>
#include <QSet>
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

bool ScenePageGroupModel::keepsOrder(const QList<BoxData> &normal, qsizetype head, qsizetype oldMiddle,
                                     qsizetype newMiddle) const {
    QHash<QString, qsizetype> oldRow;
    oldRow.reserve(oldMiddle);
    for (qsizetype i = head; i < head + oldMiddle; ++i)
        oldRow.insert(_items[i].uuid, i);
    if (oldRow.size() != oldMiddle)
        return false; // an item twice: no order to follow
    QSet<QString> seen;
    seen.reserve(newMiddle);
    qsizetype last = -1;
    qsizetype kept = 0;
    for (qsizetype i = head; i < head + newMiddle; ++i) {
        const QString &uuid = normal[i].uuid;
        if (seen.contains(uuid))
            return false;
        seen.insert(uuid);
        const auto it = oldRow.constFind(uuid);
        if (it == oldRow.cend())
            continue;
        if (*it < last)
            return false; // a row moved past another
        last = *it;
        ++kept;
    }
    // With no row in common there is nothing to keep.
    return kept > 0;
}

void ScenePageGroupModel::removeAndInsertAround(const QList<BoxData> &normal, qsizetype head, qsizetype oldMiddle,
                                                qsizetype newMiddle) {
    QSet<QString> coming;
    coming.reserve(newMiddle);
    for (qsizetype i = head; i < head + newMiddle; ++i)
        coming.insert(normal[i].uuid);
    // The runs of rows that go, from the last up, so the rows above keep
    // their numbers.
    qsizetype end = head + oldMiddle;
    qsizetype kept = oldMiddle;
    while (end > head) {
        if (coming.contains(_items[end - 1].uuid)) {
            --end;
            continue;
        }
        qsizetype start = end - 1;
        while (start > head && !coming.contains(_items[start - 1].uuid))
            --start;
        beginRemoveRows({}, int(start), int(end - 1));
        _items.remove(start, end - start);
        endRemoveRows();
        kept -= end - start;
        end = start;
    }
    // What stays are the rows both lists hold, in the new list's order:
    // the runs of new rows go in between them, from the first down.
    QSet<QString> staying;
    staying.reserve(kept);
    for (qsizetype i = head; i < head + kept; ++i)
        staying.insert(_items[i].uuid);
    qsizetype row = head;
    while (row < head + newMiddle) {
        if (staying.contains(normal[row].uuid)) {
            ++row;
            continue;
        }
        qsizetype stop = row + 1;
        while (stop < head + newMiddle && !staying.contains(normal[stop].uuid))
            ++stop;
        beginInsertRows({}, int(row), int(stop - 1));
        _items.insert(row, stop - row, BoxData());
        for (qsizetype i = row; i < stop; ++i)
            _items[i] = normal[i];
        endInsertRows();
        row = stop;
    }
}

void ScenePageGroupModel::setItems(const QList<BoxData> &normal, int archivedCount) {
    const int before = count();
    const qsizetype oldSize = _items.size();
    const qsizetype newSize = normal.size();
    // The rows the old and the new list share at their start and at their
    // end stay; the rows between them change by the smallest step that fits
    // (an insertion, a removal, one row moved, or those rows replaced), so
    // the cards of the rows that stay are kept and the view keeps its place.
    qsizetype head = 0;
    while (head < oldSize && head < newSize && _items[head].uuid == normal[head].uuid)
        ++head;
    qsizetype tail = 0;
    while (tail < oldSize - head && tail < newSize - head &&
           _items[oldSize - 1 - tail].uuid == normal[newSize - 1 - tail].uuid)
        ++tail;
    const qsizetype oldMiddle = oldSize - head - tail;
    const qsizetype newMiddle = newSize - head - tail;
    auto sameUuids = [&](qsizetype oldFrom, qsizetype newFrom, qsizetype n) {
        for (qsizetype i = 0; i < n; ++i)
            if (_items[oldFrom + i].uuid != normal[newFrom + i].uuid)
                return false;
        return true;
    };
    if (oldMiddle > 0 && newMiddle > 0 && keepsOrder(normal, head, oldMiddle, newMiddle)) {
        // The rows both lists hold keep their order (a search narrowing the
        // list or widening it again): only the rows that go are removed and
        // only the rows that come are inserted, each run of them at once.
        removeAndInsertAround(normal, head, oldMiddle, newMiddle);
    } else if (oldSize > 0 && newSize > 0 && head == 0 && tail == 0) {
        // Nothing in common at either end: the page is another list.
        beginResetModel();
        _items = normal;
        endResetModel();
    } else if (oldMiddle > 0 || newMiddle > 0) {
        const int first = int(head);
        if (oldMiddle == newMiddle && oldMiddle >= 2 && _items[head].uuid == normal[head + newMiddle - 1].uuid &&
            sameUuids(head + 1, head, oldMiddle - 1)) {
            // One row moved down.
            beginMoveRows({}, first, first, {}, int(head + oldMiddle));
            _items.move(head, head + oldMiddle - 1);
            endMoveRows();
        } else if (oldMiddle == newMiddle && oldMiddle >= 2 &&
                   _items[head + oldMiddle - 1].uuid == normal[head].uuid && sameUuids(head, head + 1, oldMiddle - 1)) {
            // One row moved up.
            beginMoveRows({}, int(head + oldMiddle - 1), int(head + oldMiddle - 1), {}, first);
            _items.move(head + oldMiddle - 1, head);
            endMoveRows();
        } else {
            if (oldMiddle > 0) {
                beginRemoveRows({}, first, int(head + oldMiddle - 1));
                _items.remove(head, oldMiddle);
                endRemoveRows();
            }
            if (newMiddle > 0) {
                beginInsertRows({}, first, int(head + newMiddle - 1));
                _items.insert(head, newMiddle, BoxData());
                for (qsizetype i = 0; i < newMiddle; ++i)
                    _items[head + i] = normal[head + i];
                endInsertRows();
            }
        }
    }
    // The rows are now the new list's items, some with their old content:
    // only the rows whose item changed are told about.
    QList<BoxData> old = std::exchange(_items, normal);
    for (qsizetype i = 0; i < _items.size(); ++i)
        if (!sameRow(old[i], _items[i]))
            Q_EMIT dataChanged(index(int(i)), index(int(i)), {kItemRole});
    if (before != count())
        Q_EMIT countChanged();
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
