#include "screen_info_plugin.h"

#include <QGuiApplication>

#include "plugin_registry.h"

namespace {

bool ScreenInfoAvailable() {
    return QGuiApplication::primaryScreen() != nullptr;
}

class ScreenInfoService : public PlatformService {
public:
    ScreenInfoService() : PlatformService(QStringLiteral("screen_info")) { setAvailable(ScreenInfoAvailable()); }
};

} // namespace

void RegisterScreenInfoPlugin(PluginRegistrar *registrar) { registrar->addService(new ScreenInfoService()); }
