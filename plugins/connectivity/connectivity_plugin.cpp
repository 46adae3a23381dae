#include "connectivity_plugin.h"

#include <QNetworkInformation>

#include "plugin_registry.h"

namespace {

bool ConnectivityAvailable() {
    return QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance();
}

class ConnectivityService : public PlatformService {
public:
    ConnectivityService() : PlatformService(QStringLiteral("connectivity")) { setAvailable(ConnectivityAvailable()); }
};

} // namespace

void RegisterConnectivityPlugin(PluginRegistrar *registrar) { registrar->addService(new ConnectivityService()); }
