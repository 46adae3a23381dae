/*
 * Forwards both picker requests to their dialog classes; the sound picker's task awaits nothing
 * and completes once show returns.
 */
#include "setting_page_state.h"

#include "language_dialog.h"
#include "notification_sound_dialog.h"

void SettingPageState::showSelectLanguageDialog(bool needBackToHome) { LanguageDialogState::show(needBackToHome); }

QCoro::Task<> SettingPageState::showSelectNotificationSoundDialog(QString settingKey, QString title) {
    NotificationSoundDialogState::show(settingKey, title);
    co_return;
}
