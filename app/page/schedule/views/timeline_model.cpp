/*
 * Feeds the day and week timeline with one row for each block and turns taps, drags, zooming and
 * paging into requests to the schedule page, the dialogs and the store. The source's signals lead
 * to followFocusedDay() and reload(); reload() filters and sorts the events, layout() gives them
 * columns, and apply() merges the result into the rows. _events, _placements and _handles run in
 * parallel and must be changed together. While _dragging is set, reload() only notes that it was
 * asked, and endDrag() or the reload after storing catches up.
 */
#include "timeline_model.h"

#include <QScopeGuard>

#include <QLocale>
#include <QQuickItem>
#include <algorithm>
#include <utility>
#include <cmath>
#include <qcoro/qcorotask.h>

#include "packages/better_useful_extensions/date_format.h"
#include "localization/better_localization.h"
#include "page/box/box_dialog/box_dialog.h"
#include "page/box/box_records.h"
#include "page/box/boxdata_helper.h"
#include "page/box/editors/day_dialog.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/schedule_log.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/views/schedule_view_source.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "utils/clock.h"
#include "utils/format_helper.h"

namespace TimelineRules {

// The sum is clamped, so repeated steps stop at the limits instead of running past them.
double zoomed(double value, double change) {
    return std::clamp(value + change, kMinHeightPerMinute, kMaxHeightPerMinute);
}

// Equals (scale - 1) / kPinchDivisor, so a scale of 1 changes nothing.
double pinchChange(double scale) { return -(1 - scale) / kPinchDivisor; }

// The shortest text that still reads back as the same double.
QString heightPerMinuteText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

std::optional<TimeRange> dragged(const TimeRange &block, double dy, double heightPerMinute, DragEdge edge) {
    if (heightPerMinute <= 0)
        return std::nullopt;
    // Movement counts in whole minutes: at 1.5 per minute a dy of 30 is 20 minutes, while a dy of
    // 0.6 rounds to 0 and moves nothing.
    const qint64 q = std::llround(dy / heightPerMinute);
    if (q == 0)
        return std::nullopt;
    TimeRange moved = block;
    if (edge != DragEdge::bottom)
        moved.start = block.start.addSecs(q * 60);
    if (edge != DragEdge::top)
        moved.end = block.end.addSecs(q * 60);
    // A move that would leave the block too short, or turn it upside down, is refused as a whole
    // rather than cut to the shortest length.
    if (moved.start.secsTo(moved.end) < kMinimumMinutes * 60)
        return std::nullopt;
    return moved;
}

namespace {

// Clock minutes of `time` counted from the start of `date` (whole days on
// later dates add 1440 each), so a block keeps its clock times on a day
// that a daylight-saving change makes 23 or 25 hours long.
double clockMinutes(const QDate &date, const QDateTime &time) {
    // A block from 22:00 to 1:30 the next day runs from 1320 to 1440 + 90 = 1530.
    const qint64 days = date.daysTo(time.date());
    return double(days) * 1440 + time.time().msecsSinceStartOfDay() / 60000.0;
}

} // namespace

// The result has one entry for each event, at the same index, whatever order the sweep takes.
// Events outside the shown days keep a default Placement and take no part in the columns.
QList<Placement> layout(const QList<ScheduleTimelineEvent> &events, const QDate &firstDay, int dayCount) {
    QList<Placement> placements(events.size());
    QList<int> order;
    for (int i = 0; i < events.size(); ++i) {
        const ScheduleTimelineEvent &event = events[i];
        const qint64 day = firstDay.daysTo(event.date);
        if (day < 0 || day >= dayCount)
            continue;
        Placement &p = placements[i];
        p.dayIndex = int(day);
        p.startMinute = clockMinutes(event.date, event.start);
        // An end before the start counts as the start, so no block has a negative length.
        p.endMinute = std::max(p.startMinute, clockMinutes(event.date, event.end));
        order.append(i);
    }
    // Only the indices are sorted, so the placements stay aligned with the events. The sweep below
    // relies on ascending days and starts.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Placement &pa = placements[a];
        const Placement &pb = placements[b];
        if (pa.dayIndex != pb.dayIndex)
            return pa.dayIndex < pb.dayIndex;
        if (pa.startMinute != pb.startMinute)
            return pa.startMinute < pb.startMinute;
        // Of two blocks that start together the longer comes first and so gets the column further
        // left.
        return pa.endMinute > pb.endMinute;
    });
    // A very short block takes up the minimum length here, so that the next one does not land on
    // top of its tile.
    const auto shownEnd = [&](const Placement &p) { return std::max(p.endMinute, p.startMinute + kMinimumMinutes); };
    // Sweep each day's blocks by start; a group closes when the next block
    // starts at or after the latest end seen in it.
    QList<int> group;
    QList<double> columnEnds;
    double groupEnd = -1;
    int groupDay = -1;
    // The number of columns is known only once the group is complete, so it is written back to all
    // its blocks here.
    const auto closeGroup = [&] {
        for (int i : group)
            placements[i].columns = int(columnEnds.size());
        group.clear();
        columnEnds.clear();
        groupEnd = -1;
    };
    for (int i : order) {
        Placement &p = placements[i];
        // Take blocks of 540-660, 570-630 and 630-720 minutes, with kMinimumMinutes at most 60.
        // The first gets column 0 and the second column 1; the third starts before 660, so it
        // joins the group and reuses column 1, free since 630. All three have 2 columns, and a
        // block at 720 opens a new group.
        if (p.dayIndex != groupDay || p.startMinute >= groupEnd)
            closeGroup();
        groupDay = p.dayIndex;
        int column = 0;
        // Takes the leftmost column whose last block has ended; one that ends exactly at this
        // start is free.
        while (column < columnEnds.size() && columnEnds[column] > p.startMinute)
            ++column;
        if (column == columnEnds.size())
            columnEnds.append(0);
        columnEnds[column] = shownEnd(p);
        p.column = column;
        group.append(i);
        groupEnd = std::max(groupEnd, shownEnd(p));
    }
    // No later block closes the last group, so without this call its blocks would keep their
    // default column count.
    closeGroup();
    return placements;
}

