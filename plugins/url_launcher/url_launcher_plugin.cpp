/*
 * Registers a service that opens URLs through the desktop; it counts as available when xdg-open is
 * on PATH at construction.
 */
#include "url_launcher_plugin.h"

#include <QDesktopServices>
#include <QStandardPaths>

#include "plugin_registry.h"
#include "url_launcher_service.h"

namespace {

// Hands URLs to the desktop (xdg-open and the portals behind
// QDesktopServices).
class UrlLauncherPluginService : public UrlLauncherService {
public:
    UrlLauncherPluginService() {
        setAvailable(!QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty());
    }

    bool openUrl(const QUrl &url) override {
        // A relative reference such as "docs/page.html" parses as a valid URL but has no scheme,
        // so it is refused here.
        if (!url.isValid() || url.scheme().isEmpty())
            return false;
        return QDesktopServices::openUrl(url);
    }
};

} // namespace

void RegisterUrlLauncherPlugin(PluginRegistrar *registrar) { registrar->addService(new UrlLauncherPluginService()); }
