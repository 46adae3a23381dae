/*
 * Keeps a run of consecutive calendar days with the items of each, and signals only the rows whose
 * items differ from what they held before. append() adds days: it fills their rows from the pages
 * already held, then calls the loader for each new day. Items come in through setDayItems() or
 * setDayPage(), which store them in _pages, let fill() compare signatures and end with
 * pageArrived(). A row has no date of its own: its day is _firstDay plus the row number, so _rows
 * and _pages meet only through dayAt().
 */
#include "lite_day_list_model.h"

#include "page/box/box_records.h"
#include "page/schedule/helpers/schedule_envelope.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "utils/format_helper.h"

namespace {

// An in-memory repeat copy: made afresh by every reload with a new uuid and
// the time of the reload as its change time, so neither tells a change.
bool isUnstoredCopy(const BoxData &item) {
    // The metadata is searched as plain text, with no parsing, because this runs for every item of
    // a page being summarised.
    return item.id == 0 && item.metadata.contains(QLatin1String("virtual_boxdata"));
}

// A long text counts by its length and its two ends: hashing every
// character of a day of megabyte todos held the UI thread for tenths of a
// second, and a stored item's text never changes without its change time.
size_t textSignature(const QString &text, size_t seed) {
    // Up to 4096 characters are hashed whole; a longer text gives its length and its first and
    // last 2048. A change in the middle of a stored item's long text that keeps the length
    // therefore shows only through the change time signatureOf() mixes in.
    constexpr qsizetype kEnds = 2048;
    if (text.size() <= 2 * kEnds)
        return qHash(text, seed);
    const QStringView view(text);
    return qHashMulti(seed, text.size(), view.first(kEnds), view.last(kEnds));
}

size_t signatureOf(const QList<BoxData> &items) {
    // Each item's hash seeds the next one's, so the same items in another order give another
    // signature.
    size_t seed = qHash(items.size());
    for (const BoxData &item : items) {
        const bool copy = isUnstoredCopy(item);
        // A copy counts with an empty uuid and change time 0, so a reload that makes the same copy
        // again leaves the signature as it was; its start, end and texts still count. A missing
        // time enters as -1.
        seed = qHashMulti(seed, copy ? QString() : item.uuid, copy ? 0 : item.changeTime, item.endTime.value_or(-1),
                          item.startTime.value_or(-1));
        seed = textSignature(item.metadata, textSignature(item.data, seed));
    }
    return seed;
}

bool isUndoneTodo(const BoxData &item) {
    return item.type == QLatin1String("todo") && item.data.contains(QLatin1String("undone"));
}

} // namespace

// No row exists yet: days appear with reset(), ensureLoaded() or fetchMore(), which leaves time to
// set the loader before the first day is announced.
LiteDayListModel::LiteDayListModel(QObject *parent)
    : QAbstractListModel(parent), _firstDay(ScheduleDates::today()) {}

int LiteDayListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant LiteDayListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = _rows[index.row()];
    const QDate day = dayAt(index.row());
    const QDate today = ScheduleDates::today();
    switch (role) {
    case DayRole:
        return day.toString(Qt::ISODate);
    case TitleRole:
    case Qt::DisplayRole:
        return FormatHelper::getFriendlyDateTime(ScheduleDates::dayStart(day), false);
    case IsTodayRole:
        return day == today;
    case IsBoldRole:
        return day >= today.addDays(-1) && day <= today.addDays(1);
    case HasUndoneRole:
        return row.undone > 0;
    case ItemsRole:
        // The maps are made once and kept in the row until fill() finds other items for it. A day
        // without a page gets an empty list, which is replaced the same way.
        if (!row.maps) {
            const auto found = _pages.constFind(day);
            QVariantList maps;
            if (found != _pages.constEnd()) {
                maps.reserve(found->size());
                for (const BoxData &item : *found)
                    maps.append(ScheduleEnvelope::toMap(item));
            }
            row.maps = std::move(maps);
        }
        return *row.maps;
    default:
        return {};
    }
}

QHash<int, QByteArray> LiteDayListModel::roleNames() const {
    return {{DayRole, "day"},         {TitleRole, "title"},           {IsTodayRole, "isToday"},
            {IsBoldRole, "isBold"},   {HasUndoneRole, "hasUndone"},   {ItemsRole, "items"}};
}

bool LiteDayListModel::canFetchMore(const QModelIndex &parent) const {
    // The list has no last day, so only a page still awaited holds a fetch back.
    return !parent.isValid() && !waitsForPages();
}

