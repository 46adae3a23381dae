/*
 * Drives the schedule page: it holds the view mode, the focused day and the lists, and turns user
 * actions and store commits into reloads. refresh() starts a run or marks one pending; reload()
 * takes a snapshot of the page's state and builds new lists from it, on the thread pool or in
 * place; apply() hands them to the lite, countdown and search states and to the card models. The
 * lists are changed on the UI thread only, and _listsGeneration tells the lite-day builder that a
 * run has replaced them. Coroutines that use the page check a QPointer after each wait, as the
 * page may be gone.
 */
#include "schedule_page_state.h"

#include <QEasingCurve>
#include <algorithm>
#include <stdexcept>
#include <qcoro/qcorofuture.h>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QTimer>
#include <QVariantAnimation>

#include "global.h"
#include "localization/better_i18n.h"
#include "localization/better_localization.h"
#include "page/box/box_dialog/box_editors.h"
#include "page/box/box_item/box_item_drop.h"
#include "page/box/box_records.h"
#include "page/box/boxdata_helper.h"
#include "schedule_calendar_cell_model.h"
#include "schedule_card_list_model.h"
#include "utils/toast.h"
#include "page/scene/focus/focus_json.h"
#include "page/schedule/helpers/schedule_envelope.h"
#include "page/box/box_dialog/box_dialog.h"
#include "page/box/common_dialog/common_dialog.h"
#include "page/schedule/countdown/countdown_view_state.h"
#include "page/schedule/helpers/calendar_day_cell.h"
#include "page/schedule/lite/lite_view_state.h"
#include "page/schedule/search/search_view_state.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/helpers/schedule_item_cache.h"
#include "page/schedule/helpers/schedule_view_rules.h"
#include "page/schedule/views/timeline_model.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/clock.h"
#include "utils/qml_component.h"
#include "utils/format_helper.h"
#include "packages/better_useful_extensions/date_format.h"
#include "page/box/box_dialog/box_sheet.h"
#include "utils/settings.h"
#include "utils/work_pool.h"

namespace {

QString setting(const QString &key) {
    Settings *settings = Global::instance()->settings();
    return settings ? settings->get(key) : QString();
}

QVariantList toVariantLists(const QList<QList<BoxData>> &lists, int size) {
    QVariantList out;
    // value(i) gives an empty list past the end, so the result has `size` entries even before a
    // run has filled the lists. The QVariant around each list keeps it one entry: appending a bare
    // QVariantList would splice its items in.
    for (int i = 0; i < size; ++i)
        out.append(QVariant(ScheduleEnvelope::toList(lists.value(i))));
    return out;
}

QList<double> anchors() { return CalendarStrip::defaultAnchors(); }

// Shared by all instances of the page and read anew at each reload and for each lite day asked
// for, so a change takes effect with the next one; a run already on the pool goes on to its end.
bool offThreadReloads = true;

} // namespace

SchedulePageState::SchedulePageState(QObject *parent)
    : HomePageState(QStringLiteral("schedule"), parent), _focusedDay(Clock::instance()->now()) {
    _heightAnimation = new QVariantAnimation(this);
    _heightAnimation->setDuration(300);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
    _heightAnimation->setEasingCurve(curve);
    // Each animation step goes through setCalendarHeight(), so the cells switch between week and
    // month, and the title follows, while the strip is still moving.
    connect(_heightAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setCalendarHeight(value.toDouble()); });
    // The models live as long as the page; views only borrow them.
    for (int i = 0; i < 5; ++i) {
        _displayModels.append(new ScheduleCardListModel(this));
        // A display list shows no rows until its limit is raised, while the quadrant models keep
        // the default limit of -1 and show their whole list.
        _displayModels.back()->setLimit(0);
        QQmlEngine::setObjectOwnership(_displayModels.back(), QQmlEngine::CppOwnership);
    }
    for (int i = 0; i < 4; ++i) {
        _quadrantModels.append(new ScheduleCardListModel(this));
        QQmlEngine::setObjectOwnership(_quadrantModels.back(), QQmlEngine::CppOwnership);
    }
    _calendarCells = new ScheduleCalendarCellModel(this);
    _itemCache = new ScheduleItemCache(this);
    readSettings();
    _lite = new LiteViewState(this);
    _lite->setRefresh([this] { refresh(); });
    _lite->setLoadDay([this](const QDate &day) { loadLiteDay(day); });
    _countdown = new CountdownViewState(this);
    _search = new SearchViewState(this);
    _search->setRefresh([this] { refresh(); });
    ScheduleNavigator::setInstance(this);
    // The watch reports once right after it is made and after every commit.
    _watch = BoxDataTool::watch({}, this);
    connect(_watch, &BoxDataWatch::changed, this, &SchedulePageState::refresh);
    // Gives the grid its days before any run has finished. The lists hold no day groups yet, so
    // the undone counts are 0 until publish() sets the cells again.
    updateCalendarCells();
}

// Another page state may have registered itself since; clearing the instance without this check
// would cut that one off.
SchedulePageState::~SchedulePageState() {
    if (ScheduleNavigator::instance() == this)
        ScheduleNavigator::setInstance(nullptr);
}

// Sets the members directly and sends no signals, as the constructor calls it before anything can
// be connected to the page. A stored text that does not parse leaves the member at its default; a
// height per minute of "0" or "abc" is passed over in the same way.
void SchedulePageState::readSettings() {
    const auto stored = ScheduleModes::calendarViewModeFromSetting(setting(QStringLiteral("calendarViewMode")));
    _calendarViewMode = stored.mode;
    if (stored.calendarHeight)
        _calendarHeight = *stored.calendarHeight;
    if (auto month = ScheduleModes::monthViewModeFromName(setting(QStringLiteral("monthViewMode"))))
        _monthViewMode = *month;
    if (auto week = ScheduleModes::weekViewModeFromName(setting(QStringLiteral("weekViewMode"))))
        _weekViewMode = *week;
    bool ok = false;
    const double perMinute = setting(QStringLiteral("eventDayAndWeekHeightPerMinute")).toDouble(&ok);
    if (ok && perMinute > 0)
        _heightPerMinute = perMinute;
    // split() on an empty text gives a list with one empty string, not an empty list, so code that
    // reads the types has to expect that entry.
    _eventCalendarShowTypeList = setting(QStringLiteral("calendarEventViewShowType")).split(QLatin1Char(','));
    _liteViewCardIndex = setting(QStringLiteral("scheduleLiteViewCardIndex")).toInt();
    if (stored.refreshAgainAfterStart)
        Clock::singleShot(1000, this, [this] { refresh(); });
}

