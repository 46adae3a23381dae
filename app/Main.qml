import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Focus
// The app root (MyApp): the light or dark theme with the accent colour,
// the body font and text scale, the root navigator with the named routes,
// and the toast layer above every page and dialog.
Control {
    id: app
    objectName: "myApp"
    anchors.fill: parent
    // Builds only while the window has a size.
    visible: width > 0 && height > 0
    padding: 0

    font: AppTheme.font
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    Material.primary: AppTheme.accent
    Material.background: AppTheme.scaffoldBackground
    Material.foreground: AppTheme.bodyTextColor

    readonly property alias navigator: navigator

    Component.onCompleted: AppTheme.start(Global.themeMode)
    Component.onDestruction: DToast.clear()

    background: Rectangle {
        color: AppTheme.scaffoldBackground
    }
    contentItem: Item {
        RootNavigator {
            id: navigator
            anchors.fill: parent
        }
        // The reward card and the daily-goal celebration compile when they
        // first show, not before the first frame (the celebration's
        // animation library and file, the card's shapes and serif font),
        // and stay afterwards.
        Loader {
            id: receivedItemCard
            readonly property bool wanted: ReceivedItemCards.showing
            anchors.fill: parent
            z: 900
            active: false
            source: "qrc:/qt/qml/Tarvo/Focus/ReceivedItemCard.qml"
            onWantedChanged: if (wanted) active = true
            Component.onCompleted: if (wanted) active = true
        }
        Loader {
            id: focusCelebration
            readonly property bool wanted: FocusCelebration.visible
            anchors.fill: parent
            z: 1000
            active: false
            source: "qrc:/qt/qml/Tarvo/Focus/FocusCelebrationLayer.qml"
            onWantedChanged: if (wanted) active = true
            Component.onCompleted: if (wanted) active = true
        }
        ToastOverlay {
            anchors.fill: parent
            z: 1000
        }
    }

    Connections {
        target: UiBridge
        function onToastRequested(text, durationMs) { DToast.enqueue(text, durationMs) }
    }
}
