#include "schedule_view_rules.h"

#include <algorithm>
#include <cmath>
#include <qcoro/qcorofuture.h>

#include "global.h"
#include "localization/better_localization.h"
#include "page/box/box_records.h"
#include "page/scene/focus/focus_controller.h"
#include "page/scene/focus/focus_timeline.h"
#include "page/schedule/helpers/schedule_data_helper.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/chainable_sort.h"
#include "utils/clock.h"
#include "utils/settings.h"
#include "utils/work_pool.h"

using Json = BoxRecords::Json;

// ---- Today-todo card ------------------------------------------------------------

namespace TodayTodo {

// The upper bound is taken from the next date's start, less one millisecond, so the length of a
// day is not assumed to be 24 hours.
QueryCondition condition(const QDate &day) {
    return BoxData_::type.equals(QStringLiteral("todo")) &
           BoxData_::endTime.between(ScheduleDates::dayStartMs(day), ScheduleDates::dayStartMs(day.addDays(1)) - 1);
}

namespace {

// Pinned items first, in the reverse of their order; the rest as they were.
QList<BoxData> liftPinned(const QList<BoxData> &group) {
    // For example, [A, P1, B, P2] with P1 and P2 pinned becomes [P2, P1, A, B].
    QList<BoxData> pinned, rest;
    for (const BoxData &item : group)
        (BoxRecords::isFlagSet(item, BoxRecords::kStickyOnTop) ? pinned : rest).append(item);
    std::reverse(pinned.begin(), pinned.end());
    return pinned + rest;
}

} // namespace

QList<BoxData> order(QList<BoxData> todos, const QDate &day, const std::optional<QList<BoxData>> &repeatSources,
                     qint64 nowMs) {
    todos.removeIf([](const BoxData &item) { return item.hasDeletedMark(); });
    ChainableSort::order(todos, [](const BoxData &item) { return std::optional<qint64>(item.changeTime); });
    // Sorted last, so start time is the leading key; the change-time pass before it can matter
    // only among equal start times.
    ChainableSort::order(todos, [](const BoxData &item) { return item.startTime; });
    todos.removeIf([](const BoxData &item) { return BoxRecords::isSubTodo(item); });
    if (repeatSources)
        todos += ScheduleDataHelper::expandRepeats(*repeatSources, {.firstDay = day, .lastDay = day}, todos, nowMs);
    QList<BoxData> undone, other, done;
    for (const BoxData &item : todos) {
        if (item.type != QLatin1String("todo"))
            other.append(item);
        else
            (BoxRecords::isTodoDone(item) ? done : undone).append(item);
    }
    return liftPinned(undone) + other + liftPinned(done);
}

// Reads the repeat sources synchronously, and only when copies are wanted.
QList<BoxData> order(QList<BoxData> todos, const QDate &day, bool showCalendarLoop) {
    std::optional<QList<BoxData>> sources;
    if (showCalendarLoop)
        sources = ScheduleDataHelper::getRepeatSources();
    return order(std::move(todos), day, sources, Clock::instance()->nowMs());
}

namespace {

bool showCalendarLoop() {
    return Global::settingsStore()->get(QStringLiteral("showCalendarLoop")) == QLatin1String("true");
}

} // namespace

QList<BoxData> build(const QDate &day) { return order(BoxDataTool::getMany(condition(day)), day, showCalendarLoop()); }

// `day` is taken by value because the coroutine still uses it after suspending, when a caller's
// reference could be gone.
QCoro::Task<QList<BoxData>> load(QDate day) {
    // The setting and the time are fixed before the first await, so a change during the reads does
    // not mix two states in one result.
    const bool loop = showCalendarLoop();
    const qint64 nowMs = Clock::instance()->nowMs();
    QList<BoxData> todos = co_await BoxDataTool::readMany(condition(day));
    std::optional<QList<BoxData>> sources;
    if (loop)
        sources = co_await BoxDataTool::readMany(ScheduleDataHelper::repeatSourceCondition());
    // The items are this call's own: nothing else decodes their metadata.
    QFuture<QList<BoxData>> ordering = WorkPool::run(
        [todos = std::move(todos), day, sources = std::move(sources), nowMs]() mutable {
            return order(std::move(todos), day, sources, nowMs);
        });
    co_return co_await ordering;
}

} // namespace TodayTodo

// ---- Calendar strip ---------------------------------------------------------------