void SchedulePageState::setFocusedDay(const QDateTime &day) {
    if (_focusedDay == day)
        return;
    // The title shows the month without its year, so only the month numbers are compared: going
    // from May 2024 to May 2025 sends focusedDayChanged but no titleChanged.
    const bool monthChanged = _focusedDay.date().month() != day.date().month();
    _focusedDay = day;
    // calendarCells() reads _focusedDay, so the cells are made after it is set, and before the
    // signal, so that listeners already find the new selection in the grid.
    updateCalendarCells();
    Q_EMIT focusedDayChanged();
    if (monthChanged)
        Q_EMIT titleChanged();
}

// Compares dates only: choosing the day already focused keeps its time of day, while another day
// is focused at its start. selectDay() differs in that it carries the time over to the new day.
void SchedulePageState::setSelectedDay(const QDate &day) {
    if (_focusedDay.date() == day)
        return;
    setFocusedDay(ScheduleDates::dayStart(day));
}

void SchedulePageState::setLiteViewCardIndex(int index) {
    if (_liteViewCardIndex == index)
        return;
    _liteViewCardIndex = index;
    Q_EMIT liteViewCardIndexChanged();
}

QString SchedulePageState::viewName() const { return ScheduleModes::name(_calendarViewMode); }

void SchedulePageState::setCalendarHeight(double height) {
    if (_calendarHeight == height)
        return;
    // Past the check above the two heights differ, so this is true just when the strip folds to 0
    // or opens from it. The title depends on the height in no other way, so a step from 200 to 210
    // sends no titleChanged.
    const bool folded = _calendarHeight == 0 || height == 0;
    // The kind of cells is taken before and after the height is set, and the cells are made again
    // only when it flips, not on each step of a drag or an animation.
    const bool weekCells = showsWeekCells();
    _calendarHeight = height;
    Q_EMIT calendarHeightChanged();
    if (weekCells != showsWeekCells())
        updateCalendarCells();
    if (folded)
        Q_EMIT titleChanged();
}

// Changes the mode in memory and tells the views. Storing the setting and starting the refresh are
// left to the callers, as a mode set from the strip's anchor is stored under the anchor's own
// setting value.
void SchedulePageState::setMode(CalendarViewMode mode) {
    if (_calendarViewMode == mode)
        return;
    _calendarViewMode = mode;
    Q_EMIT viewChanged();
    Q_EMIT titleChanged();
}

void SchedulePageState::store(const QString &key, const QString &value) {
    if (Settings *settings = Global::instance()->settings())
        settings->setValue(key, value);
}

// Countdown and quadrants come first because their titles do not depend on the strip; after them a
// folded strip gives the task title in whatever mode is left. An open strip in May gives "5月" for
// week and month, and an empty title for lite, day and year.
QString SchedulePageState::titleText() const {
    if (_calendarViewMode == CalendarViewMode::countdown)
        return i18n(QStringLiteral("倒数日"));
    if (_calendarViewMode == CalendarViewMode::fourQuadrant)
        return i18n(QStringLiteral("四象限"));
    if (_calendarHeight == 0)
        return i18n(QStringLiteral("任务"));
    if (_calendarViewMode == CalendarViewMode::week || _calendarViewMode == CalendarViewMode::month)
        return i18n(QString::number(_focusedDay.date().month()) + QStringLiteral("月"));
    return {};
}

// Names the segment to mark as chosen. A folded strip, or a mode without a segment of its own such
// as year or countdown, falls to "more".
QString SchedulePageState::segmentValue() const {
    if (_calendarHeight != 0
        && (_calendarViewMode == CalendarViewMode::week || _calendarViewMode == CalendarViewMode::month
            || _calendarViewMode == CalendarViewMode::lite || _calendarViewMode == CalendarViewMode::day))
        return viewName();
    return QStringLiteral("more");
}

void SchedulePageState::chooseView(const QString &name) {
    // Week and month are heights of the strip: the scroll stores and sets the mode that belongs to
    // the anchor. The other views have no anchor here, so they store and set their mode
    // themselves.
    if (name == QLatin1String("week"))
        calendarHeightScrollTo(kAnchorWeek);
    else if (name == QLatin1String("month"))
        calendarHeightScrollTo(kAnchorMonth);
    else if (name == QLatin1String("lite")) {
        store(QStringLiteral("calendarViewMode"), name);
        setMode(CalendarViewMode::lite);
        // Read from the settings again, so that a card index stored since the page was made takes
        // effect when the lite view is chosen.
        setLiteViewCardIndex(setting(QStringLiteral("scheduleLiteViewCardIndex")).toInt());
    } else if (name == QLatin1String("countdown")) {
        store(QStringLiteral("calendarViewMode"), name);
        setMode(CalendarViewMode::countdown);
    } else if (name == QLatin1String("day")) {
        // The strip keeps its height.
        store(QStringLiteral("calendarViewMode"), QStringLiteral("day"));
        setMode(CalendarViewMode::day);
    } else
        return; // the other views are not offered yet
    refresh();
}

void SchedulePageState::chooseYear() {
    store(QStringLiteral("calendarViewMode"), QStringLiteral("year"));
    setMode(CalendarViewMode::year);
    refresh();
}

void SchedulePageState::viewSetHeightPerMinute(double value) {
    // Stored even when the value in memory is the same. No refresh follows, because the height is
    // not part of the reload request: the lists stay as they are and only the drawing changes.
    store(QStringLiteral("eventDayAndWeekHeightPerMinute"), TimelineRules::heightPerMinuteText(value));
    if (_heightPerMinute == value)
        return;
    _heightPerMinute = value;
    Q_EMIT heightPerMinuteChanged();
}

