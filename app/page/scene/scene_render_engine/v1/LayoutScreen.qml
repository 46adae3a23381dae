import QtQuick

// The screen of a layout theme. Its engine (SceneRenderEngineV1) puts the
// theme's items into `itemsHost` at each render and the previous screen into
// `fadingHost` while it fades out. Around them: the period chips, the
// standby hint and clock, and in developer mode the developer bar.
Item {
    id: screen
    objectName: "layoutScreen"
    required property QtObject engine
    readonly property bool aod: engine.layoutMode === "aod"
    readonly property bool floating: engine.layoutMode === "floating"
    readonly property var ease: [0.25, 0.1, 0.25, 1, 1, 1]

    function fadeOut() {
        fading.opacity = 1
        fadeAnimation.restart()
    }

    // A long press, and in standby a double tap, leave the standby screen.
    TapHandler {
        enabled: screen.aod
        gesturePolicy: TapHandler.DragThreshold
        longPressThreshold: 0.5
        onLongPressed: screen.engine.screenLongPressed()
        onDoubleTapped: screen.engine.screenDoubleTapped()
    }

    Item {
        id: layers
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: devBar.shown ? devBar.top : parent.bottom
        clip: true

        // The items layer inside the burn-in insets of the standby screen.
        Item {
            id: padded
            anchors.fill: parent
            anchors.leftMargin: screen.engine.insetLeft
            anchors.topMargin: screen.engine.insetTop
            anchors.rightMargin: screen.engine.insetRight
            anchors.bottomMargin: screen.engine.insetBottom
            Behavior on anchors.leftMargin { NumberAnimation { duration: screen.aod ? 5000 : 1; easing.type: Easing.Bezier; easing.bezierCurve: screen.ease } }
            Behavior on anchors.topMargin { NumberAnimation { duration: screen.aod ? 5000 : 1; easing.type: Easing.Bezier; easing.bezierCurve: screen.ease } }
            Behavior on anchors.rightMargin { NumberAnimation { duration: screen.aod ? 5000 : 1; easing.type: Easing.Bezier; easing.bezierCurve: screen.ease } }
            Behavior on anchors.bottomMargin { NumberAnimation { duration: screen.aod ? 5000 : 1; easing.type: Easing.Bezier; easing.bezierCurve: screen.ease } }

            Item {
                id: itemsHost
                objectName: "itemsHost"
                anchors.fill: parent
            }

            // The period chips, centred 96 above the bottom (at the bottom
            // over the floating window), absent in standby; made when one
            // first shows.
            Loader {
                id: chipsLoader
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: screen.floating ? 0 : 96
                readonly property bool wanted: screen.engine.showStartNext || screen.engine.showSkipRest
                                               || screen.engine.showNote
                visible: !screen.aod && wanted
                onWantedChanged: if (wanted && status === Loader.Null)
                                     setSource("LayoutChips.qml", {engine: screen.engine})
                Component.onCompleted: if (wanted) setSource("LayoutChips.qml", {engine: screen.engine})
            }
        }

        // The previous screen, fading out over the new one; it takes no
        // pointer events.
        Item {
            id: fading
            objectName: "fadingHost"
            anchors.fill: padded
            enabled: false
            opacity: 0
            NumberAnimation {
                id: fadeAnimation
                target: fading
                property: "opacity"
                from: 1
                to: 0
                duration: 300
            }
        }

        // Standby: the hint and the clock, inside the same burn-in insets;
        // made when standby first shows (their texts would otherwise open
        // fonts at every theme's first render).
        Loader {
            anchors.fill: padded
            visible: screen.aod
            active: false
            readonly property bool wanted: screen.aod
            onWantedChanged: if (wanted) active = true
            Component.onCompleted: if (wanted) active = true
            sourceComponent: Item {
                Text {
                    objectName: "aodHint"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 32
                    text: qsTr("双击退出待机模式")
                    color: Qt.rgba(1, 1, 1, 0.3)
                    font.pixelSize: 14
                    font.letterSpacing: 3
                }
                Text {
                    objectName: "aodClock"
                    anchors.right: parent.right
                    anchors.rightMargin: 32
                    anchors.top: parent.top
                    anchors.topMargin: 16
                    text: screen.engine.aodClock
                    color: Qt.rgba(1, 1, 1, 0.6)
                    font.pixelSize: 16
                    font.letterSpacing: 3
                }
            }
        }
    }

    // Developer mode: leave or reload the layout.
    Loader {
        id: devBar
        objectName: "developerBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // Made (with the controls it needs) only in developer mode.
        readonly property bool shown: status === Loader.Ready && !screen.floating
        height: shown ? 96 : 0
        visible: shown
        Component.onCompleted: if (screen.engine.isDevelopMode) setSource("LayoutDevBar.qml", {engine: screen.engine})
    }
}
