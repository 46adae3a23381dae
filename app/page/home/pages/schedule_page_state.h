#pragma once

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QVariantList>

#include "page/box/editors/day_dialog.h"
#include "page/home/home_page_state.h"
#include "page/schedule/helpers/box_row_model.h"
#include "page/schedule/helpers/schedule_enums.h"
#include "page/schedule/helpers/schedule_reload.h"
#include "page/schedule/lite/lite_row_model.h"
#include "page/schedule/views/schedule_view_source.h"

class BoxDataWatch;
class QVariantAnimation;
class LiteViewState;
class CountdownViewState;
class SearchViewState;
class ScheduleCardListModel;
class ScheduleCalendarCellModel;
class ScheduleItemCache;
Q_MOC_INCLUDE("page/schedule/lite/lite_view_state.h")
Q_MOC_INCLUDE("page/schedule/countdown/countdown_view_state.h")
Q_MOC_INCLUDE("page/schedule/search/search_view_state.h")
Q_MOC_INCLUDE("schedule_card_list_model.h")
Q_MOC_INCLUDE("schedule_calendar_cell_model.h")

// The schedule home page ("schedule"): the one owner of what the schedule
// shows. It reads the schedule's view settings when it starts, keeps the view
// mode, the selected day and the calendar strip's height, and fills the
// view lists through refresh(), which runs on every item-store change, on a
// view switch and when the shell switches to the page.
//
// refresh() coalesces: a run opens a 300 ms window; calls inside it do not
// start another run, but the last of them runs once when the window closes,
// so a quick second edit is never left unshown.
class SchedulePageState : public HomePageState, public ScheduleNavigator, public ScheduleViewSource {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the home shell")
    Q_PROPERTY(QDate selectedDay READ selectedDay WRITE setSelectedDay NOTIFY focusedDayChanged)
    Q_PROPERTY(QDateTime focusedDay READ focusedDay WRITE setFocusedDay NOTIFY focusedDayChanged)
    Q_PROPERTY(int liteViewCardIndex READ liteViewCardIndex WRITE setLiteViewCardIndex NOTIFY
                   liteViewCardIndexChanged)
    Q_PROPERTY(QString viewName READ viewName NOTIFY viewChanged)
    // The week or month view shows its event form (timeline, event grid).
    Q_PROPERTY(bool eventForm READ isEventForm NOTIFY viewChanged)
    // The floating add button is offered (not in the month event view and
    // the year view).
    Q_PROPERTY(bool floatingButtonShown READ floatingButtonShown NOTIFY viewChanged)
    Q_PROPERTY(double calendarHeight READ calendarHeight WRITE setCalendarHeight NOTIFY calendarHeightChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleChanged)
    Q_PROPERTY(QString segmentValue READ segmentValue NOTIFY titleChanged)
    Q_PROPERTY(bool isPageVisible READ isPageVisible NOTIFY isPageVisibleChanged)
    Q_PROPERTY(QVariantList displayUndoneCount READ displayUndoneCount NOTIFY listsChanged)
    Q_PROPERTY(QVariantList displayExpanded READ displayExpanded NOTIFY listsChanged)
    Q_PROPERTY(QVariantList displayShowDone READ displayShowDone NOTIFY listsChanged)
    Q_PROPERTY(int runCount READ runCount NOTIFY listsChanged)
    // calendarCells() of the calendar at its present height (the week's 7
    // days up to halfway between the week and month anchors), kept current.
    Q_PROPERTY(ScheduleCalendarCellModel *calendarCellModel READ calendarCellModel CONSTANT)
    // The display lists in the order the calendar view stacks them.
    Q_PROPERTY(QList<int> listOrder READ listOrder CONSTANT)
    // The lite, countdown and search views' own lists and switches.
    Q_PROPERTY(LiteViewState *lite READ lite CONSTANT)
    Q_PROPERTY(CountdownViewState *countdown READ countdown CONSTANT)
    Q_PROPERTY(SearchViewState *search READ search CONSTANT)
    Q_PROPERTY(double heightPerMinute READ heightPerMinute NOTIFY heightPerMinuteChanged)
    // A reload is under way: its lists are read and built off the UI thread
    // while the views show the last run's lists.
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
public:
    // The strip's resting heights: folded, one week, whole month.
    static constexpr double kAnchorFolded = 0;
    static constexpr double kAnchorWeek = 68;
    static constexpr double kAnchorMonth = 306;
    static constexpr qint64 kRefreshWindowMs = 300;
    // A list's first page of rows, and the least height a list card (its
    // header and frame) and one of its rows take.
    static constexpr int kListPageSize = 30;
    static constexpr double kListMinHeight = 64;
    static constexpr double kRowMinHeight = 32;

