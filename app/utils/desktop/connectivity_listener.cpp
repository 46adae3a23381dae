/*
 * Keeps a single process-wide connection handle that start() fills and cancel() empties, so at
 * most one subscription feeds the global flag.
 */
#include "connectivity_listener.h"

#include "connectivity_service.h"
#include "global.h"
#include "plugin_registry.h"

namespace {
QMetaObject::Connection &subscription() {
    static QMetaObject::Connection connection;
    return connection;
}
} // namespace

namespace ConnectivityListener {

// value(0) gives an empty string for an empty list, so a report without kinds counts as connected.
bool isConnected(const QStringList &kinds) { return kinds.value(0) != QLatin1String("none"); }

void start() {
    // Drops the earlier connection first; otherwise a second start() would handle each change
    // twice.
    cancel();
    auto *service = PluginRegistry::instance()->find<ConnectivityService>();
    if (!service)
        return;
    subscription() = QObject::connect(service, &ConnectivityService::connectivityChanged, Global::instance(),
                                      [](const QStringList &kinds) {
                                          Global::instance()->setIsInternetConnected(isConnected(kinds));
                                      });
}

void cancel() {
    if (subscription())
        QObject::disconnect(subscription());
    subscription() = {};
}

bool isListening() { return bool(subscription()); }

} // namespace ConnectivityListener
