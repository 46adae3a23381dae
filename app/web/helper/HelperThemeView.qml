import QtQuick
import QtQuick.Window
import QtWebEngine
import QtWebChannel
// One theme page of the web helper: a transparent web view in the themes'
// profile, drawn offscreen by its HelperThemeView (the `host` object), which
// sends its pictures to the app and feeds it the app's input. Everything the
// page may do is decided by `host`; this view only passes events on.
Item {
    id: root

    // The HelperThemeView: allowNavigation(), loadingChanged(),
    // consoleMessage(), scriptResult().
    required property QtObject host
    required property WebEngineProfile webProfile
    // The channel object the page reaches as "tarvo_handler".
    required property QtObject handler
    readonly property alias view: web

    // Replaces the page's user scripts: [{name, source}], run at document
    // creation in the main world, not in frames.
    function setScripts(scripts) {
        const collection = []
        for (let i = 0; i < scripts.length; ++i) {
            collection.push({
                name: scripts[i].name,
                sourceCode: scripts[i].source,
                injectionPoint: WebEngineScript.DocumentCreation,
                worldId: WebEngineScript.MainWorld,
                runsOnSubFrames: false
            })
        }
        web.userScripts.collection = collection
    }

    function load(url) { web.url = url }

    // id > 0 asks for the result.
    function runScript(id, script) {
        if (id > 0)
            web.runJavaScript(script, result => root.host.scriptResult(id, result))
        else
            web.runJavaScript(script)
    }

    WebEngineView {
        id: web

        anchors.fill: parent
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
            if (root.host.allowNavigation(request.url, request.isMainFrame))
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
        onLoadingChanged: loadingInfo => root.host.loadingChanged(loadingInfo.status)
        onJavaScriptConsoleMessage: (level, message, lineNumber, sourceID) => {
            root.host.consoleMessage(message)
        }
    }

    WebChannel {
        id: channel
    }

    // The page's developer tools, in a window of the helper.
    property Window devToolsWindow: null
    function openDevTools() {
        if (!devToolsWindow) {
            devToolsWindow = devToolsComponent.createObject(null)
            web.devToolsView = devToolsWindow.view
        }
        devToolsWindow.show()
        devToolsWindow.raise()
    }
    Component {
        id: devToolsComponent
        Window {
            id: devWindow
            property alias view: devView
            width: 960
            height: 640
            title: "DevTools"
            WebEngineView {
                id: devView
                anchors.fill: parent
                profile: root.webProfile
            }
            onClosing: {
                web.devToolsView = null
                root.devToolsWindow = null
                devWindow.destroy()
            }
        }
    }
    Component.onDestruction: if (devToolsWindow) devToolsWindow.destroy()

    Component.onCompleted: channel.registerObject("tarvo_handler", root.handler)
}
