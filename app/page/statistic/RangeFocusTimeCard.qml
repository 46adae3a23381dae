import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Statistic
// Focus minutes per day over a week, month, quarter or year, as a line or
// as bars, with the daily average.
StatisticCardFrame {
    id: root
    objectName: "rangeFocusTimeCard"
    property RangeFocusTimeCardState cardState
    waiting: !!cardState && cardState.waiting
    figuresTop: navigator.y
    readonly property color green: "#4CAF50"

    Flow {
        width: parent.width
        spacing: 8
        Row {
            id: title
            objectName: "cardTitle"
            spacing: 6
            height: 24
            MaterialIcon { anchors.verticalCenter: parent.verticalCenter; glyph: "\ue935"; size: 16; color: root.green }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("近期专注时长")
                font.pixelSize: 14 * AppTheme.textScale
                color: root.green
            }
        }
        // Pushes the controls to the right edge; they wrap below the title
        // only when the row is too narrow for all three.
        Item { width: Math.max(0, parent.width - title.width - view.width - kinds.width - 3 * parent.spacing - 1); height: 1 }
        StatisticSegments {
            id: view
            value: root.cardState.isBarView ? 1 : 0
            options: [{value: 0, glyph: "\ue6e1", tip: qsTr("折线图")}, {value: 1, glyph: "\ue26b", tip: qsTr("柱状图")}]
            onSelected: option => root.cardState.isBarView = option === 1
        }
        StatisticSegments {
            id: kinds
            objectName: "kindChooser"
            value: root.cardState.rangeKind
            options: [{value: 0, text: qsTr("周")}, {value: 1, text: qsTr("月")}, {value: 2, text: qsTr("季")}, {value: 3, text: qsTr("年")}]
            onSelected: option => root.cardState.chooseKind(option)
        }
    }
    StatisticRangeNavigator { id: navigator; cardState: root.cardState }
    Item {
        width: parent.width
        height: 130
        Text {
            anchors.centerIn: parent
            visible: root.cardState.values.length === 0
            text: qsTr("无数据")
            color: AppTheme.smallTextColor
        }
        StatisticChart {
            id: chart
            objectName: "rangeChart"
            anchors.fill: parent
            visible: root.cardState.values.length > 0
            accent: root.green
            series: [root.cardState.values]
            seriesColors: [root.green]
            labels: root.cardState.axisLabels
            lineMode: !root.cardState.isBarView
            barWidth: root.cardState.barWidth
            average: root.cardState.average
            averageText: root.cardState.averageText
            labelBackground: AppTheme.cardColor
            StatisticChartTip {
                objectName: "rangeChartTip"
                chart: chart
                shown: root.cardState.isBarView
                text: chart.hoveredIndex >= 0 ? root.cardState.barTip(chart.hoveredIndex) : ""
            }
        }
    }
}
