import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Statistic
// The check-in history: the current month with every check-in day marked
// and the current streak.
StatisticCardFrame {
    id: root
    objectName: "checkInDataCard"
    CheckInHistoryCardState { id: cardState }

    Item {
        width: parent.width
        height: 24
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("签到日历")
                font.pixelSize: 12 * AppTheme.textScale
                color: AppTheme.bodyTextColor
                opacity: 0.4
            }
            Interact {
                objectName: "checkInRefresh"
                focusable: true
                width: 20
                height: 20
                anchors.verticalCenter: parent.verticalCenter
                onTap: cardState.reload()
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: qsTr("刷新")
                MaterialIcon { anchors.centerIn: parent; glyph: "\ue5d5"; size: 14; opacity: 0.4 }
            }
        }
        Text {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: cardState.streakText
            font.pixelSize: 12 * AppTheme.textScale
            color: AppTheme.bodyTextColor
            opacity: 0.4
        }
    }
    Text {
        objectName: "checkInMonthTitle"
        width: parent.width
        height: 28
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: cardState.monthTitle
        font.pixelSize: 14 * AppTheme.textScale
        font.bold: true
        color: AppTheme.bodyTextColor
    }
    Grid {
        id: calendar
        columns: 7
        width: parent.width
        readonly property real cell: width / 7
        Repeater {
            model: cardState.weekdayLabels
            delegate: Text {
                required property string modelData
                width: calendar.cell
                height: 24
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: modelData
                font.pixelSize: 11 * AppTheme.textScale
                color: AppTheme.smallTextColor
            }
        }
        // One delegate per place in the grid, kept across reloads, so that a
        // day that gains or loses its mark fades between the two.
        Repeater {
            model: cardState.days.length
            delegate: Item {
                required property int index
                readonly property var modelData: cardState.days[index]
                width: calendar.cell
                height: 32
                Rectangle {
                    anchors.centerIn: parent
                    width: 26
                    height: 26
                    radius: 13
                    color: modelData.marked ? AppTheme.accent : "transparent"
                    Behavior on color { ColorAnimation { duration: 300 } }
                }
                Text {
                    anchors.centerIn: parent
                    text: modelData.day
                    font.pixelSize: 12 * AppTheme.textScale
                    color: modelData.marked ? "white" : AppTheme.bodyTextColor
                    opacity: modelData.inMonth ? 1 : 0.25
                }
            }
        }
    }
}
