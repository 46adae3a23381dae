/*
 * Runs one fixed page in the web engine and lets its scripts send messages to C++. A script
 * injected at document creation defines window.tarvo_handler, which turns its argument into JSON
 * text and passes it over a web channel to the handler object; EngineSyncPage forwards that
 * object's signal and the page's load result as its own. The profile comes first, then the page on
 * it, then load().
 */
#include "sync_web_page.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include "page/setting/sync_manager/sync_log.h"

namespace {

// Queues messages until the channel is up, then hands each one over as JSON
// text, in order.
constexpr const char *kHandlerShim = R"JS(
(function () {
  if (typeof window.tarvo_handler === 'function') return;
  var queue = [];
  var target = null;
  window.tarvo_handler = function (message) {
    var text = JSON.stringify(message);
    if (target) target.postMessage(text); else queue.push(text);
  };
  new QWebChannel(qt.webChannelTransport, function (channel) {
    target = channel.objects.tarvo_handler;
    var pending = queue;
    queue = [];
    pending.forEach(function (text) { target.postMessage(text); });
  });
})();
)JS";

// Without the resource the result is empty: the shim still defines tarvo_handler but then fails at
// new QWebChannel, so messages queue up and never reach the handler.
QString webChannelScript() {
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSync, "sync page: qwebchannel.js is missing from the Qt resources");
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

SyncWebPage::SyncWebPage(QWebEngineProfile *profile, QUrl pageUrl, QObject *parent)
    : QWebEnginePage(profile, parent), _pageUrl(std::move(pageUrl)) {
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
}

void SyncWebPage::installHandler(SyncScriptHandler *handler) {
    auto *channel = new QWebChannel(this);
    channel->registerObject(QStringLiteral("tarvo_handler"), handler);
    // The transport object exists only in the world named here, so the script below must run in
    // the same one, where the page's own scripts also call tarvo_handler.
    setWebChannel(channel, QWebEngineScript::MainWorld);

    QWebEngineScript script;
    script.setName(QStringLiteral("tarvo_handler"));
    // The library goes first because the shim creates its QWebChannel as soon as it runs.
    script.setSourceCode(webChannelScript() + QString::fromLatin1(kHandlerShim));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    scripts().insert(script);
}

bool SyncWebPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) {
    // Query and fragment are cut from the requested address only, so _pageUrl must carry neither
    // or nothing matches. The page with ?a=1 or #b passes, another path does not, and subframes
    // are refused.
    return isMainFrame && url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == _pageUrl;
}

QWebEnginePage *SyncWebPage::createWindow(WebWindowType) { return nullptr; }

void SyncWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) {}

EngineSyncPage::EngineSyncPage(QWebEngineProfile *profile, const QUrl &pageUrl, QObject *parent)
    : WebSyncPage(parent), _page(new SyncWebPage(profile, pageUrl, this)) {
    auto *handler = new SyncScriptHandler(_page);
    _page->installHandler(handler);
    connect(handler, &SyncScriptHandler::messageReceived, this, &WebSyncPage::messageReceived);
    connect(_page, &QWebEnginePage::loadFinished, this, &WebSyncPage::loadFinished);
}

QWebEngineProfile *EngineSyncPage::createProfile(QObject *parent) {
    // Without a storage name the profile is off the record: cookies stay in memory and are not
    // shared with another profile.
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

void EngineSyncPage::load() { _page->load(_page->pageUrl()); }

void EngineSyncPage::runJavaScript(const QString &script, std::function<void(const QVariant &)> done) {
    // Runs in the page's own world, so the script sees its globals. An empty done is skipped
    // because calling it would throw.
    _page->runJavaScript(script, QWebEngineScript::MainWorld, [done = std::move(done)](const QVariant &result) {
        if (done)
            done(result);
    });
}
