/*
 * Adds up the work milliseconds that stored focus records give to one focus day and turns the sum
 * into whole minutes; the overload without an argument takes the day from the app's clock.
 */
#include "daily_focus_time.h"

#include <QDateTime>

#include "page/scene/focus/focus_controller.h"
#include "page/schedule/store/box_data.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/query_condition.h"
#include "utils/clock.h"

using FocusJson::Json;

namespace DailyFocusTime {

int getDailyFocusTimeInMinutes(const QDate &today) {
    // The range starts a day early because a record begun yesterday may still hold time for
    // `today`; the value(today, 0) lookup below leaves out what belongs to other days.
    const QDateTime from(today.addDays(-1), QTime(0, 0));
    const QDateTime to(today.addDays(1), QTime(0, 0));
    const QList<BoxData> records = BoxDataTool::getMany(
        BoxData_::type.equals(QStringLiteral("focusRecord")) & BoxData_::startTime.between(from, to));
    qint64 total = 0;
    for (const BoxData &record : records) {
        try {
            const Json data = Json::parse(record.data.toStdString());
            if (data.value("recordByUser", false) == true)
                continue;
            const FocusTimeline timeline = FocusTimelineCodec::fromAny(data.at("data").at("focusProcess"));
            total += FocusController::getDailyFocusTime(timeline).value(today, 0);
        } catch (const std::exception &) {
            continue; // a damaged record does not stop the others
        }
    }
    // Dividing once after the sum keeps the part minutes of single records: two of 90000 ms give
    // 180000 / 60000 = 3, while dividing each one first would give 2.
    return int(total / 60000);
}

int getDailyFocusTimeInMinutes() { return getDailyFocusTimeInMinutes(Clock::instance()->now().date()); }

} // namespace DailyFocusTime
