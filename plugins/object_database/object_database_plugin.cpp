/*
 * Registers a service that is available when the SQLite library in use is recent enough.
 */
#include "object_database_plugin.h"

#include <sqlite3.h>

#include "plugin_registry.h"

namespace {

bool ObjectDatabaseAvailable() {
    // The number is major * 1000000 + minor * 1000 + patch, so the floor is 3.35.0; 3.34.1 gives
    // 3034001 and fails.
    return sqlite3_libversion_number() >= 3035000;
}

class ObjectDatabaseService : public PlatformService {
public:
    ObjectDatabaseService() : PlatformService(QStringLiteral("object_database")) { setAvailable(ObjectDatabaseAvailable()); }
};

} // namespace

void RegisterObjectDatabasePlugin(PluginRegistrar *registrar) { registrar->addService(new ObjectDatabaseService()); }
