#include "box_row_model.h"

#include <QHash>
#include <algorithm>
#include <utility>
#include <vector>

#include "page/box/box_records.h"
#include "page/schedule/helpers/schedule_envelope.h"
#include "utils/work_pool.h"

namespace {

bool sameItem(const BoxData &a, const BoxData &b) {
    return a.changeTime == b.changeTime && a.uuid == b.uuid && a.data == b.data && a.metadata == b.metadata &&
           a.type == b.type && a.startTime == b.startTime && a.endTime == b.endTime;
}

// The same content, whoever the item is.
bool sameContent(const BoxData &a, const BoxData &b) {
    return a.data == b.data && a.metadata == b.metadata && a.type == b.type && a.startTime == b.startTime &&
           a.endTime == b.endTime;
}

// What tells rows apart: the uuid, or for a repeat copy made on the fly
// (which gets a new uuid on every refresh) its source and day.
QString rowKey(const BoxData &item) {
    if (!item.metadata.contains(QLatin1String(BoxRecords::kVirtualBoxData)))
        return item.uuid;
    const auto isVirtual = item.metadataMap.find(BoxRecords::kVirtualBoxData);
    const auto source = item.metadataMap.find(BoxRecords::kRepeatOriginalUuid);
    if (isVirtual == item.metadataMap.end() || *isVirtual != "true" || source == item.metadataMap.end()
        || !source->is_string() || !item.endTime)
        return item.uuid;
    return QStringLiteral("copy:%1@%2").arg(QString::fromStdString(source->get<std::string>())).arg(*item.endTime);
}

bool isDone(const BoxData &item) {
    // A status "done" needs the quoted word in the text; most items lack it
    // and need no decoding.
    static const QString quotedDone = QStringLiteral("\"done\"");
    return item.data.contains(quotedDone) && BoxRecords::isTodoDone(item);
}

// The positions (into `values`) of one longest strictly increasing run of
// `values`, as flags.
QList<bool> longestIncreasing(const QList<qsizetype> &values) {
    QList<qsizetype> tails; // tails[len - 1]: position ending the best run of length len
    QList<qsizetype> previous(values.size(), -1);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                                         [&](qsizetype position, qsizetype value) { return values[position] < value; });
        if (at != tails.begin())
            previous[i] = *(at - 1);
        if (at == tails.end())
            tails.append(i);
        else
            *at = i;
    }
    QList<bool> kept(values.size(), false);
    for (qsizetype i = tails.isEmpty() ? -1 : tails.back(); i >= 0; i = previous[i])
        kept[i] = true;
    return kept;
}

} // namespace

QList<BoxRowModel::Row> BoxRowModel::rowsOf(const QList<BoxData> &items) {
    QList<Row> rows;
    rows.reserve(items.size());
    bool doneBefore = false;
    for (const BoxData &item : items) {
        auto *row = new RowValue;
        row->item = item;
        row->key = rowKey(row->item);
        row->done = isDone(row->item);
        row->firstDone = row->done && !doneBefore;
        doneBefore = row->done;
        rows.append(Row(row));
    }
    return rows;
}

void BoxRowModel::release(QList<Row> rows) {
    if (rows.isEmpty())
        return;
    // The rows still shown are only dereferenced there; the others are
    // freed, and no other thread looks at them any more.
    WorkPool::start([rows = std::move(rows)]() mutable { rows.clear(); });
}

BoxRowModel::BoxRowModel(QObject *parent) : QAbstractListModel(parent) {}

QList<BoxData> BoxRowModel::rowItems() const {
    QList<BoxData> items;
    items.reserve(_rows.size());
    for (const Row &row : _rows)
        items.append(row->item);
    return items;
}

