#include "system_volume_plugin.h"

#include "media_runtime.h"
#include "pactl_system_mute.h"
#include "plugin_registry.h"

namespace {

// Through the media library: asking loads Qt Multimedia.
bool SystemVolumeAvailable() { return MediaRuntime::hasAudioOutput(); }

// Asks the audio system for an output device on the first question, not when
// the plug-in registers: connecting to the sound server is start-up work the
// first window does not need.
class SystemVolumeService : public PlatformService {
public:
    SystemVolumeService() : PlatformService(QStringLiteral("system_volume")) {}
    bool available() const override {
        if (!_probed) {
            _probed = true;
            _hasOutput = SystemVolumeAvailable();
        }
        return _hasOutput;
    }

private:
    mutable bool _probed = false;
    mutable bool _hasOutput = false;
};

} // namespace

void RegisterSystemVolumePlugin(PluginRegistrar *registrar) {
    registrar->addService(new SystemVolumeService());
    // Do-not-disturb mutes the default output through pactl when the system has it.
    registrar->addService(new PactlSystemMute());
}
