#include "lite_view_state.h"

#include "global.h"
#include "localization/better_localization.h"
#include "page/box/box_dialog/box_dialog.h"
#include "page/box/box_records.h"
#include "page/box/boxdata_helper.h"
#include "page/scene/focus/focus_json.h"
#include "page/schedule/helpers/schedule_envelope.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/helpers/schedule_reload.h"
#include "page/schedule/schedule_log.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/clock.h"
#include "utils/dialog_helper.h"
#include "utils/settings.h"
#include "utils/toast.h"

namespace {

QVariantList toVariantList(const QList<BoxData> &items) { return ScheduleEnvelope::toList(items); }

Settings *settings() { return Global::instance()->settings(); }

} // namespace

// _rows is built on _days. This works because the header declares _days first, and members are
// initialised in declaration order.
LiteViewState::LiteViewState(QObject *parent) : QObject(parent), _days(new LiteDayListModel(this)), _rows(new LiteRowModel(_days, this)) {
    // Only the exact text "false" hides the card; any other value shows it.
    if (Settings *s = settings())
        _cardShow = s->get(QStringLiteral("scheduleLiteViewCardShow")) != QLatin1String("false");
}

void LiteViewState::setLoadDay(std::function<void(const QDate &)> loadDay) { _days->setDayLoader(std::move(loadDay)); }

void LiteViewState::setCardShow(bool show) {
    if (_cardShow == show)
        return;
    _cardShow = show;
    if (Settings *s = settings())
        s->setValue(QStringLiteral("scheduleLiteViewCardShow"), show ? QStringLiteral("true") : QStringLiteral("false"));
    Q_EMIT cardShowChanged();
}

void LiteViewState::publish(const ScheduleLists &lists, bool reloadPages) {
    publishMaps(lists, reloadPages, toVariantList(lists.liteOverdueList), toVariantList(lists.liteInProgressList));
}

void LiteViewState::publishMaps(const ScheduleLists &lists, bool reloadPages, QVariantList overdue,
                                QVariantList inProgress, std::optional<LiteRowModel::SectionChange> overdueChange,
                                std::optional<LiteRowModel::SectionChange> inProgressChange) {
    // Kept as items beside the maps in _overdue, because postponeOverdue() edits BoxData, not
    // envelope maps. Both must come from the same lists.
    _overdueItems = lists.liteOverdueList;
    _overdue = std::move(overdue);
    _inProgress = std::move(inProgress);
    _days->setDayItems(lists.liteDayDataMap, lists.liteDaySummaries);
    if (reloadPages)
        _days->reset(lists.liteLastDay);
    _rows->setSections(_overdue, _inProgress, std::move(overdueChange), std::move(inProgressChange));
    Q_EMIT listsChanged();
    // Comes after setDayItems(), since the dots are counted from the day model.
    updateMonthCells();
}

void LiteViewState::publishDay(const QDate &day, const QList<BoxData> &items) {
    _days->setDayPage(day, items);
    const QDate today = ScheduleDates::today();
    // The grid covers the current month only, so with today on 31 May a page for 1 June changes no
    // cell.
    if (day.year() == today.year() && day.month() == today.month())
        updateMonthCells();
}

QVariantList LiteViewState::monthCells() const {
    // Remembers what the reader got, so that updateMonthCells() can tell whether its copy is out
    // of date. This is why the field is mutable.
    _monthCellsHandedOut = makeMonthCells();
    return _monthCellsHandedOut;
}

void LiteViewState::updateMonthCells() {
    QVariantList cells = makeMonthCells();
    // Until the first read or signal the remembered list is empty while a built one never is, so
    // the first update always signals.
    if (cells == _monthCellsHandedOut)
        return;
    _monthCellsHandedOut = std::move(cells);
    Q_EMIT monthCellsChanged();
}

QVariantList LiteViewState::makeMonthCells() const {
    const QDate today = ScheduleDates::today();
    const QDate first(today.year(), today.month(), 1);
    QVariantList cells;
    // Qt counts Monday as 1, so a month that starts on a Thursday (4) gets three padding cells and
    // one that starts on a Monday gets none.
    for (int i = 1; i < first.dayOfWeek(); ++i)
        cells.append(QVariantMap{{QStringLiteral("day"), QString()}, {QStringLiteral("number"), 0}});
    for (QDate day = first; day.month() == today.month(); day = day.addDays(1)) {
        cells.append(QVariantMap{{QStringLiteral("day"), day.toString(Qt::ISODate)},
                                 {QStringLiteral("number"), day.day()},
                                 {QStringLiteral("isToday"), day == today},
                                 {QStringLiteral("isWeekend"), day.dayOfWeek() >= 6},
                                 {QStringLiteral("dots"), std::min(4, _days->undoneCount(day))}});
    }
    return cells;
}

