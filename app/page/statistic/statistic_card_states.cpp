/*
 * Computes the figures of the statistics cards on a thread pool and keeps them for display.
 * compute() calls the card's job() on the calling thread, where settings, clock and snapshot are
 * captured; the worker it returns computes and hands back an Apply closure, which writes the
 * result into the card on the card's thread. A serial number drops results that a later
 * computation has overtaken. Choices of range or search go through computeChoice(), which delays
 * the waiting state, while switches that only alter the display compute nothing.
 */
#include "statistic_card_states.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <utility>

#include "global.h"
#include "localization/better_localization.h"
#include "packages/better_useful_extensions/date_format.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "page/scene/focus/focus_json.h"
#include "statistic_actions.h"
#include "statistic_log.h"
#include "statistic_pool.h"
#include "statistic_time.h"
#include "utils/clock.h"
#include "utils/format_helper.h"
#include "utils/settings.h"

using StatisticTime::RangeKind;

namespace {

Settings *settings() { return Global::instance()->settings(); }

// Flags are stored as text; anything but exactly "true" reads as off.
bool settingFlag(const char *key) { return settings()->get(QString::fromLatin1(key)) == QLatin1String("true"); }

QString hm(int minutes) { return FormatHelper::minuteToHourMinute(minutes); }

QVariantList toVariantList(const QList<double> &values) {
    QVariantList list;
    list.reserve(values.size());
    for (double value : values)
        list.append(value);
    return list;
}

} // namespace

// --- StatisticCardState

StatisticCardState::StatisticCardState(QObject *parent) : QObject(parent) {}

// Moves the card to another record set and computes again. Null is allowed: the figures are then
// those of the `_empty` set.
void StatisticCardState::setRecords(StatisticRecordSet *records) {
    if (_records == records)
        return;
    if (_records)
        disconnect(_records, &StatisticRecordSet::currentChanged, this, nullptr);
    // Figures of current records stay until the new set's land (a reload
    // of the page while it is shown); others were not shown.
    if (!recordsCurrent())
        _figuresCurrent = false;
    // Assigned only after the test above, which has to judge the old set.
    _records = records;
    if (_records)
        connect(_records, &StatisticRecordSet::currentChanged, this, [this] {
            // Records that become current again do not set the flag back; that takes a finished
            // compute().
            if (!recordsCurrent())
                _figuresCurrent = false;
            updateWaiting();
        });
    Q_EMIT recordsChanged();
    compute();
    updateWaiting();
}

// Derives the waiting state from its three causes: figures from outdated records, records that are
// not current, and a choice that takes too long. Call it after changing any of them; the signal
// goes out only when the outcome differs.
void StatisticCardState::updateWaiting() {
    const bool waiting = !_figuresCurrent || !recordsCurrent() || _choiceLate;
    if (_waiting == waiting)
        return;
    _waiting = waiting;
    Q_EMIT waitingChanged();
}

// Computes for a choice of the user without showing the wait at once: the old figures stay up, and
// only when the same computation still runs after `kChoiceGraceMs` does the card count as waiting.
// The serial is read after compute(), which has just raised it.
void StatisticCardState::computeChoice() {
    compute();
    const quint64 serial = _serial;
    Clock::singleShot(kChoiceGraceMs, this, [this, serial] {
        // A later choice has raised the serial and started its own timer, so this one must not
        // speak for it.
        if (serial != _serial || !_busy)
            return;
        _choiceLate = true;
        updateWaiting();
    });
}