QDateTime slotStart(const QDate &day, double minute) {
    // Minute 615 gives 10:00. The clamp holds a tap on the lower edge, 1440, at 23:00 and one
    // above the day at 0:00.
    const int hour = std::clamp(int(std::floor(minute / 60)), 0, 23);
    return QDateTime(day, QTime(hour, 0));
}

// Leaves two earlier hours in view: 9:40 gives 7, and 1:30 gives 0.
int firstScrollHour(const QTime &now) { return std::max(now.hour() - 2, 0); }

// Qt counts Monday as 1 and Sunday as 7, so a Wednesday goes back 1 - 3 = -2 days to its Monday.
QDate pageFirstDay(const QDate &day, bool week) { return week ? day.addDays(1 - day.dayOfWeek()) : day; }

namespace {

// An end exactly at a midnight after the start stands for 23:59:59 of the
// day before.
QDateTime shownEnd(const QDateTime &end) {
    if (end.time() == QTime(0, 0))
        return end.addSecs(-1);
    return end;
}

} // namespace

// 22:00 to midnight reads "22:00 - 24:00": shownEnd() makes the end 23:59:59, which is then
// replaced by 24:00. An end stored as 23:59:59 reads the same.
QString timeRangeText(const QDateTime &start, const QDateTime &end) {
    const QDateTime shown = shownEnd(end);
    const QString endText = shown.time() == QTime(23, 59, 59) ? QStringLiteral("24:00") : DateFormat::format(shown, QStringLiteral("G:i"));
    return DateFormat::format(start, QStringLiteral("G:i")) + QStringLiteral(" - ") + endText;
}

QString startHandleText(const QDateTime &start) { return DateFormat::format(start, QStringLiteral("G:i")); }

// Has no 24:00 case as timeRangeText() has: an end at midnight is formatted from 23:59:59.
QString endHandleText(const QDateTime &end) { return DateFormat::format(shownEnd(end), QStringLiteral("G:i")); }

} // namespace TimelineRules

using namespace TimelineRules;

namespace {

constexpr qint64 kSelectionMs = 3000;

// Starts the write and returns without waiting. The item is a parameter of the inner coroutine,
// not a capture, because the coroutine's frame keeps its parameters while the temporary lambda is
// gone after the call. Errors are logged inside, since no caller awaits the task.
void storeItem(BoxData item) {
    [](BoxData changed) -> QCoro::Task<> {
        try {
            co_await BoxDataTool::set(changed);
        } catch (const std::exception &error) {
            qCWarning(lcSchedule, "storing a dragged item failed: %s", error.what());
        }
    }(std::move(item));
}

// Lets a sheet's task run on without a caller to await it, holding it in a parameter for the same
// reason as storeItem().
template <typename T> void detach(QCoro::Task<T> task) {
    [](QCoro::Task<T> t) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &error) {
            qCWarning(lcSchedule, "a timeline sheet failed: %s", error.what());
        }
    }(std::move(task));
}

std::optional<QRectF> sceneRect(QQuickItem *anchor) {
    if (!anchor)
        return std::nullopt;
    // Only the corner is mapped to the scene; the size is the item's own, without any scaling of
    // its parents.
    return QRectF(anchor->mapToScene(QPointF(0, 0)), anchor->size());
}

} // namespace

