#include "lite_row_model.h"

#include <algorithm>

#include "page/schedule/lite/lite_day_list_model.h"
#include "utils/work_pool.h"

namespace {

// A section shows its head and its todos, or nothing when it has none.
int sectionSize(const QVariantList &items) { return items.isEmpty() ? 0 : int(items.size()) + 1; }

} // namespace

LiteRowModel::LiteRowModel(LiteDayListModel *days, QObject *parent) : QAbstractListModel(parent), _days(days) {
    connect(days, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (!parent.isValid())
                    daysInserted(first, last);
            });
    connect(days, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) { daysChanged(from.row(), to.row()); });
    // The reset opens together with the day list's own and closes only after rebuild(), so the
    // offsets fit the day list again when views resume reading.
    connect(days, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(days, &QAbstractItemModel::modelReset, this, [this] {
        rebuild();
        endResetModel();
        Q_EMIT countChanged();
    });
    // Takes in the days the list held before this model was connected to it.
    rebuild();
}

int LiteRowModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : totalRows(); }

int LiteRowModel::sectionRows() const { return sectionSize(_overdue) + sectionSize(_inProgress); }

// The last day's offset, its head and its items give the length of the day part. Counts 2 and 4
// give offsets 0 and 3, so 3 + 1 + 4 = 8 rows follow the sections.
int LiteRowModel::totalRows() const {
    return sectionRows() + (_counts.isEmpty() ? 0 : _starts.last() + 1 + _counts.last());
}

// Offsets count from the first day's head, so a section that grows or shrinks moves all days
// without _starts being touched.
int LiteRowModel::headRow(int day) const { return sectionRows() + _starts[day]; }

int LiteRowModel::dayOfRow(int row) const {
    if (_counts.isEmpty())
        return -1;
    // A negative row is answered like one past the end, with the last day.
    if (row < 0 || row >= totalRows())
        return int(_counts.size()) - 1;
    const int inDays = row - sectionRows();
    if (inDays < 0)
        return 0;
    // The day is the last one whose head lies at or before the row. With offsets 0, 3 and 4, row 2
    // is still an item of day 0, while row 3 is the head of day 1, which has no items.
    return int(std::upper_bound(_starts.cbegin(), _starts.cend(), inDays) - _starts.cbegin()) - 1;
}

