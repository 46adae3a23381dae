/*
 * Feeds the month grid: plain functions work out days, kinds, minutes and bar strength, and the
 * model serves them as one row per day. A signal from the source starts a reload, which gathers
 * the days' lists, has a pool job total the focus time and compare the chips, and then updates the
 * rows in place. A change of month resets the grid before the job starts, so chips appear first
 * and minutes later. A generation counter drops results that a newer reload has overtaken. Taps
 * look items up in the same lists by row and chip.
 */
#include "month_event_model.h"

#include <QQuickItem>
#include <cmath>
#include <utility>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include "localization/better_localization.h"
#include "page/box/box_dialog/box_dialog.h"
#include "page/box/box_records.h"
#include "page/box/boxdata_helper.h"
#include "page/box/editors/day_dialog.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus/focus_time_totals.h"
#include "page/scene/focus/focus_timeline.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/schedule_log.h"
#include "page/schedule/views/schedule_view_source.h"
#include "global.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "utils/clock.h"
#include "utils/format_helper.h"
#include "utils/settings.h"
#include "utils/work_pool.h"

namespace MonthEventRules {

namespace {
struct ShownType {
    int position;
    const char *name;
    const char *label;
};
// Lookups in both directions scan this table, so a kind added here is known to typeAt, positionOf
// and typeLabel at once. The names are compared with the kinds the source reports, while the
// labels go through i18n before they are shown.
const ShownType kTypes[] = {{0, "todo", "待办"},
                            {1, "todoRepeat", "循环待办"},
                            {3, "focusRecord", "专注记录"},
                            {4, "focusStatistic", "专注时长"},
                            {6, "countdown", "倒数日"}};
} // namespace

QString typeAt(int position) {
    for (const ShownType &t : kTypes)
        if (t.position == position)
            return QString::fromLatin1(t.name);
    return {};
}

int positionOf(const QString &type) {
    for (const ShownType &t : kTypes)
        if (type == QLatin1String(t.name))
            return t.position;
    return -1;
}

QString typeLabel(const QString &type) {
    for (const ShownType &t : kTypes)
        if (type == QLatin1String(t.name))
            return i18n(QString::fromUtf8(t.label));
    return {};
}

QStringList typesOf(const QList<int> &positions) {
    QStringList types;
    for (int position : positions) {
        const QString name = typeAt(position);
        if (!name.isEmpty())
            types.append(name);
    }
    return types;
}

QString headerText(const QStringList &types) {
    QStringList labels;
    for (const QString &type : types)
        labels.append(typeLabel(type));
    return i18n(QStringLiteral("当前显示内容：")) + labels.join(QStringLiteral("  "));
}

QList<QDate> gridDays(const QDate &day) {
    const QDate first(day.year(), day.month(), 1);
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday. For May 2024 the 1st is a Wednesday (3),
    // so the grid starts two days earlier, on 29 April.
    const QDate monday = first.addDays(1 - first.dayOfWeek());
    QList<QDate> days;
    // Six weeks fit any month: the longest case, 31 days starting on a Sunday, needs 6 + 31 = 37
    // cells. The fixed count keeps the number of rows the same from month to month.
    for (int i = 0; i < 42; ++i)
        days.append(monday.addDays(i));
    return days;
}

// Takes one snapshot for a whole reload, so all its days are worked out with the same "now" and
// the pool job need not touch these singletons. Without settings the split hour stays 0.
FocusDaySplit currentFocusDaySplit() {
    FocusDaySplit split;
    if (Settings *settings = Global::instance()->settings())
        split.splitHour = settings->get(QStringLiteral("focusDaySplitHour")).toInt();
    split.isFocusing = FocusState::instance()->isFocusing();
    split.nowMs = Clock::instance()->nowMs();
    return split;
}

qint64 focusMs(const QList<BoxData> &records, const QDate &day, const FocusDaySplit &split) {
    qint64 total = 0;
    for (const BoxData &record : records) {
        // The try sits inside the loop so that a parse error or a missing key costs just this one
        // record.
        try {
            const FocusJson::Json data = FocusJson::Json::parse(record.data.toStdString());
            const FocusTimeline timeline = FocusTimelineCodec::fromAny(data.at("data").at("focusProcess"));
            // A record's focus time can fall on more than one day, so its timeline is split first
            // and only the share of `day` is added; a day it does not touch adds 0.
            total += FocusTimeTotals::dailyFocusTime(timeline, split.splitHour, split.isFocusing, split.nowMs)
                         .value(day, 0);
        } catch (const std::exception &) {
            continue; // a damaged record does not stop the others
        }
    }
    return total;
}

// Works by position, so both lists must describe the same grid days in the same order. Rows that
// `shown` does not have yet count as changed.
QList<int> changedChipRows(const QList<QList<BoxData>> &shown, const QList<QList<BoxData>> &next) {
    QList<int> rows;
    for (int row = 0; row < next.size(); ++row)
        if (row >= shown.size() || shown[row] != next[row])
            rows.append(row);
    return rows;
}

// 90,000 ms is 1.5 minutes and gives 2, while 89,999 ms gives 1.
int focusMinutes(qint64 ms) { return int(std::llround(double(ms) / 60000.0)); }

// The added 0.05 keeps the bar faintly visible at 0 minutes. 120 minutes give 0.55, and from 228
// minutes on the cap holds the result at 1.0.
double focusBarOpacity(int minutes) { return std::min(minutes / 240.0, 0.95) + 0.05; }

bool focusTextOnCard(int minutes) { return minutes / 240.0 > 0.4; }

// Only the sign of `direction` counts: 3 moves one month forward, and so would 0, which page()
// turns away beforehand. Clamping is not undone on the way back: 31 January goes to the end of
// February and returns to that day number in January.
QDate pagedDay(const QDate &day, int direction) { return day.addMonths(direction < 0 ? -1 : 1); }

} // namespace MonthEventRules

