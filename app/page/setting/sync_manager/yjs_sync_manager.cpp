#include "yjs_sync_manager.h"

YjsSyncManager::YjsSyncManager(QObject *parent) : QObject(parent) {}

YjsSyncManager *YjsSyncManager::instance() {
    static YjsSyncManager *manager = new YjsSyncManager();
    return manager;
}

QCoro::Task<> YjsSyncManager::syncSetMany(ItemMap items) {
    if (!_running || items.isEmpty())
        co_return;
    co_return;
}

QCoro::Task<> YjsSyncManager::syncDelete() { co_return; }
