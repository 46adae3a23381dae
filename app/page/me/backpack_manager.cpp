#include "backpack_manager.h"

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