using namespace MonthEventRules;

namespace {

template <typename T> void detachTask(QCoro::Task<T> task) {
    // The task is passed as a parameter, not captured: parameters are moved into the coroutine's
    // frame and live until it ends, while captures would die with this temporary lambda at the
    // first suspension. Catching here matters because nobody awaits the outer task.
    [](QCoro::Task<T> t) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &error) {
            qCWarning(lcSchedule, "a month event sheet failed: %s", error.what());
        }
    }(std::move(task));
}

// Returns a plain rectangle in scene coordinates, so a dialog that opens later does not depend on
// the anchor item still existing.
std::optional<QRectF> anchorSceneRect(QQuickItem *anchor) {
    if (!anchor)
        return std::nullopt;
    return QRectF(anchor->mapToScene(QPointF(0, 0)), anchor->size());
}

// Falls back to the app's dynamic colour when the entry is missing, is not a string, cannot be
// parsed or throws on the way, so a chip gets a colour in each case.
QColor metadataColor(const BoxData &item) {
    try {
        const auto it = item.metadataMap.find(BoxRecords::kColor);
        if (it != item.metadataMap.end() && it->is_string())
            if (auto color = BetterStringExtension::parseColor(QString::fromStdString(it->get<std::string>())))
                return *color;
    } catch (const std::exception &) {
    }
    return Global::instance()->dynamicColor();
}

// Builds the map afresh from the item at each call; nothing is cached. Data that cannot be decoded
// leaves the text empty, and the chip keeps its uuid and kind so that the cell can still draw it.
QVariantMap chipOf(const BoxData &item) {
    QVariantMap chip{{QStringLiteral("uuid"), item.uuid}, {QStringLiteral("kind"), item.type}};
    const auto data = BoxRecords::tryDecodeObject(item.data);
    if (item.type == QLatin1String("todo")) {
        chip[QStringLiteral("color")] = metadataColor(item);
        chip[QStringLiteral("done")] = BoxRecords::isTodoDone(item);
        chip[QStringLiteral("text")] = FixAutoLines::fixAutoLines(data ? BoxRecords::textOf(*data, "content") : QString());
    } else if (item.type == QLatin1String("focusRecord")) {
        // A record without a colour of its own is drawn in the accent colour.
        chip[QStringLiteral("color")] = BoxDataHelper::getBoxDataColor(item);
        chip[QStringLiteral("text")] = data ? BoxRecords::textOf(*data, "name") : QString();
    } else if (item.type == QLatin1String("countdown")) {
        chip[QStringLiteral("color")] = metadataColor(item);
        chip[QStringLiteral("text")] = data ? BoxRecords::textOf(*data, "name") : QString();
    } else {
        // Kinds outside the three above carry just uuid and kind, with no colour or text key.
        chip[QStringLiteral("kind")] = QStringLiteral("other");
    }
    return chip;
}

} // namespace

