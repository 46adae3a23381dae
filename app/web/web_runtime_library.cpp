// The web library's entry point: the WebRuntime interface on top of the web
// engine itself, as the helper program (helper/) uses it for sync pages.
#include <QQuickWebEngineProfile>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include "sync_web_page.h"
#include "theme_url_scheme_handler.h"
#include "theme_web_profile.h"
#include "utils/web_runtime.h"

namespace {

class EngineRuntime final : public WebRuntime {
public:
    QUrl addThemeRoot(const QString &folder) override { return ThemeWebProfile::schemeHandler()->addRoot(folder); }

    void removeThemeRoot(const QUrl &base) override { ThemeWebProfile::schemeHandler()->removeRoot(base); }

    QString themeUserAgent() override { return ThemeWebProfile::profile()->httpUserAgent(); }

    QString chromiumVersion() const override { return QString::fromLatin1(qWebEngineChromiumVersion()); }

    QObject *createSyncProfile(QObject *parent) override {
        auto *profile = new QWebEngineProfile(parent);
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setSpellCheckEnabled(false);
        QWebEngineSettings *settings = profile->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        return profile;
    }

    WebSyncPage *createSyncPage(QObject *profile, const QUrl &pageUrl, QObject *parent) override {
        auto *engineProfile = qobject_cast<QWebEngineProfile *>(profile);
        return engineProfile ? new EngineSyncPage(engineProfile, pageUrl, parent) : nullptr;
    }
};

} // namespace

extern "C" Q_DECL_EXPORT WebRuntime *tarvo_web_runtime() {
    // Schemes are declared before the engine starts, that is before the
    // first profile of any kind exists.
    ThemeUrlSchemeHandler::registerScheme();
    static EngineRuntime runtime;
    return &runtime;
}
