/*
 * Gives tests and benchmarks a store on disk, builders for items and short views of result lists.
 * The store is bound to a shared helper instance for as long as the ScheduleStore object lives, so
 * keep one alive at a time and create it before any code that reads items. The builders just
 * return an item; put() writes it.
 */
#pragma once

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <optional>

#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"

// A fresh item store in a temporary folder for one test, with a quiet sync
// hand-over; items are stored as they are (their changeTime included).
class ScheduleStore {
public:
    using Json = nlohmann::ordered_json;

    // The empty hand-over is set before the store is bound, so no write made through it reaches
    // the real sync.
    ScheduleStore() {
        BoxDataTool::setSyncHandOver([](const YjsSyncManager::ItemMap &) {});
        BoxDatabaseHelper::instance()->bindStore(BoxDatabaseHelper::openStore(dir.path()));
    }
    // Runs before the `dir` member is destroyed, so the store is closed by the time its folder is
    // deleted.
    ~ScheduleStore() {
        BoxDatabaseHelper::instance()->close();
        BoxDataTool::setSyncHandOver({});
    }

    void put(BoxData item) {
        QList<BoxData> items{std::move(item)};
        BoxDataTool::setManyNow(items, false);
    }
    void put(QList<BoxData> items) { BoxDataTool::setManyNow(items, false); }

    QTemporaryDir dir;
};

inline qint64 ms(const QDateTime &time) { return time.toMSecsSinceEpoch(); }
// Local time, so at(2025, 5, 10) is midnight in the zone of the machine running the test.
inline QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int msec = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, msec));
}

// A todo with optional times, repeat modes (stored as their JSON texts) and
// further metadata keys.
inline BoxData todoItem(const QString &uuid, const QString &content, std::optional<QDateTime> start,
                        std::optional<QDateTime> end, const QStringList &modes = {},
                        nlohmann::ordered_json metadata = nlohmann::ordered_json::object(), bool done = false,
                        qint64 changeTime = 1'700'000'000'000) {
    // ordered_json keeps the order of insertion, so the stored text has status before content and
    // can be compared as a whole.
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["status"] = done ? "done" : "undone";
    data["content"] = content.toStdString();
    if (!modes.isEmpty()) {
        nlohmann::ordered_json rules = nlohmann::ordered_json::array();
        for (const QString &mode : modes)
            rules.push_back(nlohmann::ordered_json{{"mode", mode.toStdString()}}.dump());
        // Set on the by-value metadata after the caller's own keys, so it comes last in the text.
        // One "daily" mode gives {"event_repeat":["{\"mode\":\"daily\"}"]}.
        metadata["event_repeat"] = rules;
    }
    BoxData item(uuid, QStringLiteral("todo"), changeTime, QString::fromStdString(data.dump()),
                 QString::fromStdString(metadata.dump()));
    if (start)
        item.startTime = start->toMSecsSinceEpoch();
    if (end)
        item.endTime = end->toMSecsSinceEpoch();
    return item;
}

// Start and end hold the same moment, and the uuid also serves as the name.
inline BoxData countdownItem(const QString &uuid, const QDateTime &end, bool sticky = false,
                             qint64 changeTime = 1'700'000'000'000) {
    BoxData item(uuid, QStringLiteral("countdown"), changeTime, QStringLiteral("{\"icon\":\"🗓\",\"name\":\"%1\"}").arg(uuid),
                 sticky ? QStringLiteral("{\"sticky_on_top\":\"true\"}") : QStringLiteral("{\"sticky_on_top\":\"false\"}"),
                 end.toMSecsSinceEpoch(), end.toMSecsSinceEpoch());
    return item;
}

inline QStringList uuidsOf(const QList<BoxData> &items) {
    QStringList uuids;
    for (const BoxData &item : items)
        uuids << item.uuid;
    return uuids;
}

// Keeps order and duplicates, so comparing the result also catches a day made twice or out of
// turn. Items are expected to have an end time.
inline QList<QDate> endDaysOf(const QList<BoxData> &items) {
    QList<QDate> days;
    for (const BoxData &item : items)
        days << item.endDateTime().date();
    return days;
}
