#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

// The item-store operations that the version-2 engine uses, on box items in
// their JSON envelope form (`BoxData::toJson`: "id", "uuid", "timelapseId",
// "data", "type", "metadata", "startTime", "endTime", "changeTime",
// "timelineTime", "location", "vid"). Reads leave soft-deleted items out.
// `changed` is the item-store watch: it fires after every commit, with the
// kinds the commit wrote when the store knows them.
class ThemeItemStore : public QObject {
    Q_OBJECT
public:
    using Item = nlohmann::ordered_json;

    explicit ThemeItemStore(QObject *parent = nullptr) : QObject(parent) {}

    // The process store (the app's item store); tests install their own
    // (not owned).
    static ThemeItemStore *instance();
    static void setInstance(ThemeItemStore *store);

    // Starts the watch: `changed` fires after every later commit.
    virtual void watch() {}

    // `BoxDataTool::get`
    virtual QCoro::Task<std::optional<Item>> get(QString uuid) = 0;
    // `BoxDataTool::getMany` with type in `types`.
    virtual QCoro::Task<QList<Item>> getByTypes(QStringList types) = 0;
    // `BoxDataTool::getMany`: type equals `type` and data contains `text`.
    virtual QCoro::Task<QList<Item>> getByTypeWithDataContaining(QString type, QString text) = 0;
    // `BoxDataTool::getMany`: type equals `type`, endTime in [fromMs, toMs].
    virtual QCoro::Task<QList<Item>> getByTypeEndingBetween(QString type, qint64 fromMs, qint64 toMs) = 0;
    // `BoxDataTool::set`: stores one item (changeTime stamped by the store).
    virtual QCoro::Task<> set(Item item) = 0;
    // `BoxDataTool::del`: the soft delete; false when no such item.
    virtual QCoro::Task<bool> del(Item item) = 0;
    // The schedule's today list: list 1 of ScheduleDataHelper's month
    // calendar (countdowns, undone todos, today's repeat copies, done todos).
    // By default built by ScheduleDataHelper::buildData over getByTypes of
    // every known kind; the app's store reads only today's range
    // (ScheduleDataHelper::getTodayList).
    virtual QCoro::Task<QList<Item>> getTodaySchedule();

Q_SIGNALS:
    // `kinds`: the item kinds the commit wrote; empty when not known.
    void changed(const QStringList &kinds = QStringList());
};