void SchedulePageState::viewSetShowTypes(const QStringList &types) {
    _eventCalendarShowTypeList = types;
    // Joined with the same comma that readSettings() splits at, so a type name must not hold a
    // comma itself. The refresh is needed because the types are part of the reload request.
    store(QStringLiteral("calendarEventViewShowType"), types.join(QLatin1Char(',')));
    refresh();
}

void SchedulePageState::chooseFourQuadrant() {
    store(QStringLiteral("calendarViewMode"), QStringLiteral("four_quadrant"));
    setMode(CalendarViewMode::fourQuadrant);
    refresh();
}

// The toggles store the chosen form, so it comes back at the next start, unlike the reset in
// showCalendarAt().
void SchedulePageState::toggleMonthViewMode() {
    _monthViewMode = _monthViewMode == MonthViewMode::calendar ? MonthViewMode::event : MonthViewMode::calendar;
    store(QStringLiteral("monthViewMode"), ScheduleModes::name(_monthViewMode));
    Q_EMIT viewChanged();
    refresh();
}

void SchedulePageState::toggleWeekViewMode() {
    _weekViewMode = _weekViewMode == WeekViewMode::calendar ? WeekViewMode::event : WeekViewMode::calendar;
    store(QStringLiteral("weekViewMode"), ScheduleModes::name(_weekViewMode));
    Q_EMIT viewChanged();
    refresh();
}

void SchedulePageState::calendarHeightScrollTo(double target) {
    // A scroll may still be under way: it is stopped and the new one starts from the height
    // reached so far, so the strip turns round without a jump.
    _heightAnimation->stop();
    _heightAnimation->setStartValue(_calendarHeight);
    _heightAnimation->setEndValue(target);
    _heightAnimation->start();
    // The mode changes at once, not when the animation ends, so a refresh right after this call
    // already builds for the new view. A target that belongs to no mode moves the strip and leaves
    // mode and setting alone.
    if (auto mode = CalendarStrip::modeForTarget(anchors(), target)) {
        store(QStringLiteral("calendarViewMode"), mode->settingValue);
        setMode(mode->mode);
    }
}

double SchedulePageState::getClosestAnchor(double height) const {
    return CalendarStrip::getClosestAnchor(anchors(), height);
}

void SchedulePageState::releaseStrip(double velocity) {
    showCalendarAt(CalendarStrip::releaseTarget(anchors(), _calendarHeight, velocity));
}

void SchedulePageState::showCalendarAt(double target) {
    calendarHeightScrollTo(target);
    // Held in memory only: the stored forms come back at the next start.
    if (_weekViewMode != WeekViewMode::calendar || _monthViewMode != MonthViewMode::calendar) {
        _weekViewMode = WeekViewMode::calendar;
        _monthViewMode = MonthViewMode::calendar;
        Q_EMIT viewChanged();
    }
    refresh();
}

void SchedulePageState::jumpTo(const QDateTime &date, bool needReload) {
    setFocusedDay(date);
    if (needReload)
        refresh();
}

// Wheel index n stands for _firstDay plus n days, so the start day sits at index kDaysEachSide.
// Seconds are dropped: a sheet opened at 14:05:40 starts at 14:05.
JumpDateWheelState::JumpDateWheelState(const QDateTime &start, QObject *parent)
    : QObject(parent), _firstDay(start.date().addDays(-kDaysEachSide)), _hour(start.time().hour()),
      _minute(start.time().minute()) {}

void JumpDateWheelState::setDayIndex(int index) {
    index = std::clamp(index, 0, dayCount() - 1);
    if (index == _dayIndex)
        return;
    _dayIndex = index;
    Q_EMIT pickedChanged();
}

void JumpDateWheelState::setHour(int hour) {
    // Clamped before the comparison, here as in the other two setters: with 23 already picked, a
    // value of 25 becomes 23 and sends no signal.
    hour = std::clamp(hour, 0, 23);
    if (hour == _hour)
        return;
    _hour = hour;
    Q_EMIT pickedChanged();
}

void JumpDateWheelState::setMinute(int minute) {
    minute = std::clamp(minute, 0, 59);
    if (minute == _minute)
        return;
    _minute = minute;
    Q_EMIT pickedChanged();
}

QString JumpDateWheelState::dayLabel(int index) const {
    const QDate day = _firstDay.addDays(index);
    // The date pattern is itself a text to translate, so the label follows the app's language.
    // Midnight is there only because the formatter takes a QDateTime.
    return DateFormat::format(QDateTime(day, QTime(0, 0)), i18n(QStringLiteral("n月j日"))) + QLatin1Char(' ') +
           FormatHelper::getChineseWeekday(day.dayOfWeek());
}

QDateTime JumpDateWheelState::picked() const {
    return QDateTime(_firstDay.addDays(_dayIndex), QTime(_hour, _minute));
}

namespace {
// "跳转到日期": the wheels start at the moment the sheet opens; "完成" jumps
// to what they show, a dismissal changes nothing.
QCoro::Task<> pickJumpDate(QPointer<SchedulePageState> self) {
    auto *state = new JumpDateWheelState(Clock::instance()->now());
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("跳转到日期"));
    options.backButtonType = BackButtonType::Cancel;
    options.right2Text = i18n(QStringLiteral("完成"));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Home"), QStringLiteral("JumpDateWheelBody"));
    // Shared between this coroutine and the confirm job, which fills it while the sheet is open.
    // After the wait only this copy is read, not the wheel state; it stays invalid when confirm
    // never ran.
    auto picked = std::make_shared<QDateTime>();
    // A named job: GCC 12 destroys a closure written inside the co_await
    // expression twice, and with it the shared result it captures.
    auto confirm = [state, picked] {
        *picked = state->picked();
        return true;
    };
    const bool done = co_await BoxSheet::run(options, state, confirm);
    if (!self || !done || !picked->isValid())
        co_return;
    self->jumpTo(*picked);
}
} // namespace

// The returned task is let go of on purpose: a QCoro task runs on without its handle. Hence the
// QPointer, as the page may be destroyed while the sheet is open.
void SchedulePageState::showJumpToDateSheet() { pickJumpDate(QPointer<SchedulePageState>(this)); }

