#include "url_launcher_plugin.h"

#include <QStandardPaths>

#include "plugin_registry.h"

namespace {

bool UrlLauncherAvailable() {
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
}

class UrlLauncherService : public PlatformService {
public:
    UrlLauncherService() : PlatformService(QStringLiteral("url_launcher")) { setAvailable(UrlLauncherAvailable()); }
};

} // namespace

void RegisterUrlLauncherPlugin(PluginRegistrar *registrar) { registrar->addService(new UrlLauncherService()); }
