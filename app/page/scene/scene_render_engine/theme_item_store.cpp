/*
 * Picks the item store that the process uses and supplies the default way to work out today's
 * schedule. That default loads every known kind of item, turns the envelopes into BoxData, lets
 * ScheduleDataHelper sort them into lists and returns one list as envelopes again.
 */
#include "theme_item_store.h"

#include <QCoreApplication>

#include "box_data_theme_store.h"
#include "page/schedule/helpers/schedule_data_helper.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "utils/clock.h"

namespace {
ThemeItemStore *g_store = nullptr;
}

// An installed store wins over the app's own. The app's store is made on the first call that finds
// none installed and belongs to the application object, which must exist by then.
ThemeItemStore *ThemeItemStore::instance() {
    if (g_store)
        return g_store;
    static BoxDataThemeStore *appStore = new BoxDataThemeStore(QCoreApplication::instance());
    return appStore;
}

// Null brings the app's own store back.
void ThemeItemStore::setInstance(ThemeItemStore *store) { g_store = store; }

QCoro::Task<QList<ThemeItemStore::Item>> ThemeItemStore::getTodaySchedule() {
    QStringList kinds;
    for (BoxDataType type : boxDataTypes())
        kinds << boxDataTypeName(type);
    const QList<Item> stored = co_await getByTypes(kinds);
    QList<BoxData> items;
    for (const Item &envelope : stored) {
        try {
            items.append(BoxData::fromJson(envelope));
        } catch (const BoxDataError &) {
            // An envelope this version cannot read is no schedule item.
        }
    }
    // Repeat sources of the kinds the schedule does not file.
    const auto sources = [&items] {
        QList<BoxData> found;
        for (const BoxData &item : items)
            if (item.type != QLatin1String("todo") && item.type != QLatin1String("focusRecord") &&
                item.type != QLatin1String("countdown") && item.metadata.contains(QLatin1String("event_repeat")))
                found.append(item);
        return found;
    };
    // One clock reading gives both the date and the time, so they cannot fall on different sides
    // of midnight.
    const qint64 now = Clock::instance()->nowMs();
    const ScheduleData data =
        ScheduleDataHelper::buildData(items, sources, CalendarViewMode::month, ScheduleDates::dateOf(now),
                                      MonthViewMode::calendar, WeekViewMode::calendar, {}, now);
    QList<Item> list;
    for (const BoxData &item : data.displayDataList.value(1))
        list.append(item.toJson());
    co_return list;
}
