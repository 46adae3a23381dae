/*
 * Opens the sheets behind the statistics cards. Record lists are gathered either from the store by
 * uuid or from a loaded snapshot on the thread pool, and both ways end in showList(), which wraps
 * them in a model for a bottom sheet. A single record or a new one goes straight to its editor.
 */
#include "statistic_actions.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QHash>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include "localization/better_localization.h"
#include "page/box/box_dialog/box_dialog.h"
#include "page/box/box_dialog/box_list_sheets.h"
#include "page/box/box_dialog/box_sheet.h"
#include "page/box/box_dialog/box_editors.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/query_condition.h"
#include "page/scene/focus/focus_json.h"
#include "statistic_log.h"
#include "statistic_pool.h"
#include "utils/json_text.h"
#include "utils/qml_component.h"

namespace StatisticActions {

namespace {
// The list sheet of `items`: its rows are built as they scroll into view, so
// a focus mode with hundreds of records opens at once.
void showList(QList<BoxData> items, const QString &title) {
    // Created without a parent; the callback given to open() hands the model to releaseState().
    auto *model = new BoxDataListModel(std::move(items));
    BottomDialogOptions options;
    options.title = title;
    options.backButtonType = BackButtonType::Done;
    options.bodyComponent =
        QmlComponent::url(QStringLiteral("Tarvo.Statistic"), QStringLiteral("StatisticRecordListBody"));
    BoxSheet::open(options, model, {}, [model] { BoxSheet::releaseState(model); });
}
} // namespace

void showRecordList(const QStringList &uuids, const QString &title) {
    QList<BoxData> items;
    // Without uuids the query is skipped, but the sheet still opens, with an empty list.
    if (!uuids.isEmpty()) {
        const QList<BoxData> found = BoxDataTool::getMany(BoxData_::uuid.oneOf(uuids));
        // The query's order is not relied on: the hash lets the loop below follow `uuids` and pass
        // over those not found.
        QHash<QString, BoxData> byUuid;
        for (const BoxData &item : found)
            byUuid.insert(item.uuid, item);
        for (const QString &uuid : uuids)
            if (byUuid.contains(uuid))
                items.append(byUuid.value(uuid));
    }
    showList(std::move(items), title);
}

QList<int> recordsHolding(const StatisticSnapshot &records, const QByteArray &needle) {
    // 10000 records give the starts 0, 4096 and 8192; the last slice ends at 10000.
    constexpr qsizetype slice = 4096;
    QList<qsizetype> starts;
    for (qsizetype from = 0; from < records.records.size(); from += slice)
        starts.append(from);
    // Blocks until every slice is done, so the lambda may capture by reference. The parts come
    // back in the order of `starts`, which keeps the joined indexes ascending.
    const QList<QList<int>> parts = QtConcurrent::blockingMapped(StatisticPool::instance(), starts, [&](qsizetype from) {
        QList<int> hits;
        const qsizetype to = std::min(from + slice, records.records.size());
        for (qsizetype i = from; i < to; ++i)
            if (records.records.at(i).data.contains(needle))
                hits.append(int(i));
        return hits;
    });
    QList<int> all;
    for (const QList<int> &part : parts)
        all.append(part);
    return all;
}

void showFocusModeRecords(const QString &modeUuid, std::shared_ptr<const StatisticSnapshot> records) {
    if (modeUuid.isEmpty() || !records)
        return;
    const QList<BoxData> modes = BoxDataTool::getMany(BoxData_::type.equals(QStringLiteral("focusMode"))
                                                      & BoxData_::uuid.equals(modeUuid));
    if (modes.size() != 1)
        return;
    const FocusJson::Json data = FocusJson::parse(modes.first().data);
    const QString name = jsonToText(data.value("name", FocusJson::Json()));
    const QString title = name.isEmpty() ? i18n(QStringLiteral("专注记录")) : name;
    // The job holds the shared pointer, so the snapshot outlives a reload of the page while the
    // worker reads it.
    auto job = [records = std::move(records), needle = modeUuid.toUtf8()] {
        QList<BoxData> listed;
        for (int index : recordsHolding(*records, needle))
            listed.append(records->records.at(index).toBoxData());
        return listed;
    };
    // The watcher belongs to the application, not to a card, so the sheet still opens if the card
    // is gone by then. The handler is connected before setFuture(), so a job that ends at once is
    // not missed.
    auto *watcher = new QFutureWatcher<QList<BoxData>>(QCoreApplication::instance());
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, title] {
        watcher->deleteLater();
        showList(watcher->result(), title);
    });
    watcher->setFuture(QtConcurrent::run(StatisticPool::instance(), std::move(job)));
}

void showRecord(const BoxData &record) { BoxEditors::instance()->showFocusRecord(record); }

void createRecord(const QDateTime &when) { BoxDialog::showAddFocusRecord(when); }

} // namespace StatisticActions
