/*
 * Builds the machine's identity from Qt's system information and a keyed hash of the first
 * non-empty machine id file. The override and the list of paths live in function-local statics,
 * which the setters change and read() consults. A set override is returned as it is, without
 * touching the files. Nothing is cached, so without an override each read() opens the files again.
 */
#include "device_info.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QStringList>
#include <QSysInfo>
#include <QUuid>

namespace {

// The app's own id: the message the machine id is hashed over.
constexpr char kAppId[] = "d6b7c0f2-3e51-4a8e-9c1d-5f2b8a7e4c90:tarvo-device";

std::optional<DeviceInfo> &overrideInfo() {
    static std::optional<DeviceInfo> info;
    return info;
}

QStringList &machineIdPaths() {
    static QStringList paths = {QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")};
    return paths;
}

QByteArray readMachineId() {
    for (const QString &path : machineIdPaths()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Trimming makes a file of blanks count as empty, so the next path is tried.
        const QByteArray id = file.read(256).trimmed();
        if (!id.isEmpty())
            return id;
    }
    return {};
}

} // namespace

QString DeviceInfo::deviceIdFor(const QByteArray &machineId) {
    if (machineId.trimmed().isEmpty())
        return {};
    // The machine id is the key and kAppId the message; changing either, or which 16 of the 32
    // bytes are kept, changes the device id.
    QByteArray bytes = QMessageAuthenticationCode::hash(QByteArray(kAppId), machineId.trimmed(),
                                                        QCryptographicHash::Sha256)
                           .left(16);
    // The low four bits stay from the hash: 0xAB becomes 0x4B.
    bytes[6] = char((bytes[6] & 0x0F) | 0x40); // version 4
    // The low six bits stay: 0xFF becomes 0xBF.
    bytes[8] = char((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces).toUpper();
}

DeviceInfo DeviceInfo::read() {
    if (overrideInfo())
        return *overrideInfo();
    DeviceInfo info;
    info.productName = QSysInfo::prettyProductName();
    info.deviceId = deviceIdFor(readMachineId());
    return info;
}

void DeviceInfo::setOverride(std::optional<DeviceInfo> info) { overrideInfo() = std::move(info); }

void DeviceInfo::setMachineIdPaths(const QStringList &paths) { machineIdPaths() = paths; }
