/*
 * Registers a name-only service that reports itself available without probing the machine, since
 * its check returns a constant.
 */
#include "file_selector_plugin.h"



#include "plugin_registry.h"

namespace {

bool FileSelectorAvailable() {
    return true; // the toolkit's own file dialogs
}

class FileSelectorService : public PlatformService {
public:
    FileSelectorService() : PlatformService(QStringLiteral("file_selector")) { setAvailable(FileSelectorAvailable()); }
};

} // namespace

void RegisterFileSelectorPlugin(PluginRegistrar *registrar) { registrar->addService(new FileSelectorService()); }