TimelineModel::TimelineModel(QObject *parent) : QAbstractListModel(parent) {
    // _now comes first because the first day is taken from it; until a source is set the page
    // shows today.
    _now = Clock::instance()->now();
    _firstDay = pageFirstDay(_now.date(), _week);
    scheduleNowTick();
}

TimelineModel::~TimelineModel() = default;

// Gives nullptr without a source object, or with one that has no schedule side, so callers check
// the result.
ScheduleViewSource *TimelineModel::viewSource() const { return ScheduleViewSource::from(_sourceObject); }

void TimelineModel::setSource(QObject *source) {
    if (_sourceObject == source)
        return;
    // Otherwise the former source would go on triggering reloads here.
    if (_sourceObject)
        disconnect(_sourceObject, nullptr, this, nullptr);
    _sourceObject = source;
    if (source && viewSource()) {
        // ScheduleViewSource is no QObject and has no signals of its own, so these are connected
        // by name on the object. The names are checked only at run time: renaming one leaves the
        // build intact and the connection missing.
        connect(source, SIGNAL(listsChanged()), this, SLOT(deferredReload()));
        connect(source, SIGNAL(focusedDayChanged()), this, SLOT(deferredFollow()));
        connect(source, SIGNAL(heightPerMinuteChanged()), this, SIGNAL(heightPerMinuteChanged()));
    }
    Q_EMIT sourceChanged();
    Q_EMIT heightPerMinuteChanged();
    // Sets the first day before the events are filtered by it. The reload after it is still
    // needed, because followFocusedDay() returns early when the page stays the same.
    followFocusedDay();
    reload();
}

void TimelineModel::setWeek(bool week) {
    if (_week == week)
        return;
    _week = week;
    // On a Monday the day page and the week page share their first day, so this call alone may
    // change nothing; the reload below then switches between dayEvents and weekEvents.
    followFocusedDay();
    Q_EMIT pageChanged();
    reload();
}

void TimelineModel::deferredReload() { reload(); }

void TimelineModel::deferredFollow() { followFocusedDay(); }

void TimelineModel::followFocusedDay() {
    ScheduleViewSource *src = viewSource();
    // Told even when the page stays, since the title follows the focused day itself, and also when
    // the source has gone, as the title then falls back to today.
    Q_EMIT titleChanged();
    if (!src)
        return;
    const QDate first = pageFirstDay(src->viewFocusedDay().date(), _week);
    if (first == _firstDay)
        return;
    _firstDay = first;
    Q_EMIT pageChanged();
    Q_EMIT dayTitlesChanged();
    // The column of the current-time line is counted from _firstDay, so it moves with the page
    // though the time has not changed.
    Q_EMIT nowChanged();
    // The events of the new page arrive with the refresh that follows.
    reload();
}

void TimelineModel::reload() {
    // A block being dragged keeps its tile (and the pointer's grab) until
    // the drag ends: new lists that arrive meanwhile (a sync, another
    // view's reload) are read then.
    if (_dragging) {
        _reloadAfterDrag = true;
        return;
    }
    _reloadAfterDrag = false;
    QList<ScheduleTimelineEvent> events;
    if (ScheduleViewSource *src = viewSource()) {
        const ScheduleLists &lists = src->viewLists();
        const QList<ScheduleTimelineEvent> &all = _week ? lists.weekEvents : lists.dayEvents;
        for (const ScheduleTimelineEvent &event : all) {
            // The lists may still be those of another page, so only events on the shown days are
            // taken.
            const qint64 day = _firstDay.daysTo(event.date);
            if (day >= 0 && day < dayCount())
                events.append(event);
        }
    }
    // Rows in the order the blocks are laid out and read: by date, then
    // start, the longer first (stable, so the columns are those the blocks'
    // own order gives). The tiles are created in row order, which makes it
    // the Tab order too.
    std::stable_sort(events.begin(), events.end(), [](const ScheduleTimelineEvent &a, const ScheduleTimelineEvent &b) {
        if (a.date != b.date)
            return a.date < b.date;
        const double startA = clockMinutes(a.date, a.start), startB = clockMinutes(b.date, b.start);
        if (startA != startB)
            return startA < startB;
        // Ends are raised to the start just as in layout(), so that both sorts agree.
        return std::max(startA, clockMinutes(a.date, a.end)) > std::max(startB, clockMinutes(b.date, b.end));
    });
    QList<Placement> placements = layout(events, _firstDay, dayCount());
    QList<std::pair<bool, bool>> handles;
    handles.reserve(events.size());
    for (const ScheduleTimelineEvent &event : events) {
        const BoxData &item = event.item;
        const bool todo = item.type == QLatin1String("todo");
        // A handle appears only where the block's edge is the item's own: a block that starts on a
        // later day than its item gets no top handle. Items other than to-dos get none.
        handles.append({todo && item.startTime && event.start.date() == item.startDateTime().date(),
                        todo && item.endTime && event.end.date() == item.endDateTime().date()});
    }
    apply(std::move(events), std::move(placements), std::move(handles));
}

