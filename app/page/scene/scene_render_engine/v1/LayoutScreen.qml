import QtQuick
import QtQuick.Controls
import Tarvo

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
        anchors.bottom: devBar.visible ? devBar.top : parent.bottom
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
            // over the floating window), absent in standby.
            Flickable {
                id: chips
                objectName: "periodChips"
                readonly property color tone: screen.engine.focusColor
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: screen.floating ? 0 : 96
                width: Math.min(196, chipRow.width)
                height: chipRow.height
                contentWidth: chipRow.width
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                visible: !screen.aod && (screen.engine.showStartNext || screen.engine.showSkipRest || screen.engine.showNote)

                component Chip: Interact {
                    id: chip
                    property string glyph
                    property string label
                    width: visible ? chipBox.width : 0
                    height: visible ? chipBox.height + 16 : 0
                    Rectangle {
                        id: chipBox
                        width: chipContent.width + 16
                        height: chipContent.height + 16
                        radius: 12
                        color: AppTheme.cardColor
                        Row {
                            id: chipContent
                            anchors.centerIn: parent
                            spacing: 4
                            MaterialIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                glyph: chip.glyph
                                size: 16
                                color: chips.tone
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: chip.label
                                color: chips.tone
                                font.pixelSize: 14
                            }
                        }
                    }
                }
                Row {
                    id: chipRow
                    Chip {
                        objectName: "startNextChip"
                        visible: screen.engine.showStartNext
                        glyph: screen.engine.startNextIsWork ? "\ue425" : "\ue541"
                        label: screen.engine.startNextIsWork ? qsTr("开始专注") : qsTr("开始休息")
                        onTap: screen.engine.startNextPeriod()
                    }
                    Chip {
                        objectName: "skipRestChip"
                        visible: screen.engine.showSkipRest
                        glyph: "\ue044"
                        label: "跳过休息"
                        onTap: screen.engine.skipRest()
                    }
                    Chip {
                        objectName: "noteChip"
                        visible: screen.engine.showNote
                        glyph: "\ue3c9"
                        label: "记录感想"
                        onTap: screen.engine.recordNote()
                    }
                }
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

        // Standby: the hint and the clock, inside the same burn-in insets.
        Item {
            anchors.fill: padded
            visible: screen.aod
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

    // Developer mode: leave or reload the layout.
    Rectangle {
        id: devBar
        objectName: "developerBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: visible ? 96 : 0
        visible: screen.engine.isDevelopMode && !screen.floating
        color: AppTheme.scaffoldBackground

        component DevCard: Interact {
            id: card
            property string glyph
            property string tip
            width: 56
            height: 56
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: AppTheme.cardColor
                MaterialIcon {
                    anchors.centerIn: parent
                    glyph: card.glyph
                    size: 24
                }
            }
            ToolTip.visible: hovered
            ToolTip.text: tip
        }
        Column {
            anchors.fill: parent
            anchors.margins: 8
            spacing: 8
            Text {
                text: qsTr("开发模式")
                color: AppTheme.bodyTextColor
                opacity: 0.6
                font.pixelSize: 14
            }
            Item {
                width: parent.width
                height: 56
                DevCard {
                    objectName: "developerClose"
                    anchors.left: parent.left
                    glyph: "\ue5cd"
                    tip: qsTr("退出")
                    onTap: screen.engine.closeDevelop()
                }
                DevCard {
                    objectName: "developerReload"
                    anchors.right: parent.right
                    glyph: "\ue5d5"
                    tip: qsTr("刷新")
                    onTap: screen.engine.reloadDevelop()
                }
            }
        }
    }
}