    explicit SchedulePageState(QObject *parent = nullptr);
    ~SchedulePageState() override;

    QDateTime focusedDay() const { return _focusedDay; }
    void setFocusedDay(const QDateTime &day);
    QDate selectedDay() const { return _focusedDay.date(); }
    void setSelectedDay(const QDate &day);
    int liteViewCardIndex() const { return _liteViewCardIndex; }
    void setLiteViewCardIndex(int index);

    CalendarViewMode calendarViewMode() const { return _calendarViewMode; }
    MonthViewMode monthViewMode() const { return _monthViewMode; }
    WeekViewMode weekViewMode() const { return _weekViewMode; }
    // The mode's value name ("month", "fourQuadrant", ...).
    QString viewName() const;
    bool isEventForm() const {
        return (_calendarViewMode == CalendarViewMode::month && _monthViewMode == MonthViewMode::event)
            || (_calendarViewMode == CalendarViewMode::week && _weekViewMode == WeekViewMode::event);
    }
    bool floatingButtonShown() const {
        return _calendarViewMode != CalendarViewMode::year
            && !(_calendarViewMode == CalendarViewMode::month && _monthViewMode == MonthViewMode::event);
    }
    double calendarHeight() const { return _calendarHeight; }
    void setCalendarHeight(double height);
    double heightPerMinute() const { return _heightPerMinute; }
    bool isPageVisible() const { return _isPageVisible; }

    // The title bar's text: "倒数日", "四象限", "任务" (strip folded), the
    // month number with "月" in the week and month views, else "".
    QString titleText() const;
    // The segmented switch's value: "day", "week" or "month" while that view
    // shows with an unfolded strip, else "more".
    QString segmentValue() const;

    // The segmented switch chose "week" or "month": animate the strip to its
    // anchor, store the mode and refresh.
    Q_INVOKABLE void chooseView(const QString &name);
    // A menu entry chose the four-quadrant view.
    Q_INVOKABLE void chooseFourQuadrant();
    // The menu's "年": the year view.
    Q_INVOKABLE void chooseYear();
    // The month view's calendar/event toggle.
    Q_INVOKABLE void toggleMonthViewMode();
    Q_INVOKABLE void toggleWeekViewMode();

    // Animates the strip to `target` over 300 ms and, at once, sets the mode
    // the target stands for (0: folded month list, 68: week, 306: month).
    Q_INVOKABLE void calendarHeightScrollTo(double target);
    Q_INVOKABLE double getClosestAnchor(double height) const;
    // A drag of the strip ended at the present height with `velocity` (px/s):
    // the strip settles at its anchor as showCalendarAt does.
    Q_INVOKABLE void releaseStrip(double velocity);
    // The strip's handle menu and the "显示日历" link: the strip goes to
    // `target`, the week and month views both take their calendar form
    // (whatever form was stored), and the lists load again.
    Q_INVOKABLE void showCalendarAt(double target);

    // Selects a day; `needReload` refreshes afterwards.
    Q_INVOKABLE void jumpTo(const QDateTime &date, bool needReload = true);
    // "跳转到日期": a date-and-time picker starting now; its confirmation
    // jumps to the picked moment, a dismissal changes nothing.
    Q_INVOKABLE void showJumpToDateSheet();
    void jumpToDate(const QDate &day) override;
    // A day of the calendar was tapped: it becomes the selected day (the
    // time of day is kept), without a reload.
    Q_INVOKABLE void selectDay(const QDate &day);
    // Moves the selected day by `days` (the arrow keys of the calendar).
    Q_INVOKABLE void moveSelectedDay(int days);
    // The calendar's previous (-1) or next (1) page: a week for the week
    // row at rest (the day moves along), else a month (the day number kept,
    // clamped to the month's last day).
    Q_INVOKABLE void turnPage(int direction);
    // Opens the day menu of the selected day at `anchor` (window coordinates).
    Q_INVOKABLE void openDayMenu(const QRectF &anchor);
    // Folds or unfolds display list `index`.
    Q_INVOKABLE void setDisplayExpanded(int index, bool expanded);

    // The cells of the month (6 weeks from the Monday on or before the 1st)
    // or, with `week`, the 7 days of the selected day's week. Each cell:
    // date, number, text, mark, markWork, dots, cellType.
    Q_INVOKABLE QVariantList calendarCells(bool week) const;
    ScheduleCalendarCellModel *calendarCellModel() const { return _calendarCells; }
    static QList<int> listOrder() { return {1, 2, 3, 4, 0}; }
    // The least distance from the top of the stacked lists to the card at
    // `position` of listOrder (its length: the quadrant card under them),
    // when every list before it shows its first page and nothing else. A
    // card that starts further down than a view's reach cannot be in sight
    // when the view appears, so the view builds it later.
    Q_INVOKABLE double minTopOf(int position) const;