namespace {

// Decides whether a kept row is reported as changed. An event field that data() newly reads
// belongs here too, or its tile would stay as it was.
bool sameBlock(const ScheduleTimelineEvent &a, const ScheduleTimelineEvent &b) {
    return a.date == b.date && a.start == b.start && a.end == b.end && a.title == b.title && a.color == b.color
        && a.item == b.item;
}

bool samePlace(const Placement &a, const Placement &b) {
    return a.dayIndex == b.dayIndex && a.startMinute == b.startMinute && a.endMinute == b.endMinute
        && a.column == b.column && a.columns == b.columns;
}

} // namespace

// The three lists must have the same length and order. Old and new rows are walked in step,
// matched by uuid and date, and each insertion or removal is announced around the change itself,
// as the attached views require.
void TimelineModel::apply(QList<ScheduleTimelineEvent> events, QList<Placement> placements,
                          QList<std::pair<bool, bool>> handles) {
    // The new rows replace the old in place: a block that stays keeps its
    // row (and so its tile), told of a change only when it shows something
    // else; blocks that went are removed and new ones inserted where they
    // fall. A reload that brings the same lists (coming back to the page,
    // a store change elsewhere) changes no tile. Only the rows made so far
    // are told about: the blocks past them are taken as they are, and the
    // view makes their tiles in turn. At most kFreshRows new tiles are made
    // within the made rows: past that the made rows end there, and the
    // view makes the rest a few at a time.
    const int totalBefore = total();
    const int limitBefore = _limit;
    // With a limit set, the view decides how many rows exist; without one, every block has a row.
    const bool paced = _limit >= 0;
    int made = rowCount();
    if (paced)
        _limit = made; // rowCount() follows `made` while rows change
    QHash<std::pair<QString, qint64>, int> ahead; // blocks of `events` from `row` on, by key
    ahead.reserve(events.size());
    // A count rather than a set, so that a key that occurs twice is still found after its first
    // block has been passed.
    for (const ScheduleTimelineEvent &event : events)
        ++ahead[{event.item.uuid, event.date.toJulianDay()}];
    QList<int> changedRows;
    int fresh = 0;
    int row = 0;
    // Old A B C against new A C D: A stays, B is no longer ahead and is removed, C moves up and
    // stays, and D is added after the loop or left for the view to ask for.
    while (row < made) {
        // The new list is used up, so the remaining old rows go in one step.
        if (row >= events.size()) {
            beginRemoveRows({}, row, made - 1);
            _events.resize(row);
            _placements.resize(row);
            _handles.resize(row);
            made = row;
            if (paced)
                _limit = made;
            endRemoveRows();
            break;
        }
        const std::pair<QString, qint64> key{events[row].item.uuid, events[row].date.toJulianDay()};
        const ScheduleTimelineEvent &old = _events[row];
        if (old.item.uuid == key.first && old.date.toJulianDay() == key.second) {
            if (!sameBlock(old, events[row]) || !samePlace(_placements[row], placements[row])
                || _handles[row] != handles[row]) {
                _events[row] = events[row];
                _placements[row] = placements[row];
                _handles[row] = handles[row];
                // Only noted for now: the signals go out once the lists are final. The number
                // stays right, because later insertions and removals happen further down.
                changedRows.append(row);
            }
            --ahead[key];
            ++row;
            continue;
        }
        // A key that was never counted reads as 0 as well, so blocks already passed and blocks
        // that are gone are treated alike.
        if (ahead.value({old.item.uuid, old.date.toJulianDay()}) == 0) {
            // The old block is gone (with those after it that went too).
            int last = row;
            while (last + 1 < made
                   && ahead.value({_events[last + 1].item.uuid, _events[last + 1].date.toJulianDay()}) == 0)
                ++last;
            beginRemoveRows({}, row, last);
            _events.remove(row, last - row + 1);
            _placements.remove(row, last - row + 1);
            _handles.remove(row, last - row + 1);
            made -= last - row + 1;
            if (paced)
                _limit = made;
            endRemoveRows();
            continue;
        }
        if (paced && fresh >= kFreshRows) {
            // Too many new tiles at once: the made rows end here.
            beginRemoveRows({}, row, made - 1);
            _events.resize(row);
            _placements.resize(row);
            _handles.resize(row);
            made = row;
            _limit = made;
            endRemoveRows();
            break;
        }
        // The old block still comes later, so the new one goes in before it. A block that moved up
        // gets a new row this way and its old row is removed later: from A B to B A, the steps are
        // B A B and then B A.
        beginInsertRows({}, row, row);
        _events.insert(row, events[row]);
        _placements.insert(row, placements[row]);
        _handles.insert(row, handles[row]);
        ++made;
        if (paced)
            _limit = made;
        endInsertRows();
        ++fresh;
        --ahead[key];
        ++row;
    }
    // The rows so far are those of the new lists: past them no tile reads
    // the blocks yet.
    const bool more = !paced && events.size() > made;
    // Announced before the lists are replaced, since the replacement is what makes these rows
    // appear.
    if (more)
        beginInsertRows({}, made, int(events.size()) - 1);
    // Also brings in the blocks beyond the made rows, which the loop has not copied.
    _events = std::move(events);
    _placements = std::move(placements);
    _handles = std::move(handles);
    if (more)
        endInsertRows();
    else if (paced && made < std::min(total(), kFreshRows) && fresh < kFreshRows) {
        // A page with few made tiles (a new page, or the first lists) gets
        // its first ones at once, as many as a reload makes.
        const int to = std::min({total(), kFreshRows, made + kFreshRows - fresh});
        // Rows inserted in the loop count against the same allowance: after 3 of them, at most
        // kFreshRows - 3 follow.
        beginInsertRows({}, made, to - 1);
        _limit = to;
        endInsertRows();
    }
    // Cleared directly, without setSelected(): the block has no row left to notify.
    if (_selected && rowOf(*_selected) < 0)
        _selected.reset();
    static const QList<int> allRoles = [] {
        QList<int> roles;
        // Depends on the roles being numbered without gaps from DayIndexRole to UuidRole; a role
        // added outside that range would not be announced.
        for (int role = DayIndexRole; role <= UuidRole; ++role)
            roles.append(role);
        return roles;
    }();
    for (int changed : changedRows)
        Q_EMIT dataChanged(index(changed), index(changed), allRoles);
    if (_limit != limitBefore)
        Q_EMIT limitChanged();
    if (total() != totalBefore)
        Q_EMIT totalChanged();
}

