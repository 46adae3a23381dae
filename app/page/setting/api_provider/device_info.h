#pragma once

#include <QString>

// What this machine tells the server about itself. The device id is an
// app-specific name-based UUID of the machine id, never the raw id; the
// platform is the desktop build's name on the wire.
struct DeviceInfo {
    // The platform name the server and theme files expect of the desktop build.
    static constexpr const char *serverPlatform = "windows";

    QString productName; // operating system product name
    QString deviceId;    // UUID text without braces
    QString platform = QString::fromLatin1(serverPlatform);

    static DeviceInfo current();
    // The id derived from a machine id (exposed for tests).
    static QString deviceIdFor(const QByteArray &machineId);
};
