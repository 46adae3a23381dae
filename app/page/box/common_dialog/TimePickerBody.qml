import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// The time-of-day picker: an hour wheel and a minute wheel (mouse wheel,
// drag, or Up and Down after Tab).
Item {
    id: root
    property int requestId: 0
    property TimePickerState sheetState
    width: parent ? parent.width : 320
    implicitHeight: 200
    height: implicitHeight

    Row {
        anchors.centerIn: parent
        spacing: 16
        Tumbler {
            id: hours
            objectName: "hourWheel"
            model: 24
            width: 72
            height: 180
            visibleItemCount: 5
            activeFocusOnTab: true
            currentIndex: root.sheetState ? root.sheetState.hour : 0
            onCurrentIndexChanged: if (root.sheetState) root.sheetState.hour = currentIndex
            Keys.onUpPressed: currentIndex = (currentIndex + 23) % 24
            Keys.onDownPressed: currentIndex = (currentIndex + 1) % 24
            delegate: Label {
                required property int modelData
                required property int index
                text: (modelData < 10 ? "0" : "") + modelData
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: AppTheme.bodyTextColor
                opacity: 1.0 - Math.abs(Tumbler.displacement) / 3
                font.pixelSize: 22 * AppTheme.textScale
            }
            // The mouse wheel over it turns it (and goes no further).
            WheelHandler {
                target: null
                onWheel: event => {
                    const delta = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
                    if (root.sheetState)
                        hours.currentIndex = root.sheetState.turn(false, delta)
                    event.accepted = true
                }
            }
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                radius: 8
                border.width: hours.activeFocus ? 2 : 0
                border.color: AppTheme.accent
            }
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: ":"
            color: AppTheme.bodyTextColor
            font.pixelSize: 24 * AppTheme.textScale
        }
        Tumbler {
            id: minutes
            objectName: "minuteWheel"
            model: 60
            width: 72
            height: 180
            visibleItemCount: 5
            activeFocusOnTab: true
            currentIndex: root.sheetState ? root.sheetState.minute : 0
            onCurrentIndexChanged: if (root.sheetState) root.sheetState.minute = currentIndex
            Keys.onUpPressed: currentIndex = (currentIndex + 59) % 60
            Keys.onDownPressed: currentIndex = (currentIndex + 1) % 60
            delegate: Label {
                required property int modelData
                required property int index
                text: (modelData < 10 ? "0" : "") + modelData
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: AppTheme.bodyTextColor
                opacity: 1.0 - Math.abs(Tumbler.displacement) / 3
                font.pixelSize: 22 * AppTheme.textScale
            }
            // The mouse wheel over it turns it (and goes no further).
            WheelHandler {
                target: null
                onWheel: event => {
                    const delta = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
                    if (root.sheetState)
                        minutes.currentIndex = root.sheetState.turn(true, delta)
                    event.accepted = true
                }
            }
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                radius: 8
                border.width: minutes.activeFocus ? 2 : 0
                border.color: AppTheme.accent
            }
        }
    }
}