void LiteDayListModel::fetchMore(const QModelIndex &parent) {
    if (canFetchMore(parent))
        append(1);
}

// An empty page counts as arrived, since only the key is looked up. Without a loader nobody is
// asked for pages, and waiting for one could stop the list from growing.
bool LiteDayListModel::waitsForPages() const {
    if (!_loader)
        return false;
    for (int i = 0; i < _rows.size(); ++i)
        if (!_pages.contains(dayAt(i)))
            return true;
    return false;
}

void LiteDayListModel::ensureLoaded(int row) {
    // With 2 rows loaded, row 4 asks for 4 + 1 - 2 = 3 more days, added in one insertion.
    if (row >= _rows.size() && !waitsForPages())
        append(row + 1 - int(_rows.size()));
}

void LiteDayListModel::append(int count) {
    // A view asking for more while rows are being inserted waits for the
    // next ask (an insertion never nests in another).
    if (count <= 0 || _appending)
        return;
    const int first = int(_rows.size());
    _appending = true;
    beginInsertRows({}, first, first + count - 1);
    _rows.resize(first + count);
    endInsertRows();
    _appending = false;
    Q_EMIT countChanged();
    // The rows went in with zero counts; filling them after the insertion has ended announces the
    // items of pages already held as an ordinary change.
    fill(first, first + count);
    // The loader is called last, when the rows exist and _appending is down, so one that answers
    // at once through setDayPage() finds its row.
    if (_loader)
        for (int i = first; i < first + count; ++i)
            _loader(dayAt(i));
}

// _pages is kept, so a day whose page is already held shows its items at once, though the loader
// is asked for it again.
void LiteDayListModel::reset(const QDate &first) {
    beginResetModel();
    _firstDay = first;
    _rows.clear();
    endResetModel();
    Q_EMIT countChanged();
    append(1);
}

ScheduleLists::LiteDaySummary LiteDayListModel::summarise(const QList<BoxData> &items) {
    ScheduleLists::LiteDaySummary summary;
    // The address and length of the list's data identify the list this summary belongs to; fill()
    // checks both. Copies of a QList share their data, so the summary still fits after the pages
    // are copied into the model.
    summary.items = items.constData();
    summary.count = items.size();
    summary.signature = signatureOf(items);
    for (const BoxData &item : items)
        if (isUndoneTodo(item))
            ++summary.undone;
    return summary;
}

void LiteDayListModel::setDayItems(const QMap<QDate, QList<BoxData>> &pages,
                                   const QHash<QDate, ScheduleLists::LiteDaySummary> &summaries) {
    _pages = pages;
    _summaries = summaries;
    fill(0, int(_rows.size()));
    // Summaries are dropped after use: once a list is freed, another of the same length may get
    // its address, and an old summary would match it wrongly.
    _summaries.clear();
    Q_EMIT pageArrived();
}

void LiteDayListModel::setDayPage(const QDate &day, const QList<BoxData> &items) {
    // The page is stored even when its day is not loaded yet; append() finds it when the day is
    // added.
    _pages.insert(day, items);
    const qint64 row = _firstDay.daysTo(day);
    if (row >= 0 && row < _rows.size())
        fill(int(row), int(row) + 1);
    Q_EMIT pageArrived();
}

void LiteDayListModel::fill(int from, int to) {
    static const QList<BoxData> none;
    for (int i = from; i < to; ++i) {
        const auto found = _pages.constFind(dayAt(i));
        const QList<BoxData> &items = found == _pages.constEnd() ? none : *found;
        // A summary counts only for the very list it was taken of.
        const auto known = _summaries.constFind(dayAt(i));
        const ScheduleLists::LiteDaySummary summary =
            known != _summaries.cend() && known->items == items.constData() && known->count == items.size()
                ? *known
                : summarise(items);
        const size_t signature = summary.signature;
        Row &row = _rows[i];
        // An unchanged row keeps its maps and sends no signal.
        if (signature == row.signature && row.count == items.size())
            continue;
        const int undone = summary.undone;
        // The row is brought up to date before the signal goes out, because LiteRowModel reads
        // itemCount() back while handling it.
        row.maps.reset();
        row.signature = signature;
        row.count = int(items.size());
        row.undone = undone;
        const QModelIndex at = index(i);
        // The other roles depend on the date alone, so new items cannot change them.
        Q_EMIT dataChanged(at, at, {HasUndoneRole, ItemsRole});
    }
}

int LiteDayListModel::undoneCount(const QDate &day) const {
    const qint64 row = _firstDay.daysTo(day);
    return row >= 0 && row < _rows.size() ? _rows[row].undone : 0;
}
