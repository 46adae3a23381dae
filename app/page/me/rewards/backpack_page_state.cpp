/*
 * Supplies the backpack page with the user's items by category and with the rows of the item
 * history. start() runs load(), which reads the server's list, hands it to the signed-in user,
 * groups it and then signals the view to read itemsByCategoryList(). BackpackHistoryModel
 * separately turns pages of history entries into rows. Both use the backpack manager's catalogue:
 * an id missing there is titled as unknown in the history but left out of the groups.
 */
#include "backpack_page_state.h"
#include "page/me/me_log.h"

#include <QPointer>
#include <stdexcept>

#include "global.h"
#include "localization/better_localization.h"
#include "page/me/account_manager.h"
#include "page/me/backpack_manager.h"
#include "page/setting/api_provider/backpack_provider.h"
#include "reward_async.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"

namespace {
using Json = nlohmann::ordered_json;

QVariantMap itemMap(const Item &item) {
    return {{QStringLiteral("id"), int(item.id)},
            {QStringLiteral("amount"), item.amount},
            {QStringLiteral("event"), item.event}};
}
} // namespace

QString BackpackHistoryModel::rowTitle(int itemId, qint64 amount) {
    const auto &catalogue = Global::instance()->backpackManager()->itemInfo();
    const auto it = catalogue.constFind(itemId);
    const QString name = it != catalogue.constEnd() ? it->name : i18n(QStringLiteral("未知物品"));
    // An amount of -3 ends in " - 3" and 5 in " + 5"; zero takes the plus sign.
    return name + (amount < 0 ? QStringLiteral(" - ") : QStringLiteral(" + ")) + QString::number(qAbs(amount));
}

// No value means that the request failed, while an empty list means that the reply held no history
// array or no entries.
QCoro::Task<std::optional<QList<PagedHistoryModel::Row>>> BackpackHistoryModel::fetchPage(int start) {
    const ApiReply reply = co_await BackpackProvider::backpackHistory(start);
    if (!reply.ok())
        co_return std::nullopt;
    QList<Row> rows;
    const Json &history = reply.value("history");
    if (!history.is_array())
        co_return rows;
    for (const Json &entry : history) {
        Row row;
        row.hasItem = true;
        row.itemId = int(entry.value("item_type", 0));
        row.amount = entry.value("count", qint64(0));
        // Kept as raw JSON because the time may come as a string or a number, and a typed value()
        // would throw on the other kind.
        const Json time = entry.value("time", Json());
        // Seconds become milliseconds: both "12.5" and 12.5 give 12500. A missing time, or text
        // that is not a number, gives 0.
        bool ok = false;
        const double seconds = time.is_string() ? QString::fromStdString(time.get<std::string>()).toDouble(&ok)
                                                : (time.is_number() ? (ok = true, time.get<double>()) : 0.0);
        row.timeMs = ok ? qint64(std::llround(seconds * 1000.0)) : 0;
        row.title = rowTitle(row.itemId, row.amount);
        row.subtitle = formatTime(row.timeMs);
        rows.append(row);
    }
    co_return rows;
}

BackpackPageState::BackpackPageState(QObject *parent) : QObject(parent) {}

QVariantList BackpackPageState::itemsByCategoryList() const {
    QVariantList out;
    for (const Group &group : _itemsByCategory) {
        QVariantList items;
        for (const Item &item : group.items)
            items.append(itemMap(item));
        out.append(QVariantMap{{QStringLiteral("name"), group.name}, {QStringLiteral("items"), items}});
    }
    return out;
}

// Groups follow the order in which their first visible item appears: categories A, B, A give A
// with two items, then B with one. A category with only hidden or unknown items gets no group.
QList<BackpackPageState::Group> BackpackPageState::groupByCategory(const QList<Item> &items) {
    const auto &catalogue = Global::instance()->backpackManager()->itemInfo();
    QList<Group> groups;
    for (const Item &item : items) {
        const auto it = catalogue.constFind(int(item.id));
        if (it == catalogue.constEnd() || it->isHidden())
            continue;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group &g) { return g.name == it->category.name; });
        if (group == groups.end()) {
            groups.append(Group{it->category.name, {}});
            // append() may move the list's storage, so the iterator is taken anew.
            group = groups.end() - 1;
        }
        group->items.append(item);
    }
    return groups;
}

void BackpackPageState::start() {
    if (_started)
        return;
    // Set before the load, which does not clear it on failure, so a further start() sends no
    // second request.
    _started = true;
    startRewardFlow(load(), "backpack");
}

QCoro::Task<> BackpackPageState::load() {
    QPointer<BackpackPageState> self(this);
    const ApiReply reply = co_await BackpackProvider::backpackGetBackpack();
    if (!self || !reply.ok())
        co_return;
    if (!reply.isCode200()) {
        UiBridge::instance()->toast(i18n(QStringLiteral("网络异常")), 2000);
        co_return;
    }
    // Read into a local list first, so that a bad entry leaves the earlier _itemList and groups in
    // place.
    QList<Item> items;
    const Json &backpack = reply.value("backpack");
    try {
        if (backpack.is_array()) {
            for (const Json &entry : backpack)
                items.append(Item::fromBackpackEntry(entry));
        }
    } catch (const std::exception &e) {
        // One unreadable entry ends the load: nothing is grouped or handed on.
        qCWarning(lcMe) << "backpack entry not read:" << e.what();
        co_return;
    }
    _itemList = items;
    // Without a user only this hand-over is skipped; the page still gets its items.
    if (User *user = Global::instance()->accountManager()->user())
        user->setItems(items);
    // The groups and _loaded are set before the signal, so a handler that reads them sees the new
    // state.
    _itemsByCategory = groupByCategory(_itemList);
    _loaded = true;
    Q_EMIT itemsChanged();
}

void BackpackPageState::showHistory() {
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("记录|历史"));
    options.allowFullscreen = false;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Me"), QStringLiteral("HistorySheetBody"));
    options.bodyProperties.insert(QStringLiteral("historyKind"), QStringLiteral("backpack"));
    startRewardFlow(DialogHelper::showBottomDialog(std::move(options)), "backpack history");
}
