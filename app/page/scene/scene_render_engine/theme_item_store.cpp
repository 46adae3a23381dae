#include "theme_item_store.h"

namespace {

// Used until the item store installs its own (BoxDatabaseHelper::init):
// holds nothing, stores nothing.
class NullThemeItemStore : public ThemeItemStore {
public:
    QCoro::Task<std::optional<Item>> get(QString) override { co_return std::nullopt; }
    QCoro::Task<QList<Item>> getByTypes(QStringList) override { co_return {}; }
    QCoro::Task<QList<Item>> getByTypeWithDataContaining(QString, QString) override { co_return {}; }
    QCoro::Task<QList<Item>> getByTypeEndingBetween(QString, qint64, qint64) override { co_return {}; }
    QCoro::Task<> set(Item) override { co_return; }
    QCoro::Task<bool> del(Item) override { co_return false; }
};

ThemeItemStore *g_store = nullptr;

} // namespace

ThemeItemStore *ThemeItemStore::instance() {
    static NullThemeItemStore fallback;
    return g_store ? g_store : &fallback;
}

void ThemeItemStore::setInstance(ThemeItemStore *store) { g_store = store; }
