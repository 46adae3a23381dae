import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
// The wheels of the "跳转到日期" sheet: the day, the hour and the minute,
// turned by dragging, the mouse wheel, or Up and Down after Tab. Every turn
// is the picked moment at once.
Item {
    id: root
    property int requestId: 0
    property var sheetState
    width: parent ? parent.width : 320
    implicitHeight: 144
    height: implicitHeight

    component Wheel: Tumbler {
        id: wheel
        property int count: 0
        property var label: i => String(i)
        property bool looping: true
        model: count
        wrap: looping
        height: 144
        visibleItemCount: 5
        activeFocusOnTab: true
        function step(by) {
            currentIndex = looping ? (currentIndex + by + count) % count
                                   : Math.max(0, Math.min(count - 1, currentIndex + by))
        }
        Keys.onUpPressed: step(-1)
        Keys.onDownPressed: step(1)
        WheelHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: event => wheel.step(event.angleDelta.y > 0 ? -1 : 1)
        }
        delegate: Label {
            required property int index
            text: wheel.label(index)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: AppTheme.bodyTextColor
            opacity: 1.0 - Math.abs(Tumbler.displacement) / 3
            font.pixelSize: 18 * AppTheme.textScale
        }
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            radius: 8
            border.width: wheel.activeFocus ? 2 : 0
            border.color: AppTheme.accent
        }
    }

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 30
        radius: 8
        color: ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
    }
    Row {
        anchors.centerIn: parent
        spacing: 8
        Wheel {
            objectName: "jumpDayWheel"
            width: 160
            looping: false
            count: root.sheetState ? root.sheetState.dayCount : 0
            label: i => root.sheetState ? root.sheetState.dayLabel(i) : ""
            currentIndex: root.sheetState ? root.sheetState.dayIndex : 0
            onCurrentIndexChanged: if (root.sheetState) root.sheetState.dayIndex = currentIndex
        }
        Wheel {
            objectName: "jumpHourWheel"
            width: 56
            count: 24
            label: i => (i < 10 ? "0" : "") + i
            currentIndex: root.sheetState ? root.sheetState.hour : 0
            onCurrentIndexChanged: if (root.sheetState) root.sheetState.hour = currentIndex
        }
        Wheel {
            objectName: "jumpMinuteWheel"
            width: 56
            count: 60
            label: i => (i < 10 ? "0" : "") + i
            currentIndex: root.sheetState ? root.sheetState.minute : 0
            onCurrentIndexChanged: if (root.sheetState) root.sheetState.minute = currentIndex
        }
    }
}