// Raising the serial first makes every computation still running an outdated one. They are not
// cancelled; their results are dropped when they land. Constructors of the concrete cards call
// this themselves, because a base constructor could not reach their job().
void StatisticCardState::compute() {
    const quint64 serial = ++_serial;
    std::function<Apply()> work = job();
    // Overlapping computations share one busy period. Three quick steps to older ranges emit
    // busyChanged() once at the first and once when the third lands.
    if (!_busy) {
        _busy = true;
        Q_EMIT busyChanged();
    }
    // The watcher is a child of the card and the card is the context of the handler. If the card
    // is deleted first, neither the handler nor an Apply with its captured `this` runs.
    auto *watcher = new QFutureWatcher<Apply>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, serial] {
        watcher->deleteLater();
        if (serial != _serial)
            return; // a later computation is under way; its result is applied
        Apply apply;
        // result() rethrows what the worker threw. `apply` then stays empty: the card keeps its
        // earlier figures and still leaves the busy state.
        try {
            apply = watcher->result();
        } catch (const std::exception &e) {
            qCWarning(statisticLog) << "a statistics card failed to compute:" << e.what();
        }
        _busy = false;
        ++_computeCount;
        if (apply)
            apply();
        _figuresCurrent = recordsCurrent();
        _choiceLate = false;
        Q_EMIT computed();
        Q_EMIT busyChanged();
        updateWaiting();
    });
    // Set after the connection is made, so that a fast worker's finished() is not missed.
    watcher->setFuture(QtConcurrent::run(StatisticPool::instance(), std::move(work)));
}

// Falls back to the `_empty` set, so callers need no null check for a card without records.
const StatisticSnapshot &StatisticCardState::snapshot() const {
    return _records ? _records->snapshot() : _empty.snapshot();
}

// The shared pointer is what workers capture: it keeps the list alive when the set moves on to
// another snapshot in the meantime.
std::shared_ptr<const StatisticSnapshot> StatisticCardState::sharedSnapshot() const {
    return _records ? _records->shared() : _empty.shared();
}

QDate StatisticCardState::today() { return Clock::instance()->now().date(); }

// --- StatisticRangeCardState

void StatisticRangeCardState::chooseKind(int kind) {
    // The offset counts periods of the chosen kind, so it starts over with a new kind; 3 months
    // back would otherwise turn into 3 years back.
    _rangeKind = kind;
    _rangeOffset = 0;
    Q_EMIT choiceChanged();
    computeChoice();
}

// Offset 0 is the current period and larger values lie further back. There is no upper limit here;
// newer() stops at 0.
void StatisticRangeCardState::older() {
    ++_rangeOffset;
    Q_EMIT choiceChanged();
    computeChoice();
}

void StatisticRangeCardState::newer() {
    if (_rangeOffset <= 0)
        return;
    --_rangeOffset;
    Q_EMIT choiceChanged();
    computeChoice();
}

// --- TodayCardState

TodayCardState::TodayCardState(QObject *parent) : StatisticCardState(parent) {
    _isShowTotal = settingFlag("todayFocusTimeIsShowTotal");
    compute();
}

// The choice is saved even when it equals the present one. Both kinds of bars are already in the
// computed days, so switching needs only a repaint.
void TodayCardState::setShowTotal(bool showTotal) {
    settings()->setValue(QStringLiteral("todayFocusTimeIsShowTotal"),
                         showTotal ? QStringLiteral("true") : QStringLiteral("false"));
    if (_isShowTotal == showTotal)
        return;
    _isShowTotal = showTotal;
    Q_EMIT showTotalChanged();
    Q_EMIT displayChanged();
}

std::function<StatisticCardState::Apply()> TodayCardState::job() {
    // Clock and setting are read here rather than in the worker, so both days are computed from
    // the same moment and split hour.
    const qint64 now = Clock::instance()->nowMs();
    const int split = StatisticTime::splitHourSetting();
    return [this, records = sharedSnapshot(), now, split]() -> Apply {
        StatisticCards::DayData today = StatisticCards::dayData(*records, now, now, split);
        // Yesterday is picked by the moment 86,400,000 ms before `now`, while `now` itself is
        // passed on unchanged.
        StatisticCards::DayData yesterday = StatisticCards::dayData(*records, now - 86400LL * 1000, now, split);
        return [this, today = std::move(today), yesterday = std::move(yesterday)] {
            _today = today;
            _yesterday = yesterday;
            Q_EMIT displayChanged();
        };
    };
}

