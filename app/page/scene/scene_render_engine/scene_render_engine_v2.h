#pragma once

#include <limits>

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "scene_render_engine.h"

#include <QQuickItem>

class ActionHandler;
class DevToolbar;
class StateBuilder;
class ThemeItemStore;

// The engine of version-2 focus themes: the theme's own page main.html in a
// web view that fills the focus page. The page draws the whole focus screen;
// the engine pushes it the state payload (StateBuilder) with
// tarvo.setState(...) and answers its calls (ActionHandler).
//
// Theme pages are served through the theme URL scheme from their own folder
// only, in the themes' own web profile; navigation away, new windows and
// permission requests are refused.
//
// Life: constructed by SceneRenderEngine::create; it fades the page in after
// 500 ms, watches the item store while it lives, loads the theme's info and
// renders. A render shows the web view, or the floating focus window's
// content while the focus state's "floatingWindow" is "true" (the web view
// is then released and made anew, with a fresh page, when it is left).
class SceneRenderEngineV2 : public SceneRenderEngine {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the focus page")
    Q_PROPERTY(QVariantMap infoMap READ infoMapVariant NOTIFY infoMapChanged)
    Q_PROPERTY(QUrl pageUrl READ pageUrl NOTIFY pageUrlChanged)
    Q_PROPERTY(bool isDevMode READ isDevMode CONSTANT)
    // The page's first picture has arrived; until then the focus page shows
    // the focus by itself.
    Q_PROPERTY(bool isPagePictured READ isPagePictured NOTIFY pagePicturedChanged)
    Q_PROPERTY(QStringList devLogs READ devLogs NOTIFY devLogsChanged)
    Q_PROPERTY(QVariantMap devData READ devData NOTIFY devDataChanged)
    Q_PROPERTY(int showInfoPanel READ showInfoPanel WRITE setShowInfoPanel NOTIFY showInfoPanelChanged)
    Q_PROPERTY(bool showSystemBars READ showSystemBars NOTIFY infoMapChanged)
    Q_PROPERTY(bool showDevChrome READ showDevChrome NOTIFY showDevChromeChanged)
    Q_PROPERTY(QObject *bridge READ bridge CONSTANT)
    Q_PROPERTY(QString baseScript READ baseScript CONSTANT)
    Q_PROPERTY(QString appVersionText READ appVersionText CONSTANT)
    Q_PROPERTY(QUrl documentationUrl READ documentationUrl CONSTANT)
    // The developer toolbar (developer mode only, else null).
    Q_PROPERTY(DevToolbar *devToolbar READ devToolbar CONSTANT)
public:
    using Json = nlohmann::ordered_json;

    SceneRenderEngineV2(FocusPageInterface *focusPageState, FocusAccess *focusController, std::optional<QString> themeId,
                        std::optional<QString> develop, std::optional<double> top = std::nullopt,
                        QObject *parent = nullptr);
    ~SceneRenderEngineV2() override;

    // The info of developer mode until the project's own info is read.
    static Json exampleInfoMap();

    void renderLayout() override;
    void onTick() override;
    void setScreenshotMode(bool on, const QString &locale) override;

    // Reads the info (the language copy first), sets pageUrl and renders.
    // Completes with false when the theme folder or its info is missing.
    QCoro::Task<bool> loadTheme();
    void initDevLog();

    const Json &infoMap() const { return _infoMap; }
    // Whether the info's "appGroup" is honoured: only for an installed theme
    // that shipped with the app or came from the market. A theme imported
    // from a file, or a project in developer mode, keeps its app data under
    // its own id, so it cannot read or overwrite another theme's values by
    // naming that theme's group.
    bool mayShareAppData() const { return _mayShareAppData; }
    // Replaces the live info map in memory (the developer toolbar's edits).
    void setInfoMap(const Json &info);
    DevToolbar *devToolbar() const { return _devToolbar; }
    // Opens the page's developer tools in a window of their own.
    bool openDevTools();
    QVariantMap infoMapVariant() const;
    QUrl pageUrl() const { return _pageUrl; }
    bool isDevMode() const { return _isDevMode; }
    QStringList devLogs() const { return _devLogs; }
    void appendDevLog(const QString &line);
    QVariantMap devData() const { return _devData; }
    void setDevData(const QString &key, const QVariant &value);
    int showInfoPanel() const { return _showInfoPanel; }
    void setShowInfoPanel(int value);
    bool showSystemBars() const;
    bool showDevChrome() const;
    std::shared_ptr<Json> debugSafeArea() const { return _debugSafeArea; }
    StateBuilder *stateBuilder() const { return _stateBuilder; }
    ActionHandler *actionHandler() const { return _actionHandler; }
    ThemeItemStore *itemStore() const { return _store; }
    QObject *bridge() const;
    QString baseScript() const;
    Q_INVOKABLE QString colorSchemeScript(bool dark) const;
    QString appVersionText() const;
    QUrl documentationUrl() const;
    // The web view item while the page is shown (`webviewController`).
    QQuickItem *webView() const { return _webView; }
    // True while the web view exists and has finished loading its page.
    bool isPageReady() const { return _webView && _pageLoaded; }
    bool isPagePictured() const { return _pagePictured; }
    // The web view is on a shown, unminimised window.
    bool isPageShown() const;
    // Evaluates a script in the page (MainWorld) without waiting for it.
    bool runJavaScript(const QString &script);