void TimelineModel::setLimit(int limit) {
    // Every negative value means no limit and is stored as -1, so that the comparison below treats
    // them alike.
    limit = std::max(-1, limit);
    if (limit == _limit)
        return;
    const int before = rowCount();
    const int after = limit < 0 ? total() : std::min(limit, total());
    if (after > before) {
        // The blocks are already in _events; raising the limit only makes them visible as rows.
        // Lowering it hides rows and keeps their blocks.
        beginInsertRows({}, before, after - 1);
        _limit = limit;
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        _limit = limit;
        endRemoveRows();
    } else {
        // Going from 50 to 80 with 20 blocks changes the limit but no row.
        _limit = limit;
    }
    Q_EMIT limitChanged();
}

void TimelineModel::relayout(int changedRow) {
    // Only the dragged block's date is laid out again (blocks of other dates
    // never share its column), and only the tiles whose place changed are
    // told, so a drag among many blocks touches a few.
    static const QList<int> placementRoles = {DayIndexRole, StartMinuteRole, EndMinuteRole, ColumnRole, ColumnsRole};
    static const QList<int> movedRoles = {DayIndexRole,  StartMinuteRole, EndMinuteRole, ColumnRole,
                                          ColumnsRole,   TimeTextRole,    StartTextRole, EndTextRole};
    // A drag changes the start and the end but not the event's date, so this finds the same group
    // of blocks each time.
    const QDate date = _events[changedRow].date;
    QList<int> rows;
    QList<ScheduleTimelineEvent> dayEvents;
    for (int row = 0; row < _events.size(); ++row)
        if (_events[row].date == date) {
            rows.append(row);
            dayEvents.append(_events[row]);
        }
    // Entry i belongs to rows[i]; the order within the day is kept, so equal blocks get the same
    // columns as in a full layout.
    const QList<Placement> placed = layout(dayEvents, _firstDay, dayCount());
    for (int i = 0; i < rows.size(); ++i) {
        const int row = rows[i];
        const Placement &a = _placements[row];
        const Placement &b = placed[i];
        const bool changed = a.dayIndex != b.dayIndex || a.startMinute != b.startMinute
            || a.endMinute != b.endMinute || a.column != b.column || a.columns != b.columns;
        _placements[row] = b;
        // Blocks past the limit have no tile yet: they are read when made.
        if (row >= rowCount())
            continue;
        // The dragged row is told in any case, and of its time texts as well, as its times have
        // just changed.
        if (row == changedRow)
            Q_EMIT dataChanged(index(row), index(row), movedRoles);
        else if (changed)
            Q_EMIT dataChanged(index(row), index(row), placementRoles);
    }
}