MonthEventModel::MonthEventModel(QObject *parent) : QAbstractListModel(parent) {}

ScheduleViewSource *MonthEventModel::viewSource() const { return ScheduleViewSource::from(_sourceObject); }

void MonthEventModel::setSource(QObject *source) {
    if (_sourceObject == source)
        return;
    // Without this the previous source would go on triggering reloads of a grid that no longer
    // shows it.
    if (_sourceObject)
        disconnect(_sourceObject, nullptr, this, nullptr);
    _sourceObject = source;
    if (source && viewSource()) {
        // The source is held as a plain QObject, so its signals are looked up by name at run time.
        // That is why reload() has to stay a slot with exactly this signature.
        connect(source, SIGNAL(listsChanged()), this, SLOT(reload()));
        connect(source, SIGNAL(focusedDayChanged()), this, SLOT(reload()));
    }
    Q_EMIT sourceChanged();
    // Runs for a null source too, which leaves the current month's grid with empty days.
    reload();
}

// What a reload's job works out off the UI thread: each grid day's focus
// minutes and, when the grid keeps its days, the rows whose chips changed.
struct MonthEventModel::ReloadResult {
    QList<QList<BoxData>> items;
    QList<int> minutes;
    QList<int> changedRows;
};

// The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
// handle.
void MonthEventModel::reload() { reloadAsync(); }

QCoro::Task<> MonthEventModel::reloadAsync() {
    // The model may be destroyed while the job runs, so after the await `self` has to be checked
    // before any member is touched.
    QPointer<MonthEventModel> self(this);
    const quint64 generation = ++_generation;
    ScheduleViewSource *src = viewSource();
    const QDate focused = src ? src->viewFocusedDay().date() : Clock::instance()->now().date();
    const QDate month(focused.year(), focused.month(), 1);
    const QList<QDate> days = gridDays(focused);
    // The days' lists are shared with the page's lists, not copied.
    QList<QList<BoxData>> items, records;
    items.reserve(days.size());
    records.reserve(days.size());
    for (const QDate &day : days) {
        if (src) {
            // A day missing from the map yields an empty list, so `items` and `records` keep one
            // entry per grid day and can be indexed by row.
            items.append(src->viewLists().monthEventDataMap.value(day));
            const ScheduleDayGroups *groups = src->viewLists().oriDataMap.find(day);
            records.append(groups ? groups->focusRecord : QList<BoxData>());
        } else {
            items.append(QList<BoxData>());
            records.append(QList<BoxData>());
        }
    }
    // The first reload counts as another month, since _days is still empty then.
    const bool sameDays = days == _days && month == _month;
    if (!sameDays) {
        // Another month: the grid is laid anew with its chips at once; the
        // focus minutes follow when the job has worked them out.
        beginResetModel();
        // The per-row lists are all replaced between the begin and end of the reset, because
        // data() indexes each of them by a row that it checks against _days alone.
        _month = month;
        _days = days;
        // (The last month's lists are freed on the pool, see applyInPlace.)
        WorkPool::start([released = std::exchange(_items, items)]() mutable { released = {}; });
        _focusMinutes = QList<int>(days.size(), -1);
        _chipRevisions = QList<int>(days.size(), 0);
        _today = Clock::instance()->now().date();
        endResetModel();
    }
    // The header, the chooser and the focus bar read the shown kinds straight from the source, so
    // each reload prompts them to read again.
    Q_EMIT showTypesChanged();

    // A named job (see the README's traps).
    auto job = [days, records = std::move(records), next = std::move(items),
                shown = sameDays ? _items : QList<QList<BoxData>>(), split = currentFocusDaySplit(), sameDays]() mutable {
        ReloadResult result;
        result.minutes.reserve(days.size());
        for (int row = 0; row < days.size(); ++row)
            result.minutes.append(focusMinutes(focusMs(records[row], days[row], split)));
        // After a reset the views already have the new chips, so changedRows stays empty and the
        // chips are not announced twice.
        if (sameDays)
            result.changedRows = changedChipRows(shown, next);
        result.items = std::move(next);
        // The lists the UI thread let go of are freed here.
        records = {};
        shown = {};
        return result;
    };
    // Counted per job, not as a flag, because several reloads can overlap; isReloading() turns
    // false when the last one has come back.
    ++_pendingJobs;
    ReloadResult result;
    try {
        result = co_await WorkPool::run(std::move(job));
    } catch (const std::exception &error) {
        // Only when the pool is gone (the app is ending): nothing to show.
        qCWarning(lcSchedule, "the month event view's reload failed: %s", error.what());
    }
    if (!self)
        co_return;
    // Comes before the generation check so that an overtaken job is counted off as well. With two
    // reloads started, job 1 finds _generation at 2, lowers the count and leaves without showing
    // anything.
    --_pendingJobs;
    // A newer reload started meanwhile: its result is the one to show.
    if (generation != _generation)
        co_return;
    // The rows are still those the job compared against: a reload started since then would have
    // raised _generation and ended this one above. So changedRows fits the current _items.
    applyInPlace(result);
}

