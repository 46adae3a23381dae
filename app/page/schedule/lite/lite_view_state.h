#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "page/schedule/lite/lite_day_list_model.h"
#include "page/schedule/lite/lite_row_model.h"
#include "page/schedule/store/box_data.h"

struct ScheduleLists;
class QObject;

// A row of a schedule list was swiped away: deletes its item (an envelope
// map) without asking, 400 ms later, and then calls `done` with the uuid and
// whether it was removed, unless `context` has gone.
void deleteScheduleRow(const QVariantMap &boxData, QObject *context,
                       std::function<void(const QString &uuid, bool removed)> done);

// What the lite view shows and switches, owned by the schedule page: the
// overdue and in-progress todos, the endless day list, the repeat switch
// (page state only, never stored), the card area's visibility and card, and
// the actions of the view (postpone all, delete a row, new todo on a day).
// The page fills it after each reload in lite mode (publish).
class LiteViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the schedule page")
    Q_PROPERTY(QVariantList overdueList READ overdueList NOTIFY listsChanged)
    Q_PROPERTY(QVariantList inProgressList READ inProgressList NOTIFY listsChanged)
    Q_PROPERTY(LiteDayListModel *days READ days CONSTANT)
    // The sections and the days as the rows the view shows.
    Q_PROPERTY(LiteRowModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool showRepeat READ showRepeat NOTIFY showRepeatChanged)
    Q_PROPERTY(bool repeatToggleBusy READ repeatToggleBusy NOTIFY repeatToggleBusyChanged)
    Q_PROPERTY(bool cardShow READ cardShow WRITE setCardShow NOTIFY cardShowChanged)
    // The month card: the cells of the current month (see monthCells()).
    Q_PROPERTY(QVariantList monthCells READ monthCells NOTIFY monthCellsChanged)
public:
    static constexpr int kToggleDelayMs = 100;
    static constexpr int kDeleteDelayMs = 400;

    explicit LiteViewState(QObject *parent = nullptr);

    // The page's refresh, and the refresh that fills a newly added day.
    void setRefresh(std::function<void()> refresh) { _refresh = std::move(refresh); }
    void setLoadDay(std::function<void(const QDate &)> loadDay);

    QVariantList overdueList() const { return _overdue; }
    QVariantList inProgressList() const { return _inProgress; }
    LiteDayListModel *days() const { return _days; }
    LiteRowModel *rows() const { return _rows; }
    bool showRepeat() const { return _showRepeat; }
    bool repeatToggleBusy() const { return _repeatToggleBusy; }
    bool cardShow() const { return _cardShow; }
    // Shows or hides the card area and stores the choice.
    void setCardShow(bool show);

    // The lists of a reload in lite mode; `reloadPages` starts the day list
    // again from today (the date has changed since it was built).
    void publish(const ScheduleLists &lists, bool reloadPages);
    // publish() with the overdue and in-progress lists' envelope maps made
    // already (off the UI thread, for long lists).
    // `overdueChange` and `inProgressChange`: the rows that changed against
    // the sections shown, compared off the UI thread as well (see
    // LiteRowModel::setSections).
    void publishMaps(const ScheduleLists &lists, bool reloadPages, QVariantList overdue, QVariantList inProgress,
                     std::optional<LiteRowModel::SectionChange> overdueChange = std::nullopt,
                     std::optional<LiteRowModel::SectionChange> inProgressChange = std::nullopt);
    // One day page added since the last reload: its row alone is filled.
    void publishDay(const QDate &day, const QList<BoxData> &items);
    const QList<BoxData> &overdueItems() const { return _overdueItems; }

    // The current month's cells, Monday first: {day ("yyyy-MM-dd", "" for
    // the padding before the 1st), number, isToday, isWeekend, dots (0..4:
    // the undone todos of a loaded day)}.
    QVariantList monthCells() const;

    // The repeat switch: ignored while busy; otherwise busy, and 100 ms
    // later the switch flips, the page refreshes and the day list starts
    // again from today; busy ends 100 ms after that. Toasts the new state.
    Q_INVOKABLE void toggleRepeat();
    // "顺延": asks first, then postponeOverdue().
    Q_INVOKABLE void askPostpone();
    // Every overdue todo becomes due today at midnight and is stored.
    // Returns how many were stored.
    int postponeOverdue();
    // The swiper shows card `index`: stored as the card index setting.
    Q_INVOKABLE void storeCardIndex(int index);
    // A new todo due on `day` ("yyyy-MM-dd") at midnight.
    Q_INVOKABLE void addTodoOn(const QString &day);
    // A row was swiped away: deletes the item without asking, 400 ms later;
    // `deleted` tells the row the outcome.
    Q_INVOKABLE void deleteItem(const QVariantMap &boxData);

Q_SIGNALS:
    void listsChanged();
    void monthCellsChanged();
    void showRepeatChanged();
    void repeatToggleBusyChanged();
    void cardShowChanged();
    void deleted(const QString &uuid, bool removed);

private:
    void setBusy(bool busy);
    QVariantList makeMonthCells() const;
    // Signals the month cells only when they differ from those last handed
    // out or signalled: the card's grid is made again on each signal.
    void updateMonthCells();

    LiteDayListModel *_days;
    LiteRowModel *_rows;
    QList<BoxData> _overdueItems;
    QVariantList _overdue;
    QVariantList _inProgress;
    bool _showRepeat = true;
    bool _repeatToggleBusy = false;
    bool _cardShow = true;
    std::function<void()> _refresh;
    mutable QVariantList _monthCellsHandedOut;
};
