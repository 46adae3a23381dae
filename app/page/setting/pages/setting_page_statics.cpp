/*
 * Turns settings JSON into row and group objects, and supplies a few static values to the settings
 * pages. A single JSON object is dispatched on its "type" text, while a whole form goes through
 * the tree reader. The two report bad input differently: the first returns null, the second
 * throws. The community links depend on the current language and take their texts from the
 * deployment values.
 */
#include <QColor>
#include <stdexcept>

#include "localization/better_i18n.h"
#include "localization/better_localization.h"
#include "page/setting/pages/box_data_transfer.h"
#include "page/setting/pages/setting_tree.h"
#include "page/setting/setting_page_state.h"
#include "utils/platform_name.h"
#include "widget/setting_item.h"

// Returns null for anything but an object whose "type" is a string naming one of the two known
// kinds. The checks come first because reading a non-string as std::string would throw.
QObject *SettingPageState::getSetting(const nlohmann::ordered_json &json, QObject *parent) {
    if (!json.is_object())
        return nullptr;
    const auto type = json.find("type");
    if (type == json.end() || !type->is_string())
        return nullptr;
    if (type->get<std::string>() == "SettingItemGroup")
        return SettingItemGroup::fromJson(json, parent);
    if (type->get<std::string>() == "SettingItem")
        return SettingItem::fromJson(json, parent);
    return nullptr;
}

QList<SettingItemGroup *> SettingPageState::convertJsonToSettingItemGroupList(const nlohmann::ordered_json &json,
                                                                               QObject *parent) {
    QString error;
    if (!json.is_array())
        throw std::invalid_argument("a settings form must be a JSON array");
    // An empty array is a valid, empty form. It has to return here, because below an empty result
    // counts as a reader failure and is thrown with the reader's error text.
    if (json.empty())
        return {};
    QList<SettingItemGroup *> groups = SettingTreeReader::readTree(json, parent, &error);
    if (groups.isEmpty())
        throw std::invalid_argument(error.toStdString());
    return groups;
}

QVariantList SettingPageState::getSocialGroup() {
    auto entry = [](const char *icon, const char *color, const char *title, const QString &subtitle,
                    const QString &link) {
        return QVariantMap{{QStringLiteral("icon"), QString::fromLatin1(icon)},
                           {QStringLiteral("color"), QColor(QString::fromLatin1(color))},
                           {QStringLiteral("title"), i18n(QString::fromUtf8(title))},
                           {QStringLiteral("subtitle"), subtitle},
                           {QStringLiteral("link"), link}};
    };
    // Simplified Chinese gets one entry, any other language two. The choice and the translated
    // titles are fixed at the time of the call, so a caller has to ask again after a language
    // change.
    if (BetterI18N::getCurrentLanguageType() == LanguageItemType::zhCN)
        return {entry("assets/image/icon/qq.svg", "#F44336", "加入QQ群",
                      SettingTree::deploymentValue(QStringLiteral("qqGroupNumber")),
                      SettingTree::deploymentValue(QStringLiteral("qqGroupLink")))};
    return {entry("assets/image/icon/telegram.svg", "#4199DF", "加入Telegram群组",
                  SettingTree::deploymentValue(QStringLiteral("telegramHandle")),
                  SettingTree::deploymentValue(QStringLiteral("telegramLink"))),
            entry("assets/image/icon/discord.svg", "#575BE2", "加入Discord群组",
                  SettingTree::deploymentValue(QStringLiteral("discordName")),
                  SettingTree::deploymentValue(QStringLiteral("discordLink")))};
}

QString SettingPageState::getPlatformString() { return tarvoPlatformName(); }

QCoro::Task<bool> SettingPageState::exportBoxData() { return BoxDataTransfer::exportBoxData(); }