void MonthEventModel::applyInPlace(const ReloadResult &result) {
    // A failed job leaves an empty result, which is turned away here and keeps the rows as they
    // are.
    if (result.items.size() != _days.size())
        return;
    // The days take the reload's lists (those that did not change hold the
    // same items, now shared with the page's lists). The lists they let go
    // of are often the last hold on a busy month's items: freeing those here
    // held the window for tens of milliseconds at 100,000 items, so the
    // pool frees them.
    QList<QList<BoxData>> released;
    released.reserve(_items.size());
    // All lists are swapped before the first dataChanged, so a view that reads back during the
    // signal gets the new chips.
    for (int row = 0; row < _items.size(); ++row)
        released.append(std::exchange(_items[row], result.items[row]));
    WorkPool::start([released = std::move(released)]() mutable { released = {}; });
    for (int row : result.changedRows) {
        ++_chipRevisions[row];
        const QModelIndex at = index(row);
        Q_EMIT dataChanged(at, at, {ChipsRole, ChipCountRole, ChipRevisionRole});
    }
    // Only days whose minutes differ are announced. After a reset each day holds -1, so even a day
    // that comes out at 0 minutes is updated and gets its text.
    for (int row = 0; row < _days.size(); ++row) {
        if (_focusMinutes[row] == result.minutes[row])
            continue;
        _focusMinutes[row] = result.minutes[row];
        const QModelIndex at = index(row);
        Q_EMIT dataChanged(at, at, {FocusMinutesRole, FocusTextRole, FocusOpacityRole, FocusTextOnCardRole});
    }
    const QDate today = Clock::instance()->now().date();
    if (today != _today) {
        for (const QDate &day : {_today, today})
            if (const int row = int(_days.indexOf(day)); row >= 0)
                Q_EMIT dataChanged(index(row), index(row), {TodayRole});
        _today = today;
    }
}

int MonthEventModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_days.size()); }

QHash<int, QByteArray> MonthEventModel::roleNames() const {
    return {{DateRole, "date"},         {DayNumberRole, "dayNumber"},       {InMonthRole, "inMonth"},
            {TodayRole, "today"},       {ChipsRole, "chips"},               {ChipCountRole, "chipCount"},
            {ChipRevisionRole, "chipRevision"},
            {FocusMinutesRole, "focusMinutes"},
            {FocusTextRole, "focusText"}, {FocusOpacityRole, "focusOpacity"}, {FocusTextOnCardRole, "focusTextOnCard"}};
}

