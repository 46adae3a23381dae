import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Statistic
// A month of day cells, a quarter of week cells or a year of month cells,
// each tinted by its focus minutes; a cell opens its records.
StatisticCardFrame {
    id: root
    objectName: "heatMapCard"
    property HeatMapCardState cardState
    waiting: !!cardState && cardState.waiting
    figuresTop: navigator.y
    readonly property color orange: "#FF9800"

    Item {
        width: parent.width
        height: 24
        Row {
            spacing: 6
            anchors.verticalCenter: parent.verticalCenter
            MaterialIcon { anchors.verticalCenter: parent.verticalCenter; glyph: "\ue80e"; size: 16; color: root.orange }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("热力图")
                font.pixelSize: 14 * AppTheme.textScale
                color: root.orange
            }
        }
        StatisticSegments {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            value: root.cardState.rangeKind
            options: [{value: 0, text: qsTr("月")}, {value: 1, text: qsTr("季")}, {value: 2, text: qsTr("年")}]
            onSelected: option => root.cardState.chooseKind(option)
        }
    }
    StatisticRangeNavigator { id: navigator; cardState: root.cardState }
    Flow {
        id: grid
        objectName: "heatGrid"
        width: parent.width
        // The cells stay across range changes: only their values change,
        // and the cells a shorter range leaves are hidden (the model's spare
        // rows) until a longer range shows them again. So a range change
        // builds no cell once the card has shown its month.
        Repeater {
            model: root.cardState.cellModel
            delegate: Interact {
                id: cell
                readonly property var modelData: model.entry
                readonly property bool spare: model.spare
                visible: !spare
                focusable: true
                width: 52
                height: 52
                onTap: root.cardState.openCell(index)
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: modelData.title
                // New figures grow in once, quickly, and then rest; so do
                // the figures of a cell shown again.
                property real grow: 0
                NumberAnimation on grow { id: growIn; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
                onModelDataChanged: growIn.restart()
                onSpareChanged: if (!spare) growIn.restart()
                Rectangle {
                    objectName: "heatCellFill"
                    anchors.fill: parent
                    scale: 0.6 + 0.4 * cell.grow
                    color: Qt.rgba(1, 0.596, 0, cell.modelData.alpha / 255 * cell.grow)
                }
                Column {
                    anchors.centerIn: parent
                    Text {
                        objectName: "heatCellMinutes"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: cell.modelData.minutes
                        font.pixelSize: 14 * AppTheme.textScale
                        opacity: cell.modelData.minutes === 0 ? 0.2 : 1
                        color: cell.modelData.strong ? AppTheme.cardColor : root.orange
                    }
                    Text {
                        objectName: "heatCellLabel"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: cell.modelData.label
                        font.pixelSize: 10 * AppTheme.textScale
                        opacity: 0.4
                        color: cell.modelData.strong ? AppTheme.cardColor : root.orange
                    }
                }
            }
        }
    }
    Item {
        width: parent.width
        height: 20
        opacity: 0.6
        Text {
            objectName: "heatTotal"
            anchors.left: parent.left
            text: root.cardState.totalText
            font.pixelSize: 12 * AppTheme.textScale
            color: root.orange
        }
        Text {
            objectName: "heatAverage"
            anchors.right: parent.right
            text: root.cardState.averageText
            font.pixelSize: 12 * AppTheme.textScale
            color: root.orange
        }
    }
}