    // A todo was dropped on quadrant `quadrant` (0..3): rewrites its
    // `fourQuadrant` alone and stores it. False when it was no todo.
    Q_INVOKABLE bool dropOnQuadrant(const QVariant &localData, int quadrant);
    // A todo dropped on display list `index`: its `endTime` becomes the
    // list's target day. False when it was no todo.
    Q_INVOKABLE bool dropOnList(const QVariant &localData, int index);
    // Text from another program dropped on a quadrant or a list: a new todo
    // with that content (in the quadrant, or due on the list's target day).
    Q_INVOKABLE bool dropTextOnQuadrant(const QStringList &formats, const QString &text, int quadrant);
    Q_INVOKABLE bool dropTextOnList(const QStringList &formats, const QString &text, int index);
    // The target day of display list `index`: yesterday, today, tomorrow,
    // today + 7 days, today + 366 days (local midnight).
    Q_INVOKABLE QDateTime listTargetDay(int index) const;
    // The list menu's two actions.
    Q_INVOKABLE void markListDone(int index);
    Q_INVOKABLE void deleteListDone(int index);
    Q_INVOKABLE void setDisplayShowDone(int index, bool show);
    // Opens the item creator for a todo on the list's target day, or in a quadrant.
    Q_INVOKABLE void addTodoToList(int index);
    Q_INVOKABLE void addTodoToQuadrant(int quadrant);

    // The five display lists and the four quadrants as lists of envelope
    // maps, made on each call (the views read the models below).
    QVariantList displayDataList() const;
    QVariantList fourQuadrantDataList() const;
    // Display list `index` (0..4) and quadrant `quadrant` (0..3) as list
    // models, updated in place on every refresh; null out of range. A view
    // sets a display model's limit to the rows it builds.
    Q_INVOKABLE ScheduleCardListModel *displayModel(int index) const;
    Q_INVOKABLE ScheduleCardListModel *quadrantModel(int quadrant) const;
    QVariantList displayUndoneCount() const;
    QVariantList displayExpanded() const;
    QVariantList displayShowDone() const;
    const ScheduleLists &lists() const { return _lists; }
    // How many reloads ran.
    int runCount() const { return _runCount; }
    const ScheduleItemCache *itemCache() const { return _itemCache; }
    bool isRefreshBusy() const { return _busy; }
    bool isLoading() const { return _running; }

    // Whether reloads read and build off the UI thread (the default): the
    // UI thread then only hands the finished lists to the views. Off, a
    // reload runs to its end inside refresh() (for tests of the lists'
    // rules that check them right after a refresh).
    static void setReloadOffThread(bool offThread);
    static bool reloadOffThread();

    void refresh() override;

    LiteViewState *lite() const { return _lite; }
    CountdownViewState *countdown() const { return _countdown; }
    SearchViewState *search() const { return _search; }

    // The timeline, month-event and year views' side (ScheduleViewSource).
    const ScheduleLists &viewLists() const override { return _lists; }
    QDateTime viewFocusedDay() const override { return _focusedDay; }
    void viewSetFocusedDay(const QDateTime &day) override { setFocusedDay(day); }
    void viewJumpTo(const QDateTime &day) override { jumpTo(day); }
    double viewHeightPerMinute() const override { return _heightPerMinute; }
    void viewSetHeightPerMinute(double value) override;
    QStringList viewShowTypes() const override { return _eventCalendarShowTypeList; }
    void viewSetShowTypes(const QStringList &types) override;

