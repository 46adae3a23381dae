#include "auto_backup_check.h"

#include <exception>

#include "global.h"
#include "global_error_hook.h"
#include "page/me/account_manager.h"
#include "page/me/cloud_backup.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/clock.h"
#include "utils/settings.h"

namespace {

// Deleted items of a backup written by the backup sheet are not counted, so
// both sides count the same kind of items.
QList<BoxData> withoutDeleted(QList<BoxData> items) {
    items.removeIf([](const BoxData &item) { return item.hasDeletedMark(); });
    return items;
}

// Whether the cloud holds a change this device has not seen: a type whose
// latest change in the cloud is later than the latest local one (or that
// this device does not hold at all).
bool cloudHasNewerChanges(const CloudBackup::Metadata &local, const CloudBackup::Metadata &cloud) {
    for (const QString &type : cloud.types) {
        const auto localTime = local.typeLastChangeTime.constFind(type);
        if (localTime == local.typeLastChangeTime.cend() || cloud.typeLastChangeTime.value(type) > *localTime)
            return true;
    }
    return false;
}

} // namespace

void AutoBackupCheck::checkAutoBackup() {
    [](QCoro::Task<bool> task) -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (const std::exception &e) {
            GlobalErrorHook::reportException(e, QStringLiteral("weekly cloud backup"));
        }
    }(run());
}

QCoro::Task<bool> AutoBackupCheck::run() {
    Global *global = Global::instance();
    if (!global->accountManager()->isSignedIn())
        co_return false;
    Settings *settings = global->settings();
    if (settings->get(QStringLiteral("autoBackupToCloudWeekly")) != QLatin1String("true"))
        co_return false;
    bool isNumber = false;
    qint64 last = settings->get(QStringLiteral("autoBackupToCloudWeeklyLastTime")).toLongLong(&isNumber);
    if (!isNumber)
        last = 0;
    const qint64 now = Clock::instance()->nowMs();
    if (now - last < kWeekMs)
        co_return false;
    // Stored before anything is fetched: a check that fails later still
    // counts as this week's, and a second call meanwhile stops above.
    settings->setValue(QStringLiteral("autoBackupToCloudWeeklyLastTime"), QString::number(now));

    const QList<BoxData> before = co_await BoxDataTool::readAll();
    const CloudBackup::Metadata local = CloudBackup::getMetadata(before);
    const CloudBackup::Download pulled = co_await CloudBackup::download();
    if (pulled.kind == CloudBackup::Download::Failed || pulled.kind == CloudBackup::Download::Unreadable)
        co_return false;
    if (pulled.kind == CloudBackup::Download::Items) {
        const CloudBackup::Metadata cloud = CloudBackup::getMetadata(withoutDeleted(pulled.items));
        if (local.count < cloud.count || cloudHasNewerChanges(local, cloud))
            co_return false;
    }
    const QList<BoxData> all = co_await BoxDataTool::readAll();
    const bool stored = co_await CloudBackup::upload(all);
    if (stored)
        CloudBackup::noteCompleteBackup();
    co_return stored;
}
