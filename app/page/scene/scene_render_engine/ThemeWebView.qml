import QtQuick
import QtQuick.Layouts
import Tarvo.Themes
import Tarvo.Route
// The screen of a version-2 theme: its page in a web view, with the
// developer footer below it in developer mode. The engine decides what the
// page may do; this view only forwards the web view's events to it.
Item {
    id: root

    required property SceneRenderEngineV2 engine
    readonly property alias view: web
    // The page follows the app's light or dark theme, also while it shows.
    readonly property bool darkRendering: AppTheme.dark
    onDarkRenderingChanged: {
        root.installScripts()
        web.runJavaScript(root.engine.colorSchemeScript(root.darkRendering))
    }

    function installScripts() {
        web.userScripts = [
            { name: "tarvo-bridge", source: root.engine.baseScript },
            { name: "tarvo-color-scheme", source: root.engine.colorSchemeScript(root.darkRendering) }
        ]
    }

    anchors.fill: parent

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Loader {
            Layout.fillWidth: true
            active: !!root.engine.devToolbar
            visible: root.engine.showDevChrome
            sourceComponent: DevToolbarView { engine: root.engine }
        }

        // The page runs in the web engine's helper process, which keeps
        // it to its own folder and refuses new windows, permissions, full
        // screen and the like; this item shows it and passes input on.
        RemoteThemeView {
            id: web
            objectName: "themePageView"

            Layout.fillWidth: true
            Layout.fillHeight: true
            // Drawn (and fed) all along, shown once it pictures the focus:
            // until then the focus page shows the focus in its own view. A
            // workshop project shows its page as it draws, from the start.
            opacity: root.engine.isPagePictured || root.engine.isDevMode ? 1 : 0

            onLoadStatusChanged: status => root.engine.webViewLoadingChanged(status)
            onConsoleMessage: message => root.engine.webViewConsoleMessage(message)
            onBridgeCall: (id, argsJson) => root.engine.bridge.call(id, argsJson)
        }

        ThemeDevFooter {
            Layout.fillWidth: true
            visible: root.engine.showDevChrome
            engine: root.engine
        }
    }

    Connections {
        target: root.engine.bridge
        function onAnswer(id, text) { web.answer(id, text) }
    }

    // The page's developer tools, in a window of the helper's own.
    function openDevTools() { web.openDevTools() }

    Component.onCompleted: {
        root.installScripts()
        web.url = root.engine.pageUrl
    }
}