    // Ctrl/Meta+N on this page: the todo editor for a new todo due today.
    Q_INVOKABLE void addTodoForToday();
    // The floating button: a new todo due today (a countdown in that view).
    Q_INVOKABLE void addFromFloatingButton();
    // A long press or right click on the floating button: the kind chooser
    // for a new item of today.
    Q_INVOKABLE void chooseNewItemForToday();

Q_SIGNALS:
    void focusedDayChanged();
    void liteViewCardIndexChanged();
    void viewChanged();
    void calendarHeightChanged();
    void titleChanged();
    void isPageVisibleChanged();
    void listsChanged();
    void heightPerMinuteChanged();
    void loadingChanged();
    // A reload's lists were handed to the views.
    void listsPublished();
    // The todo editor is asked for, for a new todo on `day`.
    void todoEditorRequested(const QDate &day);

protected:
    void reload() override;

private:
    void readSettings();
    void setMode(CalendarViewMode mode);
    void store(const QString &key, const QString &value);
    void startRun();
    ScheduleReloadRequest makeRequest();
    // Hands a finished run's lists to the views.
    // `first` and `second`: the lite view's overdue and in-progress lists,
    // or the countdown view's shown and hidden ones, as envelope maps made
    // already.
    void apply(const ScheduleReloadRequest &request, const ScheduleReloadOutcome &outcome,
               std::optional<QVariantList> first = std::nullopt, std::optional<QVariantList> second = std::nullopt,
               const QList<QList<BoxRowModel::Row>> &rows = {}, const QList<int> &limits = {},
               std::optional<LiteRowModel::SectionChange> firstChange = std::nullopt,
               std::optional<LiteRowModel::SectionChange> secondChange = std::nullopt);
    QCoro::Task<> runOffThread(ScheduleReloadRequest request);
    // A day added to the lite view's list: built from the last lite run's
    // lists, on the thread pool when reloads run there.
    void loadLiteDay(const QDate &day);
    // Builds the lite days asked for, a few at a time on the thread pool,
    // and hands each to the view as it is done.
    QCoro::Task<> buildLiteDays();
    void setRunning(bool running);
    // `rows`: the display lists' and then the quadrants' shown rows made
    // already for the models' limits `limits` (none: made here).
    void publish(const QList<QList<BoxRowModel::Row>> &rows = {}, const QList<int> &limits = {});
    bool showsWeekCells() const { return _calendarHeight <= (kAnchorWeek + kAnchorMonth) / 2; }
    void updateCalendarCells();
    bool storeNewTodo(const QString &text, const QDateTime &endTime, std::optional<int> quadrant);

    QDateTime _focusedDay;
    int _liteViewCardIndex = 0;
    CalendarViewMode _calendarViewMode = CalendarViewMode::month;
    MonthViewMode _monthViewMode = MonthViewMode::calendar;
    WeekViewMode _weekViewMode = WeekViewMode::calendar;
    double _calendarHeight = kAnchorWeek;
    double _heightPerMinute = 1;
    bool _isPageVisible = true;
    QStringList _eventCalendarShowTypeList;

    QList<bool> _displayShowDone = QList<bool>(5, false);
    bool _busy = false;
    bool _pending = false;
    // A reload is being read and built off the UI thread.
    bool _running = false;
    int _runCount = 0;
    ScheduleLists _lists;
    QList<ScheduleCardListModel *> _displayModels;
    QList<ScheduleCardListModel *> _quadrantModels;
    ScheduleCalendarCellModel *_calendarCells = nullptr;
    // What the reloads read, kept between them.
    ScheduleItemCache *_itemCache = nullptr;
    QPointer<BoxDataWatch> _watch;
    QVariantAnimation *_heightAnimation = nullptr;
    LiteViewState *_lite = nullptr;
    CountdownViewState *_countdown = nullptr;
    SearchViewState *_search = nullptr;
    // The next run fills newly added lite days (no automatic removal).
    bool _loadNewPage = false;
    // Lite days waiting to be built off the UI thread, and whether they are
    // being built.
    QList<QDate> _liteDaysWanted;
    bool _liteDaysBuilding = false;
    // Counts the runs that replaced the lists: a lite day built from the
    // lists of an earlier run is built again.
    quint64 _listsGeneration = 0;
};

// The "跳转到日期" sheet's wheels: a day within ten years either side of the
// moment the sheet opened, an hour and a minute; `picked` is the moment they
// show.
class JumpDateWheelState : public QObject {
    Q_OBJECT
    Q_PROPERTY(int dayCount READ dayCount CONSTANT)
    Q_PROPERTY(int dayIndex READ dayIndex WRITE setDayIndex NOTIFY pickedChanged)
    Q_PROPERTY(int hour READ hour WRITE setHour NOTIFY pickedChanged)
    Q_PROPERTY(int minute READ minute WRITE setMinute NOTIFY pickedChanged)
public:
    static constexpr int kDaysEachSide = 3650;
    explicit JumpDateWheelState(const QDateTime &start, QObject *parent = nullptr);

    int dayCount() const { return 2 * kDaysEachSide + 1; }
    int dayIndex() const { return _dayIndex; }
    void setDayIndex(int index);
    int hour() const { return _hour; }
    void setHour(int hour);
    int minute() const { return _minute; }
    void setMinute(int minute);
    // The day of a wheel row, as "3月14日 周五" ("Mar 14 Fri").
    Q_INVOKABLE QString dayLabel(int index) const;
    QDateTime picked() const;

Q_SIGNALS:
    void pickedChanged();

private:
    QDate _firstDay;
    int _dayIndex = kDaysEachSide;
    int _hour = 0;
    int _minute = 0;
};
