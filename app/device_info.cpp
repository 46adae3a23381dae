/*
 * Derives a stable, UUID-shaped device id by hashing a fixed label with the machine id as key.
 * When the system gives no machine id, a random one kept on disk takes its place as the key.
 */
#include "device_info.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUuid>

namespace {

// Changing this label changes the id of every device.
const QByteArray kAppLabel = QByteArrayLiteral("tarvo-device-id-8b7a4f6f-5835-4ce6-9eed-bf54881e820a");

QString formatAsUuid(QByteArray bytes) {
    bytes.truncate(16);
    // Mark it as a random (version 4) UUID so it reads as an ordinary id.
    bytes[6] = char((bytes[6] & 0x0F) | 0x40);
    // Sets the UUID variant bits: 0xFF becomes 0xBF.
    bytes[8] = char((bytes[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}

QByteArray keptRandomId() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tarvo");
    QFile file(folder + QStringLiteral("/device-id"));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray id = file.readAll().trimmed();
        // Shorter content, such as an empty file, is replaced by a new id of 32 hex digits.
        if (id.size() >= 16)
            return id;
    }
    const QByteArray id = QUuid::createUuid().toRfc4122().toHex();
    QDir().mkpath(folder);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.write(id);
    }
    // Returned even if saving failed, in which case the next call makes a different id.
    return id;
}

} // namespace

QString DeviceInfo::deviceIdFor(const QByteArray &machineId) {
    const QByteArray key = machineId.isEmpty() ? keptRandomId() : machineId;
    return formatAsUuid(QMessageAuthenticationCode::hash(kAppLabel, key, QCryptographicHash::Sha256));
}

DeviceInfo DeviceInfo::read() {
    DeviceInfo info;
    info.productName = QSysInfo::prettyProductName();
    info.deviceId = deviceIdFor(QSysInfo::machineUniqueId());
    return info;
}