void BoxRowModel::setRows(QList<Row> target) {
    const int before = count();
    if (_rows.isEmpty() && !target.isEmpty()) {
        beginInsertRows({}, 0, int(target.size()) - 1);
        _rows = std::move(target);
        endInsertRows();
    } else if (!_rows.isEmpty() && target.isEmpty()) {
        beginRemoveRows({}, 0, count() - 1);
        release(std::exchange(_rows, {}));
        endRemoveRows();
    } else if (!arrange(target)) {
        reset(std::move(target));
    } else {
        // The rows follow the target's order: tell about the ones whose item
        // or flags changed, a run of neighbours at a time.
        QList<std::pair<int, int>> changed;
        for (qsizetype i = 0; i < target.size(); ++i) {
            const RowValue &was = *_rows[i];
            const RowValue &now = *target[i];
            if (&was == &now)
                continue; // inserted just now
            if (was.done == now.done && was.firstDone == now.firstDone) {
                if (sameItem(was.item, now.item))
                    continue;
                // A repeat copy made again as it was keeps the uuid its
                // row was shown with: its card stays as it is.
                if (was.item.uuid != now.item.uuid && sameContent(was.item, now.item)) {
                    target[i].swap(_rows[i]);
                    continue;
                }
            }
            if (!changed.isEmpty() && changed.back().second == int(i) - 1)
                changed.back().second = int(i);
            else
                changed.append({int(i), int(i)});
        }
        release(std::exchange(_rows, std::move(target)));
        for (const auto &[first, last] : changed)
            Q_EMIT dataChanged(index(first), index(last), {ItemRole, DoneRole, FirstDoneRole, UuidRole, ContentRole});
    }
    if (before != count())
        Q_EMIT countChanged();
}

void BoxRowModel::appendRows(const QList<BoxData> &items) {
    if (items.isEmpty())
        return;
    QList<Row> more = rowsOf(items);
    // The first done row after undone ones is not the first of these when
    // the row before them is done already.
    if (!_rows.isEmpty() && _rows.constLast()->done && more.constFirst()->firstDone) {
        auto *first = new RowValue(*more.constFirst());
        first->firstDone = false;
        more[0] = Row(first);
    }
    const int before = count();
    beginInsertRows({}, before, before + int(more.size()) - 1);
    _rows.append(std::move(more));
    endInsertRows();
    Q_EMIT countChanged();
}

void BoxRowModel::removeRowsFrom(int first) {
    first = std::max(first, 0);
    if (first >= count())
        return;
    beginRemoveRows({}, first, count() - 1);
    QList<Row> gone = _rows.sliced(first);
    _rows.resize(first);
    release(std::move(gone));
    endRemoveRows();
    Q_EMIT countChanged();
}

void BoxRowModel::reset(QList<Row> target) {
    ++_resets;
    beginResetModel();
    release(std::exchange(_rows, std::move(target)));
    endResetModel();
}

