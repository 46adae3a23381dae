#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>

// The two maps of the sync document. The names are used verbatim in the
// scripts that reach them.
enum class SyncTable { boxDataMap, statusMap };

inline QString syncTableName(SyncTable table) {
    return table == SyncTable::boxDataMap ? QStringLiteral("boxDataMap") : QStringLiteral("statusMap");
}

// State of a cloud backup or sync run, as the account pages show it.
namespace SyncStatusNamespace {
Q_NAMESPACE
QML_NAMED_ELEMENT(SyncStatus)
enum class SyncStatus { none, syncing, done, error, waitingForSync };
Q_ENUM_NS(SyncStatus)
} // namespace SyncStatusNamespace
using SyncStatus = SyncStatusNamespace::SyncStatus;

// One entry of a cloud backup: an item's JSON text under its uuid, with the
// age of its last change at the time of the backup.
struct SyncItem {
    qint64 timeOffset = 0; // backup time minus the item's changeTime, ms
    QString file = QStringLiteral("box_full");
    QString key;   // the item's uuid
    QString value; // the item's JSON text

    nlohmann::ordered_json toJson() const {
        return nlohmann::ordered_json{{"time_offset", timeOffset},
                                      {"file", file.toStdString()},
                                      {"key", key.toStdString()},
                                      {"value", value.toStdString()}};
    }
};
