import QtQuick
import QtQuick.Layouts
import QtWebEngine
import QtWebChannel
import Tarvo.Themes
import Tarvo.Route
// The screen of a version-2 theme: its page in a web view, with the
// developer footer below it in developer mode. The engine decides what the
// page may do; this view only forwards the web view's events to it.
Item {
    id: root

    required property SceneRenderEngineV2 engine
    required property WebEngineProfile webProfile
    readonly property alias view: web
    // The page follows the app's light or dark theme, also while it shows.
    readonly property bool darkRendering: AppTheme.dark
    onDarkRenderingChanged: {
        root.installScripts()
        web.runJavaScript(root.engine.colorSchemeScript(root.darkRendering))
    }

    function installScripts() {
        web.userScripts.collection = [{
            name: "tarvo-bridge",
            sourceCode: root.engine.baseScript,
            injectionPoint: WebEngineScript.DocumentCreation,
            worldId: WebEngineScript.MainWorld,
            runsOnSubFrames: false
        }, {
            name: "tarvo-color-scheme",
            sourceCode: root.engine.colorSchemeScript(root.darkRendering),
            injectionPoint: WebEngineScript.DocumentCreation,
            worldId: WebEngineScript.MainWorld,
            runsOnSubFrames: false
        }]
    }

    anchors.fill: parent

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        WebEngineView {
            id: web

            Layout.fillWidth: true
            Layout.fillHeight: true
            profile: root.webProfile
            backgroundColor: "transparent"
            webChannel: channel

            settings.javascriptEnabled: true
            settings.javascriptCanOpenWindows: false
            settings.javascriptCanAccessClipboard: false
            settings.javascriptCanPaste: false
            settings.localContentCanAccessFileUrls: false
            settings.localContentCanAccessRemoteUrls: false
            settings.allowRunningInsecureContent: false
            settings.allowWindowActivationFromJavaScript: false
            settings.showScrollBars: false
            settings.playbackRequiresUserGesture: false
            settings.pluginsEnabled: false
            settings.pdfViewerEnabled: false
            settings.fullScreenSupportEnabled: false
            settings.screenCaptureEnabled: false
            settings.focusOnNavigationEnabled: false
            settings.hyperlinkAuditingEnabled: false
            settings.navigateOnDropEnabled: false
            settings.errorPageEnabled: false

            onNavigationRequested: request => {
                if (root.engine.allowNavigation(request.url, request.isMainFrame))
                    request.accept()
                else
                    request.reject()
            }
            // New windows are never opened: the request is left unanswered.
            onNewWindowRequested: request => {}
            onContextMenuRequested: request => { request.accepted = true }
            onFeaturePermissionRequested: (securityOrigin, feature) => {
                web.grantFeaturePermission(securityOrigin, feature, false)
            }
            onFullScreenRequested: request => request.reject()
            onRegisterProtocolHandlerRequested: request => request.reject()
            onFileSystemAccessRequested: request => request.reject()
            onQuotaRequested: request => request.reject()
            onZoomFactorChanged: if (web.zoomFactor !== 1.0) web.zoomFactor = 1.0
            onLoadingChanged: loadingInfo => root.engine.webViewLoadingChanged(loadingInfo.status)
            onJavaScriptConsoleMessage: (level, message, lineNumber, sourceID) => {
                root.engine.webViewConsoleMessage(message)
            }
        }

        ThemeDevFooter {
            Layout.fillWidth: true
            visible: root.engine.showDevChrome
            engine: root.engine
        }
    }

    WebChannel {
        id: channel
    }

    Component.onCompleted: {
        channel.registerObject("tarvo_handler", root.engine.bridge)
        root.installScripts()
        web.url = root.engine.pageUrl
    }
}
