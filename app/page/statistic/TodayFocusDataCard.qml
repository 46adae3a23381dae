import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Statistic
// Today's focus: the total against the focus day before, the count and
// average, and the hourly (or cumulative) bars of both days.
StatisticCardFrame {
    id: root
    objectName: "todayFocusDataCard"
    property TodayCardState cardState
    waiting: !!cardState && cardState.waiting
    readonly property color blue: "#2196F3"
    readonly property color trendColor: cardState.trend > 0 ? "#4CAF50" : cardState.trend < 0 ? "#F44336" : "#607D8B"

    Item {
        width: parent.width
        height: info.implicitHeight
        Column {
            id: info
            spacing: 4
            Text {
                text: qsTr("今日共专注")
                font.pixelSize: 12 * AppTheme.textScale
                color: AppTheme.bodyTextColor
                opacity: 0.4
            }
            Row {
                spacing: 8
                Text {
                    objectName: "todayTotal"
                    text: root.cardState.totalText
                    font.pixelSize: 24 * AppTheme.textScale
                    font.bold: true
                    color: AppTheme.bodyTextColor
                }
                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: root.cardState.trend === 0 ? "\ue5d2" : "\ue5d8"
                    rotation: root.cardState.trend < 0 ? 180 : 0
                    size: 16
                    color: root.trendColor
                }
                Text {
                    objectName: "todayCompare"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.cardState.compareText
                    font.pixelSize: 12 * AppTheme.textScale
                    color: root.trendColor
                }
            }
            Text {
                objectName: "todayCount"
                text: root.cardState.countText
                font.pixelSize: 12 * AppTheme.textScale
                color: AppTheme.bodyTextColor
                opacity: 0.4
            }
        }
        StatisticSegments {
            anchors.right: parent.right
            anchors.top: parent.top
            value: root.cardState.isShowTotal ? 1 : 0
            options: [{value: 0, text: qsTr("小时")}, {value: 1, text: qsTr("累计")}]
            onSelected: option => root.cardState.isShowTotal = option === 1
        }
    }
    StatisticChart {
        id: chart
        width: parent.width
        height: 96
        accent: root.blue
        series: [root.cardState.todayBars, root.cardState.yesterdayBars]
        seriesColors: [root.blue, Qt.rgba(0.13, 0.59, 0.95, 0.2)]
        labels: root.cardState.hourLabels
        barWidth: 6
        StatisticChartTip {
            objectName: "todayChartTip"
            chart: chart
            text: chart.hoveredIndex >= 0
                  ? root.cardState.barTip(chart.hoveredIndex, false) + "\n" + root.cardState.barTip(chart.hoveredIndex, true)
                  : ""
        }
    }
}