QString TodayCardState::totalText() const { return hm(_today.totalMinutes); }

int TodayCardState::trend() const {
    if (_today.totalMinutes == _yesterday.totalMinutes)
        return 0;
    return _today.totalMinutes > _yesterday.totalMinutes ? 1 : -1;
}

QString TodayCardState::compareText() const {
    const int t = trend();
    if (t == 0)
        return i18n(_isShowTotal ? QStringLiteral("与昨日同比持平") : QStringLiteral("与昨日持平"));
    const QString lead = i18n(_isShowTotal ? QStringLiteral("较昨日同比") : QStringLiteral("较昨日"));
    // The sign comes from trend(), hence the absolute difference: 90 minutes today against 120
    // yesterday gives "-" and the text for 30.
    return lead + QStringLiteral(" ") + (t > 0 ? QStringLiteral("+") : QStringLiteral("-"))
           + hm(std::abs(_today.totalMinutes - _yesterday.totalMinutes));
}

QString TodayCardState::countText() const {
    if (_today.count == 0)
        return i18n(QStringLiteral("今日尚未专注"));
    // The count is not 0 after the return above. Dividing as double leaves the rounding to
    // roundMinutes(): 100 minutes in 3 sessions go in as 33.33.
    const int average = StatisticCards::roundMinutes(double(_today.totalMinutes) / _today.count);
    return QString::number(_today.count) + QStringLiteral(" ") + i18n(QStringLiteral("次专注 · 平均每次"))
           + QStringLiteral(" ") + hm(average);
}

QVariantList TodayCardState::todayBars() const {
    return toVariantList(_isShowTotal ? _today.totalRods : _today.rods);
}

QVariantList TodayCardState::yesterdayBars() const {
    return toVariantList(_isShowTotal ? _yesterday.totalRods : _yesterday.rods);
}

QStringList TodayCardState::hourLabels() {
    // One label for each of 24 bars, most of them empty so that the marks stay in place. Besides
    // bar 0, bars 5, 11, 17 and 23 get a mark: (5 + 1) / 6 = 1 picks "06:00", and (23 + 1) / 6 = 4
    // picks "23:00".
    static const QStringList marks = {QStringLiteral("0:00"), QStringLiteral("06:00"), QStringLiteral("12:00"),
                                      QStringLiteral("18:00"), QStringLiteral("23:00"), QString()};
    QStringList labels;
    for (int v = 0; v < 24; ++v) {
        if (v == 0)
            labels.append(marks.first());
        else if ((v + 1) % 6 == 0)
            labels.append(marks.at((v + 1) / 6));
        else
            labels.append(QString());
    }
    return labels;
}

// Gives an empty text for an hour outside 0 to 23. Within it, the lookup relies on each list of
// bars holding 24 entries.
QString TodayCardState::barTip(int hour, bool yesterday) const {
    if (hour < 0 || hour > 23)
        return QString();
    const QList<double> &bars = yesterday ? (_isShowTotal ? _yesterday.totalRods : _yesterday.rods)
                                          : (_isShowTotal ? _today.totalRods : _today.rods);
    // In the total view the tip spans the day up to the bar: hour 14 reads 0:00-15:00 there and
    // 14:00-15:00 otherwise.
    const int from = _isShowTotal ? 0 : hour;
    return (yesterday ? i18n(QStringLiteral("昨日")) : QString()) + QStringLiteral(" %1:00-%2:00 ").arg(from).arg(hour + 1)
           + hm(StatisticCards::roundMinutes(bars.at(hour)));
}

// --- DistributionCardState

DistributionCardState::DistributionCardState(QObject *parent)
    : StatisticRangeCardState(parent), _groupModel(new StatisticListModel(this)) {
    _showLegend = settingFlag("rangeActionDistributionShowLegend");
    compute();
}

