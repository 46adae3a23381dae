/*
 * Registers a service that is available when the application has a clipboard, tested once at
 * construction.
 */
#include "native_extensions_plugin.h"

#include <QClipboard>
#include <QGuiApplication>

#include "plugin_registry.h"

namespace {

bool NativeExtensionsAvailable() {
    // Needs the QGuiApplication to exist already; before that the clipboard is null and the
    // service stays unavailable.
    return QGuiApplication::clipboard() != nullptr;
}

class NativeExtensionsService : public PlatformService {
public:
    NativeExtensionsService() : PlatformService(QStringLiteral("native_extensions")) { setAvailable(NativeExtensionsAvailable()); }
};

} // namespace

void RegisterNativeExtensionsPlugin(PluginRegistrar *registrar) { registrar->addService(new NativeExtensionsService()); }
