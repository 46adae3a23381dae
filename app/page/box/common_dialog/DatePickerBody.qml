import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// The calendar date picker: a month of six weeks from Monday; a tap on a
// day takes it. Page Up and Page Down change the month.
Column {
    id: root
    property int requestId: 0
    property DatePickerState sheetState
    width: Math.min(parent ? parent.width : 384, 384)
    spacing: 8
    // Takes a day and closes the picker. It runs here, not in the day's
    // cell: taking the day rebuilds the grid, which destroys that cell.
    function pick(isoDate) {
        const requestId = root.requestId
        root.sheetState.select(isoDate)
        UiBridge.reportEvent(requestId, "right2")
    }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_PageUp) { root.sheetState.showMonth(-1); event.accepted = true }
        else if (event.key === Qt.Key_PageDown) { root.sheetState.showMonth(1); event.accepted = true }
    }

    Item {
        width: root.width
        height: 40
        Interact {
            objectName: "previousMonth"
            width: 40; height: 40
            focusable: true
            onTap: root.sheetState.showMonth(-1)
            ToolTip.visible: hovered
            ToolTip.text: qsTr("上个月")
            MaterialIcon { anchors.centerIn: parent; glyph: "\ue5cb"; size: 24 }
        }
        Label {
            anchors.centerIn: parent
            text: root.sheetState ? root.sheetState.monthTitle : ""
            color: AppTheme.bodyTextColor
            font.pixelSize: 16 * AppTheme.textScale
            font.weight: Font.Medium
        }
        Interact {
            objectName: "nextMonth"
            x: parent.width - width
            width: 40; height: 40
            focusable: true
            onTap: root.sheetState.showMonth(1)
            ToolTip.visible: hovered
            ToolTip.text: qsTr("下个月")
            MaterialIcon { anchors.centerIn: parent; glyph: "\ue5cc"; size: 24 }
        }
    }
    Grid {
        columns: 7
        width: root.width
        Repeater {
            model: root.sheetState ? root.sheetState.weekdays : []
            delegate: Label {
                required property string modelData
                objectName: "weekdayLabel"
                width: root.width / 7
                height: 28
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: modelData
                color: AppTheme.smallTextColor
                font.pixelSize: 12 * AppTheme.textScale
            }
        }
        Repeater {
            model: root.sheetState ? root.sheetState.days : []
            delegate: Interact {
                id: cell
                required property var modelData
                objectName: "day_" + modelData.date
                width: root.width / 7
                height: 44
                focusable: true
                focusRingRadius: 20
                onTap: root.pick(modelData.date)
                Rectangle {
                    anchors.centerIn: parent
                    width: 38; height: 38
                    radius: 19
                    color: cell.modelData.selected ? AppTheme.accent : "transparent"
                    border.width: cell.modelData.today && !cell.modelData.selected ? 1 : 0
                    border.color: AppTheme.accent
                }
                Label {
                    anchors.centerIn: parent
                    text: cell.modelData.day
                    opacity: cell.modelData.inMonth ? 1 : 0.35
                    color: cell.modelData.selected ? "white" : AppTheme.bodyTextColor
                    font.pixelSize: 14 * AppTheme.textScale
                }
            }
        }
    }
}
