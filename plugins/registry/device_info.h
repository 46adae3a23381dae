#pragma once

#include <QString>
#include <optional>

#include "tarvo_plugins_export.h"

// The platform name the server, the error reports and the theme filters
// expect of the desktop build.
inline constexpr const char kTarvoPlatformName[] = "windows";

// What the app tells the server about this machine: the operating system's
// product name, a device id and the platform name.
//
// The device id is an app-specific hash of the machine id (HMAC-SHA256 keyed
// by /etc/machine-id over the app's own id, shaped as a version-4 UUID in
// capitals), so the raw machine id never leaves the machine and other
// programs cannot match it. Without a machine id it is "".
struct TARVO_PLUGINS_EXPORT DeviceInfo {
    QString productName;
    QString deviceId;
    QString platform = QString::fromLatin1(kTarvoPlatformName);

    bool operator==(const DeviceInfo &other) const = default;

    // Reads the machine's information (or the override, when one is set).
    static DeviceInfo read();
    // Tests put a fixed answer in place; std::nullopt reads the machine again.
    static void setOverride(std::optional<DeviceInfo> info);
    // The device id for a machine id (exposed for tests).
    static QString deviceIdFor(const QByteArray &machineId);
    // Where the machine id is read from (tests point it at a file of theirs).
    static void setMachineIdPaths(const QStringList &paths);
};