// The legend changes only how the groups are drawn, not the groups.
void DistributionCardState::setShowLegend(bool show) {
    settings()->setValue(QStringLiteral("rangeActionDistributionShowLegend"),
                         show ? QStringLiteral("true") : QStringLiteral("false"));
    if (_showLegend == show)
        return;
    _showLegend = show;
    Q_EMIT showLegendChanged();
}

std::function<StatisticCardState::Apply()> DistributionCardState::job() {
    // Read when the job is made, so a change of this setting shows with the next compute().
    const QString mode = settings()->get(QStringLiteral("statisticClassifiedMode"));
    static const RangeKind kinds[] = {RangeKind::Day, RangeKind::Week, RangeKind::Month, RangeKind::Year};
    // The clamp keeps any choice inside the table: 7 is taken as 3, the year.
    const RangeKind kind = kinds[std::clamp(_rangeKind, 0, 3)];
    return [this, records = sharedSnapshot(), kind, offset = _rangeOffset, day = today(), mode]() -> Apply {
        StatisticCards::Distribution result = StatisticCards::distribution(*records, kind, offset, day, mode);
        return [this, result = std::move(result)] {
            _result = result;
            _rangeText = StatisticTime::rangeText(_result.range.start, _result.range.end);
            // The groups changed under a press: the press holds no group.
            if (_selectedIndex >= _result.groups.size()) {
                _selectedIndex = -1;
                Q_EMIT selectionChanged();
            }
            // groups() reads `_result`, so the rows are built only after it has been replaced.
            _groupModel->setRows(groups());
        };
    };
}

QVariantList DistributionCardState::groups() const {
    QVariantList list;
    for (const StatisticCards::DistributionGroup &group : _result.groups) {
        const int minutes = StatisticCards::roundMinutes(double(group.time) / 60000.0);
        // Each share is rounded by itself, so the shares need not add up to 100: three equal
        // groups show 33% each. A total of 0 gives 0 instead of a division by zero.
        const int share = _result.totalTime > 0
                              ? int(std::lround(double(group.time) / double(_result.totalTime) * 100.0))
                              : 0;
        // A colour that cannot be parsed gives an invalid QColor and `hasColor` false, so the view
        // can tell it from a real one.
        const std::optional<QColor> color = BetterStringExtension::parseColor(group.color);
        list.append(QVariantMap{{QStringLiteral("name"), group.name},
                                {QStringLiteral("color"), color ? *color : QColor()},
                                {QStringLiteral("hasColor"), color.has_value()},
                                {QStringLiteral("time"), double(group.time)},
                                {QStringLiteral("timeText"), hm(minutes)},
                                {QStringLiteral("shareText"),
                                 QString::number(share) + QStringLiteral("% · ") + hm(minutes)},
                                {QStringLiteral("actionUuid"), group.actionUuid}});
    }
    return list;
}

QString DistributionCardState::totalText() const {
    return hm(StatisticCards::roundMinutes(double(_result.totalTime) / 60000.0));
}

// A press highlights a group of the groups shown; nothing is computed again.
void DistributionCardState::press(int index) {
    // `_selectedIndex` has three states: -2 while nothing is pressed, -1 for a press that holds no
    // group, and 0 or more for the group held.
    _selectedIndex = index < 0 || index >= _result.groups.size() ? -1 : index;
    Q_EMIT selectionChanged();
}

void DistributionCardState::release() {
    if (_selectedIndex == -2)
        return;
    _selectedIndex = -2;
    Q_EMIT selectionChanged();
}

// Emits startDegreeChanged() though the angle stays as it is; the signal serves the dragging flag
// too, here and in dragEnd().
void DistributionCardState::dragStart() {
    _isDragging = true;
    Q_EMIT startDegreeChanged();
}

void DistributionCardState::dragBy(qreal dx) {
    // Half a degree for each unit dragged, against the direction of `dx`: 90 to the right lowers
    // the angle by 45. The value is not wrapped, so it can fall below 0 or pass 360.
    _startDegree -= dx / 2;
    Q_EMIT startDegreeChanged();
}

