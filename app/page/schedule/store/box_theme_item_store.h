#pragma once

#include "page/scene/scene_render_engine/theme_item_store.h"

// The item store as version-2 focus themes see it: item envelopes in and
// out, every read and write through the gateway, `changed` after each commit.
class BoxThemeItemStore : public ThemeItemStore {
    Q_OBJECT
public:
    explicit BoxThemeItemStore(QObject *parent = nullptr);
    static BoxThemeItemStore *instance();

    QCoro::Task<std::optional<Item>> get(QString uuid) override;
    QCoro::Task<QList<Item>> getByTypes(QStringList types) override;
    QCoro::Task<QList<Item>> getByTypeWithDataContaining(QString type, QString text) override;
    QCoro::Task<QList<Item>> getByTypeEndingBetween(QString type, qint64 fromMs, qint64 toMs) override;
    QCoro::Task<> set(Item item) override;
    QCoro::Task<bool> del(Item item) override;
};
