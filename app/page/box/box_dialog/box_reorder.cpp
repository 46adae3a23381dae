/*
 * Backs the reorder sheet with a list model over its own copy of the sorted items.
 * openReorderSheet reads and sorts the items of one type, hands them to a model and opens the
 * sheet with that model as its state. Moves change the model's list alone until storeOrder passes
 * the whole list to the helper; a drag uses shiftRow for its steps and storeOrder at its end,
 * while moveRow does both in one call.
 */
#include "box_reorder.h"

#include <QJsonDocument>

#include "box_dialog.h"
#include "box_sheet.h"
#include "localization/better_localization.h"
#include "page/box/box_log.h"
#include "page/box/boxdata_helper.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/qml_component.h"

BoxReorderModel::BoxReorderModel(BoxDataType type, QList<BoxData> items, QObject *parent)
    : QAbstractListModel(parent), _type(type), _items(std::move(items)) {}

int BoxReorderModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_items.size()); }

QVariant BoxReorderModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BoxData &item = _items[index.row()];
    if (role == UuidRole || role == Qt::DisplayRole)
        return item.uuid;
    // The item is encoded to JSON and decoded again on each call that gets here, which is why the
    // uuid is answered before this point.
    const QVariantMap map = QJsonDocument::fromJson(QByteArray::fromStdString(item.toJsonText())).toVariant().toMap();
    if (role == BoxDataRole)
        return map;
    const QVariantMap texts = BoxSheets::rowTexts(map);
    switch (role) {
    case TitleRole: return texts.value(QStringLiteral("title"));
    case SubtitleRole: return texts.value(QStringLiteral("subtitle"));
    case IconRole: return texts.value(QStringLiteral("icon"));
    case ColorRole: return texts.value(QStringLiteral("color"));
    default: return {};
    }
}

QHash<int, QByteArray> BoxReorderModel::roleNames() const {
    return {{BoxDataRole, "boxData"}, {UuidRole, "uuid"},   {TitleRole, "title"},
            {SubtitleRole, "subtitle"}, {IconRole, "icon"}, {ColorRole, "itemColor"}};
}

void BoxReorderModel::moveRow(int from, int to) {
    if (from < 0 || from >= _items.size() || to < 0 || to >= _items.size())
        return;
    // With equal rows the list stays as it is, but the order is still stored.
    shiftRow(from, to);
    storeOrder();
}

void BoxReorderModel::shiftRow(int from, int to) {
    if (from < 0 || from >= _items.size() || to < 0 || to >= _items.size() || from == to)
        return;
    // Qt counts the destination in the rows as they are before the move, so a move down names the
    // row after the target: from 1 to 3 passes 4, while from 3 to 1 passes 1. A move onto itself
    // would be rejected by Qt and has already returned above.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    _items.move(from, to);
    endMoveRows();
}

void BoxReorderModel::storeOrder() {
    try {
        BoxDataHelper::storeReorderedPositions(_items);
    } catch (const std::exception &e) {
        // The rows keep their new order in the sheet even though it was not stored.
        qCWarning(lcBox, "storing the order failed: %s", e.what());
    }
}

void BoxDataHelper::showReorderSheet(BoxDataType type) { openReorderSheet(type); }

QCoro::Task<> BoxDataHelper::openReorderSheet(BoxDataType type) {
    QList<BoxData> items;
    try {
        items = sortForReorder(type, co_await BoxDataTool::readType(type));
    } catch (const std::exception &e) {
        qCWarning(lcBox, "reorder sheet: the store cannot be read: %s", e.what());
        co_return;
    }
    auto *model = new BoxReorderModel(type, std::move(items));
    BottomDialogOptions options;
    options.title = i18n(type == BoxDataType::scene ? QStringLiteral("移动场景顺序") : QStringLiteral("移动专注模式顺序"));
    options.allowFullscreen = true;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Box"), QStringLiteral("BoxReorderBody"));
    // The model has no parent, so the close callback is what frees it. BoxSheet::open runs that
    // callback as well when it refuses to open the sheet.
    BoxSheet::open(options, model, {}, [model] { BoxSheet::releaseState(model); });
}