void DistributionCardState::dragEnd() {
    _isDragging = false;
    Q_EMIT startDegreeChanged();
}

void DistributionCardState::openGroup(int index) {
    if (index < 0 || index >= _result.groups.size())
        return;
    // A group with an empty `actionUuid` opens nothing, as showFocusModeRecords() returns at once
    // for it.
    StatisticActions::showFocusModeRecords(_result.groups.at(index).actionUuid, sharedSnapshot());
}

// --- RangeFocusTimeCardState

RangeFocusTimeCardState::RangeFocusTimeCardState(QObject *parent) : StatisticRangeCardState(parent) {
    _isBarView = settingFlag("rangeFocusTimeIsBarView");
    compute();
}

// Bars or not is a matter of drawing alone: the series stays, and no computation is started.
void RangeFocusTimeCardState::setBarView(bool barView) {
    settings()->setValue(QStringLiteral("rangeFocusTimeIsBarView"),
                         barView ? QStringLiteral("true") : QStringLiteral("false"));
    if (_isBarView == barView)
        return;
    _isBarView = barView;
    Q_EMIT barViewChanged();
}

std::function<StatisticCardState::Apply()> RangeFocusTimeCardState::job() {
    // The choices 0 to 3 become the enum values 1 to 4. This depends on the order of RangeKind,
    // unlike the table in DistributionCardState::job().
    const RangeKind kind = RangeKind(std::clamp(_rangeKind, 0, 3) + 1);
    return [this, records = sharedSnapshot(), kind, offset = _rangeOffset, day = today()]() -> Apply {
        StatisticCards::RangeSeries series = StatisticCards::rangeSeries(*records, kind, offset, day);
        return [this, series = std::move(series)] {
            _series = series;
            _rangeText = StatisticTime::rangeText(_series.range.start, _series.range.end);
        };
    };
}

QVariantList RangeFocusTimeCardState::values() const { return toVariantList(_series.minutes); }

// Keeps one entry for each day label and blanks the hidden ones, so that the labels' positions do
// not shift.
QStringList RangeFocusTimeCardState::axisLabels() const {
    QStringList labels;
    const int n = int(_series.dayLabels.size());
    for (int i = 0; i < n; ++i)
        labels.append(StatisticCards::showsDayLabel(i, n) ? _series.dayLabels.at(i) : QString());
    return labels;
}

QString RangeFocusTimeCardState::averageText() const {
    return i18n(QStringLiteral("平均")) + QStringLiteral(" ") + hm(StatisticCards::roundMinutes(_series.average));
}

QString RangeFocusTimeCardState::barTip(int index) const {
    if (index < 0 || index >= _series.minutes.size())
        return QString();
    return hm(StatisticCards::roundMinutes(_series.minutes.at(index)));
}

// --- HeatMapCardState

HeatMapCardState::HeatMapCardState(QObject *parent)
    : StatisticRangeCardState(parent), _cellModel(new StatisticListModel(this)) {
    // A month's 28 to 31 cells, a quarter's 12 to 14, a year's 12: the
    // cells a shorter range leaves are hidden and kept for the next longer one.
    _cellModel->setKeepsSpareRows(true);
    compute();
}

std::function<StatisticCardState::Apply()> HeatMapCardState::job() {
    // This card has three kinds, so its choice 0 means a month, where the same number means a day
    // on the distribution card.
    static const RangeKind kinds[] = {RangeKind::Month, RangeKind::Quarter, RangeKind::Year};
    const RangeKind kind = kinds[std::clamp(_rangeKind, 0, 2)];
    return [this, records = sharedSnapshot(), kind, offset = _rangeOffset, day = today()]() -> Apply {
        StatisticCards::HeatMap result = StatisticCards::heatMap(*records, kind, offset, day);
        return [this, result = std::move(result)] {
            _result = result;
            _rangeText = StatisticTime::rangeText(_result.range.start, _result.range.end);
            // cells() reads `_result`, including its scale, so this has to follow the assignment.
            _cellModel->setRows(cells());
        };
    };
}

