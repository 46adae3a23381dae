#pragma once

#include "theme_item_store.h"

class BoxDataWatch;

// The item store of the app (BoxDataTool) as the version-2 engine uses it.
// Installed as the process ThemeItemStore when the app library loads.
class BoxDataThemeStore : public ThemeItemStore {
    Q_OBJECT
public:
    explicit BoxDataThemeStore(QObject *parent = nullptr);

    void watch() override { ensureWatch(); }

    QCoro::Task<std::optional<Item>> get(QString uuid) override;
    QCoro::Task<QList<Item>> getByTypes(QStringList types) override;
    QCoro::Task<QList<Item>> getByTypeWithDataContaining(QString type, QString text) override;
    QCoro::Task<QList<Item>> getByTypeEndingBetween(QString type, qint64 fromMs, qint64 toMs) override;
    QCoro::Task<> set(Item item) override;
    QCoro::Task<bool> del(Item item) override;
    // ScheduleDataHelper::getTodayList; none while the store is closed.
    QCoro::Task<QList<Item>> getTodaySchedule() override;

private:
    void ensureWatch();
    BoxDataWatch *_watch = nullptr;
};