namespace CalendarStrip {

// A tie goes to the earlier anchor, since only a strictly smaller distance replaces the best: 200
// between 100 and 300 gives 100. Without anchors the height itself comes back.
double getClosestAnchor(const QList<double> &anchors, double height) {
    if (anchors.isEmpty())
        return height;
    double best = anchors.first();
    for (double anchor : anchors)
        if (std::abs(anchor - height) < std::abs(best - height))
            best = anchor;
    return best;
}

// The mean gap: 100, 300, 600 gives 250. Fewer than two anchors give 0, which makes releaseTarget
// skip its distance test.
double getAnchorSpacing(const QList<double> &anchors) {
    if (anchors.size() < 2)
        return 0;
    double sum = 0;
    for (int i = 1; i < anchors.size(); ++i)
        sum += anchors[i] - anchors[i - 1];
    return sum / double(anchors.size() - 1);
}

// Takes the first larger value in list order, which is the nearest one only if the anchors ascend;
// getPreviousAnchor relies on the same order from the other end.
double getNextAnchor(const QList<double> &anchors, double height, double fallback) {
    for (double anchor : anchors)
        if (anchor > height)
            return anchor;
    return fallback;
}

double getPreviousAnchor(const QList<double> &anchors, double height, double fallback) {
    for (auto it = anchors.crbegin(); it != anchors.crend(); ++it)
        if (*it < height)
            return *it;
    return fallback;
}

// A fast release goes to the neighbouring anchor in its direction, or to the closest one if there
// is none further. A slower release settles on the closest anchor unless it is moving away from it
// and is already over a fifth of the mean spacing off. With 100, 300, 500 the threshold is 40: at
// 350, velocity 50 gives 500, while velocity -50 gives 300.
double releaseTarget(const QList<double> &anchors, double height, double velocity) {
    double target = getClosestAnchor(anchors, height);
    if (std::abs(velocity) > 300)
        return velocity > 0 ? getNextAnchor(anchors, height, target) : getPreviousAnchor(anchors, height, target);
    const double distance = std::abs(target - height);
    const double spacing = getAnchorSpacing(anchors);
    if (spacing != 0 && distance > 0.2 * spacing) {
        if (height >= target && velocity > 0)
            return getNextAnchor(anchors, height, target);
        if (height < target && velocity < 0)
            return getPreviousAnchor(anchors, height, target);
    }
    return target;
}

// Exact comparison of doubles works because releaseTarget returns an element of the list unchanged
// when there is one. A height in mid-drag would normally match nothing.
std::optional<AnchorMode> modeForTarget(const QList<double> &anchors, double target) {
    if (anchors.size() < 3)
        return std::nullopt;
    if (target == anchors[0])
        return AnchorMode{QStringLiteral("none"), CalendarViewMode::month};
    if (target == anchors[1])
        return AnchorMode{QStringLiteral("week"), CalendarViewMode::week};
    if (target == anchors[2])
        return AnchorMode{QStringLiteral("month"), CalendarViewMode::month};
    return std::nullopt;
}

// Opacity is 1 at the week anchor and falls linearly to 0 at the midpoints towards its neighbours;
// beyond them there is no value. With 100, 300, 500, both 250 and 350 give 0.5.
std::optional<double> weekCalendarOpacity(const QList<double> &anchors, double height) {
    if (anchors.size() < 3 || height == anchors[0])
        return std::nullopt;
    const double a0 = anchors[0], a1 = anchors[1], a2 = anchors[2];
    if (height < (a1 + a0) / 2 || height > (a2 + a1) / 2)
        return std::nullopt;
    const double m = height >= a1 ? 1 - (height - a1) / (a2 - a1) * 2 : 1 - (a1 - height) / (a1 - a0) * 2;
    return std::clamp(m, 0.0, 1.0);
}

// Rises from the midpoint between the week and month anchors to 1 at the month anchor: with 100,
// 300, 500, a height of 450 gives 0.5. The midpoint itself is left to weekCalendarOpacity, so the
// two never both return a value.
std::optional<double> monthCalendarOpacity(const QList<double> &anchors, double height) {
    if (anchors.size() < 3)
        return std::nullopt;
    const double a1 = anchors[1], a2 = anchors[2];
    if (height <= (a2 + a1) / 2)
        return std::nullopt;
    return std::clamp(1 - (a2 - height) / (a2 - a1) * 2, 0.0, 1.0);
}

// At the week anchor the page's own day is focused. At other heights the focused day of the month
// is carried into the page's month and clamped to its length: from the 31st, a page in April gives
// 30 April. The time of day is kept in both cases.
QDateTime pageChangedFocusedDay(const QList<double> &anchors, double height, const QDateTime &focusedDay,
                                const QDate &pageDay) {
    if (anchors.size() >= 2 && height == anchors[1])
        return QDateTime(pageDay, focusedDay.time());
    const QDate first(pageDay.year(), pageDay.month(), 1);
    const int day = std::min(focusedDay.date().day(), first.daysInMonth());
    return QDateTime(QDate(pageDay.year(), pageDay.month(), day), focusedDay.time());
}

} // namespace CalendarStrip

