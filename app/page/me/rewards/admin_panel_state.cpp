/*
 * Sends items to a user's backpack on request. The sheet opened by showGrantDialog() receives this
 * object as its panel; grant() closes it and starts grantAndWait(), which parses the three texts,
 * sends one request and toasts the result.
 */
#include "admin_panel_state.h"

#include <QRegularExpression>
#include <stdexcept>

#include "localization/better_localization.h"
#include "page/setting/api_provider/admin_provider.h"
#include "reward_async.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"

AdminPanelState::AdminPanelState(QObject *parent) : QObject(parent) {}

std::optional<int> AdminPanelState::parseDecimal(const QString &text) {
    // toInt() alone would also accept surrounding spaces; the pattern limits the text to an
    // optional sign and digits.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // "+7" gives 7, while "2147483648" matches the pattern but overflows int and gives none.
    return ok ? std::optional<int>(value) : std::nullopt;
}

void AdminPanelState::showGrantDialog() {
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("发放物品"));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Me"), QStringLiteral("AdminGrantSheet"));
    options.bodyProperties.insert(QStringLiteral("panel"), QVariant::fromValue(static_cast<QObject *>(this)));
    startRewardFlow(DialogHelper::showBottomDialog(std::move(options)), "grant sheet");
}

void AdminPanelState::grant(const QString &userId, const QString &itemId, const QString &count) {
    UiBridge::instance()->pop();
    startRewardFlow(grantAndWait(userId, itemId, count), "item grant");
}

QCoro::Task<> AdminPanelState::grantAndWait(QString userId, QString itemId, QString count) {
    const auto user = parseDecimal(userId.trimmed());
    const auto item = parseDecimal(itemId.trimmed());
    const auto amount = parseDecimal(count.trimmed());
    // The exception is kept in the returned task, so it does not leave this call directly but
    // reaches whoever handles the task.
    if (!user || !item || !amount)
        throw std::invalid_argument("the user id, item id and count must be decimal integers");
    const ApiReply reply = co_await AdminProvider::backpackAdd(*user, *item, *amount);
    if (!reply.ok())
        co_return;
    // A reply can be ok() without carrying code 200; that case gets the failure toast.
    UiBridge::instance()->toast(reply.isCode200() ? i18n(QStringLiteral("发放成功")) : i18n(QStringLiteral("发放失败")),
                                2000);
}
