import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// One day of the month and week calendars: the number, the festival /
// solar term / lunar line and the 班/休 mark (both in Chinese only, decided
// in SchedulePageState::calendarCells) and up to three undone dots.
Item {
    id: cell
    // {date, number, text, mark, markWork, dots, cellType}
    property var info: ({})
    signal tapped()
    readonly property string cellType: info.cellType || "default"
    readonly property color accent: Global.dynamicColor
    readonly property color textColor: cellType === "selected" ? "white"
                                       : cellType === "today" ? accent : AppTheme.onSurface
    opacity: cellType === "outside" ? 0.2 : 1

    Interact {
        anchors.centerIn: parent
        width: Math.min(42, cell.width - 8)
        height: Math.min(42, cell.height - 8)
        useScale: true
        onTap: cell.tapped()
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: cell.accent
            opacity: cell.cellType === "selected" ? 1 : cell.cellType === "today" ? 0.1 : 0
        }
        Row {
            anchors.top: parent.top
            anchors.topMargin: 2
            anchors.horizontalCenter: parent.horizontalCenter
            Repeater {
                model: cell.info.dots || 0
                Item {
                    width: 6; height: 4
                    Rectangle {
                        x: 1; width: 4; height: 4; radius: 2
                        color: cell.cellType === "selected" ? "white" : cell.accent
                    }
                }
            }
        }
        Column {
            anchors.centerIn: parent
            width: parent.width
            spacing: 4
            clip: true
            Text {
                objectName: "dayNumber"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: cell.info.number !== undefined ? String(cell.info.number) : ""
                font.pixelSize: 14 * AppTheme.textScale
                minimumPixelSize: 8
                fontSizeMode: Text.Fit
                height: 14 * AppTheme.textScale
                lineHeight: 1
                color: cell.textColor
                font.family: AppTheme.fontFamily
            }
            Text {
                objectName: "dayText"
                visible: (cell.info.text || "") !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: cell.info.text || ""
                elide: Text.ElideRight
                font.pixelSize: 8 * AppTheme.textScale
                opacity: 0.6
                color: cell.textColor
                font.family: AppTheme.fontFamily
            }
        }
        Text {
            objectName: "holidayMark"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 6
            anchors.rightMargin: 6
            visible: (cell.info.mark || "") !== ""
            text: cell.info.mark || ""
            font.pixelSize: 8 * AppTheme.textScale
            font.bold: true
            color: cell.cellType === "selected" ? "white" : cell.cellType === "today" ? cell.accent
                   : cell.info.markWork ? "#F44336" : "#4CAF50"
        }
    }
}