void SchedulePageState::jumpToDate(const QDate &day) { jumpTo(ScheduleDates::dayStart(day)); }

void SchedulePageState::selectDay(const QDate &day) {
    if (day.isValid())
        setFocusedDay(QDateTime(day, _focusedDay.time()));
}

void SchedulePageState::moveSelectedDay(int days) { setFocusedDay(_focusedDay.addDays(days)); }

void SchedulePageState::turnPage(int direction) {
    // Only the sign counts, and 0 turns forward.
    const int step = direction < 0 ? -1 : 1;
    const QDate focused = _focusedDay.date();
    // Halfway between the two anchors decides what a page is: at or below it a swipe moves by a
    // week, above it by a month.
    const bool weekPage = _calendarHeight <= (kAnchorWeek + kAnchorMonth) / 2;
    // A month page is counted from the first of the month, as adding a month to a late day would
    // be cut to the length of the next one: from 31 March, forward gives 1 April.
    // pageChangedFocusedDay() then settles which day gets the focus.
    const QDate pageDay = weekPage ? focused.addDays(7 * step)
                                   : QDate(focused.year(), focused.month(), 1).addMonths(step);
    setFocusedDay(CalendarStrip::pageChangedFocusedDay(anchors(), _calendarHeight, _focusedDay, pageDay));
}

void SchedulePageState::openDayMenu(const QRectF &anchor) {
    DayDialog::showDatePullDownMenu(anchor, ScheduleDates::dayStart(_focusedDay.date()));
}

void SchedulePageState::setDisplayExpanded(int index, bool expanded) {
    if (index < 0 || index >= _lists.displayExpanded.size() || _lists.displayExpanded[index] == expanded)
        return;
    _lists.displayExpanded[index] = expanded;
    Q_EMIT listsChanged();
}

QVariantList SchedulePageState::displayUndoneCount() const {
    QVariantList list;
    for (int n : _lists.displayUndoneCount)
        list.append(n);
    return list;
}

QVariantList SchedulePageState::displayExpanded() const {
    QVariantList list;
    for (bool e : _lists.displayExpanded)
        list.append(e);
    return list;
}

QVariantList SchedulePageState::calendarCells(bool week) const {
    const QDate focused = _focusedDay.date();
    const QDate today = Clock::instance()->now().date();
    QDate first;
    int count = 0;
    if (week) {
        // Weeks start on Monday, which Qt numbers 1: for Thursday 16 May 2024, dayOfWeek() is 4,
        // so the row starts 3 days earlier, on the 13th.
        first = focused.addDays(1 - focused.dayOfWeek());
        count = 7;
    } else {
        const QDate monthStart(focused.year(), focused.month(), 1);
        // The grid starts on the Monday on or before the first: 1 May 2024 is a Wednesday, so it
        // starts on 29 April. At most 6 days lead in and a month has at most 31, so 37 cells would
        // do, and 42 make six full rows for each month.
        first = monthStart.addDays(1 - monthStart.dayOfWeek());
        count = 42;
    }
    const bool chinese = !BetterI18N::isEnglish();
    const bool showLunar = setting(QStringLiteral("showLunar")) == QLatin1String("true");
    QVariantList cells;
    for (int i = 0; i < count; ++i) {
        const QDate date = first.addDays(i);
        // The order of the tests is the rank of the marks: the focused day is "selected" even when
        // it is today, and today stays "today" even outside the focused month. A week has no
        // "outside" days.
        QString cellType = QStringLiteral("default");
        if (date == focused)
            cellType = QStringLiteral("selected");
        else if (date == today)
            cellType = QStringLiteral("today");
        else if (!week && date.month() != focused.month())
            cellType = QStringLiteral("outside");
        int undone = 0;
        if (const ScheduleDayGroups *groups = _lists.oriDataMap.find(date))
            undone = int(groups->undone.size());
        const CalendarDayCell cell = CalendarDayCell::describe(date, chinese, showLunar, undone);
        cells.append(QVariantMap{{QStringLiteral("date"), date},
                                 {QStringLiteral("number"), date.day()},
                                 {QStringLiteral("text"), cell.text},
                                 {QStringLiteral("mark"), cell.mark},
                                 {QStringLiteral("markWork"), cell.markWork},
                                 {QStringLiteral("dots"), cell.dots},
                                 {QStringLiteral("cellType"), cellType}});
    }
    return cells;
}

bool SchedulePageState::dropOnQuadrant(const QVariant &localData, int quadrant) {
    if (quadrant < 0 || quadrant > 3)
        return false;
    // The result tells the caller whether the drop was taken. Everything that can refuse it comes
    // before reportHandled(), so a refused drop is not reported as handled.
    std::optional<BoxData> item = BoxItemDrop::readLocalData(localData);
    if (!item || item->type != QLatin1String("todo"))
        return false;
    // The card's copy is as old as its last build: the quadrant goes onto
    // the todo as stored (a repeat copy never stored stays the card's).
    item = BoxDataHelper::currentState(*item);
    if (!item)
        return false;
    try {
        BoxData::Json metadata = BoxData::decodeMetadata(item->metadata);
        metadata["fourQuadrant"] = quadrant;
        // The item carries its metadata twice, as text and decoded; both are set so that they do
        // not drift apart.
        item->metadata = QString::fromStdString(metadata.dump());
        item->metadataMap = metadata;
    } catch (const std::exception &error) {
        qWarning() << "a dropped todo has unreadable metadata:" << error.what();
        return false;
    }
    BoxItemDrop::reportHandled();
    auto task = [](BoxData todo) -> QCoro::Task<> {
        try {
            co_await BoxDataTool::set(todo);
        } catch (const std::exception &error) {
            qWarning() << "storing a dropped todo failed:" << error.what();
        }
    };
    task(*item);
    // Means that the drop was accepted, not that it is stored: the write may still be under way,
    // and a failure is only logged. The page shows the change once the watch reports the commit.
    return true;
}

