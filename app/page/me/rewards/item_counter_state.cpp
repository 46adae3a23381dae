/*
 * Maps a chip's kind to its look and item, and fetches that item's count once. The kind has to be
 * set before start(), because setType() only refreshes the look and never asks again. start()
 * picks the item and runs load(), whose answer reaches the chip through countChanged. Both
 * _isLoading and a count of -1 make countText() show "-".
 */
#include "item_counter_state.h"

#include <QPointer>

#include "global.h"
#include "localization/better_localization.h"
#include "page/me/account_manager.h"
#include "page/setting/api_provider/backpack_provider.h"
#include "reward_async.h"
#include "utils/ui_bridge.h"

ItemCounterState::ItemCounterState(QObject *parent) : QObject(parent) {}

void ItemCounterState::setType(int type) {
    if (_type == type)
        return;
    _type = type;
    Q_EMIT kindChanged();
}

QString ItemCounterState::icon() const {
    switch (_type) {
    case 1: return QString(QChar(0xe90f)); // lightbulb outline
    case 2: return QString(QChar(0xe3e4)); // flare
    default: return QString(QChar(0xe000)); // error
    }
}

QColor ItemCounterState::color() const {
    switch (_type) {
    case 1: return QColor(0xFFFFB74D);
    case 2: return QColor(0xFF7986CB);
    default: return QColor(0xFFF44336);
    }
}

// start() passes the same ids, 17 and 1, as literals, so a change here is needed there too.
int ItemCounterState::itemId() const {
    switch (_type) {
    case 1: return 17;
    case 2: return 1;
    default: return 0;
    }
}

QString ItemCounterState::countText() const {
    if (_isLoading || _count == -1)
        return QStringLiteral("-");
    return QString::number(_count);
}

void ItemCounterState::start() {
    if (_started)
        return;
    _started = true;
    if (_type == 1) {
        if (!Global::instance()->accountManager()->isSignedIn()) {
            // Signed out, loading ends without a request, and the -1 keeps the text at "-" rather
            // than "0".
            _count = -1;
            _isLoading = false;
            Q_EMIT countChanged();
            return;
        }
        startRewardFlow(load(17), "item counter");
    } else if (_type == 2) {
        startRewardFlow(load(1), "item counter");
    }
}

QCoro::Task<> ItemCounterState::load(int itemId) {
    QPointer<ItemCounterState> self(this);
    const ApiReply reply = co_await BackpackProvider::backpackGetBackpackItem(itemId);
    // The chip is gone: its answer is dropped.
    if (!self)
        co_return;
    if (reply.isCode200()) {
        const auto &list = reply.value("backpack");
        // A successful answer without entries means that the user owns none, so the count is 0,
        // not -1.
        if (!list.is_array() || list.empty()) {
            _count = 0;
        } else {
            const auto &count = list.front().is_object() ? list.front().value("count", nlohmann::ordered_json())
                                                         : nlohmann::ordered_json();
            _count = count.is_number_integer() ? count.get<qint64>() : 0;
        }
    } else if (reply.ok()) {
        // Reached when the server answered with another code. A request that failed altogether
        // shows no toast here; in both cases the count keeps its earlier value, -1 on the first
        // read.
        UiBridge::instance()->toast(i18n(QStringLiteral("获取失败")), 2000);
    }
    _isLoading = false;
    Q_EMIT countChanged();
}
