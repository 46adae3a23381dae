/*
 * Lets themes work on items as JSON envelopes. Reads query BoxDataTool and convert each BoxData
 * with toJson, while writes first rebuild a BoxData with fromJson. Only set awaits another task;
 * the other methods get their results from direct calls. Commits announced by BoxDatabaseHelper
 * are passed on as the changed signal.
 */
#include "box_theme_item_store.h"

#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"

namespace {

QList<ThemeItemStore::Item> envelopes(const QList<BoxData> &items) {
    QList<ThemeItemStore::Item> list;
    list.reserve(items.size());
    for (const BoxData &item : items)
        list.append(item.toJson());
    return list;
}

} // namespace

BoxThemeItemStore::BoxThemeItemStore(QObject *parent) : ThemeItemStore(parent) {
    // The commit signal is emitted inside the write call; queuing it lets listeners run from the
    // event loop, so their own reads and writes do not nest in that write.
    connect(BoxDatabaseHelper::instance(), &BoxDatabaseHelper::boxDataCommitted, this, &ThemeItemStore::changed,
            Qt::QueuedConnection);
}

BoxThemeItemStore *BoxThemeItemStore::instance() {
    // Owned by the database helper as its QObject child, so nothing else should delete it.
    static BoxThemeItemStore *store = new BoxThemeItemStore(BoxDatabaseHelper::instance());
    return store;
}

QCoro::Task<std::optional<ThemeItemStore::Item>> BoxThemeItemStore::get(QString uuid) {
    std::optional<BoxData> item = BoxDataTool::get(uuid);
    if (!item)
        co_return std::nullopt;
    co_return item->toJson();
}

QCoro::Task<QList<ThemeItemStore::Item>> BoxThemeItemStore::getByTypes(QStringList types) {
    co_return envelopes(BoxDataTool::getMany(BoxData_::type.oneOf(types)));
}

QCoro::Task<QList<ThemeItemStore::Item>> BoxThemeItemStore::getByTypeWithDataContaining(QString type, QString text) {
    co_return envelopes(BoxDataTool::getMany(BoxData_::type.equals(type) & BoxData_::data.contains(text)));
}

QCoro::Task<QList<ThemeItemStore::Item>> BoxThemeItemStore::getByTypeEndingBetween(QString type, qint64 fromMs,
                                                                                  qint64 toMs) {
    co_return envelopes(BoxDataTool::getMany(BoxData_::type.equals(type) & BoxData_::endTime.between(fromMs, toMs)));
}

QCoro::Task<> BoxThemeItemStore::set(Item item) {
    // Kept in the coroutine frame, so it stays valid until the awaited store finishes; an
    // exception from fromJson reaches whoever awaits this task.
    BoxData box = BoxData::fromJson(item);
    co_await BoxDataTool::set(box);
}

QCoro::Task<bool> BoxThemeItemStore::del(Item item) {
    BoxData box = BoxData::fromJson(item);
    co_return BoxDataTool::del(box);
}