bool BoxRowModel::arrange(const QList<Row> &target) {
    // Leading and trailing rows already in place stay out of the work: a
    // tick or an edit touches a few rows in the middle of a long list.
    qsizetype lo = 0;
    const qsizetype common = std::min(_rows.size(), target.size());
    while (lo < common && _rows[lo]->key == target[lo]->key)
        ++lo;
    qsizetype end = _rows.size();
    qsizetype targetEnd = target.size();
    while (end > lo && targetEnd > lo && _rows[end - 1]->key == target[targetEnd - 1]->key) {
        --end;
        --targetEnd;
    }
    if (end == lo && targetEnd == lo)
        return true;

    QHash<QString, qsizetype> targetIndex;
    targetIndex.reserve(targetEnd - lo);
    for (qsizetype i = lo; i < targetEnd; ++i)
        targetIndex.insert(target[i]->key, i);
    if (targetIndex.size() != targetEnd - lo)
        return false; // one key twice: rows cannot be told apart

    // Where each row in play goes: its target position, -1 for a row that
    // left. `slot` follows every change made to the rows from `lo` on, so
    // the rest of the work compares positions instead of keys.
    constexpr qsizetype gone = -1;
    std::vector<qsizetype> slot(end - lo);
    std::vector<bool> present(targetEnd, false); // by target position: the row is shown already
    for (qsizetype k = lo; k < end; ++k) {
        const auto found = targetIndex.constFind(_rows[k]->key);
        if (found == targetIndex.cend()) {
            slot[k - lo] = gone;
            continue;
        }
        if (present[*found])
            return false; // one key twice among the rows shown
        present[*found] = true;
        slot[k - lo] = *found;
    }

    // Rows that left, a run at a time from the end.
    for (qsizetype k = end - 1; k >= lo;) {
        if (slot[k - lo] != gone) {
            --k;
            continue;
        }
        const qsizetype last = k;
        while (k >= lo && slot[k - lo] == gone)
            --k;
        beginRemoveRows({}, int(k + 1), int(last));
        _rows.remove(k + 1, last - k);
        slot.erase(slot.begin() + (k + 1 - lo), slot.begin() + (last + 1 - lo));
        endRemoveRows();
        end -= last - k;
    }

    // The rows that stay put: the longest run already in the new order.
    const QList<qsizetype> order(slot.begin(), slot.end());
    const QList<bool> keptFlags = longestIncreasing(order);
    std::vector<bool> kept(targetEnd, false); // by target position
    qsizetype steps = 0;
    for (qsizetype k = 0; k < keptFlags.size(); ++k) {
        if (keptFlags[k])
            kept[order[k]] = true;
        else
            ++steps; // a move
    }
    for (qsizetype i = lo; i < targetEnd; ++i)
        if (!present[i] && (i == lo || present[i - 1]))
            ++steps; // an inserted run
    if (steps > _maxSteps)
        return false;

    // From the last target row back: every row that moved goes, and every
    // run of new rows is inserted, just before the row placed after it.
    qsizetype anchor = end;
    const auto slotAt = [&](qsizetype position) -> qsizetype & { return slot[position - lo]; };
    for (qsizetype i = targetEnd - 1; i >= lo;) {
        if (!present[i]) {
            qsizetype first = i;
            while (first > lo && !present[first - 1])
                --first;
            const qsizetype n = i - first + 1;
            beginInsertRows({}, int(anchor), int(anchor + n - 1));
            _rows.insert(anchor, n, Row());
            slot.insert(slot.begin() + (anchor - lo), n, gone);
            for (qsizetype j = 0; j < n; ++j) {
                _rows[anchor + j] = target[first + j];
                slotAt(anchor + j) = first + j;
            }
            endInsertRows();
            i = first - 1;
            continue;
        }
        qsizetype position = anchor - 1;
        if (kept[i]) {
            // Everything before the anchor is still unplaced, and this is
            // the last kept row among it.
            while (slotAt(position) < 0 || !kept[slotAt(position)])
                --position;
        } else {
            // A row that moved may sit anywhere among the rows in play.
            position = lo;
            while (slotAt(position) != i)
                ++position;
            if (position != anchor - 1) {
                const qsizetype to = position < anchor ? anchor - 1 : anchor;
                beginMoveRows({}, int(position), int(position), {}, int(anchor));
                _rows.move(position, to);
                const auto from = slot.begin() + (position - lo), into = slot.begin() + (to - lo);
                if (from < into)
                    std::rotate(from, from + 1, into + 1);
                else
                    std::rotate(into, from, from + 1);
                endMoveRows();
                position = to;
            }
        }
        anchor = position;
        --i;
    }
    return true;
}

int BoxRowModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant BoxRowModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RowValue &row = *_rows[index.row()];
    switch (role) {
    case ItemRole:
        return ScheduleEnvelope::toMap(row.item);
    case DoneRole:
        return row.done;
    case FirstDoneRole:
        return row.firstDone;
    case UuidRole:
        return row.item.uuid;
    case ContentRole: {
        const auto data = BoxRecords::tryDecodeObject(row.item.data);
        return data ? BoxRecords::textOf(*data, BoxRecords::kContent) : QString();
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> BoxRowModel::roleNames() const {
    return {{ItemRole, QByteArrayLiteral("modelData")},
            {DoneRole, QByteArrayLiteral("done")},
            {FirstDoneRole, QByteArrayLiteral("firstDone")},
            {UuidRole, QByteArrayLiteral("uuid")},
            {ContentRole, QByteArrayLiteral("content")}};
}