    // A user-visible text in the current language (for the engine's views).
    Q_INVOKABLE QString text(const QString &chineseText) const;

    // Called by the web view (ThemeWebView.qml).
    Q_INVOKABLE bool allowNavigation(const QUrl &url, bool isMainFrame) const;
    Q_INVOKABLE void webViewLoadingChanged(int status);
    Q_INVOKABLE void webViewConsoleMessage(const QString &message);

Q_SIGNALS:
    void infoMapChanged();
    void pageUrlChanged();
    void devLogsChanged();
    void devDataChanged();
    void showInfoPanelChanged();
    void showDevChromeChanged();
    // The page finished loading and got its first push.
    void pageLoaded();
    // A state payload was handed to the page.
    void statePushed();
    void themeLoadFailed(const QString &reason);
    void pagePicturedChanged();
    // The runtime of this build is older than the one it was built with.
    void runtimeVersionWarning(const QString &version);

public:
    static constexpr qint64 kItemsRefreshMs = 250;
    // How long (real time) a page that has run its first state may take to
    // send a new picture before its last one is shown as it is.
    static constexpr int kStatePictureWaitMs = 3000;
    // How long (real time) the app waits for a page to say it has painted
    // its first state before it takes it as painted.
    static constexpr int kStatePaintedWaitMs = 15000;

private:
    QCoro::Task<> initialize();
    void initBattery();
    void initTarvoState();
    // Refreshes the payload's today list and/or today's focus records, then
    // pushes the state.
    QCoro::Task<> onItemsChanged(bool todos = true, bool records = true);
    // Store commits refresh the payload's schedule at most once per
    // kItemsRefreshMs: the first at once, the rest folded into one at the
    // end of the window. Only what the commit's kinds can change is read
    // again (`kinds` empty: not known, so both).
    void scheduleItemsRefresh(const QStringList &kinds);
    QQuickItem *buildWebViewContent();
    QQuickItem *buildFloatingContent();
    void setSceneContent(QQuickItem *item);
    void releaseWebView();
    void checkRuntimeVersion();
    bool isFloating() const;
    void setPagePictured(bool pictured);
    // The page has painted its first state (its console said the mark).
    void statePainted();

    Json _infoMap = Json::object();
    QUrl _pageUrl;
    QUrl _rootUrl;
    bool _isDevMode;
    QStringList _devLogs;
    QVariantMap _devData;
    int _showInfoPanel = 0;
    std::shared_ptr<Json> _debugSafeArea;
    ThemeItemStore *_store;
    bool _itemsRefreshPending = false;
    bool _todosStale = false;
    bool _recordsStale = false;
    qint64 _lastItemsRefreshMs = std::numeric_limits<qint64>::min() / 2;
    ActionHandler *_actionHandler = nullptr;
    StateBuilder *_stateBuilder = nullptr;
    DevToolbar *_devToolbar = nullptr;
    QPointer<QQuickItem> _webView;
    QPointer<QQuickItem> _content;
    bool _pageLoaded = false;
    bool _pagePictured = false;
    // The page has run the first state pushed to it (since it loaded); its
    // pictures from then on show the focus, not its own waiting screen.
    bool _pageHasState = false;
    bool _firstStatePending = false;
    // What the page writes to its console once it has painted its first
    // state; unique to this engine.
    const QString _paintedMark;
    bool _themeLoaded = false;
    bool _mayShareAppData = false;
};
