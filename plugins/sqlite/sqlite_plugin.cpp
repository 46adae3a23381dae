/*
 * Registers an "sqlite" service whose availability is settled once, in its constructor, by asking
 * the linked SQLite library for its version number.
 */
#include "sqlite_plugin.h"

#include <sqlite3.h>

#include "plugin_registry.h"

namespace {

bool SqliteAvailable() {
    return sqlite3_libversion_number() > 0;
}

class SqliteService : public PlatformService {
public:
    SqliteService() : PlatformService(QStringLiteral("sqlite")) { setAvailable(SqliteAvailable()); }
};

} // namespace

void RegisterSqlitePlugin(PluginRegistrar *registrar) { registrar->addService(new SqliteService()); }