QVariantList HeatMapCardState::cells() const {
    QVariantList list;
    for (const StatisticCards::HeatCell &cell : _result.cells) {
        // A cell is strong above 40% of the scale: with a scale of 120, 48 minutes is not and 49
        // is. The cast avoids a whole-number division.
        list.append(QVariantMap{{QStringLiteral("minutes"), cell.minutes},
                                {QStringLiteral("label"), StatisticCards::heatCellLabel(cell)},
                                {QStringLiteral("alpha"), StatisticCards::heatAlpha(cell.minutes, _result.scale)},
                                {QStringLiteral("strong"), double(cell.minutes) / _result.scale > 0.4},
                                {QStringLiteral("title"), StatisticCards::heatCellTitle(cell)}});
    }
    return list;
}

QString HeatMapCardState::totalText() const {
    return i18n(QStringLiteral("共")) + QStringLiteral(" ")
           + hm(StatisticCards::roundMinutes(_result.totalMilliseconds / 60000.0));
}

QString HeatMapCardState::averageText() const {
    // The average is taken over all cells of the range, those without minutes included: 600
    // minutes in 30 cells give 20. Without cells it is 0.
    const qsizetype cells = _result.cells.size();
    const int average = cells > 0 ? StatisticCards::roundMinutes(_result.totalMilliseconds / 60000.0 / cells) : 0;
    return i18n(QStringLiteral("平均")) + QStringLiteral(" ") + hm(average);
}

void HeatMapCardState::openCell(int index) {
    if (index < 0 || index >= _result.cells.size())
        return;
    const StatisticCards::HeatCell &cell = _result.cells.at(index);
    // The list is read from the store by uuid, whereas openGroup() searches the loaded snapshot.
    StatisticActions::showRecordList(cell.recordUuids, StatisticCards::heatCellTitle(cell));
}

// --- TotalCardState

TotalCardState::TotalCardState(QObject *parent) : StatisticCardState(parent) { compute(); }

std::function<StatisticCardState::Apply()> TotalCardState::job() {
    // Takes no range and no setting; the totals cover the whole snapshot.
    return [this, records = sharedSnapshot()]() -> Apply {
        const StatisticCards::Totals result = StatisticCards::totals(*records);
        return [this, result] { _result = result; };
    };
}

QString TotalCardState::countText() const {
    return QString::number(_result.count) + QStringLiteral(" ") + i18n(QStringLiteral("次"));
}

QString TotalCardState::averageText() const { return hm(_result.averageMinutes); }

QString TotalCardState::totalText() const { return hm(_result.totalMinutes); }

// --- AllRecordCardState

class AllRecordCardState::Model : public QAbstractListModel {
public:
    enum Role { BoxDataRole = Qt::UserRole + 1, HeadingRole, RowKeyRole, UuidRole };

    explicit Model(AllRecordCardState *card) : QAbstractListModel(card), _card(card) {}

