#pragma once

#include <qcoro/qcorotask.h>

// The weekly cloud backup: start-up runs it 10 s after launch, and the sync
// sheet's "自动定期云备份" switch runs it at once when it is turned on.
class AutoBackupCheck {
public:
    static constexpr qint64 kWeekMs = 7LL * 24 * 3600 * 1000;

    // Starts the check and returns at once.
    static void checkAutoBackup();

    // The check itself. Does nothing while signed out, when the setting
    // autoBackupToCloudWeekly is not "true", or when less than 7 days have
    // passed since autoBackupToCloudWeeklyLastTime (a value that is not a
    // number counts as 0). Otherwise stores now there, downloads the cloud
    // backup and replaces it with this device's items (soft-deleted ones
    // neither counted nor sent) unless the cloud holds more of them, or a
    // type whose latest change in the cloud is newer than on this device.
    // An account without a backup gets its first one. Returns whether it
    // uploaded.
    static QCoro::Task<bool> run();
};
