#pragma once

#include "object/item.h"

#include <QColor>
#include <QMap>
#include <QObject>

#include "category_info.h"
#include "item_info.h"

// Holder of the reward-item catalogue (Global::backpackManager): the
// categories and the item definitions by id, both empty until the online
// configuration loads them, and the rarity colours by star.
class BackpackManager : public QObject {
    Q_OBJECT
public:
    explicit BackpackManager(QObject *parent = nullptr);

    const QMap<int, CategoryInfo> &categoryInfo() const { return _categoryInfo; }
    const QMap<int, ItemInfo> &itemInfo() const { return _itemInfo; }
    // Replaces both maps at once (items refer to these categories).
    void setCatalogue(QMap<int, CategoryInfo> categories, QMap<int, ItemInfo> items);
    // The definition of an item kind, or the placeholder when the catalogue lacks it.
    ItemInfo itemInfoOrPlaceholder(int id) const;
    // Shows the "获得物品" cards for items the user just received.
    static void onGetItems(const QList<Item> &items);

    // Rarity colour by star, 1 to 5 (Material shade 400).
    const QMap<int, QColor> &starColor() const { return _starColor; }

Q_SIGNALS:
    void catalogueChanged();

private:
    QMap<int, CategoryInfo> _categoryInfo;
    QMap<int, ItemInfo> _itemInfo;
    const QMap<int, QColor> _starColor{{1, QColor(0xFF78909C)},
                                       {2, QColor(0xFF9CCC65)},
                                       {3, QColor(0xFF29B6F6)},
                                       {4, QColor(0xFFAB47BC)},
                                       {5, QColor(0xFFFFCA28)}};
};