int TimelineModel::rowCount(const QModelIndex &parent) const {
    // A flat list: rows have no children.
    if (parent.isValid())
        return 0;
    return _limit < 0 ? total() : std::min(_limit, total());
}

QHash<int, QByteArray> TimelineModel::roleNames() const {
    return {{DayIndexRole, "dayIndex"},
            {StartMinuteRole, "startMinute"},
            {EndMinuteRole, "endMinute"},
            {ColumnRole, "column"},
            {ColumnsRole, "columns"},
            {TitleRole, "title"},
            {ColorRole, "tileColor"},
            {DoneRole, "done"},
            {TimeTextRole, "timeText"},
            {StartTextRole, "startText"},
            {EndTextRole, "endText"},
            {LengthTextRole, "lengthText"},
            {AdjustableRole, "adjustable"},
            {ShowTopHandleRole, "showTopHandle"},
            {ShowBottomHandleRole, "showBottomHandle"},
            {SelectedRole, "selected"},
            {UuidRole, "uuid"}};
}

QVariant TimelineModel::data(const QModelIndex &index, int role) const {
    // Checked against the blocks; the rows that a view may ask for are bounded by rowCount().
    if (!index.isValid() || index.row() >= _events.size())
        return {};
    const ScheduleTimelineEvent &event = _events[index.row()];
    const Placement &p = _placements[index.row()];
    const BoxData &item = event.item;
    const bool todo = item.type == QLatin1String("todo");
    switch (role) {
    case DayIndexRole:
        return p.dayIndex;
    case StartMinuteRole:
        return p.startMinute;
    case EndMinuteRole:
        return p.endMinute;
    case ColumnRole:
        return p.column;
    case ColumnsRole:
        return p.columns;
    case TitleRole:
        return BoxDataHelper::getBoxDataDescription(item);
    case ColorRole:
        return BoxDataHelper::getBoxDataColor(item);
    case DoneRole:
        return todo && BoxRecords::isTodoDone(item);
    case TimeTextRole:
        return timeRangeText(event.start, event.end);
    case StartTextRole:
        return startHandleText(event.start);
    case EndTextRole:
        return endHandleText(event.end);
    case LengthTextRole:
        // The length is that of the whole item, not of this day's block, and needs both times:
        // 5,400,000 ms are 90 minutes.
        if (!item.startTime || !item.endTime)
            return QString();
        return FormatHelper::minuteToHourMinute(int((*item.endTime - *item.startTime) / 60000));
    case AdjustableRole:
        return todo;
    case ShowTopHandleRole:
        return _handles[index.row()].first;
    case ShowBottomHandleRole:
        return _handles[index.row()].second;
    case SelectedRole:
        // Compared by key, so the selection stays with its block when rows shift.
        return _selected && *_selected == keyOf(index.row());
    case UuidRole:
        return item.uuid;
    }
    return {};
}

QString TimelineModel::title() const {
    ScheduleViewSource *src = viewSource();
    const QDateTime focused = src ? src->viewFocusedDay() : Clock::instance()->now();
    // The placeholders are filled in after the translation, so each language can put year and week
    // in its own order.
    if (_week)
        return i18n(QStringLiteral("{year}年 第{week}周"))
            .replace(QStringLiteral("{year}"), QString::number(focused.date().year()))
            .replace(QStringLiteral("{week}"), QString::number(BetterDateTimeExtension::weekOfYear(focused)));
    return DateFormat::format(focused, i18n(QStringLiteral("n月j日")));
}

QVariantList TimelineModel::dayTitles() const {
    QVariantList titles;
    const QDate today = Clock::instance()->now().date();
    for (int i = 0; i < dayCount(); ++i) {
        const QDate d = _firstDay.addDays(i);
        titles.append(QVariantMap{{QStringLiteral("weekday"), FormatHelper::getSingleWeekday(d.dayOfWeek())},
                                  {QStringLiteral("day"), d.day()},
                                  {QStringLiteral("today"), d == today},
                                  {QStringLiteral("date"), ScheduleDates::dayStart(d)}});
    }
    return titles;
}

double TimelineModel::heightPerMinute() const {
    ScheduleViewSource *src = viewSource();
    return src ? src->viewHeightPerMinute() : 1.0;
}