    // Shows `rows` of `snapshot`. Rows that show the same record as before
    // (same uuid, texts and times) stay as they are; only the stretch that
    // differs is removed and inserted, so a view keeps its place and its
    // built rows across a reload, a range step or a search.
    void update(std::shared_ptr<const StatisticSnapshot> snapshot, const QList<int> &rows) {
        // These pointers lead into the list of `snapshot`, so they hold only as long as that
        // snapshot is kept, which the exchange with `_snapshot` below sees to.
        QList<const StatisticRecord *> target;
        target.reserve(rows.size());
        for (int row : rows)
            target.append(&snapshot->records.at(row));

        const qsizetype oldCount = _rows.size();
        const qsizetype newCount = target.size();
        // Trims the rows equal at both ends. From A B C D to A X C D, head is 1 and tail is 2, so
        // one row is removed and one inserted.
        qsizetype head = 0;
        while (head < oldCount && head < newCount && sameRow(*_rows.at(head), *target.at(head)))
            ++head;
        // Bounded by what the head left over, so no row counts twice: from A A to A, head is 1,
        // tail stays 0 and one row is removed.
        qsizetype tail = 0;
        while (tail < oldCount - head && tail < newCount - head
               && sameRow(*_rows.at(oldCount - 1 - tail), *target.at(newCount - 1 - tail)))
            ++tail;

        const qsizetype removed = oldCount - head - tail;
        const qsizetype added = newCount - head - tail;
        // The old snapshot stays alive until every row points into the new one.
        std::shared_ptr<const StatisticSnapshot> previous = std::exchange(_snapshot, std::move(snapshot));
        if (removed > 0) {
            // The last row is inclusive: with 4 old rows and a tail of 2, head 1 gives the stretch
            // 1 to 1. The list may change only between the begin and end calls, or views lose
            // track of their rows.
            beginRemoveRows({}, int(head), int(oldCount - tail - 1));
            _rows.remove(head, removed);
            endRemoveRows();
        }
        // The rows kept show equal records: they now read the new snapshot.
        for (qsizetype i = 0; i < head; ++i)
            _rows[i] = target.at(i);
        // After the removal the kept tail follows the head directly, so it starts at `head` here
        // but at newCount - tail in the target.
        for (qsizetype i = 0; i < tail; ++i)
            _rows[head + i] = target.at(newCount - tail + i);
        if (added > 0) {
            beginInsertRows({}, int(head), int(newCount - tail - 1));
            // Makes room with null entries, which are filled before endInsertRows() tells the
            // views about them.
            _rows.insert(head, added, nullptr);
            for (qsizetype i = head; i < newCount - tail; ++i)
                _rows[i] = target.at(i);
            endInsertRows();
        }
        // A day's heading depends on the row above, which may have changed.
        if (!_rows.isEmpty() && (removed > 0 || added > 0))
            Q_EMIT dataChanged(index(0), index(int(_rows.size()) - 1), {HeadingRole});
        // Released last, once no row points into the old list any more.
        previous.reset();
    }
    // Null for a row out of range, which also covers the row above the first one in data(). The
    // pointer is good until the next update().
    const StatisticRecord *record(int row) const {
        if (row < 0 || row >= _rows.size())
            return nullptr;
        return _rows.at(row);
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(_rows.size()); }

    QVariant data(const QModelIndex &index, int role) const override {
        const StatisticRecord *item = record(index.row());
        if (!item)
            return {};
        switch (role) {
        case BoxDataRole:
            return FocusJson::toVariant(item->toBoxData().toJson()).toMap();
        case HeadingRole: {
            // A record without a start time gets a heading only as the very first row; further
            // down it has none.
            if (!item->startTime)
                return index.row() == 0 ? i18n(QStringLiteral("未知日期")) : QString();
            const QDate day = QDateTime::fromMSecsSinceEpoch(*item->startTime).date();
            // Only the first row of a run of the same day carries the heading. A row above without
            // a start time does not count as the same day.
            const StatisticRecord *previous = record(index.row() - 1);
            if (previous && previous->startTime
                && QDateTime::fromMSecsSinceEpoch(*previous->startTime).date() == day)
                return QString();
            const bool thisYear = day.year() == Clock::instance()->now().date().year();
            return DateFormat::format(day.startOfDay(),
                                      i18n(thisYear ? QStringLiteral("n月j日") : QStringLiteral("Y年n月j日")));
        }
        case RowKeyRole:
            // Joins the uuid with both texts, so an edited record gets another key although its
            // uuid stays.
            return item->uuid + QString::fromUtf8(item->data) + QString::fromUtf8(item->metadata);
        case UuidRole:
            return item->uuid;
        default:
            return {};
        }
    }