QVariant LiteRowModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const int overdueRows = sectionSize(_overdue);
    if (row < sectionRows()) {
        const bool overdue = row < overdueRows;
        const int at = overdue ? row : row - overdueRows;
        switch (role) {
        case KindRole:
        case Qt::DisplayRole:
            return at > 0 ? QStringLiteral("item") : overdue ? QStringLiteral("overdue") : QStringLiteral("inProgress");
        case DayIndexRole:
            return -1;
        case ItemDataRole:
            return at > 0 ? (overdue ? _overdue : _inProgress).at(at - 1) : QVariant();
        default:
            return {};
        }
    }
    const int day = dayOfRow(row);
    const int at = row - headRow(day);
    const QModelIndex dayIndex = _days ? _days->index(day) : QModelIndex();
    // The day roles are answered on head rows only; an item row gets an empty value for them.
    const auto fromDay = [&](LiteDayListModel::Role dayRole) {
        return at == 0 && dayIndex.isValid() ? _days->data(dayIndex, dayRole) : QVariant();
    };
    switch (role) {
    case KindRole:
    case Qt::DisplayRole:
        return at == 0 ? QStringLiteral("day") : QStringLiteral("item");
    case DayIndexRole:
        return day;
    case DayRole:
        return fromDay(LiteDayListModel::DayRole);
    case TitleRole:
        return fromDay(LiteDayListModel::TitleRole);
    case IsTodayRole:
        return fromDay(LiteDayListModel::IsTodayRole);
    case IsBoldRole:
        return fromDay(LiteDayListModel::IsBoldRole);
    case HasUndoneRole:
        return fromDay(LiteDayListModel::HasUndoneRole);
    // During setDayItems() the day list already holds all new pages while its rows are signalled
    // one by one, so a day can briefly have fewer maps than _counts says. value() then gives an
    // empty QVariant where at() would be out of range.
    case ItemDataRole:
        // The day list makes a day's maps once, when first asked.
        return at > 0 && dayIndex.isValid() ? _days->data(dayIndex, LiteDayListModel::ItemsRole).toList().value(at - 1)
                                            : QVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> LiteRowModel::roleNames() const {
    return {{KindRole, "kind"},         {DayIndexRole, "dayIndex"},   {DayRole, "day"},
            {TitleRole, "title"},       {IsTodayRole, "isToday"},     {IsBoldRole, "isBold"},
            {HasUndoneRole, "hasUndone"}, {ItemDataRole, "itemData"}};
}

// Rows are gained or lost at the end of the range: going from 5 to 7 rows at row 3 inserts rows 8
// and 9. `apply` has to change what rowCount() returns, and it runs between the begin and end
// calls as Qt's model protocol demands. The change signals follow afterwards, when their indexes
// are valid for the new state.
template <typename Apply, typename Changed>
void LiteRowModel::replaceRows(int at, int oldRows, int newRows, Apply apply, Changed changed) {
    if (newRows > oldRows) {
        beginInsertRows({}, at + oldRows, at + newRows - 1);
        apply();
        endInsertRows();
    } else if (newRows < oldRows) {
        beginRemoveRows({}, at + newRows, at + oldRows - 1);
        apply();
        endRemoveRows();
    } else {
        apply();
    }
    // The rows both had, in runs of changed ones.
    const int common = std::min(oldRows, newRows);
    for (int i = 0; i < common;) {
        if (!changed(i)) {
            ++i;
            continue;
        }
        // Neighbouring changed rows share one signal: flags no, yes, yes, no give a single one for
        // the two in the middle.
        int end = i + 1;
        while (end < common && changed(end))
            ++end;
        Q_EMIT dataChanged(index(at + i), index(at + end - 1));
        i = end;
    }
    if (newRows != oldRows)
        Q_EMIT countChanged();
}

// The result holds `before` itself, which shares its data and keeps it alive. While it is held no
// other list can have that address, so setSections() can recognise the list by address and length.
LiteRowModel::SectionChange LiteRowModel::compareSection(const QVariantList &before, const QVariantList &after) {
    SectionChange change{before, {}};
    const qsizetype common = std::min(before.size(), after.size());
    // Rows beyond the shorter list need no flag, since replaceRows() inserts or removes them.
    change.changed.resize(common);
    for (qsizetype i = 0; i < common; ++i)
        change.changed[i] = before.at(i) != after.at(i);
    return change;
}

void LiteRowModel::setSections(const QVariantList &overdue, const QVariantList &inProgress,
                               std::optional<SectionChange> overdueChange,
                               std::optional<SectionChange> inProgressChange) {
    // A change compared against the very list shown now (same data, same
    // length) stands; anything else is compared again.
    const auto flags = [](const std::optional<SectionChange> &change, const QVariantList &shown,
                          const QVariantList &next) -> std::optional<QList<bool>> {
        // The number of flags is checked too, because changedAt() reads them by position for each
        // row both lists have.
        if (!change || change->before.constData() != shown.constData() || change->before.size() != shown.size()
            || change->changed.size() != std::min(shown.size(), next.size()))
            return std::nullopt;
        return change->changed;
    };
    const auto changedAt = [](const std::optional<QList<bool>> &known, const QVariantList &before,
                              const QVariantList &after, int i) {
        return known ? known->at(i) : before.at(i) != after.at(i);
    };
    // The old list is kept because `apply` overwrites _overdue before replaceRows() asks which
    // rows changed.
    QVariantList oldOverdue = _overdue;
    const std::optional<QList<bool>> overdueFlags = flags(overdueChange, oldOverdue, overdue);
    replaceRows(
        0, sectionSize(oldOverdue), sectionSize(overdue), [&] { _overdue = overdue; },
        [&](int i) { return i > 0 && changedAt(overdueFlags, oldOverdue, overdue, i - 1); });
    QVariantList oldInProgress = _inProgress;
    const std::optional<QList<bool>> inProgressFlags = flags(inProgressChange, oldInProgress, inProgress);
    // _overdue has been switched by now, so the in-progress rows start after the new overdue
    // section, not the old one.
    replaceRows(
        sectionSize(_overdue), sectionSize(oldInProgress), sectionSize(inProgress), [&] { _inProgress = inProgress; },
        [&](int i) { return i > 0 && changedAt(inProgressFlags, oldInProgress, inProgress, i - 1); });
    // Thousands of maps are let go of on the thread pool (the last holder
    // frees them, most often these copies).
    if (oldOverdue.size() + oldInProgress.size() > 64)
        (void)WorkPool::run([a = std::move(oldOverdue), b = std::move(oldInProgress),
                                 c = std::move(overdueChange), d = std::move(inProgressChange)]() mutable {
            a.clear();
            b.clear();
            c.reset();
            d.reset();
        });
}

void LiteRowModel::daysInserted(int first, int last) {
    // A range starting beyond the known days would leave a gap in _counts, so it is ignored.
    if (!_days || first > _counts.size())
        return;
    // The counts are collected first because beginInsertRows() needs the number of rows. A day
    // freshly appended by the day list still counts 0 items and brings its head alone; its items
    // follow through daysChanged().
    QList<int> counts;
    int rows = 0;
    for (int day = first; day <= last; ++day) {
        counts << _days->itemCount(day);
        rows += 1 + counts.last();
    }
    const int at = first < _counts.size() ? headRow(first) : totalRows();
    beginInsertRows({}, at, at + rows - 1);
    _counts.insert(first, counts.size(), 0);
    std::copy(counts.cbegin(), counts.cend(), _counts.begin() + first);
    _starts.resize(_counts.size());
    // Each offset is the previous one plus a head and that day's items: counts 2, 0 and 4 give 0,
    // 3 and 4. Days behind the inserted ones shift as well, so the loop runs to the end.
    for (qsizetype day = first; day < _counts.size(); ++day)
        _starts[day] = day == 0 ? 0 : _starts[day - 1] + 1 + _counts[day - 1];
    endInsertRows();
    Q_EMIT countChanged();
}

void LiteRowModel::daysChanged(int first, int last) {
    if (!_days)
        return;
    for (int day = std::max(0, first); day <= last && day < _counts.size(); ++day) {
        const int head = headRow(day);
        // The head is signalled apart from the items because its undone mark may have changed even
        // when the number of items has not.
        Q_EMIT dataChanged(index(head), index(head));
        // A refilled day: its items are new maps, so every row it keeps is
        // signalled, and the rows it gained or lost are inserted or removed.
        replaceRows(
            head + 1, _counts[day], _days->itemCount(day),
            [&] {
                // The new count is stored inside `apply`, so the row count changes only between
                // the begin and end calls. The day's own head stays in place; just the offsets of
                // later days move.
                _counts[day] = _days->itemCount(day);
                for (qsizetype next = day + 1; next < _counts.size(); ++next)
                    _starts[next] = _starts[next - 1] + 1 + _counts[next - 1];
            },
            [](int) { return true; });
    }
}

// Sends no signals, so a call after construction has to stand inside a model reset. With the day
// list gone it leaves no days.
void LiteRowModel::rebuild() {
    const int days = _days ? _days->rowCount() : 0;
    _counts.resize(days);
    _starts.resize(days);
    for (int day = 0; day < days; ++day) {
        _counts[day] = _days->itemCount(day);
        _starts[day] = day == 0 ? 0 : _starts[day - 1] + 1 + _counts[day - 1];
    }
}