void SchedulePageState::refresh() {
    // Hidden behind another home page: the page is not shown (the calendar
    // views stay built, the others go) until it comes back.
    if (!isCurrent()) {
        if (_isPageVisible) {
            _isPageVisible = false;
            Q_EMIT isPageVisibleChanged();
        }
        HomePageState::refresh();
        return;
    }
    const bool comingBack = !_isPageVisible;
    if (comingBack) {
        // A month or week calendar comes back on the day that was focused. The other views, the
        // event forms of month and week among them, start again at today.
        const bool keepsDay =
            (_calendarViewMode == CalendarViewMode::month && _monthViewMode == MonthViewMode::calendar)
            || (_calendarViewMode == CalendarViewMode::week && _weekViewMode == WeekViewMode::calendar);
        if (!keepsDay)
            setFocusedDay(ScheduleDates::dayStart(ScheduleDates::today()));
    }
    // Inside the window, or while a run is being built, the call is kept
    // for their end (only the last counts).
    if (_busy || _running)
        _pending = true;
    else
        startRun();
    // The body comes back after the run, so that it is built once, from the
    // new lists.
    if (comingBack) {
        _isPageVisible = true;
        Q_EMIT isPageVisibleChanged();
    }
}

void SchedulePageState::loadLiteDay(const QDate &day) {
    // contains() looks at the key, so a day whose page is empty counts as loaded and is not asked
    // for again.
    if (_lists.liteDayDataMap.contains(day) || _liteDaysWanted.contains(day))
        return;
    // Off the UI thread, with the days asked for in the same turn of the
    // event loop: the rows show their items once built. A day's repeat
    // copies over many repeating items take longer than a frame.
    if (offThreadReloads && ScheduleReload::liteDaysBuildable(_lists)) {
        _liteDaysWanted.append(day);
        // One builder runs at a time; days asked for while it works are only queued, and its loop
        // takes them before it ends.
        if (!_liteDaysBuilding) {
            _liteDaysBuilding = true;
            QTimer::singleShot(0, this, [this] { buildLiteDays(); });
        }
        return;
    }
    // A new day page is built alone from what the last lite run read; the
    // other pages stay as they are. Only without such a run (or on a new
    // date) does the page refresh to fill it.
    bool added = false;
    try {
        added = ScheduleReload::addLiteDay(_lists, day, _lite->showRepeat());
    } catch (const std::exception &error) {
        qWarning() << "loading a lite day page failed:" << error.what();
    }
    if (added) {
        _lite->publishDay(day, _lists.liteDayDataMap.value(day));
        return;
    }
    // The empty entry keeps further calls for this day from asking again while the run is awaited.
    // _loadNewPage goes into the next request, where makeRequest() clears it.
    _lists.liteDayDataMap.insert(day, {});
    _loadNewPage = true;
    refresh();
}

QCoro::Task<> SchedulePageState::buildLiteDays() {
    // Days per job: a job's pages reach the view together.
    constexpr qsizetype kDaysPerJob = 4;
    QPointer<SchedulePageState> self(this);
    while (!_liteDaysWanted.isEmpty()) {
        QList<QDate> days;
        while (!_liteDaysWanted.isEmpty() && days.size() < kDaysPerJob) {
            const QDate day = _liteDaysWanted.takeFirst();
            // A run may have filled the day since it was queued.
            if (!_lists.liteDayDataMap.contains(day))
                days.append(day);
        }
        if (days.isEmpty())
            continue;
        // The lists are no longer a lite run's of today: a run fills the
        // days (as without a thread pool).
        if (!ScheduleReload::liteDaysBuildable(_lists)) {
            // Takes the rest of the queue along with this job's days: with each of them marked by
            // an empty entry, a single run serves them all and the loop can end.
            for (const QDate &day : days + std::exchange(_liteDaysWanted, {}))
                _lists.liteDayDataMap.insert(day, {});
            _loadNewPage = true;
            refresh();
            break;
        }
        // apply() raises the number with each run. Comparing it after a wait shows whether _lists
        // is still what this job started from.
        const quint64 generation = _listsGeneration;
        const bool showRepeat = _lite->showRepeat();
        try {
            // The repeating items are read once and kept in the lists for later jobs. If a run has
            // come in during the read, the result is dropped, as it belongs to the lists that were
            // replaced.
            if (showRepeat && !_lists.liteRepeatSources) {
                QList<BoxData> sources = co_await BoxDataTool::readMany(ScheduleDataHelper::repeatSourceCondition());
                if (!self)
                    co_return;
                if (generation == _listsGeneration && !_lists.liteRepeatSources)
                    _lists.liteRepeatSources = std::move(sources);
            }
            // Stays empty when the lists changed before the job could start, which leads to the
            // same retry as a change during the job.
            std::optional<QMap<QDate, QList<BoxData>>> pages;
            if (generation == _listsGeneration) {
                // A named job (see the README's traps).
                auto job = [dayMap = _lists.oriDataMap,
                            sources = showRepeat ? _lists.liteRepeatSources : std::optional<QList<BoxData>>(), days,
                            nowMs = Clock::instance()->nowMs()] {
                    // The job works on its own copies of the day map and the sources, so the UI
                    // thread may change _lists meanwhile. A null source pointer stands for repeats
                    // not being shown.
                    return ScheduleReload::liteDayPages(dayMap, days, sources ? &*sources : nullptr, nowMs);
                };
                pages = co_await WorkPool::run(std::move(job));
                if (!self)
                    co_return;
            }
            // A run replaced the lists meanwhile: the days are built again
            // from its lists.
            if (!pages || generation != _listsGeneration) {
                // Put back at the front, so the days asked for first are still built first.
                _liteDaysWanted = days + _liteDaysWanted;
                continue;
            }
            for (const QDate &day : days) {
                if (_lists.liteDayDataMap.contains(day))
                    continue;
                // A day missing from the result gives an empty page, which is entered all the
                // same, so that the day counts as loaded.
                const QList<BoxData> page = pages->value(day);
                _lists.liteDayDataMap.insert(day, page);
                _lite->publishDay(day, page);
            }
        } catch (const std::exception &error) {
            if (!self)
                co_return;
            qWarning() << "building lite day pages failed:" << error.what();
            // After a failure the days are left to an ordinary run, and the loop goes on with what
            // is still queued.
            for (const QDate &day : days)
                _lists.liteDayDataMap.insert(day, {});
            _loadNewPage = true;
            refresh();
        }
    }
    // Lowered only once the loop is over; from then on the next day asked for starts a new
    // builder.
    if (self)
        _liteDaysBuilding = false;
}

