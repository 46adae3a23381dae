#pragma once

#include <QObject>
#include <QPointF>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The rules of the calendar strip's horizontal paging, as plain functions.
namespace StripPaging {

// A release faster than this (logical pixels per second) is a fling.
inline constexpr double kFlingVelocity = 300;
// A fling turns the page once the pointer has moved this far.
inline constexpr double kFlingDistance = 8;
// A slow swipe turns the page past this part of the strip's width.
inline constexpr double kSwipeFraction = 0.25;
// One notch of a mouse wheel (angle delta in eighths of a degree).
inline constexpr double kWheelNotch = 120;

// The page a horizontal swipe turns to when the pointer is let go after
// moving `dx` (positive to the right) with the horizontal release velocity
// `velocity` over a strip `width` wide: 1 (next) for a swipe to the left, -1
// (previous) for one to the right, 0 when it stays. A fling in the
// direction of the movement turns the page; a fling against it does not; a
// slow swipe turns it once it has moved more than a quarter of the width.
int swipePage(double dx, double velocity, double width);

// The page a wheel turn asks for once the turns add up to a notch: `pending`
// holds what has been turned and is reduced by what was used. The vertical
// delta counts (down: next), or the horizontal one when there is no
// vertical (a touchpad's sideways swipe: to the left is next).
int wheelPage(double &pending, const QPointF &angleDelta);

} // namespace StripPaging

// How the month strip fits a small window: the heights the page keeps (0
// folded, 68 one week, 306 the month) are drawn as they are up to the week
// row; above it they are squeezed so that the month, fully open, leaves the
// lists below at least kListRoom of the `room` the strip and the lists share
// (never less than kMinMonthHeight for the month, nor more than 306).
namespace StripFit {
inline constexpr double kWeekHeight = 68;
inline constexpr double kMonthHeight = 306;
inline constexpr double kListRoom = 200;
inline constexpr double kMinMonthHeight = 216;
// The drawn height of the open month.
double monthHeight(double room);
// The drawn height of the kept height `height`.
double drawnHeight(double height, double room);
// The kept height that is drawn as `drawn` (the inverse, for drags).
double keptHeight(double drawn, double room);
} // namespace StripFit

// StripFit for QML.
class StripFitter : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;
    Q_INVOKABLE double monthHeight(double room) const { return StripFit::monthHeight(room); }
    Q_INVOKABLE double drawnHeight(double height, double room) const { return StripFit::drawnHeight(height, room); }
    Q_INVOKABLE double keptHeight(double drawn, double room) const { return StripFit::keptHeight(drawn, room); }
};

// The calendar strip's paging by swipe and wheel for QML: the release of a
// horizontal drag and each wheel event become the page to turn to (-1, 0
// or 1). It keeps what the wheel has turned towards the next notch.
class StripPager : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;
    Q_INVOKABLE int release(double dx, double velocity, double width) const;
    Q_INVOKABLE int wheel(const QPointF &angleDelta);

private:
    double _pending = 0;
};

// Deletes the rows swiped away in the schedule page's card lists: the item
// (an envelope map) goes without asking, 400 ms later; `deleted` tells the
// row whether it was removed, so it folds away or slides back.
class ScheduleRowDeleter : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;
    Q_INVOKABLE void deleteItem(const QVariantMap &boxData);

Q_SIGNALS:
    void deleted(const QString &uuid, bool removed);
};
