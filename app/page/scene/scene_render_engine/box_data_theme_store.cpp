/*
 * Serves a theme engine's item reads and writes from the box data store, converting between
 * BoxData rows and JSON items. Each read and write first calls ensureWatch, so change notices
 * begin with the first use. Failed reads are logged and come back empty, while failed writes throw
 * to the caller. The methods are coroutines to fit the base class, though only set awaits
 * anything.
 */
#include "box_data_theme_store.h"

#include <QDebug>

#include "page/scene/scene_render_engine/themes_log.h"
#include "page/schedule/helpers/schedule_data_helper.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/store/box_data.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_data_watch.h"
#include "utils/clock.h"

namespace {

QList<ThemeItemStore::Item> toItems(const QList<BoxData> &rows) {
    QList<ThemeItemStore::Item> items;
    items.reserve(rows.size());
    for (const BoxData &row : rows)
        items.append(row.toJson());
    return items;
}

// Reads fail while the store is closed; the engine then sees no items.
template <typename Fn> QList<ThemeItemStore::Item> readSafely(Fn &&read) {
    // The query runs inside this try, which is why callers pass a lambda and not a finished list.
    try {
        return toItems(read());
    } catch (const std::exception &e) {
        qCWarning(lcThemes).noquote() << "focus theme: item store read failed:" << e.what();
        return {};
    }
}

} // namespace

BoxDataThemeStore::BoxDataThemeStore(QObject *parent) : ThemeItemStore(parent) {}

void BoxDataThemeStore::ensureWatch() {
    // A second connection would emit changed twice for one commit, so an existing watch ends the
    // call.
    if (_watch)
        return;
    _watch = BoxDataTool::watch(QueryCondition(), this);
    connect(_watch, &BoxDataWatch::committed, this, &ThemeItemStore::changed);
}

QCoro::Task<std::optional<ThemeItemStore::Item>> BoxDataThemeStore::get(QString uuid) {
    ensureWatch();
    try {
        // A failed read falls through to the same empty result as a missing row, so the caller
        // cannot tell the two apart.
        const std::optional<BoxData> row = BoxDataTool::get(uuid);
        if (row)
            co_return row->toJson();
    } catch (const std::exception &e) {
        qCWarning(lcThemes).noquote() << "focus theme: item store read failed:" << e.what();
    }
    co_return std::nullopt;
}

QCoro::Task<QList<ThemeItemStore::Item>> BoxDataThemeStore::getByTypes(QStringList types) {
    ensureWatch();
    // The lambda is run before readSafely returns, so capturing the parameter by reference is
    // enough.
    co_return readSafely([&] { return BoxDataTool::getMany(BoxData_::type.oneOf(types)); });
}

QCoro::Task<QList<ThemeItemStore::Item>> BoxDataThemeStore::getTodaySchedule() {
    ensureWatch();
    co_return readSafely([] { return ScheduleDataHelper::getTodayList(Clock::instance()->nowMs()); });
}

QCoro::Task<QList<ThemeItemStore::Item>> BoxDataThemeStore::getByTypeWithDataContaining(QString type, QString text) {
    ensureWatch();
    co_return readSafely([&] { return BoxDataTool::getMany(BoxData_::type.equals(type) & BoxData_::data.contains(text)); });
}

QCoro::Task<QList<ThemeItemStore::Item>> BoxDataThemeStore::getByTypeEndingBetween(QString type, qint64 fromMs, qint64 toMs) {
    ensureWatch();
    co_return readSafely(
        [&] { return BoxDataTool::getMany(BoxData_::type.equals(type) & BoxData_::endTime.between(fromMs, toMs)); });
}

QCoro::Task<> BoxDataThemeStore::set(Item item) {
    ensureWatch();
    BoxData row = BoxData::fromJson(item);
    co_await BoxDataTool::set(row);
}

// An exception thrown in here is kept in the task and rethrown where the caller awaits it.
QCoro::Task<bool> BoxDataThemeStore::del(Item item) {
    ensureWatch();
    BoxData row = BoxData::fromJson(item);
    co_return BoxDataTool::del(row);
}
