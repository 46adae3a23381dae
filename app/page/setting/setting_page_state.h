#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// Operations of the settings page that other pages open.
class SettingPageState {
public:
    // The language picker. With `needBackToHome` its "完成" closes every
    // route above home; without, only the picker (the sign-in page).
    static void showSelectLanguageDialog(bool needBackToHome = true);
    // The sound picker of one notification: `settingKey` holds the sound,
    // `title` is already translated.
    static QCoro::Task<> showSelectNotificationSoundDialog(QString settingKey, QString title);
};
