/*
 * Turns drags and wheel turns into page steps, hands a swiped row over for deletion, and maps the
 * month strip's kept height to its drawn height and back. StripPager lends wheelPage() the sum it
 * carries between events. drawnHeight() and keptHeight() use the same scale and must change
 * together.
 */
#include "schedule_list_gestures.h"

#include <algorithm>

#include <QPointer>
#include <cmath>

#include "page/schedule/lite/lite_view_state.h"

namespace StripPaging {

int swipePage(double dx, double velocity, double width) {
    const int direction = dx < 0 ? 1 : -1;
    if (std::abs(velocity) > kFlingVelocity && std::abs(dx) >= kFlingDistance)
        return (velocity < 0) == (dx < 0) ? direction : 0;
    if (width > 0 && std::abs(dx) > width * kSwipeFraction)
        return direction;
    return 0;
}

int wheelPage(double &pending, const QPointF &angleDelta) {
    // Wheel down (negative y) and a sideways swipe to the left (negative x)
    // both go forward.
    const double delta = angleDelta.y() != 0 ? angleDelta.y() : angleDelta.x();
    if ((pending > 0 && delta < 0) || (pending < 0 && delta > 0))
        pending = 0; // a turn the other way starts afresh
    pending += delta;
    if (std::abs(pending) < kWheelNotch)
        return 0;
    const int page = pending < 0 ? 1 : -1;
    // What went past the notch is dropped: -90 and then -60 make -150, which gives 1 and leaves 0,
    // not -30.
    pending = 0;
    return page;
}

} // namespace StripPaging

int StripPager::release(double dx, double velocity, double width) const {
    return StripPaging::swipePage(dx, velocity, width);
}

int StripPager::wheel(const QPointF &angleDelta) { return StripPaging::wheelPage(_pending, angleDelta); }

void ScheduleRowDeleter::deleteItem(const QVariantMap &boxData) {
    // The callback may come after this object is gone; the QPointer is null by then.
    QPointer<ScheduleRowDeleter> self(this);
    deleteScheduleRow(boxData, this, [self](const QString &uuid, bool removed) {
        if (self)
            Q_EMIT self->deleted(uuid, removed);
    });
}

namespace StripFit {

double monthHeight(double room) {
    return std::clamp(room - kListRoom, kMinMonthHeight, kMonthHeight);
}

double drawnHeight(double height, double room) {
    if (height <= kWeekHeight)
        return height;
    // With a room of 450 the month is 250 high and the scale 182 / 238, so a height of 187 is
    // drawn as 68 + 91 = 159.
    const double scale = (monthHeight(room) - kWeekHeight) / (kMonthHeight - kWeekHeight);
    return kWeekHeight + (height - kWeekHeight) * scale;
}

double keptHeight(double drawn, double room) {
    if (drawn <= kWeekHeight)
        return drawn;
    const double scale = (monthHeight(room) - kWeekHeight) / (kMonthHeight - kWeekHeight);
    // The divisor is at least 148 / 238, because monthHeight() is at least 216.
    return std::min(kMonthHeight, kWeekHeight + (drawn - kWeekHeight) / scale);
}

} // namespace StripFit
