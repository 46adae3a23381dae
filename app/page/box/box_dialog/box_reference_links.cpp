/*
 * Opens and picks the items that rich text refers to by uuid, using the item dialogs. Both methods
 * start a coroutine and return without waiting for the dialog to be answered. The coroutine
 * lambdas capture nothing and take what they need as parameters, because parameters are kept in
 * the coroutine frame while captures would go with the temporary lambda.
 */
#include "box_reference_links.h"

#include "box_dialog.h"
#include "page/box/box_log.h"
#include "page/schedule/store/box_data_tool.h"

void BoxSheetReferenceSource::open(const QString &uuid) {
    std::optional<BoxData> item;
    try {
        item = BoxDataTool::get(uuid);
    } catch (const std::exception &e) {
        qCWarning(lcBox, "reference %s cannot be read: %s", qPrintable(uuid), e.what());
    }
    if (!item)
        return;
    BoxDataInfoRequest request;
    request.preferOpenBlockDirectly = true;
    [](QCoro::Task<BoxData> t) -> QCoro::Task<> { co_await std::move(t); }(BoxDialog::showBoxDataInfo(*item, request));
}

void BoxSheetReferenceSource::choose(std::function<void(const QStringList &)> done) {
    QList<BoxDataType> types;
    for (BoxDataType type : boxDataTypes())
        if (type != BoxDataType::unknown)
            types << type;
    [](QList<BoxDataType> t, std::function<void(const QStringList &)> d) -> QCoro::Task<> {
        const QList<BoxData> picked = co_await BoxDialog::showBoxDataList(t);
        QStringList uuids;
        for (const BoxData &item : picked)
            uuids << item.uuid;
        // A sheet that returns no items still leads to a call, with an empty list.
        if (d)
            d(uuids);
    }(types, std::move(done));
}
