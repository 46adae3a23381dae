#pragma once

#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include "wait_for.h"

#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/schedule/store/box_reminder_pusher.h"

// Records the reminder pushes the item store asks for; installs itself for
// its lifetime.
class RecordingReminderPusher : public BoxReminderPusher {
public:
    struct Call {
        QString kind;  // "schedule" or "cancel"
        qint64 startTimeSeconds = 0;
        QString text;
        QString title;
        QString uuid;
        bool operator==(const Call &) const = default;
    };

    RecordingReminderPusher() { BoxReminderPusher::setInstance(this); }
    ~RecordingReminderPusher() override { BoxReminderPusher::setInstance(nullptr); }

    void schedule(qint64 startTimeSeconds, const QString &text, const QString &title, const QString &uuid) override {
        calls.append({QStringLiteral("schedule"), startTimeSeconds, text, title, uuid});
    }
    void cancel(const QString &uuid) override { calls.append({QStringLiteral("cancel"), 0, {}, {}, uuid}); }

    QList<Call> calls;
};

// Records what the gateway hands to the sync bridge; installs itself for its
// lifetime. `onHandOver` runs inside each hand-over.
class RecordingSync {
public:
    RecordingSync() {
        BoxDataTool::setSyncHandOver([this](const YjsSyncManager::ItemMap &items) {
            handOvers.append(items);
            if (onHandOver)
                onHandOver(items);
        });
    }
    ~RecordingSync() { BoxDataTool::setSyncHandOver({}); }

    QList<YjsSyncManager::ItemMap> handOvers;
    std::function<void(const YjsSyncManager::ItemMap &)> onHandOver;
};

// A fresh item store in a temporary folder, bound to the process helper.
class TemporaryItemStore {
public:
    TemporaryItemStore() {
        BoxDatabaseHelper::instance()->bindStore(BoxDatabaseHelper::openStore(dir.path()));
    }
    ~TemporaryItemStore() { BoxDatabaseHelper::instance()->close(); }

    QTemporaryDir dir;
};

inline BoxData makeItem(const QString &uuid, const QString &type = QStringLiteral("todo"),
                        const QString &metadata = QStringLiteral("{}"), const QString &data = QStringLiteral("{}")) {
    return BoxData(uuid, type, 1000, data, metadata);
}

inline QStringList uuidsOf(const QList<BoxData> &items) {
    QStringList uuids;
    for (const BoxData &item : items)
        uuids << item.uuid;
    return uuids;
}
