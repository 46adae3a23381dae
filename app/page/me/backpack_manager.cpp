/*
 * Holds the item catalogue and answers questions about items, levels and tiles from it.
 * setCatalogue() replaces both maps at once, and the lookups then read them with a fallback for
 * unknown ids. The level functions need no catalogue: they all rest on walk(), which spends a
 * total of experience step by step along one table. The dialog and the received-item cards get
 * their data from the same lookups.
 */
#include "backpack_manager.h"

#include <QDir>

#include "app_host.h"
#include "global.h"
#include "localization/better_localization.h"
#include "page/scene/focus/received_item_cards.h"
#include "page/setting/api_provider/api_endpoints.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"

namespace {
// Entry i is the experience needed to step from level i to level i + 1. The first is 0, so level 1
// costs nothing.
constexpr std::array<int, BackpackManager::maxLevel> kLevelExp = {
    0,     375,   500,   625,   725,   850,    950,    1075,   1200,   1300,   //
    1425,  1525,  1650,  1775,  1875,  2000,   2375,   2500,   2625,   2775,   //
    2825,  3425,  3725,  4000,  4300,  4575,   4875,   5150,   5450,   5725,   //
    6025,  6300,  6600,  6900,  7175,  7475,   7750,   8050,   8325,   8625,   //
    10550, 11525, 12450, 13450, 14400, 15350,  16325,  17275,  18250,  19200,  //
    26400, 28800, 31200, 33600, 36000, 232350, 258950, 285750, 312825, 340125, //
};

// The level walk: whole steps taken and the experience left inside the level.
std::pair<int, long long> walk(long long exp) {
    // With 1000 experience the steps cost 0, 375 and 500, which leaves 125; the next costs 625, so
    // the result is 3 steps and 125. Past the last entry the surplus simply stays in the rest. A
    // negative total stops at once with 0 steps and is returned unchanged.
    long long rest = exp;
    int steps = 0;
    for (int i = 0; i < BackpackManager::maxLevel; ++i) {
        if (rest < kLevelExp[size_t(i)])
            break;
        rest -= kLevelExp[size_t(i)];
        steps = i + 1;
    }
    return {steps, rest};
}
} // namespace

BackpackManager::BackpackManager(QObject *parent) : QObject(parent) {}

void BackpackManager::setCatalogue(QMap<int, CategoryInfo> categories, QMap<int, ItemInfo> items) {
    _categoryInfo = std::move(categories);
    _itemInfo = std::move(items);
    // Raised before the signal, so a handler that reads the revision sees the new one.
    ++_catalogueRevision;
    Q_EMIT catalogueChanged();
}

// Keeps the asked id in the placeholder, unlike tileInfo(), which falls back to the catalogue's
// entry 0.
ItemInfo BackpackManager::itemInfoOrPlaceholder(int id) const {
    const auto it = _itemInfo.constFind(id);
    return it != _itemInfo.constEnd() ? *it : ItemInfo::placeholder(id);
}

ItemInfo BackpackManager::tileInfo(int id) const {
    if (const auto it = _itemInfo.constFind(id); it != _itemInfo.constEnd())
        return *it;
    if (const auto fallback = _itemInfo.constFind(0); fallback != _itemInfo.constEnd())
        return *fallback;
    return ItemInfo::placeholder(0);
}

// A star without a colour of its own takes that of star 1.
QColor BackpackManager::rarityColor(int star) const { return _starColor.value(star, _starColor.value(1)); }

const std::array<int, BackpackManager::maxLevel> &BackpackManager::levelExpList() { return kLevelExp; }

int BackpackManager::calculateLevel(long long exp) {
    const int steps = walk(exp).first;
    // A negative total takes no step, yet the lowest level is 1.
    return steps >= 1 ? steps : 1;
}

long long BackpackManager::calculateCurrentExp(long long exp) { return walk(exp).second; }

int BackpackManager::calculateLevelExp(int level) {
    // Out-of-range levels give 0, which levelProgress() reads as "no next level".
    if (level < 1 || level > maxLevel)
        return 0;
    return kLevelExp[size_t(level - 1)];
}

QColor BackpackManager::getLevelColor(int level) {
    // The first matching bound wins and the bounds are exclusive: level 24 fails the first test
    // and passes the second, level 25 goes on to the third.
    if (level < 20)
        return QColor(0xFF607D8B);
    if (level < 25)
        return QColor(0xFF8BC34A);
    if (level < 30)
        return QColor(0xFF4CAF50);
    if (level < 35)
        return QColor(0xFF03A9F4);
    if (level < 40)
        return QColor(0xFF2196F3);
    if (level < 45)
        return QColor(0xFFBA68C8);
    if (level < 50)
        return QColor(0xFF9C27B0);
    if (level < 55)
        return QColor(0xFFFFD54F);
    if (level < 60)
        return QColor(0xFFFFB74D);
    return QColor(0xFFFF9800);
}

double BackpackManager::levelProgress(long long exp) {
    // For 1000 experience the level is 3 and the step to level 4 costs 625, so the progress is 125
    // / 625 = 0.2. At the top level the next cost is 0 and the bar is full.
    const int next = calculateLevelExp(calculateLevel(exp) + 1);
    if (next <= 0)
        return 1.0;
    return qBound(0.0, double(calculateCurrentExp(exp)) / double(next), 1.0);
}

QVariantMap BackpackManager::tileOf(int id) const {
    // For an unknown id the tile carries the fallback's id, 0, and not the one asked for.
    const ItemInfo info = tileInfo(id);
    return {{QStringLiteral("id"), info.id},
            {QStringLiteral("name"), info.name},
            {QStringLiteral("star"), info.star},
            {QStringLiteral("color"), rarityColor(info.star)}};
}

QUrl BackpackManager::itemImageUrl(int id) {
    // A relative path replaces what follows the last "/" of the base, so the base must end in "/"
    // to keep its last folder.
    return ApiEndpoints::configBase().resolved(QUrl(QStringLiteral("item_image/%1.webp").arg(id)));
}

QUrl BackpackManager::fallbackImageUrl() {
    return QUrl::fromLocalFile(QDir(AppHost::assetsDir()).filePath(QStringLiteral("image/item/0.webp")));
}

void BackpackManager::onGetItems(const QList<Item> &items) {
    ReceivedItemCards *cards = ReceivedItemCards::instance();
    // Set before the items are passed on, so the cards can name them. The manager is looked up at
    // each call, so the current catalogue counts.
    cards->setDescribe([](int id) {
        const BackpackManager *backpack = Global::instance()->backpackManager();
        const ItemInfo info = backpack->itemInfoOrPlaceholder(id);
        return std::make_pair(info.name, backpack->rarityColor(info.star));
    });
    cards->onGetItems(items);
}

void BackpackManager::showItemDetailDialog(int id, const std::optional<QVariantMap> &buyMap) {
    // Only catalogued items have a detail dialog; no placeholder is shown here.
    if (!_itemInfo.contains(id)) {
        UiBridge::instance()->toast(i18n(QStringLiteral("未找到该物品")), 2000);
        return;
    }
    QVariantMap properties{{QStringLiteral("itemId"), id}};
    // The key is left out when there is no purchase data, so the dialog's own default for it
    // stays.
    if (buyMap)
        properties.insert(QStringLiteral("buyMap"), *buyMap);
    DialogHelper::openCustomDialog(QmlComponent::url(QStringLiteral("Tarvo.Me"), QStringLiteral("ItemDetailDialog")), properties);
}