// Example: 29 February 2024 plus one year gives 28 February 2025. Negative values go back.
QDateTime shiftYears(const QDateTime &focusedDay, int years) {
    // QDate::addYears keeps the month and clamps the day to the month's end.
    return QDateTime(focusedDay.date().addYears(years), focusedDay.time());
}

// ---- Date calculator ------------------------------------------------------------------

namespace DateCalculator {

namespace {
// The days from 1 January of year 1 to 31 December 9999.
constexpr qint64 kMaxDays = 3'652'058;
} // namespace

QDate addDays(const QDate &start, qint64 days) { return start.addDays(days); }

// The order of the dates does not matter, and an invalid date gives 0, as QDate::daysTo does.
qint64 intervalDays(const QDate &a, const QDate &b) { return std::abs(a.daysTo(b)); }

// Surrounding spaces and a sign are accepted. Empty or non-numeric text, a number too large for 64
// bits and a count beyond kMaxDays either way all give no value.
std::optional<qint64> parseDays(const QString &text) {
    bool ok = false;
    const qint64 days = text.trimmed().toLongLong(&ok);
    if (!ok || days > kMaxDays || days < -kMaxDays)
        return std::nullopt;
    return days;
}

QString intervalText(qint64 days) {
    return i18n(QStringLiteral("间隔")) + QLatin1Char(' ') + i18nCount(QStringLiteral("%n 天"), days);
}

} // namespace DateCalculator

// ---- Focus bar ---------------------------------------------------------------------------

namespace FocusBar {

// Milliseconds are summed over all records and rounded once, so short sessions add up: two of 20
// seconds give 1 minute, where rounding each would give 0. Only the share falling on `day` counts,
// and records without a readable process are skipped.
int dailyFocusMinutes(const QList<BoxData> &focusRecords, const QDate &day) {
    qint64 total = 0;
    for (const BoxData &record : focusRecords) {
        const auto data = BoxRecords::tryDecodeObject(record.data);
        if (!data || !data->contains("data") || !(*data)["data"].is_object())
            continue;
        const Json &inner = (*data)["data"];
        if (!inner.contains("focusProcess"))
            continue;
        const FocusTimeline timeline = FocusTimelineCodec::fromAny(inner["focusProcess"]);
        total += FocusController::getDailyFocusTime(timeline).value(day, 0);
    }
    return int(std::llround(double(total) / 60000.0));
}

// Runs from 0.05 at 0 minutes through 0.55 at 120 to full opacity from 228 minutes on.
double barOpacity(int minutes) { return std::min(minutes / 240.0, 0.95) + 0.05; }

// True from 97 minutes, as 96 is exactly 0.4 of 240. The test uses the plain ratio, without the
// 0.05 that barOpacity adds.
bool textOnAccent(int minutes) { return minutes / 240.0 > 0.4; }

} // namespace FocusBar

// ---- Todo card list actions -------------------------------------------------------------------

namespace TodoListActions {

int markDoneUntilFirstDone(QList<BoxData> &list) {
    int stored = 0;
    for (BoxData &item : list) {
        if (BoxRecords::isTodoDone(item))
            break;
        // A countdown has no done state: writing a status into its data
        // would change nothing it shows and only pollute its record.
        if (item.type != QLatin1String("todo"))
            continue;
        BoxRecords::setDataValue(item, BoxRecords::kStatus, "done");
        BoxDataTool::set(item);
        ++stored;
    }
    return stored;
}

// Only selects: nothing is removed from the store here. Done items with a repeat rule, or that are
// copies of a repeating item, are counted instead of listed; undone items appear in neither.
DoneDeletion deleteDone(const QList<BoxData> &list) {
    DoneDeletion out;
    for (const BoxData &item : list) {
        if (!BoxRecords::isTodoDone(item))
            continue;
        // A key holding JSON null counts as absent, so such an item can still be deleted.
        const auto has = [&](const char *key) {
            const auto it = item.metadataMap.find(key);
            return it != item.metadataMap.end() && !it->is_null();
        };
        if (has(BoxRecords::kEventRepeat) || has(BoxRecords::kRepeatOriginalUuid))
            ++out.keptRepeating;
        else
            out.deleted.append(item);
    }
    return out;
}

QString deleteDoneToast(const DoneDeletion &deletion) {
    QString text = i18nCount(QStringLiteral("已删除 %n 项任务"), deletion.deleted.size());
    if (deletion.keptRepeating > 0)
        text += QStringLiteral("\n\n") + i18n(QStringLiteral("（循环任务将不会被删除）"));
    return text;
}

} // namespace TodoListActions