QVariant MonthEventModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= _days.size())
        return {};
    const int row = index.row();
    const QDate day = _days[row];
    switch (role) {
    case DateRole:
        return ScheduleDates::dayStart(day);
    case DayNumberRole:
        return day.day();
    case InMonthRole:
        // Comparing month numbers is enough, since 42 days cannot reach the same month of another
        // year.
        return day.month() == _month.month();
    case TodayRole:
        return day == _today;
    case ChipsRole: {
        QVariantList chips;
        chips.reserve(_items[row].size());
        for (const BoxData &item : _items[row])
            chips.append(chipOf(item));
        return chips;
    }
    case ChipCountRole:
        return int(_items[row].size());
    case ChipRevisionRole:
        return _chipRevisions[row];
    case FocusMinutesRole:
        // Hides the -1 of a day still being worked out; such a day reads as 0 minutes, with its
        // bar at the faintest strength.
        return std::max(0, _focusMinutes[row]);
    case FocusTextRole:
        // No text until the day's minutes are worked out.
        return _focusMinutes[row] < 0 ? QString() : FormatHelper::minuteToHourMinute(_focusMinutes[row]);
    case FocusOpacityRole:
        return focusBarOpacity(std::max(0, _focusMinutes[row]));
    case FocusTextOnCardRole:
        return focusTextOnCard(std::max(0, _focusMinutes[row]));
    }
    return {};
}

QString MonthEventModel::headerText() const {
    ScheduleViewSource *src = viewSource();
    return MonthEventRules::headerText(src ? src->viewShowTypes() : QStringList());
}

QVariantList MonthEventModel::selectedPositions() const {
    QVariantList positions;
    if (ScheduleViewSource *src = viewSource())
        for (const QString &type : src->viewShowTypes())
            if (const int p = positionOf(type); p >= 0)
                positions.append(p);
    return positions;
}

bool MonthEventModel::showFocusBar() const {
    ScheduleViewSource *src = viewSource();
    return src && src->viewShowTypes().contains(QStringLiteral("focusStatistic"));
}

void MonthEventModel::setEditingShowType(bool editing) {
    if (_editing == editing)
        return;
    _editing = editing;
    Q_EMIT editingShowTypeChanged();
}

void MonthEventModel::chooseShowTypes(const QVariantList &positions) {
    ScheduleViewSource *src = viewSource();
    if (!src)
        return;
    QList<int> list;
    for (const QVariant &p : positions)
        list.append(p.toInt());
    src->viewSetShowTypes(typesOf(list));
    // Emitted here so that the header and chooser follow the choice without waiting for a reload.
    Q_EMIT showTypesChanged();
}

QVariantMap MonthEventModel::chipAt(int row, int chip) const {
    // Both indexes come from the caller and may refer to a list that a reload has since shortened,
    // so they are checked against the current lists.
    if (row < 0 || row >= _items.size() || chip < 0 || chip >= _items[row].size())
        return {};
    return chipOf(_items[row][chip]);
}

void MonthEventModel::tapChip(int row, int chip, QQuickItem *anchor) {
    if (row < 0 || row >= _items.size() || chip < 0 || chip >= _items[row].size())
        return;
    // A copy, so the item stays valid even if a reload replaces the day's list meanwhile. The
    // stored chips are not changed here; the new tick shows once a reload brings it.
    BoxData item = _items[row][chip];
    if (item.type != QLatin1String("todo")) {
        openChip(row, chip, anchor);
        return;
    }
    try {
        BoxDataHelper::setTodoStatus(item, !BoxRecords::isTodoDone(item));
    } catch (const std::exception &error) {
        qCWarning(lcSchedule, "ticking a todo failed: %s", error.what());
    }
}

void MonthEventModel::openChip(int row, int chip, QQuickItem *anchor) {
    if (row < 0 || row >= _items.size() || chip < 0 || chip >= _items[row].size())
        return;
    BoxDataInfoRequest request;
    request.menuAnchor = anchorSceneRect(anchor);
    // The dialog's task is not awaited, so the tap returns at once and a failure ends up in the
    // log.
    detachTask(BoxDialog::showBoxDataInfo(_items[row][chip], request));
}

void MonthEventModel::openDay(int row, QQuickItem *anchor) {
    if (row < 0 || row >= _days.size())
        return;
    // Without an anchor the menu gets an empty rectangle.
    DayDialog::showDatePullDownMenu(anchorSceneRect(anchor).value_or(QRectF()), ScheduleDates::dayStart(_days[row]));
}

void MonthEventModel::page(int direction) {
    ScheduleViewSource *src = viewSource();
    if (!src || direction == 0)
        return;
    // The grid is not touched here: the source is asked to move, and its focusedDayChanged signal
    // then leads to the reload.
    src->viewJumpTo(ScheduleDates::dayStart(pagedDay(src->viewFocusedDay().date(), direction)));
}
