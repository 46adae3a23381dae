#include "system_volume_plugin.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include "pactl_system_mute.h"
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

void RegisterSystemVolumePlugin(PluginRegistrar *registrar) {
    registrar->addService(new SystemVolumeService());
    // Do-not-disturb mutes the default output through pactl when the system has it.
    registrar->addService(new PactlSystemMute());
}
