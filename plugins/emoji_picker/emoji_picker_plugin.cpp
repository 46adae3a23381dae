/*
 * Registers a service that is available when the font list holds an emoji family, checked once at
 * construction.
 */
#include "emoji_picker_plugin.h"

#include <QFontDatabase>

#include "plugin_registry.h"

namespace {

bool EmojiPickerAvailable() {
    // A case-sensitive substring match: "X Emoji" counts, "X emoji" does not.
    return !QFontDatabase::families().filter(QStringLiteral("Emoji")).isEmpty();
}

class EmojiPickerService : public PlatformService {
public:
    EmojiPickerService() : PlatformService(QStringLiteral("emoji_picker")) { setAvailable(EmojiPickerAvailable()); }
};

} // namespace

void RegisterEmojiPickerPlugin(PluginRegistrar *registrar) { registrar->addService(new EmojiPickerService()); }
