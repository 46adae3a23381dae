#pragma once

#include "object/item.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <optional>

#include "category_info.h"
#include "item_info.h"

// Holder of the reward-item catalogue (Global::backpackManager): the
// categories and the item definitions by id, both empty until the online
// configuration loads them, the rarity colours by star, the level table and
// the received-item cards. QML reaches it as Global.backpackManager.
class BackpackManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("use Global.backpackManager")
    // Bumped whenever the catalogue is replaced, so views that read it
    // through the invokables below read it again.
    Q_PROPERTY(int catalogueRevision READ catalogueRevision NOTIFY catalogueChanged)
public:
    explicit BackpackManager(QObject *parent = nullptr);

    const QMap<int, CategoryInfo> &categoryInfo() const { return _categoryInfo; }
    const QMap<int, ItemInfo> &itemInfo() const { return _itemInfo; }
    // Replaces both maps at once (items refer to these categories).
    void setCatalogue(QMap<int, CategoryInfo> categories, QMap<int, ItemInfo> items);
    // The definition of an item kind, or the placeholder when the catalogue lacks it.
    ItemInfo itemInfoOrPlaceholder(int id) const;
    // What a tile shows for an item kind: its definition, else item 0's,
    // else (catalogue not loaded yet) the placeholder of item 0.
    ItemInfo tileInfo(int id) const;
    int catalogueRevision() const { return _catalogueRevision; }

    // Rarity colour by star, 1 to 5 (Material shade 400).
    const QMap<int, QColor> &starColor() const { return _starColor; }
    // The colour of `star`, or the star-1 colour for a star outside 1 to 5.
    Q_INVOKABLE QColor rarityColor(int star) const;

    // --- Levels. Entry i of the table is the experience that the step from
    // level i to level i + 1 costs; entry 0 (the step into level 1) is free.
    static constexpr int maxLevel = 60;
    static const std::array<int, maxLevel> &levelExpList();
    // The level of a total experience, 1 to 60. A total exactly at a
    // threshold is already the higher level.
    static int calculateLevel(long long exp);
    // The experience gained inside the current level (all of it past the
    // top level; the total itself when negative).
    static long long calculateCurrentExp(long long exp);
    // The cost of the step into `level` (1 to 60); 0 outside that range:
    // there is no step after the top level.
    static int calculateLevelExp(int level);
    static QColor getLevelColor(int level);
    // The progress inside the current level toward the next, 0 to 1; the
    // top level shows as full (there is no next level to divide by).
    static double levelProgress(long long exp);

    // For QML (the me page and the level chip).
    Q_INVOKABLE int levelOf(double exp) const { return calculateLevel((long long)exp); }
    Q_INVOKABLE double currentExpOf(double exp) const { return double(calculateCurrentExp((long long)exp)); }
    // The cost of the next level, 0 at the top level.
    Q_INVOKABLE int nextLevelExpOf(double exp) const { return calculateLevelExp(calculateLevel((long long)exp) + 1); }
    Q_INVOKABLE double levelProgressOf(double exp) const { return levelProgress((long long)exp); }
    Q_INVOKABLE QColor levelColor(int level) const { return getLevelColor(level); }

    // --- Tiles and pictures.
    // {"id": the id whose picture shows, "name", "star", "color"} of the
    // definition a tile of `id` uses.
    Q_INVOKABLE QVariantMap tileOf(int id) const;
    // The picture of an item kind on the public configuration endpoint
    // ("item_image/<id>.webp").
    Q_INVOKABLE static QUrl itemImageUrl(int id);
    // The picture shown when an item picture cannot be loaded.
    Q_INVOKABLE static QUrl fallbackImageUrl();

    // Shows one "获得物品" card per received item, equal items merged.
    static void onGetItems(const QList<Item> &items);

    // The item detail sheet of `id` over the app's root; with `buyMap` (an
    // entry of the bulb shop) also the price and the buy button. An id the
    // catalogue lacks toasts "未找到该物品" and opens nothing.
    void showItemDetailDialog(int id, const std::optional<QVariantMap> &buyMap = std::nullopt);
    Q_INVOKABLE void showItemDetail(int id) { showItemDetailDialog(id); }
    Q_INVOKABLE void showItemDetailWithPrice(int id, const QVariantMap &buyMap) { showItemDetailDialog(id, buyMap); }

Q_SIGNALS:
    void catalogueChanged();

private:
    QMap<int, CategoryInfo> _categoryInfo;
    QMap<int, ItemInfo> _itemInfo;
    int _catalogueRevision = 0;
    const QMap<int, QColor> _starColor{{1, QColor(0xFF78909C)},
                                       {2, QColor(0xFF9CCC65)},
                                       {3, QColor(0xFF29B6F6)},
                                       {4, QColor(0xFFAB47BC)},
                                       {5, QColor(0xFFFFCA28)}};
};
