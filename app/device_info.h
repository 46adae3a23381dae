#pragma once

#include <QString>

// The platform name the server and theme filters expect of the desktop
// build; sent in device reports, error reports and matched in theme
// `platform` filters.
inline constexpr const char *kWirePlatform = "windows";

// This machine as the account pages and the sync bridge report it.
struct DeviceInfo {
    QString productName; // the system's product name
    QString deviceId;    // app-specific id derived from the machine id, no braces
    QString platform = QString::fromLatin1(kWirePlatform);

    // Reads the system's information. The device id is an HMAC-SHA256 of an
    // app-specific label keyed with the machine id, shown as a UUID, so the
    // raw machine id never leaves the machine; without a machine id a random
    // id is made once and kept in the user's data folder.
    static DeviceInfo read();
    // The id for a given machine id (empty: the kept random id).
    static QString deviceIdFor(const QByteArray &machineId);
};