void SchedulePageState::setReloadOffThread(bool offThread) { offThreadReloads = offThread; }

bool SchedulePageState::reloadOffThread() { return offThreadReloads; }

void SchedulePageState::startRun() {
    // Both flags are set before the base class is called, so that a refresh() arriving from within
    // it is kept as pending and does not start a second run.
    _busy = true;
    _pending = false;
    Clock::singleShot(kRefreshWindowMs, this, [this] {
        _busy = false;
        // The first call of a burst runs at once and the later ones share a single run afterwards.
        // Whichever ends last starts it, this window or the run in runOffThread(): each checks
        // that the other is over, so a pending call is neither lost nor run twice.
        if (_pending && !_running) {
            _pending = false;
            refresh();
        }
    });
    HomePageState::refresh();
}

// A snapshot taken on the UI thread: a mode or search text changed during the run does not reach
// it, and apply() goes by the request's mode, not the page's. Taking the request also clears
// _loadNewPage, so the flag counts for one run.
ScheduleReloadRequest SchedulePageState::makeRequest() {
    ScheduleReloadRequest request;
    request.mode = _calendarViewMode;
    request.weekViewMode = _weekViewMode;
    request.monthViewMode = _monthViewMode;
    request.focusedDay = _focusedDay.date();
    request.eventCalendarShowTypeList = _eventCalendarShowTypeList;
    request.isSearchMode = _search->isSearchMode();
    request.searchText = _search->searchText();
    request.liteShowRepeat = _lite->showRepeat();
    request.isLoadNewPage = std::exchange(_loadNewPage, false);
    request.itemCache = _itemCache;
    return request;
}

void SchedulePageState::reload() {
    ScheduleReloadRequest request = makeRequest();
    ++_runCount;
    // The coroutine comes back here at its first wait and calls apply() itself when its lists are
    // built. The path below builds straight into _lists and holds the UI thread until it is done.
    if (offThreadReloads) {
        runOffThread(std::move(request));
        return;
    }
    ScheduleReloadOutcome outcome;
    try {
        outcome = ScheduleReload::run(request, _lists);
    } catch (const std::exception &error) {
        // The run ends; the lists keep what the last good run left.
        qWarning() << "the schedule reload failed:" << error.what();
    }
    // Reached after a failure too, with a default outcome, so the views are handed the lists as
    // they stand.
    apply(request, outcome);
}

void SchedulePageState::setRunning(bool running) {
    if (_running == running)
        return;
    _running = running;
    Q_EMIT loadingChanged();
}

// Goes in three stages: the input is gathered, the lists are built by a pool job that touches no
// member of the page, and the result is swapped in and published on the UI thread. The request is
// taken by value because the coroutine outlives the call.
QCoro::Task<> SchedulePageState::runOffThread(ScheduleReloadRequest request) {
    QPointer<SchedulePageState> self(this);
    setRunning(true);
    try {
        ScheduleReloadInput input = co_await ScheduleReload::gatherAsync(request);
        if (!self)
            co_return;
        // The run builds on a copy of the lists (the items are shared, not
        // copied); the views keep the current ones meanwhile.
        ScheduleLists base = _lists;
        // Taken before the build: without an earlier finished run there is no fold state of the
        // user's to keep, and the one the build sets stands.
        const bool firstDone = base.isFirstRefreshDone;
        struct Built {
            ScheduleLists lists;
            ScheduleReloadOutcome outcome;
            // The envelope maps of the long lists the lite and countdown
            // views take as maps.
            QVariantList first;
            QVariantList second;
            // The lite sections' rows that changed against those shown.
            std::optional<LiteRowModel::SectionChange> firstChange;
            std::optional<LiteRowModel::SectionChange> secondChange;
            // The models' shown rows (display lists, then quadrants).
            QList<QList<BoxRowModel::Row>> rows;
            // The countdown view's rows.
            QList<BoxRowModel::Row> countdownShow;
            QList<BoxRowModel::Row> countdownHide;
        };
        // The limits of the display and quadrant models, for their rows.
        QList<int> limits;
        // The order fixes the index used in the job and in publish(): 0 to 4 are the display lists
        // and 5 to 8 the quadrants. A limit may change during the build; setItems() then sees that
        // its rows were made for another one and makes them again.
        for (ScheduleCardListModel *model : _displayModels + _quadrantModels)
            limits << model->limit();
        // With the lite sections shown now, to compare the new ones with
        // (held by the job alone, so that they are let go of off this thread).
        // The result comes behind a pointer: the future keeps a copy of what
        // a job returns until its watcher goes (later, on this thread), and
        // such a copy of the result was the last holder of the sections shown
        // before: thousands of maps freed on this thread.
        auto job = [request, limits, shownFirst = _lite->rows()->overdue(), shownSecond = _lite->rows()->inProgress(),
                    input = std::move(input), lists = std::move(base)]() mutable {
            auto built = std::make_shared<Built>();
            Built &out = *built;
            out.outcome = ScheduleReload::build(request, std::move(input), lists);
            if (!request.isSearchMode && request.mode == CalendarViewMode::lite) {
                out.first = ScheduleEnvelope::toList(lists.liteOverdueList);
                out.second = ScheduleEnvelope::toList(lists.liteInProgressList);
                out.firstChange = LiteRowModel::compareSection(shownFirst, out.first);
                out.secondChange = LiteRowModel::compareSection(shownSecond, out.second);
            } else if (!request.isSearchMode && request.mode == CalendarViewMode::countdown) {
                out.countdownShow = BoxRowModel::rowsOf(lists.countdownShow);
                out.countdownHide = BoxRowModel::rowsOf(lists.countdownHide);
            }
            if (!request.isSearchMode)
                for (int i = 0; i < limits.size(); ++i)
                    out.rows << ScheduleCardListModel::rowsFor(i < 5 ? lists.displayDataList.value(i)
                                                                     : lists.fourQuadrantDataList.value(i - 5),
                                                               limits[i]);
            // Moved out last, as the maps and rows above are still read from `lists`.
            out.lists = std::move(lists);
            return built;
        };
        const std::shared_ptr<Built> done = co_await WorkPool::run(std::move(job));
        if (!done) // the pool is gone
            throw std::runtime_error("the reload's job did not run");
        // What is left of the result once handed to the views (the sections
        // compared against, the lists replaced) is let go of on the pool.
        Built result = std::move(*done);
        // Declared after `result`, so it runs before that is destroyed and on each way out from
        // here, the early return and exceptions included. Assigning an empty Built inside the job
        // is what frees the old contents there.
        const auto freeRest = qScopeGuard([&result] {
            WorkPool::start([rest = std::move(result)]() mutable { rest = Built(); });
        });
        if (!self)
            co_return;
        ScheduleLists &built = result.lists;
        const ScheduleReloadOutcome &outcome = result.outcome;
        // What changed on this thread while the run was built: a list
        // folded or unfolded by the user, and lite day pages that appeared.
        if (firstDone)
            built.displayExpanded = _lists.displayExpanded;
        bool missingDays = false;
        if (!request.isSearchMode && request.mode == CalendarViewMode::lite)
            for (auto it = _lists.liteDayDataMap.cbegin(); it != _lists.liteDayDataMap.cend(); ++it)
                if (!built.liteDayDataMap.contains(it.key())) {
                    // This run did not know the day, so its page is carried over as it is, along
                    // with its summary; without that the swap below would drop a page the view
                    // already shows.
                    built.liteDayDataMap.insert(it.key(), it.value());
                    if (const auto summary = _lists.liteDaySummaries.constFind(it.key());
                        summary != _lists.liteDaySummaries.cend())
                        built.liteDaySummaries.insert(it.key(), *summary);
                    missingDays = true;
                }
        // The last run's lists (now in `result`) are let go of on the thread
        // pool once the views have taken the new ones: freeing thousands of
        // items is work this thread need not wait for, and the views let go
        // of their share meanwhile.
        std::swap(_lists, built);
        ScheduleReload::finish(request, outcome, _lists);
        if (!request.isSearchMode && request.mode == CalendarViewMode::countdown)
            _countdown->publishRows(std::move(result.countdownShow), std::move(result.countdownHide));
        apply(request, outcome, std::move(result.first), std::move(result.second), result.rows, limits,
              std::move(result.firstChange), std::move(result.secondChange));
        // The pages carried over were made from the data before this run, so one more run is kept
        // pending to build them from the new data.
        if (missingDays) {
            _loadNewPage = true;
            _pending = true;
        }
    } catch (const std::exception &error) {
        qWarning() << "the schedule reload failed:" << error.what();
    }
    // Needed after the catch as well: an exception may arrive from a wait during which the page
    // was destroyed.
    if (!self)
        co_return;
    // Has to come before refresh(), which would otherwise find a run under way and only mark the
    // call pending again.
    setRunning(false);
    if (_pending && !_busy) {
        _pending = false;
        refresh();
    }
}