// Seconds are cut off: 9:30:59 is still minute 570.
int TimelineModel::nowMinute() const { return _now.time().msecsSinceStartOfDay() / 60000; }

int TimelineModel::nowDayIndex() const {
    const qint64 day = _firstDay.daysTo(_now.date());
    // -1 means that today is not on the shown page.
    return day >= 0 && day < dayCount() ? int(day) : -1;
}

QString TimelineModel::nowText() const { return DateFormat::format(_now, QStringLiteral("G:i")); }

void TimelineModel::scheduleNowTick() {
    // The current-time line moves once a minute, on the minute.
    const qint64 nowMs = Clock::instance()->nowMs();
    // At 45 seconds past the minute this waits 15,000 ms, and exactly on the minute a full 60,000.
    // Measuring again at each tick keeps a late timer from adding up.
    const qint64 untilNextMinute = 60000 - (nowMs % 60000);
    Clock::singleShot(untilNextMinute, this, [this] {
        _now = Clock::instance()->now();
        Q_EMIT nowChanged();
        scheduleNowTick();
    });
}

void TimelineModel::zoomBy(double change) {
    // Emits nothing here: the source's heightPerMinuteChanged() is passed on by the connection in
    // setSource().
    if (ScheduleViewSource *src = viewSource())
        src->viewSetHeightPerMinute(zoomed(src->viewHeightPerMinute(), change));
}

void TimelineModel::pinch(double scale) { zoomBy(pinchChange(scale)); }

void TimelineModel::page(int direction) {
    ScheduleViewSource *src = viewSource();
    if (!src || direction == 0)
        return;
    // Only the sign of the direction counts, so any value turns a single page. _firstDay is left
    // alone: it follows in followFocusedDay() when the source reports the new day.
    const QDate first = _firstDay.addDays((direction < 0 ? -1 : 1) * dayCount());
    src->viewJumpTo(ScheduleDates::dayStart(first));
}

void TimelineModel::tapSlot(int dayIndex, double minute) {
    if (dayIndex < 0 || dayIndex >= dayCount())
        return;
    const QDateTime slot = slotStart(_firstDay.addDays(dayIndex), minute);
    CreateBoxDataRequest request;
    request.type = BoxDataType::todo;
    request.startDateTime = slot;
    // The proposal lasts one hour: a tap at minute 615 offers 10:00 to 11:00.
    request.dateTime = slot.addSecs(3600);
    detach(BoxDialog::showCreateBoxData(request));
}

void TimelineModel::openDayMenu(int dayIndex, QQuickItem *anchor) {
    if (dayIndex < 0 || dayIndex >= dayCount())
        return;
    // Without an anchor the menu gets an empty rectangle.
    DayDialog::showDatePullDownMenu(sceneRect(anchor).value_or(QRectF()),
                                    ScheduleDates::dayStart(_firstDay.addDays(dayIndex)));
}

// The date is part of the key because one item can have blocks on several days under the same
// uuid.
TimelineModel::Key TimelineModel::keyOf(int row) const { return {_events[row].item.uuid, _events[row].date}; }

int TimelineModel::rowOf(const Key &key) const {
    for (int i = 0; i < _events.size(); ++i)
        if (keyOf(i) == key)
            return i;
    return -1;
}

bool TimelineModel::isSelected(int row) const {
    return row >= 0 && row < _events.size() && _selected && *_selected == keyOf(row);
}

void TimelineModel::setSelected(std::optional<Key> key) {
    // Looked up before the change, so that both the tile that loses the selection and the one that
    // gains it are told.
    const int before = _selected ? rowOf(*_selected) : -1;
    _selected = std::move(key);
    const int after = _selected ? rowOf(*_selected) : -1;
    for (int row : {before, after})
        if (row >= 0 && row < rowCount())
            Q_EMIT dataChanged(index(row), index(row), {SelectedRole});
}

void TimelineModel::tapTile(int row, QQuickItem *anchor) {
    if (row < 0 || row >= _events.size())
        return;
    if (isSelected(row)) {
        // Read from the store by uuid rather than from the row, whose copy dates from the last
        // reload. If the item is gone nothing opens, but the selection still ends.
        const std::optional<BoxData> found = BoxDataTool::get(_events[row].item.uuid);
        if (found) {
            BoxDataInfoRequest request;
            request.preferOpenBlockDirectly = true;
            request.menuAnchor = sceneRect(anchor);
            detach(BoxDialog::showBoxDataInfo(*found, request));
        }
        setSelected(std::nullopt);
        return;
    }
    setSelected(keyOf(row));
    // Three seconds later the selection goes, whatever happened meanwhile.
    const int generation = ++_selectionGeneration;
    Clock::singleShot(kSelectionMs, this, [this, generation] {
        // After a tap at 0 s and one on another tile at 2 s, the first timer finds a newer number
        // at 3 s and does nothing; the second clears the selection at 5 s.
        if (generation == _selectionGeneration)
            setSelected(std::nullopt);
    });
}