void LiteViewState::setBusy(bool busy) {
    if (_repeatToggleBusy == busy)
        return;
    _repeatToggleBusy = busy;
    Q_EMIT repeatToggleBusyChanged();
}

void LiteViewState::toggleRepeat() {
    if (_repeatToggleBusy)
        return;
    // Set before the timer starts, so that a second tap during the delay is already refused.
    setBusy(true);
    Clock::singleShot(kToggleDelayMs, this, [this] {
        _showRepeat = !_showRepeat;
        Q_EMIT showRepeatChanged();
        _days->reset(ScheduleDates::today());
        // Runs after the flip, so a refresh that reads showRepeat() sees the new state.
        if (_refresh)
            _refresh();
        Clock::singleShot(kToggleDelayMs, this, [this] { setBusy(false); });
        DToast::toast(_showRepeat ? i18n(QStringLiteral("已显示循环事项")) : i18n(QStringLiteral("已隐藏循环事项")));
    });
}

void LiteViewState::askPostpone() {
    QPointer<LiteViewState> self(this);
    DialogHelper::showAlertDialog(
        {{i18n(QStringLiteral("取消")), [] { AlertDialogAction::back(); }},
         {i18n(QStringLiteral("顺延")),
          [self] {
              // The view state may go while the dialog is open; the dialog is then closed without
              // postponing anything.
              if (self)
                  self->postponeOverdue();
              AlertDialogAction::back();
          },
          QColor(0xFFF44336), true}},
        i18n(QStringLiteral("是否将所有过期事项的截止日期顺延至今天？")), i18n(QStringLiteral("顺延至今天")));
}

// The returned count covers every overdue item taken on; it is not reduced when a write fails
// later.
int LiteViewState::postponeOverdue() {
    QList<BoxData> items = _overdueItems;
    for (BoxData &item : items)
        BoxRecords::postponeToToday(item);
    if (items.isEmpty())
        return 0;
    // The list is a parameter, not a capture: parameters are moved into the coroutine's frame,
    // while captures would die with the temporary lambda at the first suspension.
    [](QList<BoxData> todos) -> QCoro::Task<> {
        for (BoxData &todo : todos) {
            // Caught per item, so one failed write does not stop the rest.
            try {
                co_await BoxDataTool::set(todo);
            } catch (const std::exception &error) {
                qCWarning(lcSchedule) << "postponing a todo failed:" << error.what();
            }
        }
    }(items);
    return int(items.size());
}

void LiteViewState::storeCardIndex(int index) {
    if (Settings *s = settings())
        if (s->get(QStringLiteral("scheduleLiteViewCardIndex")) != QString::number(index))
            s->setValue(QStringLiteral("scheduleLiteViewCardIndex"), QString::number(index));
}

void LiteViewState::addTodoOn(const QString &day) {
    const QDate date = QDate::fromString(day, Qt::ISODate);
    // The padding cells of the month grid carry an empty day, which ends here.
    if (!date.isValid())
        return;
    CreateBoxDataRequest request;
    request.type = BoxDataType::todo;
    request.dateTime = ScheduleDates::dayStart(date);
    BoxDialog::showCreateBoxData(request);
}

void LiteViewState::deleteItem(const QVariantMap &boxData) {
    QPointer<LiteViewState> self(this);
    deleteScheduleRow(boxData, this, [self](const QString &uuid, bool removed) {
        if (self)
            Q_EMIT self->deleted(uuid, removed);
    });
}

// For an unreadable row `done` runs before this function returns; otherwise it runs after the
// deletion, and only then is `context` checked.
void deleteScheduleRow(const QVariantMap &boxData, QObject *context,
                       std::function<void(const QString &uuid, bool removed)> done) {
    std::optional<BoxData> item;
    try {
        item = BoxData::fromJson(FocusJson::fromVariant(boxData));
    } catch (const std::exception &error) {
        qCWarning(lcSchedule) << "a row to delete is unreadable:" << error.what();
    }
    if (!item) {
        // The uuid is read straight from the map, so the row can still be told that it was not
        // removed.
        done(boxData.value(QStringLiteral("uuid")).toString(), false);
        return;
    }
    [](QPointer<QObject> context, BoxData item, std::function<void(const QString &, bool)> done) -> QCoro::Task<> {
        // Stays false when the deletion throws, so `done` reports a failure too.
        bool removed = false;
        try {
            removed = co_await BoxDataHelper::deleteBoxData(item, false, LiteViewState::kDeleteDelayMs);
        } catch (const std::exception &error) {
            qCWarning(lcSchedule) << "deleting a row failed:" << error.what();
        }
        if (context)
            done(item.uuid, removed);
    }(QPointer<QObject>(context), *item, std::move(done));
}
