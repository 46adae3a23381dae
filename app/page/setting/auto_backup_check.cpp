#include "auto_backup_check.h"

#include <QDateTime>
#include <QDebug>

#include "global.h"
#include "page/me/account_manager.h"
#include "page/setting/setting_log.h"
#include "utils/clock.h"
#include "utils/settings.h"

namespace {
std::function<void()> &backupStarter() {
    static std::function<void()> starter;
    return starter;
}
} // namespace

void AutoBackupCheck::setBackupStarter(std::function<void()> starter) { backupStarter() = std::move(starter); }

void AutoBackupCheck::checkAutoBackup() {
    Global *global = Global::instance();
    if (!global->accountManager()->isSignedIn())
        return;
    Settings *settings = global->settings();
    if (settings->get(QStringLiteral("autoBackupToCloudWeekly")) != QLatin1String("true"))
        return;
    const qint64 last = settings->get(QStringLiteral("autoBackupToCloudWeeklyLastTime")).toLongLong();
    const qint64 now = Clock::instance()->nowMs();
    // Seven calendar days in local time, so a daylight-saving change does
    // not move the due time by an hour.
    if (QDateTime::fromMSecsSinceEpoch(last).addDays(7).toMSecsSinceEpoch() > now)
        return;
    settings->setValue(QStringLiteral("autoBackupToCloudWeeklyLastTime"), QString::number(now));
    if (backupStarter())
        backupStarter()();
    else
        qCInfo(lcSetting) << "weekly cloud backup is due, but no backup service is installed";
}
