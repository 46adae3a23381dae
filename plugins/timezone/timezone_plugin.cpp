/*
 * Registers a "timezone" service that is available when Qt can determine a valid system time zone,
 * checked once when the service is constructed.
 */
#include "timezone_plugin.h"

#include <QTimeZone>

#include "plugin_registry.h"

namespace {

bool TimezoneAvailable() {
    return QTimeZone::systemTimeZone().isValid();
}

class TimezoneService : public PlatformService {
public:
    TimezoneService() : PlatformService(QStringLiteral("timezone")) { setAvailable(TimezoneAvailable()); }
};

} // namespace

void RegisterTimezonePlugin(PluginRegistrar *registrar) { registrar->addService(new TimezoneService()); }
