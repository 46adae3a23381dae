#pragma once

#include <QDateTime>
#include <QStringList>

#include "page/schedule/helpers/schedule_reload.h"

class QObject;

// What the schedule's timeline, month-event and year views read from and
// write to the schedule page. The page state implements it; a view model is
// handed the page state as a QObject and finds this side with from(). The
// page state's signals listsChanged(), focusedDayChanged() and
// heightPerMinuteChanged() tell the models when to read again.
class ScheduleViewSource {
public:
    virtual ~ScheduleViewSource();
    // The schedule side of `object`; nullptr when it has none.
    static ScheduleViewSource *from(QObject *object);

    // The lists of the last reload (timeline events, day maps).
    virtual const ScheduleLists &viewLists() const = 0;
    virtual QDateTime viewFocusedDay() const = 0;
    // Selects a day without a reload.
    virtual void viewSetFocusedDay(const QDateTime &day) = 0;
    // Selects a day and refreshes the page.
    virtual void viewJumpTo(const QDateTime &day) = 0;
    // Logical pixels per minute of the timelines.
    virtual double viewHeightPerMinute() const = 0;
    // Sets and stores the timelines' scale (the setting is written on every call).
    virtual void viewSetHeightPerMinute(double value) = 0;
    // The kinds the month event view shows, in the order they were chosen.
    virtual QStringList viewShowTypes() const = 0;
    // Sets and stores the shown kinds, then refreshes the page.
    virtual void viewSetShowTypes(const QStringList &types) = 0;
};
