/*
 * Ties a dialog to its callbacks by a UiBridge request id, which open() registers and close()
 * takes back.
 */
#include "account_sheet.h"

#include "localization/better_localization.h"
#include "utils/ui_bridge.h"

namespace AccountSheet {

int open(BottomDialogOptions options, EventHandler onEvent, std::function<void()> onClosed) {
    UiBridge::Handlers handlers;
    handlers.onEvent = std::move(onEvent);
    handlers.onClosed = [onClosed = std::move(onClosed)](const QVariant &) {
        if (onClosed)
            onClosed();
    };
    const int id = UiBridge::registerRequest(std::move(handlers));
    // The id must be in the body properties before toVariantMap() copies them out, or the body
    // could not report its events.
    options.bodyProperties.insert(QStringLiteral("requestId"), id);
    UiBridge::instance()->showBottomDialog(id, options.toVariantMap());
    return id;
}

void close(int requestId) { UiBridge::instance()->closeRequest(requestId); }

void toast(const QString &chineseText) { UiBridge::instance()->toast(i18n(chineseText), 2000); }

QString text(const nlohmann::ordered_json &value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // Tested before is_number(), which is true for integers too: as a double, 1234567 would come
    // out as "1.23457e+06".
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number())
        return QString::number(value.get<double>());
    return {};
}

} // namespace AccountSheet
