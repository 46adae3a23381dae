/*
 * Lays out the twelve months of one year as list rows and sizes the grid they are shown in. The
 * year is not chosen here: it follows the focused day of the schedule source, or the clock when
 * there is no source. Stepping a year or going to today only asks the source to move, and follow()
 * takes over the new year when the source signals the change. Rows hold no data of their own; each
 * read is worked out from the stored year and today's date.
 */
#include "year_calendar_model.h"

#include <algorithm>

#include <QQuickItem>

#include "localization/better_localization.h"
#include "page/box/editors/day_dialog.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/views/schedule_view_source.h"
#include "utils/clock.h"
#include "utils/format_helper.h"

namespace YearCalendarRules {

// Keeps the time of day. A date the target year lacks falls back to the month's last day, so 29
// February 2024 plus one year is 28 February 2025.
QDateTime steppedYear(const QDateTime &day, int years) {
    return QDateTime(day.date().addYears(years), day.time());
}

// Weeks start on Monday and 0 marks a cell outside the month. A 31-day month starting on a
// Thursday gets 3 leading zeros, reaches 34 cells and is padded to 35, which is five weeks.
QList<int> monthGrid(int year, int month) {
    const QDate first(year, month, 1);
    QList<int> days(first.dayOfWeek() - 1, 0);
    for (int d = 1; d <= first.daysInMonth(); ++d)
        days.append(d);
    while (days.size() % 7 != 0)
        days.append(0);
    return days;
}

// Tries 3, 4, then 6 columns, all divisors of 12 so no row is left partly filled, and takes the
// first whose days stay readable. With width 620 and spacing 10, three columns are (620 - 20) / 3
// = 200 wide.
GridLayout gridLayout(double width, double height, double spacing, double titleHeight) {
    const auto place = [&](int columns) {
        const int rows = 12 / columns;
        GridLayout layout;
        layout.columns = columns;
        layout.cellWidth = (width - (columns - 1) * spacing) / columns;
        layout.cellHeight = (height - (rows - 1) * spacing) / rows;
        return layout;
    };
    const auto readable = [&](const GridLayout &layout) {
        // Divides by six because a month can span six week rows, so cells of equal height fit the
        // longest month.
        const double week = (layout.cellHeight - titleHeight - 4 - 14) / 6;
        const double day = std::min(196.0, layout.cellWidth) / 7;
        return week >= kMinWeekHeight && day >= kMinDayWidth;
    };
    for (int columns : {3, 4, 6}) {
        const GridLayout layout = place(columns);
        if (readable(layout))
            return layout;
    }
    // No column count was readable. Three columns are kept, and cells that are too low grow to the
    // least readable height, so the grid becomes taller than the view and has to scroll.
    GridLayout layout = place(3);
    const double smallest = titleHeight + 4 + 14 + 6 * kMinWeekHeight;
    if (layout.cellHeight < smallest) {
        layout.cellHeight = smallest;
        layout.scrolls = true;
    }
    return layout;
}

} // namespace YearCalendarRules

QVariantMap YearCalendarModel::gridLayout(double width, double height, double spacing, double titleHeight) const {
    const YearCalendarRules::GridLayout layout = YearCalendarRules::gridLayout(width, height, spacing, titleHeight);
    return {{QStringLiteral("columns"), layout.columns},
            {QStringLiteral("cellWidth"), layout.cellWidth},
            {QStringLiteral("cellHeight"), layout.cellHeight},
            {QStringLiteral("scrolls"), layout.scrolls}};
}

YearCalendarModel::YearCalendarModel(QObject *parent) : QAbstractListModel(parent) {
    _year = Clock::instance()->now().date().year();
    _today = Clock::instance()->now().date();
}

ScheduleViewSource *YearCalendarModel::viewSource() const { return ScheduleViewSource::from(_sourceObject); }

void YearCalendarModel::setSource(QObject *source) {
    if (_sourceObject == source)
        return;
    if (_sourceObject)
        disconnect(_sourceObject, nullptr, this, nullptr);
    _sourceObject = source;
    // viewSource() reads _sourceObject, so the assignment above has to come first.
    if (source && viewSource())
        connect(source, SIGNAL(focusedDayChanged()), this, SLOT(follow()));
    Q_EMIT sourceChanged();
    follow();
}

void YearCalendarModel::follow() {
    ScheduleViewSource *src = viewSource();
    const int year = src ? src->viewFocusedDay().date().year() : Clock::instance()->now().date().year();
    const QDate today = Clock::instance()->now().date();
    // Today is compared too, so a call after midnight moves the today mark even when the year is
    // the same.
    if (year == _year && today == _today)
        return;
    beginResetModel();
    _year = year;
    _today = today;
    endResetModel();
    Q_EMIT yearChanged();
}

int YearCalendarModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 12; }

QHash<int, QByteArray> YearCalendarModel::roleNames() const {
    return {{MonthRole, "month"}, {TitleRole, "title"},       {CurrentMonthRole, "currentMonth"},
            {DaysRole, "days"},   {TodayDayRole, "todayDay"}, {WeeksRole, "weeks"}};
}

QVariant YearCalendarModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= 12)
        return {};
    const int month = index.row() + 1;
    const bool current = _today.year() == _year && _today.month() == month;
    switch (role) {
    case MonthRole:
        return month;
    case TitleRole:
        return i18n(QString::number(month) + QStringLiteral("月"));
    case CurrentMonthRole:
        return current;
    case DaysRole: {
        QVariantList days;
        for (int d : YearCalendarRules::monthGrid(_year, month))
            days.append(d);
        return days;
    }
    case TodayDayRole:
        return current ? _today.day() : 0;
    case WeeksRole:
        // Exact, as the grid is padded to whole weeks: 4 for a 28-day February starting on a
        // Monday, at most 6.
        return int(YearCalendarRules::monthGrid(_year, month).size() / 7);
    }
    return {};
}

QString YearCalendarModel::yearText() const { return FormatHelper::getYear(QDateTime(QDate(_year, 1, 1), QTime(0, 0))); }

void YearCalendarModel::stepYear(int direction) {
    ScheduleViewSource *src = viewSource();
    if (!src || direction == 0)
        return;
    // Only the sign of direction counts, so a larger value still moves one year.
    src->viewSetFocusedDay(YearCalendarRules::steppedYear(src->viewFocusedDay(), direction < 0 ? -1 : 1));
}

void YearCalendarModel::goToday() {
    if (ScheduleViewSource *src = viewSource())
        src->viewJumpTo(Clock::instance()->now());
}

void YearCalendarModel::openDay(int month, int day, QQuickItem *anchor) {
    const QDate date(_year, month, day);
    // Also stops the grid's padding cells, whose day is 0.
    if (!date.isValid())
        return;
    const QRectF rect = anchor ? QRectF(anchor->mapToScene(QPointF(0, 0)), anchor->size()) : QRectF();
    DayDialog::showDatePullDownMenu(rect, ScheduleDates::dayStart(date));
}
