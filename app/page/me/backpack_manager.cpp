#include "backpack_manager.h"

#include "global.h"
#include "page/scene/focus/received_item_cards.h"

BackpackManager::BackpackManager(QObject *parent) : QObject(parent) {}

void BackpackManager::setCatalogue(QMap<int, CategoryInfo> categories, QMap<int, ItemInfo> items) {
    _categoryInfo = std::move(categories);
    _itemInfo = std::move(items);
    Q_EMIT catalogueChanged();
}

ItemInfo BackpackManager::itemInfoOrPlaceholder(int id) const {
    const auto it = _itemInfo.constFind(id);
    return it != _itemInfo.constEnd() ? *it : ItemInfo::placeholder(id);
}

void BackpackManager::onGetItems(const QList<Item> &items) {
    ReceivedItemCards *cards = ReceivedItemCards::instance();
    cards->setDescribe([](int id) {
        const BackpackManager *backpack = Global::instance()->backpackManager();
        const ItemInfo info = backpack->itemInfoOrPlaceholder(id);
        return std::make_pair(info.name, backpack->starColor().value(info.star, backpack->starColor().value(1)));
    });
    cards->onGetItems(items);
}
