#include "theme_item_store.h"

#include <QCoreApplication>

#include "box_data_theme_store.h"

namespace {
ThemeItemStore *g_store = nullptr;
}

ThemeItemStore *ThemeItemStore::instance() {
    if (g_store)
        return g_store;
    static BoxDataThemeStore *appStore = new BoxDataThemeStore(QCoreApplication::instance());
    return appStore;
}

void ThemeItemStore::setInstance(ThemeItemStore *store) { g_store = store; }
