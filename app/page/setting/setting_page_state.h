#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

class SettingItemGroup;

// Operations of the settings page that other pages open.
class SettingPageState {
public:
    // The language picker. With `needBackToHome` its "完成" closes every
    // route above home; without, only the picker (the sign-in page).
    static void showSelectLanguageDialog(bool needBackToHome = true);
    // The sound picker of one notification: `settingKey` holds the sound,
    // `title` is already translated.
    static QCoro::Task<> showSelectNotificationSoundDialog(QString settingKey, QString title);

    // The settings page's own operations (pages/setting_page_statics.cpp).
    // A group or a row of the settings-tree JSON by its "type"; nullptr for
    // any other or no type.
    static QObject *getSetting(const nlohmann::ordered_json &json, QObject *parent);
    // An array of group objects; throws std::invalid_argument (and makes
    // nothing) when an element is not a group object.
    static QList<SettingItemGroup *> convertJsonToSettingItemGroupList(const nlohmann::ordered_json &json,
                                                                       QObject *parent);
    // The community links of the current language: maps {icon, color,
    // title, subtitle, link}.
    static QVariantList getSocialGroup();
    // The platform name by which settings rows are filtered.
    static QString getPlatformString();
    // Packs the box store into a ".vkx" file in a folder the user picks;
    // false when the choice is cancelled or the archive could not be made.
    static QCoro::Task<bool> exportBoxData();
};