void SchedulePageState::apply(const ScheduleReloadRequest &request, const ScheduleReloadOutcome &outcome,
                              std::optional<QVariantList> first, std::optional<QVariantList> second,
                              const QList<QList<BoxRowModel::Row>> &rows, const QList<int> &limits,
                              std::optional<LiteRowModel::SectionChange> firstChange,
                              std::optional<LiteRowModel::SectionChange> secondChange) {
    // Makes lite-day jobs that are still out discard their pages and build them again from the new
    // lists.
    ++_listsGeneration;
    if (request.isSearchMode) {
        // A search run reads and builds the found todos alone: the view
        // lists, the quadrants and the calendar are as they were, and are
        // not made again on this thread.
        _search->publish(_lists, request.searchText);
        Q_EMIT listsPublished();
        return;
    }
    // `first` is set by the off-thread path, which has made the maps already; without it the lite
    // state makes them from the lists. The countdown rows of that path went out through
    // publishRows() before this call, so only an in-place run publishes them here.
    if (request.mode == CalendarViewMode::lite)
        first ? _lite->publishMaps(_lists, outcome.reloadLitePages, std::move(*first), std::move(*second),
                                   std::move(firstChange), std::move(secondChange))
              : _lite->publish(_lists, outcome.reloadLitePages);
    else if (request.mode == CalendarViewMode::countdown && !first)
        _countdown->publish(_lists);
    publish(rows, limits);
    Q_EMIT listsPublished();
}

void SchedulePageState::publish(const QList<QList<BoxRowModel::Row>> &rows, const QList<int> &limits) {
    // A run that left a list out (another view's run) empties it.
    const bool made = rows.size() == _displayModels.size() + _quadrantModels.size() && limits.size() == rows.size();
    for (int i = 0; i < _displayModels.size(); ++i)
        made ? _displayModels[i]->setItems(_lists.displayDataList.value(i), rows[i], limits[i])
             : _displayModels[i]->setItems(_lists.displayDataList.value(i));
    const qsizetype q = _displayModels.size();
    for (int i = 0; i < _quadrantModels.size(); ++i)
        made ? _quadrantModels[i]->setItems(_lists.fourQuadrantDataList.value(i), rows[q + i], limits[q + i])
             : _quadrantModels[i]->setItems(_lists.fourQuadrantDataList.value(i));
    // Comes after the run's lists are in place, as the undone count of each day is looked up in
    // them.
    updateCalendarCells();
    Q_EMIT listsChanged();
}

// Adds up the least height of the lists that stand before `position` in display order. With two
// lists ahead, one folded and one open with 3 visible rows, it gives 2 * kListMinHeight + 3 *
// kRowMinHeight. A position past the end gives the sum over all lists.
double SchedulePageState::minTopOf(int position) const {
    const QList<int> order = listOrder();
    double top = 0;
    for (int i = 0; i < position && i < order.size(); ++i) {
        const int list = order[i];
        top += kListMinHeight;
        if (!_lists.displayExpanded.value(list))
            continue;
        // Hidden done rows take no room.
        const bool showDone = _displayShowDone.value(list);
        // No more than the first page of a list is counted, which also bounds the work for a long
        // one.
        const QList<BoxData> items = _lists.displayDataList.value(list).mid(0, kListPageSize);
        // The plain text search comes first, so isTodoDone() is asked only about items whose data
        // has a "done" key at all.
        for (const BoxData &item : items)
            if (showDone || !item.data.contains(QLatin1String("\"done\"")) || !BoxRecords::isTodoDone(item))
                top += kRowMinHeight;
    }
    return top;
}

