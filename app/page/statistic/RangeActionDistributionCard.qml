import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Statistic
// The focus time of a day, week, month or year split over focus modes: a
// ring with the total in its middle and, optionally, a legend.
StatisticCardFrame {
    id: root
    objectName: "distributionCard"
    property DistributionCardState cardState
    waiting: !!cardState && cardState.waiting
    figuresTop: navigator.y
    readonly property color red: "#F44336"

    Flow {
        width: parent.width
        spacing: 8
        Row {
            id: title
            objectName: "cardTitle"
            spacing: 6
            height: 24
            MaterialIcon { anchors.verticalCenter: parent.verticalCenter; glyph: "\ue6c4"; size: 16; color: root.red }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("专注分布")
                font.pixelSize: 14 * AppTheme.textScale
                color: root.red
            }
        }
        // Pushes the controls to the right edge; they wrap below the title
        // only when the row is too narrow for all three.
        Item { width: Math.max(0, parent.width - title.width - legendToggle.width - kinds.width - 3 * parent.spacing - 1); height: 1 }
        StatisticSegments {
            id: legendToggle
            value: root.cardState.showLegend ? 1 : 0
            options: [{value: 0, glyph: "\ue6c4", tip: qsTr("环形图")}, {value: 1, glyph: "\ue896", tip: qsTr("图例")}]
            onSelected: option => root.cardState.showLegend = option === 1
        }
        StatisticSegments {
            id: kinds
            objectName: "kindChooser"
            value: root.cardState.rangeKind
            options: [{value: 0, text: qsTr("日")}, {value: 1, text: qsTr("周")}, {value: 2, text: qsTr("月")}, {value: 3, text: qsTr("年")}]
            onSelected: option => root.cardState.chooseKind(option)
        }
    }
    StatisticRangeNavigator { id: navigator; cardState: root.cardState }
    Item {
        width: parent.width
        height: root.cardState.showLegend ? 150 : 288
        Behavior on height { NumberAnimation { duration: 300 } }
        StatisticRingChart {
            id: ring
            objectName: "distributionRing"
            anchors.fill: parent
            readonly property var groups: root.cardState.groups
            values: groups.map(g => g.time)
            colors: groups.map(g => g.hasColor ? g.color : "transparent")
            names: groups.map(g => g.name)
            times: groups.map(g => g.timeText)
            startDegree: root.cardState.startDegree
            holeRadius: root.cardState.showLegend ? 50 : 72
            ringWidth: root.cardState.showLegend ? 14 : 36
            gap: root.cardState.showLegend ? 1 : 2
            selectedIndex: root.cardState.selectedIndex
            showBadges: !root.cardState.showLegend
            // A turn by drag follows the pointer at once.
            animated: !root.cardState.isDragging
            onPressed: index => root.cardState.press(index)
            onReleased: root.cardState.release()
            onDragStarted: root.cardState.dragStart()
            onDragMoved: dx => root.cardState.dragBy(dx)
            onDragEnded: root.cardState.dragEnd()
        }
        Text {
            objectName: "distributionTotal"
            anchors.centerIn: parent
            text: root.cardState.totalText
            font.pixelSize: 14 * AppTheme.textScale
            font.bold: true
            color: AppTheme.bodyTextColor
        }
    }
    Grid {
        visible: root.cardState.showLegend
        width: parent.width
        columns: 2
        rowSpacing: 8
        // The entries stay across range changes; only their texts change.
        Repeater {
            model: root.cardState.showLegend ? root.cardState.groupModel : null
            delegate: Interact {
                id: entry
                readonly property var modelData: model.entry
                focusable: true
                width: root.width / 2 - 16
                height: 40
                opacity: root.cardState.selectedIndex < -1 || root.cardState.selectedIndex === index ? 1 : 0.1
                Behavior on opacity { NumberAnimation { duration: 300 } }
                onTap: root.cardState.openGroup(index)
                Rectangle {
                    width: 4
                    height: 12
                    radius: 2
                    y: 4
                    color: entry.modelData.hasColor ? entry.modelData.color : "transparent"
                }
                Column {
                    x: 12
                    width: parent.width - 16
                    Text {
                        width: parent.width
                        text: entry.modelData.name
                        elide: Text.ElideRight
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 8
                        font.pixelSize: 14 * AppTheme.textScale
                        color: AppTheme.bodyTextColor
                    }
                    Text {
                        text: entry.modelData.shareText
                        font.pixelSize: 12 * AppTheme.textScale
                        color: AppTheme.bodyTextColor
                        opacity: 0.4
                    }
                }
            }
        }
    }
    Text {
        visible: root.cardState.showLegend && root.cardState.missingModeNote
        width: parent.width
        wrapMode: Text.Wrap
        text: qsTr("*部分记录缺失对应专注模式信息，已使用名称分类代替")
        font.pixelSize: 10 * AppTheme.textScale
        color: AppTheme.bodyTextColor
        opacity: 0.4
    }
}
