#pragma once

#include <functional>

// The weekly cloud-backup check that start-up runs 10 s after launch.
class AutoBackupCheck {
public:
    // Returns at once. Does nothing while signed out, when the setting
    // autoBackupToCloudWeekly is not "true", or when fewer than 7 calendar
    // days have passed since autoBackupToCloudWeeklyLastTime; otherwise
    // stores now there and starts the backup.
    static void checkAutoBackup();

    // What starts the cloud backup (installed by the backup code).
    static void setBackupStarter(std::function<void()> starter);
};