void TimelineModel::openTile(int row, QQuickItem *anchor) {
    if (row < 0 || row >= _events.size())
        return;
    // Selecting first makes tapTile() take its second-tap branch, which opens the item at once.
    if (!isSelected(row))
        setSelected(keyOf(row));
    tapTile(row, anchor);
}

void TimelineModel::openTileMenu(int row, QQuickItem *anchor) {
    if (row < 0 || row >= _events.size())
        return;
    // Leaves the selection as it is, and does nothing when the store no longer has the item.
    const std::optional<BoxData> found = BoxDataTool::get(_events[row].item.uuid);
    if (!found)
        return;
    BoxDataInfoRequest request;
    request.menuAnchor = sceneRect(anchor);
    detach(BoxDialog::showBoxDataInfo(*found, request));
}

void TimelineModel::leaveTile(int row) {
    // The pointer may leave the tile in the middle of a drag, which must not end the selection.
    if (isSelected(row) && !_dragging)
        setSelected(std::nullopt);
}

void TimelineModel::clearSelection() {
    if (_selected && !_dragging)
        setSelected(std::nullopt);
}

bool TimelineModel::canMove(int row, DragEdge edge) const {
    if (row < 0 || row >= _events.size())
        return false;
    // A row past the limit gives an invalid index, for which data() returns nothing, so it cannot
    // be moved.
    const QModelIndex i = index(row);
    if (!data(i, AdjustableRole).toBool())
        return false;
    const bool top = data(i, ShowTopHandleRole).toBool();
    const bool bottom = data(i, ShowBottomHandleRole).toBool();
    switch (edge) {
    case DragEdge::top:
        return top;
    case DragEdge::bottom:
        return bottom;
    case DragEdge::whole:
        // Moving the whole block makes endDrag() write both times of the item, so both must lie in
        // this block.
        return top && bottom;
    }
    return false;
}

void TimelineModel::dragTile(int row, double dy, int edgeValue) {
    // A number outside 0 to 2 is moved to the nearest edge value instead of becoming an invalid
    // enumerator.
    const auto edge = DragEdge(std::clamp(edgeValue, 0, 2));
    if (!canMove(row, edge))
        return;
    const Key key = keyOf(row);
    // One drag at a time: calls for another tile are ignored until endDrag().
    if (_dragging && !(*_dragging == key))
        return;
    _dragging = key;
    // Selected only once, so that the repeated calls of a drag do not notify the tile each time.
    if (!_selected || !(*_selected == key))
        setSelected(key);
    ++_selectionGeneration; // a drag keeps the tile selected
    ScheduleTimelineEvent &event = _events[row];
    // Starts from the block's current times, which an accepted move has just changed: dy counts
    // from where the block now stands, not from where the drag began.
    const std::optional<TimeRange> moved = dragged({event.start, event.end}, dy, heightPerMinute(), edge);
    if (!moved)
        return;
    event.start = moved->start;
    event.end = moved->end;
    relayout(row);
}

void TimelineModel::endDrag(int row, int edgeValue) {
    const auto edge = DragEdge(std::clamp(edgeValue, 0, 2));
    // Cleared before any return, because the guard below calls reload(), which would only postpone
    // itself again while a drag is set.
    const std::optional<Key> dragging = std::exchange(_dragging, std::nullopt);
    // Lists that arrived during the drag are read now, unless the drag
    // stores the item: the reload that its change brings reads them then,
    // and the tile keeps its new times meanwhile.
    auto reloadLater = qScopeGuard([this] {
        if (_reloadAfterDrag)
            reload();
    });
    if (!dragging || row < 0 || row >= _events.size() || !(keyOf(row) == *dragging))
        return;
    const ScheduleTimelineEvent &event = _events[row];
    BoxData item = event.item;
    // Only the dragged edge is written. The other time stays as the item has it, which matters
    // when the item goes on beyond this day.
    if (edge != DragEdge::bottom)
        item.startTime = event.start.toMSecsSinceEpoch();
    if (edge != DragEdge::top)
        item.endTime = event.end.toMSecsSinceEpoch();
    // A drag that ends where it began stores nothing, so the guard stays armed and reads any lists
    // that are waiting.
    if (item.startTime == event.item.startTime && item.endTime == event.item.endTime)
        return;
    reloadLater.dismiss();
    storeItem(std::move(item));
}
