#include "system_volume_plugin.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include "plugin_registry.h"

namespace {

bool SystemVolumeAvailable() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}

class SystemVolumeService : public PlatformService {
public:
    SystemVolumeService() : PlatformService(QStringLiteral("system_volume")) { setAvailable(SystemVolumeAvailable()); }
};

} // namespace

void RegisterSystemVolumePlugin(PluginRegistrar *registrar) { registrar->addService(new SystemVolumeService()); }