    QHash<int, QByteArray> roleNames() const override {
        return {{BoxDataRole, "boxData"}, {HeadingRole, "heading"}, {RowKeyRole, "rowKey"}, {UuidRole, "uuid"}};
    }

private:
    // Decides which rows update() leaves alone. Kept rows announce no change but that of their
    // heading, so any further field that data() comes to show must be compared here, or the old
    // value stays on screen.
    static bool sameRow(const StatisticRecord &a, const StatisticRecord &b) {
        return a.uuid == b.uuid && a.startTime == b.startTime && a.endTime == b.endTime && a.data == b.data
               && a.metadata == b.metadata;
    }

    AllRecordCardState *_card;
    // The records the rows point into.
    std::shared_ptr<const StatisticSnapshot> _snapshot;
    QList<const StatisticRecord *> _rows;
};

AllRecordCardState::AllRecordCardState(QObject *parent) : StatisticRangeCardState(parent), _model(new Model(this)) {
    // Text that is not a number falls back to 0, and a number out of range is clamped: "9" becomes
    // 3. The field is set directly, as chooseKind() would save the setting again and emit signals.
    bool ok = false;
    const int kind = settings()->get(QStringLiteral("statisticAllRecordCardShowType")).toInt(&ok);
    _rangeKind = ok ? std::clamp(kind, 0, 3) : 0;
    compute();
}

QAbstractItemModel *AllRecordCardState::model() const { return _model; }

void AllRecordCardState::chooseKind(int kind) {
    // Saved as given; the constructor and job() clamp it when they read it.
    settings()->setValue(QStringLiteral("statisticAllRecordCardShowType"), QString::number(kind));
    StatisticRangeCardState::chooseKind(kind);
}

void AllRecordCardState::setSearchVisible(bool visible) {
    if (_isSearchVisible == visible)
        return;
    _isSearchVisible = visible;
    // Closing drops the search text and computes again, which brings back the rows of the range.
    // Opening alone changes no rows.
    if (!visible) {
        _searchText.clear();
        ++_searchSerial; // a pending edit of the closed field is dropped
    }
    Q_EMIT searchChanged();
    if (!visible)
        computeChoice();
}

void AllRecordCardState::setSearchText(const QString &text) {
    if (_searchText == text)
        return;
    _searchText = text;
    Q_EMIT searchChanged();
    computeChoice();
}

// Waits for a pause in typing. Each edit raises the serial, so only the timer of the last one
// passes the test: edits at 0, 200 and 400 ms lead to one search, at about 900 ms.
void AllRecordCardState::typeSearch(const QString &text) {
    const quint64 serial = ++_searchSerial;
    Clock::singleShot(500, this, [this, serial, text] {
        if (serial == _searchSerial && _isSearchVisible)
            setSearchText(text);
    });
}

// The range's rows, or the search's; the rows that stay keep their place.
std::function<StatisticCardState::Apply()> AllRecordCardState::job() {
    const RangeKind kind = RangeKind(std::clamp(_rangeKind, 0, 3) + 1);
    return [this, records = sharedSnapshot(), kind, offset = _rangeOffset, day = today(),
            search = _searchText]() -> Apply {
        // Stays empty for a search, which looks through all records whatever the range;
        // `_rangeText` then keeps its last value.
        std::optional<StatisticCards::RecordWindow> window;
        QList<int> shown;
        if (search.isEmpty()) {
            window = StatisticCards::recordWindow(kind, offset, day);
            shown = StatisticCards::recordsInWindow(*records, *window);
        } else {
            shown = StatisticCards::searchRecords(*records, search);
        }
        // The indexes in `shown` fit only the snapshot they were computed from, so the same one
        // goes along to the model, even if the card has a newer one by then.
        return [this, records, window, shown = std::move(shown)] {
            if (window)
                _rangeText = StatisticTime::rangeText(window->start, window->shownEnd);
            _shown = shown;
            _model->update(records, _shown);
        };
    };
}

void AllRecordCardState::openRecord(int row) {
    // A row that has gone since the tap yields null, and nothing opens.
    if (const StatisticRecord *item = _model->record(row))
        StatisticActions::showRecord(item->toBoxData());
}
