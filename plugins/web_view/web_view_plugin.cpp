#include "web_view_plugin.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>

#include "plugin_registry.h"
#include "web_view_service.h"

namespace {

// The web engine can start when its helper program is installed and the
// process runs a GUI application (web views need one).
class WebViewPluginService : public WebViewService {
public:
    WebViewPluginService() { setAvailable(canStart()); }

    bool canStart() const override {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return false;
        QString helper = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
        if (helper.isEmpty())
            helper = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
        const QFileInfo info(helper);
        return info.exists() && info.isExecutable();
    }
};

} // namespace

void RegisterWebViewPlugin(PluginRegistrar *registrar) { registrar->addService(new WebViewPluginService()); }
