/*
 * Fills the item sheet from two sources: the local catalogue, read at once whenever the item id is
 * set, and the server, asked once by start() for the owned amount. The id must therefore be set
 * before start(). Use and buy act on their own and report through toasts; only use() can ask for
 * the sheet to be closed.
 */
#include "item_detail_sheet_state.h"

#include <QPointer>

#include "global.h"
#include "localization/better_localization.h"
#include "object/item.h"
#include "page/me/account_manager.h"
#include "page/me/backpack_manager.h"
#include "page/setting/api_provider/backpack_provider.h"
#include "reward_async.h"
#include "utils/ui_bridge.h"

ItemDetailSheetState::ItemDetailSheetState(QObject *parent) : QObject(parent) {}

void ItemDetailSheetState::setItemId(int id) {
    // The name test lets the first call through even for id 0, which _itemId already holds before
    // anything has been read.
    if (_itemId == id && !_name.isEmpty())
        return;
    _itemId = id;
    readInfo();
}

void ItemDetailSheetState::setBuyMap(const QVariantMap &buyMap) {
    _buyMap = buyMap;
    Q_EMIT infoChanged();
}

void ItemDetailSheetState::readInfo() {
    const BackpackManager *backpack = Global::instance()->backpackManager();
    const ItemInfo info = backpack->itemInfoOrPlaceholder(_itemId);
    _name = info.name;
    _categoryName = info.category.name;
    _description = info.description;
    _star = info.star;
    _rarityColor = backpack->rarityColor(info.star);
    _usable = info.isUsable();
    // One signal after all the fields, so that bindings never see a mix of two items.
    Q_EMIT infoChanged();
}

// Without a shop entry, or without this key, the result is 0; priceText() gives an empty string
// likewise.
int ItemDetailSheetState::currencyId() const { return _buyMap.value(QStringLiteral("currency")).toInt(); }

QString ItemDetailSheetState::priceText() const { return _buyMap.value(QStringLiteral("price")).toString(); }

void ItemDetailSheetState::start() {
    if (_started)
        return;
    _started = true;
    if (Global::instance()->accountManager()->isSignedIn())
        startRewardFlow(loadOwned(), "item sheet");
}

QCoro::Task<> ItemDetailSheetState::loadOwned() {
    QPointer<ItemDetailSheetState> self(this);
    const ApiReply reply = co_await BackpackProvider::backpackGetBackpackItem(_itemId);
    // A failed request ends quietly here, whereas an answer with a code other than 200 gets a
    // toast. The amount stays as it was in both cases.
    if (!self || !reply.ok())
        co_return;
    if (!reply.isCode200()) {
        UiBridge::instance()->toast(i18n(QStringLiteral("获取失败")), 2000);
        co_return;
    }
    const auto &list = reply.value("backpack");
    if (!list.is_array() || list.empty())
        co_return;
    const Item owned = Item::fromJson(list.front());
    _ownedAmount = owned.amount;
    Q_EMIT ownedChanged();
}

void ItemDetailSheetState::use() {
    if (_itemId != appUsableItemId) {
        // Shown as written.
        UiBridge::instance()->toast(QStringLiteral("请更新到更新版本以使用该物品"), 2000);
        return;
    }
    // The sheet may be destroyed while the request runs. useAppItem() touches no member after its
    // co_await, so it needs no QPointer.
    Q_EMIT closeRequested();
    startRewardFlow(useAppItem(), "item use");
}

QCoro::Task<> ItemDetailSheetState::useAppItem() {
    const ApiReply reply = co_await BackpackProvider::backpackUse(appUsableItemId);
    if (!reply.isMessageOk())
        co_return;
    UiBridge::instance()->toast(QStringLiteral("使用成功"), 2000);
    Global::instance()->accountManager()->reloadInfo();
}

void ItemDetailSheetState::buy() { UiBridge::instance()->toast(i18n(QStringLiteral("暂未开放购买")), 2000); }
