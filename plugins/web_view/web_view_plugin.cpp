#include "web_view_plugin.h"

#include <QFileInfo>
#include <QLibraryInfo>

#include "plugin_registry.h"

namespace {

bool WebViewAvailable() {
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess"));
}

class WebViewService : public PlatformService {
public:
    WebViewService() : PlatformService(QStringLiteral("web_view")) { setAvailable(WebViewAvailable()); }
};

} // namespace

void RegisterWebViewPlugin(PluginRegistrar *registrar) { registrar->addService(new WebViewService()); }
