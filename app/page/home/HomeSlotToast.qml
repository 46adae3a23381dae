import QtQuick
import Tarvo.Core
import Tarvo.Route
import Tarvo.Desktop
// The toast of a new hour slot of the accent colour: at the top of the
// window for 5 s, not touchable; a pill in the card colour with a border,
// a lightbulb and the slot's message in the slot's colour.
Item {
    id: layer
    objectName: "slotToastLayer"
    enabled: false

    property string message
    property color slotColor: Global.dynamicColor

    Connections {
        target: DynamicColor
        function onSlotToastRequested(message, color) {
            layer.message = message
            layer.slotColor = color
            pill.shown = true
            hideTimer.restart()
        }
    }
    Timer {
        id: hideTimer
        interval: 5000
        onTriggered: pill.shown = false
    }

    Rectangle {
        id: pill
        objectName: "slotToast"
        property bool shown: false
        anchors.horizontalCenter: parent.horizontalCenter
        y: shown ? 48 : 24
        opacity: shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 250 } }
        Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        width: Math.min(row.implicitWidth + 32, layer.width - 64)
        height: Math.max(40, row.implicitHeight + 16)
        radius: height / 2
        color: AppTheme.cardColor
        border.width: 1
        border.color: layer.slotColor

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            width: Math.min(implicitWidth, pill.width - 32)
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "\ue90f"
                font.family: AppTheme.iconFontFamily
                font.pixelSize: 18
                color: layer.slotColor
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, layer.width - 64 - 32 - 26)
                textFormat: Text.PlainText
                text: layer.message
                wrapMode: Text.Wrap
                font.family: AppTheme.fontFamily
                font.pixelSize: 14 * AppTheme.textScale
                color: layer.slotColor
            }
        }
    }
}
