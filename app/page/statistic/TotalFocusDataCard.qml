import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Statistic
// The totals of every record shown: the count, the average per day with a
// focus, and the total time.
StatisticCardFrame {
    id: root
    objectName: "totalFocusDataCard"
    property TotalCardState cardState
    waiting: !!cardState && cardState.waiting
    figuresTop: tiles.y
    readonly property color orange: "#FF9800"

    component Tile: Rectangle {
        id: tile
        property string value
        property string label
        property color tint
        height: 64
        radius: 12
        color: Qt.rgba(tint.r, tint.g, tint.b, 0.1)
        Column {
            anchors.centerIn: parent
            spacing: 2
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: tile.value
                font.pixelSize: 18 * AppTheme.textScale
                font.bold: true
                color: tile.tint
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: tile.label
                font.pixelSize: 12 * AppTheme.textScale
                color: tile.tint
            }
        }
    }

    Row {
        spacing: 6
        height: 24
        MaterialIcon { anchors.verticalCenter: parent.verticalCenter; glyph: "\ue1af"; size: 16; color: root.orange }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("累计数据")
            font.pixelSize: 14 * AppTheme.textScale
            color: root.orange
        }
    }
    Row {
        id: tiles
        width: parent.width
        spacing: 8
        Tile {
            objectName: "totalCount"
            width: (parent.width - 8) / 2
            value: root.cardState.countText
            label: qsTr("累计次数")
            tint: "#4CAF50"
        }
        Tile {
            objectName: "totalAverage"
            width: (parent.width - 8) / 2
            value: root.cardState.averageText
            label: qsTr("日均时长")
            tint: "#2196F3"
        }
    }
    Tile {
        objectName: "totalTime"
        width: parent.width
        value: root.cardState.totalText
        label: qsTr("累计时长")
        tint: root.orange
    }
}
