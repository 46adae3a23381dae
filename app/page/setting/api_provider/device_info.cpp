#include "device_info.h"

#include <QSysInfo>
#include <QUuid>

namespace {
// The app's own namespace, so the id differs from any other program's
// derivation of the same machine id.
const QUuid kDeviceNamespace(QStringLiteral("5d0c1c8e-3b5e-4c39-9a0e-7f2d6b1a4c11"));
} // namespace

QString DeviceInfo::deviceIdFor(const QByteArray &machineId) {
    return QUuid::createUuidV5(kDeviceNamespace, machineId).toString(QUuid::WithoutBraces);
}

DeviceInfo DeviceInfo::current() {
    QByteArray machineId = QSysInfo::machineUniqueId();
    if (machineId.isEmpty())
        machineId = QSysInfo::machineHostName().toUtf8();
    DeviceInfo info;
    info.productName = QSysInfo::prettyProductName();
    info.deviceId = deviceIdFor(machineId);
    return info;
}