void SchedulePageState::updateCalendarCells() {
    if (_calendarCells)
        _calendarCells->setCells(calendarCells(showsWeekCells()));
}

QVariantList SchedulePageState::displayDataList() const {
    return toVariantLists(_lists.displayDataList, int(_displayModels.size()));
}

QVariantList SchedulePageState::fourQuadrantDataList() const {
    return toVariantLists(_lists.fourQuadrantDataList, int(_quadrantModels.size()));
}

// An index out of range gives a null pointer, here and in quadrantModel().
ScheduleCardListModel *SchedulePageState::displayModel(int index) const { return _displayModels.value(index); }

ScheduleCardListModel *SchedulePageState::quadrantModel(int quadrant) const { return _quadrantModels.value(quadrant); }

void SchedulePageState::addTodoForToday() {
    const QDate today = Clock::instance()->now().date();
    Q_EMIT todoEditorRequested(today);
    // A new todo due today at midnight.
    BoxEditors::instance()->editTodo(std::nullopt, ScheduleDates::dayStart(today));
}

void SchedulePageState::addFromFloatingButton() {
    if (_calendarViewMode != CalendarViewMode::countdown) {
        addTodoForToday();
        return;
    }
    CreateBoxDataRequest request;
    request.type = BoxDataType::countdown;
    BoxDialog::showCreateBoxData(request);
}

void SchedulePageState::chooseNewItemForToday() {
    CreateBoxDataRequest request;
    request.dateTime = ScheduleDates::dayStart(Clock::instance()->now().date());
    BoxDialog::showCreateBoxData(request);
}

QVariantList SchedulePageState::displayShowDone() const {
    QVariantList list;
    for (bool show : _displayShowDone)
        list.append(show);
    return list;
}

void SchedulePageState::setDisplayShowDone(int index, bool show) {
    if (index < 0 || index >= _displayShowDone.size() || _displayShowDone[index] == show)
        return;
    _displayShowDone[index] = show;
    Q_EMIT listsChanged();
}

QDateTime SchedulePageState::listTargetDay(int index) const {
    static const int offsets[] = {-1, 0, 1, 7, 366};
    const int offset = index >= 0 && index < 5 ? offsets[index] : 0;
    return ScheduleDates::dayStart(Clock::instance()->now().date().addDays(offset));
}

namespace {
void storeLater(BoxData item) {
    auto task = [](BoxData todo) -> QCoro::Task<> {
        try {
            co_await BoxDataTool::set(todo);
        } catch (const std::exception &error) {
            qWarning() << "storing a dropped todo failed:" << error.what();
        }
    };
    task(std::move(item));
}
} // namespace

bool SchedulePageState::dropOnList(const QVariant &localData, int index) {
    std::optional<BoxData> item = BoxItemDrop::readLocalData(localData);
    if (!item || item->type != QLatin1String("todo"))
        return false;
    item->endTime = listTargetDay(index).toMSecsSinceEpoch();
    BoxItemDrop::reportHandled();
    storeLater(*item);
    return true;
}

bool SchedulePageState::storeNewTodo(const QString &text, const QDateTime &endTime, std::optional<int> quadrant) {
    if (text.isEmpty())
        return false;
    BoxData todo = BoxRecords::newTodo(endTime, std::nullopt, quadrant);
    BoxData::Json data = BoxData::Json::parse(todo.data.toStdString());
    data["content"] = text.toStdString();
    todo.data = QString::fromStdString(data.dump());
    BoxItemDrop::reportHandled();
    storeLater(todo);
    return true;
}

bool SchedulePageState::dropTextOnQuadrant(const QStringList &formats, const QString &text, int quadrant) {
    if (quadrant < 0 || quadrant > 3)
        return false;
    return storeNewTodo(BoxItemDrop::readExternalText(formats, text),
                        ScheduleDates::dayStart(Clock::instance()->now().date()), quadrant);
}

bool SchedulePageState::dropTextOnList(const QStringList &formats, const QString &text, int index) {
    return storeNewTodo(BoxItemDrop::readExternalText(formats, text), listTargetDay(index), std::nullopt);
}

void SchedulePageState::markListDone(int index) {
    if (index < 0 || index >= _lists.displayDataList.size())
        return;
    // Worked on as a copy, so nothing the action does to the list reaches _lists; the page follows
    // when the watch reports what was stored.
    QList<BoxData> list = _lists.displayDataList[index];
    try {
        TodoListActions::markDoneUntilFirstDone(list);
    } catch (const std::exception &error) {
        qWarning() << "marking a list done stopped:" << error.what();
    }
}

void SchedulePageState::deleteListDone(int index) {
    if (index < 0 || index >= _lists.displayDataList.size())
        return;
    TodoListActions::DoneDeletion deletion = TodoListActions::deleteDone(_lists.displayDataList[index]);
    // The text is made up front but shown only after the deletion has gone through. With nothing
    // to delete it is shown straight away, and after a failure there is only the log entry.
    const QString toast = TodoListActions::deleteDoneToast(deletion);
    auto task = [](QList<BoxData> items, QString text) -> QCoro::Task<> {
        try {
            if (!items.isEmpty())
                co_await BoxDataTool::delMany(items);
            DToast::toast(text);
        } catch (const std::exception &error) {
            qWarning() << "deleting done todos failed:" << error.what();
        }
    };
    task(deletion.deleted, toast);
}

void SchedulePageState::addTodoToList(int index) { BoxEditors::instance()->editTodo(std::nullopt, listTargetDay(index)); }

void SchedulePageState::addTodoToQuadrant(int quadrant) {
    BoxEditors::instance()->editTodo(std::nullopt, std::nullopt, std::nullopt, quadrant);
}
